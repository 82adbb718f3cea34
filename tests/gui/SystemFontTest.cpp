// Font > System Font...: the chooser of a family and a style, and what the
// window does with its choice.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "WindowFixture.h"
#include "app/SystemFontDialog.h"
#include "font/SystemFont.h"

namespace {

// The file the engine draws a pattern with, or the engine's refusal.
QString FaceFile(const QString& pattern) {
    const Result<FontFace> face = FindSystemFont(pattern.toStdString());
    return face ? QFileInfo(QString::fromStdString(face.Value().Path)).fileName()
                : QStringLiteral("refused");
}

}  // namespace

class SystemFontTest : public QObject {
    Q_OBJECT

  private slots:
    // The chooser opens on the family in use and its style: a style named
    // in the pattern, the nearest to an older pattern's bold or italic,
    // else the regular face. A name the system only stands another family
    // in for is not selected.
    void opensOnTheFontInUse_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        QTest::newRow("none") << ""
                              << ""
                              << "";
        QTest::newRow("a family") << "DejaVu Sans"
                                  << "DejaVu Sans"
                                  << "Book";
        QTest::newRow("in another case") << "liberation sans"
                                         << "Liberation Sans"
                                         << "Regular";
        QTest::newRow("a style by name") << "Liberation Sans:style=Bold Italic"
                                         << "Liberation Sans"
                                         << "Bold Italic";
        QTest::newRow("bold, as older patterns say") << "DejaVu Sans:bold"
                                                     << "DejaVu Sans"
                                                     << "Bold";
        QTest::newRow("italic, as older patterns say") << "Liberation Sans:italic"
                                                       << "Liberation Sans"
                                                       << "Italic";
        QTest::newRow("a style the family lacks") << "DejaVu Sans:style=Hairline"
                                                  << "DejaVu Sans"
                                                  << "Book";
        QTest::newRow("a generic name") << "Sans Serif"
                                        << ""
                                        << "";
    }

    void opensOnTheFontInUse() {
        QFETCH(QString, current);
        QFETCH(QString, family);
        QFETCH(QString, style);
        QStringList warnings;
        SystemFontDialog dialog(current, [&](const QString& text) { warnings << text; });
        QCOMPARE(dialog.SelectedFamily(), family);
        QCOMPARE(dialog.SelectedStyle(), style);
        // Every family is listed, whatever is selected.
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstFamilies"));
        QVERIFY(list->count() >= 3);
        for (int row = 0; row < list->count(); ++row)
            QVERIFY2(!list->item(row)->isHidden(), qPrintable(list->item(row)->text()));
        // The field shows the family as the pattern names it.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtFamily"))->text(),
                 current.section(QLatin1Char(':'), 0, 0));
        const auto* sample = dialog.findChild<QLabel*>(QStringLiteral("lblSample"));
        QCOMPARE(sample->text().isEmpty(), family.isEmpty());
        if (!family.isEmpty())
            QCOMPARE(sample->font().family(), family);
        QVERIFY(warnings.isEmpty());
    }

    // OK gives the pattern the command line's --font takes: the bare family
    // for its regular face (never a slanted one), "Family:style=Style"
    // otherwise; the engine draws it with that face. A family the system
    // does not have is refused with the command line's reason.
    void givesThePatternTheCommandLineTakes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("style");  // picked; empty leaves the one selected
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("file");  // or the start of the refusal
        QTest::newRow("regular") << "DejaVu Sans"
                                 << ""
                                 << "DejaVu Sans"
                                 << "DejaVuSans.ttf";
        QTest::newRow("regular, typed in another case") << "dejavu sans"
                                                        << ""
                                                        << "DejaVu Sans"
                                                        << "DejaVuSans.ttf";
        QTest::newRow("the regular picked") << "Liberation Sans"
                                            << "Regular"
                                            << "Liberation Sans"
                                            << "LiberationSans-Regular.ttf";
        QTest::newRow("bold") << "DejaVu Sans"
                              << "Bold"
                              << "DejaVu Sans:style=Bold"
                              << "DejaVuSans-Bold.ttf";
        QTest::newRow("bold italic") << "Liberation Sans"
                                     << "Bold Italic"
                                     << "Liberation Sans:style=Bold Italic"
                                     << "LiberationSans-BoldItalic.ttf";
        QTest::newRow("generic") << "Sans Serif"
                                 << ""
                                 << ""
                                 << "The system font Sans Serif cannot be used:\nno font of the "
                                    "family \"Sans Serif\" is installed";
        QTest::newRow("generic, written as the command line would")
            << "monospace"
            << ""
            << ""
            << "The system font monospace cannot be used:\nno font of the family \"monospace\"";
        QTest::newRow("not installed") << "Nonesuch Grotesk"
                                       << ""
                                       << ""
                                       << "The system font Nonesuch Grotesk cannot be used";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "Choose a font family.";
    }

    void givesThePatternTheCommandLineTakes() {
        QFETCH(QString, typed);
        QFETCH(QString, style);
        QFETCH(QString, pattern);
        QFETCH(QString, file);
        QStringList warnings;
        SystemFontDialog dialog(QString(), [&](const QString& text) { warnings << text; });
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtFamily")), typed);
        if (!style.isEmpty()) {
            auto* styles = dialog.findChild<QListWidget*>(QStringLiteral("lstStyles"));
            const QList<QListWidgetItem*> found = styles->findItems(style, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            styles->setCurrentItem(found[0]);
        }
        dialog.accept();
        if (pattern.isEmpty()) {
            QCOMPARE(dialog.result(), static_cast<int>(QDialog::Rejected));
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings[0].startsWith(file), qPrintable(warnings[0]));
            return;
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
        QCOMPARE(dialog.Chosen(), pattern);
        QCOMPARE(FaceFile(dialog.Chosen()), file);
    }

    // The list holds the system's own families, each of which the engine
    // finds, and none of the generic names Qt adds; typing narrows it.
    void offersOnlyTheSystemsOwnFamilies() {
        SystemFontDialog dialog(QString(), [](const QString&) {});
        const QStringList families = dialog.Families();
        for (const char* installed : {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Sans"})
            QVERIFY2(families.contains(QLatin1String(installed)), installed);
        for (const char* generic : {"Sans Serif", "Serif", "Monospace"})
            QVERIFY2(!families.contains(QLatin1String(generic)), generic);
        for (const QString& family : families)
            QVERIFY2(FaceFile(EscapedForPattern(family)) != QLatin1String("refused"),
                     qPrintable(family));

        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstFamilies"));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtFamily")),
                         QStringLiteral("liberation"));
        QStringList shown;
        for (int row = 0; row < list->count(); ++row) {
            if (!list->item(row)->isHidden())
                shown << list->item(row)->text();
        }
        QVERIFY(shown.contains(QStringLiteral("Liberation Sans")));
        QVERIFY(!shown.contains(QStringLiteral("DejaVu Sans")));
        QCOMPARE(dialog.SelectedFamily(), QString());  // no family is named in full yet
    }

    // Only what the engraving uses is asked: a family and a style, nothing
    // for size, underline, strikeout or a writing system.
    void asksNothingWithoutEffect() {
        SystemFontDialog dialog(QStringLiteral("DejaVu Sans"), [](const QString&) {});
        QCOMPARE(dialog.findChildren<QAbstractButton*>().size(), 2);  // OK and Cancel
        QVERIFY(dialog.findChildren<QAbstractSpinBox*>().isEmpty());
        QVERIFY(dialog.findChildren<QComboBox*>().isEmpty());
        QCOMPARE(dialog.findChildren<QLineEdit*>().size(), 1);
        QCOMPARE(dialog.findChildren<QListWidget*>().size(), 2);
    }

    // Another family keeps the style picked when it has one of that name,
    // else takes its regular face.
    void anotherFamilyKeepsThePickedStyle() {
        SystemFontDialog dialog(QStringLiteral("Liberation Sans:style=Bold"),
                                [](const QString&) {});
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstFamilies"));
        const auto pick = [list](const char* family) {
            list->setCurrentItem(list->findItems(QLatin1String(family), Qt::MatchExactly).value(0));
        };
        pick("DejaVu Sans");
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtFamily"))->text(),
                 QStringLiteral("DejaVu Sans"));
        QCOMPARE(dialog.SelectedStyle(), QStringLiteral("Bold"));
        dialog.findChild<QListWidget*>(QStringLiteral("lstStyles"))->setCurrentRow(0);
        pick("Liberation Serif");
        QCOMPARE(dialog.SelectedStyle(), QStringLiteral("Regular"));
    }

    // The window: the chooser opens on the system family in use (none for a
    // character file, a generic name stored elsewhere, or a font file), its
    // choice is loaded, kept and drawn with its regular face; Cancel
    // changes nothing.
    void theWindowKeepsTheChoice() {
        WindowFixture f;
        CFont& w = f.Open();
        QStringList opened;  // each time: the family and style selected
        const auto record = [&](QDialog& dialog) {
            auto* chooser = qobject_cast<SystemFontDialog*>(&dialog);
            if (chooser == nullptr)
                return static_cast<int>(QDialog::Rejected);
            opened << chooser->SelectedFamily() + QLatin1Char('/') + chooser->SelectedStyle();
            return static_cast<int>(QDialog::Rejected);
        };
        QAction* systemFont = w.findChild<QAction*>(QStringLiteral("mnuSystemFont"));
        f.runDialog = record;
        systemFont->trigger();
        QCOMPARE(opened, QStringList{"/"});
        QCOMPARE(w.CharacterFileName(), QStringLiteral("default.chr"));
        QCOMPARE(f.Stored(QStringLiteral("Font")), QStringLiteral("<absent>"));

        QVERIFY(f.ChooseSystemFont(QStringLiteral("DejaVu Sans")));
        QCOMPARE(f.Stored(QStringLiteral("Font")), QStringLiteral("DejaVu Sans"));
        QCOMPARE(w.CharacterFileName(), QStringLiteral("DejaVu Sans"));
        QVERIFY(w.FontLoaded());
        f.runDialog = record;
        systemFont->trigger();
        QCOMPARE(opened.last(), QStringLiteral("DejaVu Sans/Book"));

        QVERIFY(f.ChooseSystemFont(QStringLiteral("Liberation Sans"), QStringLiteral("Italic")));
        QCOMPARE(f.Stored(QStringLiteral("Font")), QStringLiteral("Liberation Sans:style=Italic"));
        QCOMPARE(w.CharacterFileName(), QStringLiteral("Liberation Sans Italic"));
        QVERIFY(w.close());

        CFont& again = f.Open();
        QCOMPARE(again.CharacterFileName(), QStringLiteral("Liberation Sans Italic"));
        f.runDialog = record;
        again.findChild<QAction*>(QStringLiteral("mnuSystemFont"))->trigger();
        QCOMPARE(opened.last(), QStringLiteral("Liberation Sans/Italic"));

        // An SVG font in use: no family to start on.
        f.answers = {QStringLiteral(TRACELYNE_SOURCE_DIR "/tests/fonts/test-strokes.svg")};
        again.ChooseFont();
        f.runDialog = record;
        again.findChild<QAction*>(QStringLiteral("mnuSystemFont"))->trigger();
        QCOMPARE(opened.last(), QStringLiteral("/"));
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
    }

    // A generic name stored by hand or by an older version is refused at the
    // start, as the command line refuses it, and the chooser does not take
    // it up.
    void aStoredGenericNameIsRefused() {
        WindowFixture f;
        f.Store(QStringLiteral("Font"), QStringLiteral("Sans Serif"));
        CFont& w = f.Open();
        QVERIFY(!w.FontLoaded());
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(QStringLiteral("\"Sans Serif\"")),
                 qPrintable(f.warnings[0]));
        QString selected = QStringLiteral("<not opened>");
        f.runDialog = [&](QDialog& dialog) {
            selected = static_cast<SystemFontDialog&>(dialog).SelectedFamily();
            return static_cast<int>(QDialog::Rejected);
        };
        w.findChild<QAction*>(QStringLiteral("mnuSystemFont"))->trigger();
        QCOMPARE(selected, QString());
    }
};

QTEST_MAIN(SystemFontTest)
#include "SystemFontTest.moc"
