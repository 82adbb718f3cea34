/*
 * Tests how the main window deals with doubtful input: numbers typed loosely, font files that
 * define no glyph, settings written after each command, save names the dialog did not confirm,
 * relative series names, plates that resolve to one file, exceptions thrown inside slots, and
 * pasted bytes that are not UTF-8. Each test builds a fresh WindowFixture and opens the window on
 * it. The fixture's answers list gives the paths the file dialogs return and yesNoAnswers the
 * replies to questions. What the window says is recorded in questions and warnings, and Stored
 * reads back the settings, giving "<absent>" for keys never written. RunSeries drives the series
 * dialog through the fixture's runDialog hook and waits for the jobs it starts.
 */
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QtTest>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "WindowFixture.h"
#include "app/Guarded.h"
#include "gcode/Preset.h"

// What the window takes in: numbers typed loosely, files that are no font,
// settings that must survive, names the save dialog did not confirm, and
// series file names typed without a folder.
class InputsTest : public QObject {
    Q_OBJECT

    using Values = std::vector<std::pair<const char*, QString>>;

    // Opens the series dialog, fills it, picks the mode and presses OK; the
    // texts listed just before.
    static QStringList RunSeries(WindowFixture& f, bool files, const Values& values) {
        // Filled by the runDialog lambda while the dialog is open; that lambda takes files, values
        // and listed by reference, so it is only valid while RunSeries is running.
        QStringList listed;
        f.runDialog = [&](QDialog& dialog) {
            // The mode is set before the fields are filled, and the list is read after both, so it
            // shows what the dialog made of the final values.
            dialog
                .findChild<QRadioButton*>(files ? QStringLiteral("optSeriesFiles")
                                                : QStringLiteral("optSeriesGrid"))
                ->setChecked(true);
            for (const auto& [name, value] : values)
                dialog.findChild<QLineEdit*>(QLatin1String(name))->setText(value);
            const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstSeriesTexts"));
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // runDialog must return the dialog's result; accept() sets it to QDialog::Accepted, so
            // the series goes ahead.
            dialog.accept();
            return dialog.result();
        };
        // Triggering the menu action is what opens the dialog and runs the lambda above.
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        // QVERIFY returns from the enclosing function and needs a void one, so it runs in a
        // lambda; on failure the failure is still logged and RunSeries returns what was listed.
        [&] { QVERIFY(JobsDone(*f.window)); }();
        return listed;
    }

  private slots:
    // The reading is kept ("2,5" is 2), but the field shows it.
    void numberFieldShowsHowItIsRead_data() {
        // Reading is the tooltip each field is expected to show; an empty QString means the text
        // counts wholly as a number and nothing is marked.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading");
        QTest::newRow("decimal comma") << "2,5"
                                       << "read as 2";
        QTest::newRow("word") << "abc"
                              << "read as 0";
        QTest::newRow("empty") << ""
                               << "read as 0";
        // Inner blanks are dropped before reading, so "1 2" gives 12 and is still marked.
        QTest::newRow("inner blank") << "1 2"
                                     << "read as 12";
        QTest::newRow("unit") << "-1.5mm"
                              << "read as -1.5";
        // A minus zero is never shown: "-0,2" is 0.
        QTest::newRow("minus zero, decimal comma") << "-0,2"
                                                   << "read as 0";
        QTest::newRow("minus zero, unit") << "-0.00mm"
                                          << "read as 0";
        // " .5e1 " is 5 after trimming, with exponent notation accepted, so neither of these rows
        // is marked.
        QTest::newRow("number") << "2.5" << QString();
        QTest::newRow("blanks around") << " .5e1 " << QString();
    }
    // Both a positive field (height) and a negative one (Z depth) are checked with each row.
    void numberFieldShowsHowItIsRead() {
        QFETCH(QString, text);
        QFETCH(QString, reading);
        WindowFixture f;
        f.Open();
        for (const char* name : {"txtHeight", "txtZDepth"}) {
            FieldEdit* field = f.Field(name);
            QCOMPARE(field->toolTip(), QString());
            field->setText(text);
            QCOMPARE(field->toolTip(), reading);
            // The red style is the only visible mark besides the tooltip, so it must appear
            // exactly when a reading is expected.
            QCOMPARE(field->styleSheet().contains(QStringLiteral("red")), !reading.isEmpty());
            // Reading() gives the same text as the tooltip, and nothing when the text is a plain
            // number.
            QCOMPARE(field->Reading().value_or(QString()), reading);
            // A number again clears the mark.
            field->setText(QStringLiteral("3"));
            QCOMPARE(field->toolTip(), QString());
            QCOMPARE(field->styleSheet(), QString());
        }
    }

    // Convert asks before writing a program made from such a reading.
    void convertNamesFieldsReadLeniently() {
        // A first clean convert records the program made from the worked example, which the
        // lenient run is later compared with.
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        const QString path = f.folder.filePath(QStringLiteral("plate.nc"));
        f.answers = {path};
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        QVERIFY(f.questions.isEmpty());
        const QByteArray program = ReadAll(path);
        // The file is removed so that the later existence check proves a No wrote nothing.
        QVERIFY(QFile::remove(path));

        // "21,5" is read as 21, the worked example's own height, so the program written after Yes
        // must match the first one byte for byte.
        f.Field("txtHeight")->setText(QStringLiteral("21,5"));
        f.Field("txtFeedrate")->setText(QStringLiteral("12.5 mm"));
        f.answers = {path};
        f.yesNoAnswers = {false};
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        // Both lenient fields are named in one question, not one question per field.
        QCOMPARE(f.questions.size(), 1);
        for (const QString words : {"Text Height \"21,5\" is not wholly a number: read as 21.",
                                    "Feedrate \"12.5 mm\" is not wholly a number: read as "
                                    "12.5."})
            QVERIFY2(f.questions[0].contains(words), qPrintable(f.questions[0]));
        // Z Depth still holds a plain number, so it must not be named.
        QVERIFY(!f.questions[0].contains(QStringLiteral("Z Depth")));
        QVERIFY(!QFileInfo::exists(path));
        // Yes writes what the fields were read as.
        f.answers = {path};
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(ReadAll(path), program);
    }

    // A file with no glyph line is refused, naming it; the font in use,
    // the caption and the setting stay.
    void fileThatDefinesNoCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        // Lowercase "chr_41" at the start of a line does not make this a font file.
        QTest::newRow("read me") << "ReadMe.txt" << QByteArray("How to use it.\r\nchr_41 no\r\n");
        QTest::newRow("empty") << "empty.chr" << QByteArray();
        // "CHR_" within a line is no glyph line.
        QTest::newRow("bytes") << "noise.chr"
                               << QByteArray(
                                      "\x7f"
                                      "ELF",
                                      4) +
                                      QByteArray(1, '\0') + QByteArray("\xff\r\n CHR_41 1");
    }
    void fileThatDefinesNoCharacters() {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        WindowFixture f;
        // The font is written before Open so that it is in the folder the window reads from.
        f.WriteFont(name, contents);
        CFont& w = f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T"));
        QVERIFY(f.Settle());
        // The segments drawn for "T" with the default font, kept to prove the refused file changed
        // nothing.
        const std::vector<Segment> before = f.drawing.Segments.Elements;
        const QString title = w.windowTitle();
        f.answers = {f.folder.filePath(name)};
        w.ChooseFont();
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(name) &&
                     f.warnings[0].contains(QStringLiteral("defines no characters")),
                 qPrintable(f.warnings[0]));
        QCOMPARE(w.CharacterFileName(), QStringLiteral("default.chr"));
        QCOMPARE(w.windowTitle(), title);
        QVERIFY(w.FontLoaded());
        // The refusal must not store the file as the font to restore at the next start.
        QCOMPARE(f.Stored(QStringLiteral("Character File")), QStringLiteral("<absent>"));
        // Redrawing after the refusal must give exactly the old segments, so default.chr is still
        // the font drawing.
        w.Regenerate();
        QVERIFY(f.drawing.Segments.Elements == before);

        // At start-up, where there is no font before it, it is not loaded.
        f.warnings.clear();
        // Storing the bad name makes the next Open try to restore it, with no loaded font to fall
        // back on.
        f.Store(QStringLiteral("Character File"), name);
        CFont& again = f.Open();
        QVERIFY(!again.FontLoaded());
        QCOMPARE(again.windowTitle(),
                 QStringLiteral("Tracelyne to G-Code - %1 (not loaded)").arg(name));
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY(f.warnings[0].contains(QStringLiteral("defines no characters")));
    }

    // Settings are written after each command that succeeds, not only on
    // close (a crash once lost them all).
    void settingsAreWrittenAfterEachSuccess() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        // Filling the fields alone writes nothing; only a command that succeeds does.
        QCOMPARE(f.Stored(QStringLiteral("txtHeight")), QStringLiteral("<absent>"));
        f.answers = {f.folder.filePath(QStringLiteral("a.nc"))};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.Stored(QStringLiteral("txtHeight")), QStringLiteral("21"));

        f.Field("txtHeight")->setText(QStringLiteral("22"));
        f.answers = {f.folder.filePath(QStringLiteral("a.svg"))};
        w.ExportDrawing();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.Stored(QStringLiteral("txtHeight")), QStringLiteral("22"));

        f.Field("txtHeight")->setText(QStringLiteral("23"));
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("W{n}"));
        f.answers = {f.folder.filePath(QStringLiteral("grid.nc"))};
        // Grid mode with one plate; the count field is itself stored, as SeriesCount.
        RunSeries(f, false, {{"txtSeriesStart", "1"}, {"txtSeriesCount", "1"}});
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
        QCOMPARE(f.Stored(QStringLiteral("txtHeight")), QStringLiteral("23"));
        QCOMPARE(f.Stored(QStringLiteral("SeriesCount")), QStringLiteral("1"));

        // The last value, 300, comes back as the feedrate, stored with one decimal as "300.0";
        // applying a preset counts as a success and stores the header too.
        const Preset preset{.Stem = "mill",
                            .Name = "Mill",
                            .Header = "G21",
                            .Footer = "M30",
                            .Values = {5, 1, -0.1, 100, 300}};
        w.ApplyPreset(preset);
        QCOMPARE(f.Stored(QStringLiteral("txtFeedrate")), QStringLiteral("300.0"));
        QCOMPARE(f.Stored(QStringLiteral("GHeader")), QStringLiteral("G21"));

        // A refused command writes nothing.
        f.Field("txtHeight")->setText(QStringLiteral("24"));
        // A cancelled save dialog ends the command, so the typed 24 is not stored.
        f.answers = {std::nullopt};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.Stored(QStringLiteral("txtHeight")), QStringLiteral("23"));
    }

    // A settings file that cannot be written is said so, by its name.
    void failedSettingsWriteIsWarned() {
        WindowFixture f;
        // A plain file named blocker makes blocker/settings.ini impossible to create.
        Write(f.folder.filePath(QStringLiteral("blocker")), "a file, not a folder");
        f.settingsFile = f.folder.filePath(QStringLiteral("blocker/settings.ini"));
        CFont& w = f.Open();
        f.UseWorkedExample();
        const QString path = f.folder.filePath(QStringLiteral("a.nc"));
        f.answers = {path};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        // The program is still written; only the settings step fails, giving a single warning.
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].startsWith(QStringLiteral("The settings could not be saved")) &&
                     f.warnings[0].contains(f.settingsFile) &&
                     f.warnings[0].contains(QStringLiteral("cannot be written")),
                 qPrintable(f.warnings[0]));
    }

    // The dialog confirmed "job"; "job.nc" is what would be replaced, so
    // that is asked about.
    void suffixedNameIsAskedAbout_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        // Only a name the dialog did not confirm as typed is asked about; "job.nc" typed in full
        // is replaced without a question, even though the No answer is queued.
        QTest::newRow("suffixed, exists, No") << "job" << true << false << true << false;
        QTest::newRow("suffixed, exists, Yes") << "job" << true << true << true << true;
        QTest::newRow("suffixed, new") << "job" << false << true << false << true;
        QTest::newRow("as typed") << "job.nc" << true << false << false << true;
    }
    void suffixedNameIsAskedAbout() {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        const QString target = f.folder.filePath(QStringLiteral("job.nc"));
        if (exists)
            Write(target, "the old program");
        f.answers = {f.folder.filePath(typed)};
        f.yesNoAnswers = {answer};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.questions.size(), asked ? 1 : 0);
        if (asked) {
            // The question names the target with native separators, so it matches the platform's
            // own spelling of the path.
            QCOMPARE(f.questions[0], QDir::toNativeSeparators(target) +
                                         QStringLiteral(" exists already.\n\nReplace it?"));
        }
        // Replaced means the file exists and no longer holds the old text; a No keeps the old
        // text.
        QCOMPARE(ReadAll(target) != "the old program" && QFileInfo::exists(target), replaced);
    }

    // "tag{n}" lies beside the last program written (else in the home
    // folder), gets ".nc", and the dialog says where.
    void relativePatternLiesBesideTheLastProgram() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        const QString home = f.folder.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        // HOME is set to a folder of the test's own, since no program has been written yet and the
        // series then falls back to the home folder.
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("W"));
        const QStringList inHome =
            RunSeries(f, true, {{"txtSeriesCount", "2"}, {"txtSeriesPattern", "tag{n}"}});
        // HOME is restored before any check, since a failed QCOMPARE returns at once and would
        // leave it changed.
        qputenv("HOME", savedHome);
        QCOMPARE(inHome.last(), QStringLiteral("in ") + QDir::toNativeSeparators(home));
        // The first listed line pairs the text with its file name, ".nc" added to "tag1".
        QCOMPARE(inHome.first(), QStringLiteral("W  \u2192  tag1.nc"));
        QCOMPARE(QDir(home).entryList(QDir::Files), (QStringList{"tag1.nc", "tag2.nc"}));

        const QString jobs = f.folder.filePath(QStringLiteral("jobs"));
        QVERIFY(QDir().mkpath(jobs));
        // Writing first.nc into jobs makes jobs the folder of the last program, where the next
        // series must go.
        f.answers = {jobs + QStringLiteral("/first.nc")};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QVERIFY(QFileInfo::exists(jobs + QStringLiteral("/first.nc")));
        // An older tag1.nc makes exactly one of the two series files a replacement, so one
        // question is expected.
        Write(jobs + QStringLiteral("/tag1.nc"), "old");
        // Questions from earlier commands are cleared so that only the series' question is
        // counted.
        f.questions.clear();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("W"));
        const QStringList inJobs =
            RunSeries(f, true, {{"txtSeriesCount", "2"}, {"txtSeriesPattern", "tag{n}"}});
        QCOMPARE(inJobs.last(), QStringLiteral("in ") + QDir::toNativeSeparators(jobs));
        QCOMPARE(f.questions.size(), 1);
        QVERIFY2(f.questions[0].contains(QDir::toNativeSeparators(jobs + "/tag1.nc")),
                 qPrintable(f.questions[0]));
        QCOMPARE(QDir(jobs).entryList(QDir::Files),
                 (QStringList{"first.nc", "tag1.nc", "tag2.nc"}));
        QVERIFY(ReadAll(jobs + QStringLiteral("/tag1.nc")) != "old");
        QVERIFY(f.warnings.isEmpty());
        // The pattern is kept as typed.
        QCOMPARE(f.Stored(QStringLiteral("SeriesPattern")), QStringLiteral("tag{n}"));
    }

    // Plates whose folders are one folder through a link are refused
    // before any file is written.
    void platesThatShareAFileAreRefused() {
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("W{n}"));
        const QString one = f.folder.filePath(QStringLiteral("1"));
        QVERIFY(QDir().mkpath(one));
        // Folder 2 is a link to folder 1, so "1/plate.nc" and "2/plate.nc" are one file under two
        // names.
        QVERIFY(QFile::link(one, f.folder.filePath(QStringLiteral("2"))));
        RunSeries(f, true,
                  {{"txtSeriesCount", "2"},
                   {"txtSeriesPattern", f.folder.filePath(QStringLiteral("{n}/plate.nc"))}});
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(QStringLiteral("Plates 1 and 2 would be written to the "
                                                       "same file")),
                 qPrintable(f.warnings[0]));
        // The clash is found before writing, so not even plate 1 is written.
        QVERIFY(QDir(one).isEmpty());
    }

    // No exception leaves a slot: it ends the command with a warning.
    void slotsWarnInsteadOfThrowing() {
        QStringList warned;
        QAction action;
        // Guarded wraps a callable so that an exception leaving it is passed as text to the first
        // callable; this one takes no arguments.
        QObject::connect(&action, &QAction::triggered, &action,
                         Guarded([&](const QString& text) { warned << text; },
                                 [] { throw std::length_error("vector::reserve"); }));
        action.trigger();
        // All connections are removed so that each trigger runs only the newest slot.
        QObject::disconnect(&action, nullptr, nullptr, nullptr);
        QObject::connect(&action, &QAction::triggered, &action,
                         Guarded([&](const QString& text) { warned << text; },
                                 [](bool) { throw std::bad_alloc(); }));
        action.trigger();
        QObject::disconnect(&action, nullptr, nullptr, nullptr);
        // Not every exception is a std::exception.
        QObject::connect(&action, &QAction::triggered, &action,
                         Guarded([&](const QString& text) { warned << text; }, [] { throw 42; }));
        action.trigger();
        // The std::exception's what() text ends the first message; bad_alloc has a message of its
        // own, and a thrown int gets the generic one.
        QCOMPARE(warned, (QStringList{"The command was not completed: vector::reserve",
                                      "Out of memory: the command was not completed.",
                                      "The command was not completed: an unexpected error."}));
    }

    // Text pasted or dropped as plain bytes is read as the command line
    // reads its text, whatever the encoding of the program it came from;
    // the status bar says what became of bytes that were not UTF-8.
    void textPutInAsBytesIsReadByTheOneRule_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        const QString plain = QStringLiteral("text/plain");
        // Valid UTF-8 is taken as it is, with no status message.
        QTest::newRow("utf-8") << plain << QByteArray("T\xC3\xBC") << QStringLiteral("<T\u00FC>")
                               << QString();
        // 0xFC alone is not valid UTF-8, so the whole text is read as Latin-1, where 0xFC is ü.
        QTest::newRow("latin-1") << plain << QByteArray("T\xFC") << QStringLiteral("<T\u00FC>")
                                 << QStringLiteral("The text is not UTF-8; read as Latin-1.");
        // Three two-byte sequences take offsets 0 to 5, so the stray 0xFF is at offset 6; only
        // that byte is dropped, and the charset in the format does not change the rule.
        QTest::newRow("bad byte among utf-8")
            << QStringLiteral("text/plain;charset=utf-8")
            << QByteArray("\xD0\x96\xD1\x83\xD0\xBA\xFF") << QStringLiteral("<\u0416\u0443\u043A>")
            << QStringLiteral("The text is not UTF-8 at byte offset 6 (0xFF); left out.");
    }
    void textPutInAsBytesIsReadByTheOneRule() {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, status);
        WindowFixture f;
        CFont& w = f.Open();
        auto* box = f.Field<QPlainTextEdit>("txtString");
        // The cursor is put between the brackets, so pasted text lands inside them and the
        // brackets show where it ended up.
        box->setPlainText(QStringLiteral("<>"));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(1);
        box->setTextCursor(cursor);
        // Cleared so that any message compared afterwards comes from the paste.
        w.statusBar()->clearMessage();
        // The clipboard takes ownership of the mime data it is given, so it is not deleted here.
        auto* offered = new QMimeData;
        offered->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(offered);
        box->paste();
        QCOMPARE(box->toPlainText(), text);
        // The cursor ends just after what was pasted, before ">"; for "<Tü>" that is 4 − 1 = 3.
        QCOMPARE(box->textCursor().position(), text.size() - 1);
        QCOMPARE(w.statusBar()->currentMessage(), status);
    }
};

// QTEST_MAIN provides main and runs every private slot, feeding each _data slot's rows to the test
// of the same name; the .moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(InputsTest)
#include "InputsTest.moc"
