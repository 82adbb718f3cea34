// The Font and Machine Preset menus mark what is in use, however it came to
// be, and the status line names a font newly chosen.
#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QtTest>

#include "WindowFixture.h"

namespace {

const QString kStrokes = QStringLiteral(TRACELYNE_SOURCE_DIR "/tests/fonts/test-strokes.svg");

}  // namespace

class MenuMarksTest : public QObject {
    Q_OBJECT

    // A second character file and the tests' SVG font in the tool's folder,
    // and the same SVG font in a folder of its own, which the Font menu does
    // not list.
    static void AddFonts(WindowFixture& f) {
        f.WriteFont(QStringLiteral("other.chr"), "CHR_4C 12 2,21 2,0 10,0\r\n");
        Write(f.folder.filePath(QStringLiteral("test-strokes.svg")), ReadAll(kStrokes));
        Write(f.folder.filePath(QStringLiteral("elsewhere/strokes.svg")), ReadAll(kStrokes));
    }
    static QMenu& Menu(WindowFixture& f, const char* name) {
        return *f.window->findChild<QMenu*>(QLatin1String(name));
    }
    // Waits (at most 60 s) for the Font menu to list the fonts it found.
    static bool FontsListed(WindowFixture& f) {
        return QTest::qWaitFor(
            [&f] {
                for (const QAction* action : Menu(f, "mnuFont").actions()) {
                    if (action->text() == QLatin1String("other.chr"))
                        return true;
                }
                return false;
            },
            60000);
    }
    static QAction* Entry(WindowFixture& f, const QString& text) {
        for (QAction* action : Menu(f, "mnuFont").actions()) {
            if (action->text() == text)
                return action;
        }
        qWarning("no Font menu entry %s", qPrintable(text));
        return nullptr;
    }
    // The texts of the entries shown checked.
    static QStringList Marked(const QMenu& menu) {
        QStringList marked;
        for (const QAction* action : menu.actions()) {
            if (action->isVisible() && action->isChecked())
                marked << action->text();
        }
        return marked;
    }
    static QString Status(WindowFixture& f) { return f.window->statusBar()->currentMessage(); }
    static QString Elsewhere(WindowFixture& f) {
        return QDir::toNativeSeparators(f.folder.filePath(QStringLiteral("elsewhere/strokes.svg")));
    }

  private slots:
    // Each way the font in use changes moves the mark to its entry (System
    // Font... for a system family, an entry of its own for a file the list
    // lacks), and a font chosen is named in the status line; a font
    // restored at the start is marked without a word.
    void theFontInUseIsMarked_data() {
        // "menu <entry>", "dialog <file of the tool's folder>", "system" or
        // "restore <key>=<value>"; <elsewhere> is the SVG font the list lacks.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("status");
        QTest::newRow("menu: a character file") << "menu other.chr"
                                                << "other.chr"
                                                << "Font: other.chr";
        QTest::newRow("menu: an SVG font") << "menu test-strokes.svg"
                                           << "test-strokes.svg"
                                           << "Font: Test Strokes";
        QTest::newRow("dialog: a character file of the tool's folder") << "dialog other.chr"
                                                                       << "other.chr"
                                                                       << "Font: other.chr";
        QTest::newRow("dialog: a listed SVG font, spelt another way") << "dialog ./test-strokes.svg"
                                                                      << "test-strokes.svg"
                                                                      << "Font: Test Strokes";
        QTest::newRow("dialog: an SVG font the list lacks") << "dialog elsewhere/strokes.svg"
                                                            << "<elsewhere>"
                                                            << "Font: Test Strokes";
        QTest::newRow("system font chooser") << "system"
                                             << "System Font..."
                                             << "Font: DejaVu Sans Bold";
        QTest::newRow("restored: a character file") << "restore Character File=other.chr"
                                                    << "other.chr"
                                                    << "";
        QTest::newRow("restored: a font file the list lacks") << "restore Font=<elsewhere>"
                                                              << "<elsewhere>"
                                                              << "";
        QTest::newRow("restored: a system family") << "restore Font=DejaVu Sans"
                                                   << "System Font..."
                                                   << "";
        // A font that did not load is in use nowhere.
        QTest::newRow("restored: a character file that is missing")
            << "restore Character File=missing.chr"
            << ""
            << "";
    }
    void theFontInUseIsMarked() {
        QFETCH(QString, way);
        QFETCH(QString, marked);
        QFETCH(QString, status);
        WindowFixture f;
        AddFonts(f);
        marked.replace(QStringLiteral("<elsewhere>"), Elsewhere(f));
        const QString verb = way.section(QLatin1Char(' '), 0, 0);
        const QString what = way.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("restore")) {
            f.Store(what.section(QLatin1Char('='), 0, 0),
                    what.section(QLatin1Char('='), 1)
                        .replace(QStringLiteral("<elsewhere>"), Elsewhere(f)));
        }
        CFont& w = f.Open();
        QVERIFY(FontsListed(f));
        QMenu& fonts = Menu(f, "mnuFont");
        if (verb != QLatin1String("restore")) {
            QCOMPARE(Marked(fonts), QStringList{"default.chr"});
            QCOMPARE(Status(f), QString());
        }
        if (verb == QLatin1String("menu")) {
            Entry(f, what)->trigger();
        } else if (verb == QLatin1String("dialog")) {
            f.answers = {f.folder.filePath(what)};
            w.ChooseFont();
        } else if (verb == QLatin1String("system")) {
            QVERIFY(f.ChooseSystemFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold")));
        }
        QCOMPARE(Marked(fonts), marked.isEmpty() ? QStringList() : QStringList{marked});
        QCOMPARE(Status(f), status);
        if (!marked.isEmpty())
            QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
    }

    // A font that does not load is warned about and leaves the font in use
    // drawn, kept and marked, whichever way it was chosen; the entry picked
    // is not left checked.
    void aFontThatDoesNotLoadLeavesTheMark_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("menu: a character file spoilt since it was listed") << "menu";
        QTest::newRow("dialog: a character file of the tool's folder") << "dialog chr";
        QTest::newRow("dialog: an SVG font from elsewhere") << "dialog svg";
        QTest::newRow("system font chooser, cancelled") << "system";
    }
    void aFontThatDoesNotLoadLeavesTheMark() {
        QFETCH(QString, way);
        WindowFixture f;
        AddFonts(f);
        f.Store(QStringLiteral("Font"), QStringLiteral("DejaVu Sans"));
        CFont& w = f.Open();
        QVERIFY(FontsListed(f));
        QMenu& fonts = Menu(f, "mnuFont");
        QCOMPARE(Marked(fonts), QStringList{"System Font..."});
        if (way == QLatin1String("menu")) {
            f.WriteFont(QStringLiteral("other.chr"), "no glyph here\r\n");
            Entry(f, QStringLiteral("other.chr"))->trigger();
        } else if (way == QLatin1String("dialog chr")) {
            f.WriteFont(QStringLiteral("empty.chr"), QByteArray());
            f.answers = {f.folder.filePath(QStringLiteral("empty.chr"))};
            w.ChooseFont();
        } else if (way == QLatin1String("dialog svg")) {
            Write(f.folder.filePath(QStringLiteral("elsewhere/broken.svg")), "<svg><font>");
            f.answers = {f.folder.filePath(QStringLiteral("elsewhere/broken.svg"))};
            w.ChooseFont();
        } else {
            // The chooser's item toggles its own check when triggered.
            Menu(f, "mnuFont").actions().constFirst()->trigger();
        }
        QCOMPARE(f.warnings.size(), way == QLatin1String("system") ? 0 : 1);
        QCOMPARE(Marked(fonts), QStringList{"System Font..."});
        QCOMPARE(w.CharacterFileName(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(f.Stored(QStringLiteral("Font")), QStringLiteral("DejaVu Sans"));
        QCOMPARE(Status(f), QString());
    }

    // The preset last applied is marked: through changes to the fields
    // since, a No to replacing them with another, the menu filled afresh,
    // saving the fields as a preset of one's own, and the next start.
    void thePresetLastAppliedIsMarked() {
        WindowFixture f;
        auto preset = [&f](const char* stem, const QByteArray& name, const QByteArray& feed) {
            Write(f.folder.filePath(QStringLiteral("presets/%1.preset").arg(stem)),
                  "name = " + name +
                      "\nheader = G21\nfooter = M2\ntxtZRetract = 2\ntxtZApproach = 0.5\n"
                      "txtZDepth = -0.1\ntxtPlungeRate = 100\ntxtFeedrate = " +
                      feed + "\n");
        };
        preset("router", "Router", "300");
        preset("mill", "Mill", "150");
        CFont& w = f.Open();
        QMenu& presets = Menu(f, "mnuMachinePreset");
        auto action = [&f](const char* stem) {
            return f.window->findChild<QAction*>(QStringLiteral("mnuPreset_") +
                                                 QLatin1String(stem));
        };
        QCOMPARE(Marked(presets), QStringList());
        action("router")->trigger();
        QCOMPARE(Marked(presets), QStringList{"Router"});
        // The preset still names the machine the fields were set for.
        f.Field("txtFeedrate")->setText(QStringLiteral("250"));
        emit presets.aboutToShow();
        QCOMPARE(Marked(presets), QStringList{"Router"});
        f.yesNoAnswers = {false};
        action("mill")->trigger();
        QCOMPARE(f.questions.size(), 1);
        QCOMPARE(Marked(presets), QStringList{"Router"});
        f.yesNoAnswers = {true};
        action("mill")->trigger();
        QCOMPARE(Marked(presets), QStringList{"Mill"});
        QCOMPARE(f.Field("txtFeedrate")->text(), QStringLiteral("150.0"));
        // Applying the marked one again leaves it marked.
        action("mill")->trigger();
        QCOMPARE(Marked(presets), QStringList{"Mill"});

        f.Field("txtFeedrate")->setText(QStringLiteral("120"));
        f.runDialog = [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtPresetName"))
                ->setText(QStringLiteral("My Mill"));
            dialog.accept();
            return dialog.result();
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuSavePreset"))->trigger();
        QCOMPARE(Marked(presets), QStringList{"My Mill"});
        QVERIFY(w.close());
        QCOMPARE(f.Stored(QStringLiteral("MachinePreset")), QStringLiteral("my-mill"));

        f.Open();
        QCOMPARE(Marked(Menu(f, "mnuMachinePreset")), QStringList{"My Mill"});
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
    }
};

QTEST_MAIN(MenuMarksTest)
#include "MenuMarksTest.moc"
