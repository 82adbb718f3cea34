/*
 * Drives the File > Convert Series dialog of the main window through WindowFixture, whose
 * runDialog, answers, yesNoAnswers and whileAsked hooks answer for the user, then checks what the
 * window wrote, warned, asked and stored. Each test writes a font and a table into the fixture's
 * folder, opens the window, fills the dialog inside runDialog and triggers mnuConvertSeries, and
 * requires JobsDone before checking anything. The plate programs are compared byte for byte with
 * those RunCommandLine writes for the same table and values. The FIFO case calls LoadSeriesTable
 * directly, and settings are read back through Stored once the window is closed.
 */
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WindowFixture.h"
#include "app/SeriesSteps.h"
#include "cli/CommandLine.h"

// File > Convert Series... with plates from the rows of a table: the
// dialog's states, and programs byte for byte those of the command line
// for the same table and values.
class TableSeriesTest : public QObject {
    Q_OBJECT

    using Values = std::vector<std::pair<const char*, QString>>;

    // A semicolon table with a blank row and a line break inside a field.
    static constexpr char kTable[] = "Name;Code\r\nT1;a\r\n\r\n\"T\n2\";b\r\nT3;c\r\nT4;d\r\n";

    // "T" and the digits, each digit of its own shape; `missing` leaves
    // digits out.
    static void WriteDigitFont(WindowFixture& f, const QString& missing = {}) {
        // The glyph for "T" comes first. Every name in kTable is "T" followed by digits, so only a
        // digit left out by `missing` can be absent: with "3" left out, only row 4 (T3) lacks a
        // character, as preflightNamesTheRows checks.
        QByteArray font = "CHR_54 14 1,21 13,21;7,21 7,0\r\n";
        for (int d = 0; d <= 9; ++d) {
            // Each character of `missing` drops one digit's entry. Missing "3" drops only the
            // glyph for 3, and characters that are not digits have no effect.
            if (!missing.contains(QChar('0' + d)))
                font += QStringLiteral("CHR_3%1 12 0,0 %2,21;%2,21 10,10\r\n")
                            .arg(d)
                            .arg(d + 1)
                            .toLatin1();
        }
        // Written before Open, the order that OpenWithTable and dialogStates both keep.
        f.WriteFont(QStringLiteral("default.chr"), font);
    }
    // The window's fields, and the same values as the command line's.
    static void UseFields(WindowFixture& f) {
        // UseWorkedExample fills the other fields. The Z, plunge and feed values in
        // CommandLineFields must equal them for the byte comparison in programsAreTheCommandLines
        // to hold.
        f.UseWorkedExample();
        f.Field("txtHeight")->setText(QStringLiteral("5"));
        f.Field("txtXLoc")->setText(QStringLiteral("10"));
        f.Field("txtYLoc")->setText(QStringLiteral("100"));
        f.Field("txtAngle")->setText(QStringLiteral("30"));
        // The header's "\n" comes out as "\r\n" in the program, as programsAreTheCommandLines
        // checks with startsWith("%\r\nG90\r\n").
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(QStringLiteral("%\nG90"));
        f.Field<QPlainTextEdit>("rtFooter")->setPlainText(QStringLiteral("M30"));
        // The text starts as "W" so a test can see the plate text replace it: after a run, the
        // window's text is the dialog's plate text.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("W"));
        QVERIFY(f.Settle());
    }
    // The window open over the digit font (without `missing`) and the
    // fields of UseFields, and kTable written: its path.
    static QString OpenWithTable(WindowFixture& f, const QString& missing = {}) {
        WriteDigitFont(f, missing);
        f.Open();
        UseFields(f);
        const QString table = f.folder.filePath(QStringLiteral("plates.csv"));
        Write(table, kTable);
        return table;
    }
    // Writes header.txt and footer.txt with the same text as rtHeader and rtFooter. It returns
    // options matching UseFields and UseWorkedExample, so the only difference between the two runs
    // is the table, rows and output options a test appends.
    static std::vector<std::string> CommandLineFields(WindowFixture& f) {
        Write(f.folder.filePath(QStringLiteral("header.txt")), "%\nG90");
        Write(f.folder.filePath(QStringLiteral("footer.txt")), "M30");
        return {"--height",      "5",
                "--x",           "10",
                "--y",           "100",
                "--angle",       "30",
                "--z-retract",   "0.1",
                "--z-approach",  "0.02",
                "--z-depth",     "-0.005",
                "--plunge-rate", "4",
                "--feedrate",    "12.5",
                "--header",      f.folder.filePath(QStringLiteral("header.txt")).toStdString(),
                "--footer",      f.folder.filePath(QStringLiteral("footer.txt")).toStdString()};
    }
    // Runs the command line in-process with CommandLineFields first and `arguments` after, passing
    // the fixture's folder as the second argument. It returns the status and prints the error
    // stream only when the status is not 0, so a failing compare shows why. Standard output comes
    // back through `output` when it is given.
    static int CommandLine(WindowFixture& f, std::vector<std::string> arguments,
                           std::string* output = nullptr) {
        std::vector<std::string> all = CommandLineFields(f);
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCommandLine(all, f.folder.path().toStdString(), out, err);
        if (status != 0)
            qWarning("%s", err.str().c_str());
        if (output)
            *output = out.str();
        return status;
    }
    // Chooses the table source, then sets its path. This makes the dialog read the table and show
    // one column button per header field, which programsAreTheCommandLines collects right after.
    static void ChooseTable(QDialog& dialog, const QString& path) {
        dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesTable"))->setChecked(true);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesTable"))->setText(path);
    }
    // Sets each named QLineEdit. A name that finds no field fails the test with that name as the
    // message.
    static void Fill(QDialog& dialog, const Values& values) {
        for (const auto& [name, value] : values) {
            if (QLineEdit* field = dialog.findChild<QLineEdit*>(QLatin1String(name))) {
                field->setText(value);
            } else {
                QVERIFY2(false, name);
            }
        }
    }
    // The texts the dialog's list shows, in order: either the one refusal warning or the summary
    // of plates, as dialogStates compares.
    static QStringList Listed(QDialog& dialog) {
        QStringList texts;
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstSeriesTexts"));
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Clicks the button of column `name`, after the plate text's cursor is
    // put at its end.
    static void InsertColumn(QDialog& dialog, const QString& name) {
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"));
        // Moving to the end makes the inserted placeholder append to the text rather than go
        // wherever the cursor was.
        text->moveCursor(QTextCursor::End);
        // Several buttons share the object name cmdSeriesColumn, one per column, so the one wanted
        // is found by its text.
        for (QPushButton* button :
             dialog.findChildren<QPushButton*>(QStringLiteral("cmdSeriesColumn"))) {
            if (button->text() == name) {
                button->click();
                return;
            }
        }
        // Reached when no button shows `name`, for example when the table was not read and no
        // column buttons exist.
        QVERIFY2(false, qPrintable(name));
    }
    // Warnings show paths with the platform's separators, so expected texts are built with this.
    static QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

  private slots:
    // The plate text made with a column's button, the rows chosen as
    // --rows reads them, and the programs the same bytes as the command
    // line's, as a grid or a file per row.
    void programsAreTheCommandLines_data() {
        // `files` picks a file per row over a grid. `rows` is typed as --rows takes it, with empty
        // meaning every row. `written` is the sorted list of files each run must leave.
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("grid, every row") << false << "" << QStringList{"grid.nc"};
        QTest::newRow("grid, rows 1 and 3-4") << false << "1, 3-4" << QStringList{"grid.nc"};
        // Files are named tag-{Code}: rows 1, 3, 4 and 5 have codes a, b, c and d.
        QTest::newRow("file per row, every row")
            << true << "" << QStringList{"tag-a.nc", "tag-b.nc", "tag-c.nc", "tag-d.nc"};
        // Row 2 is blank: it makes no plate.
        QTest::newRow("file per row, rows 2-4")
            << true << "2-4" << QStringList{"tag-b.nc", "tag-c.nc"};
    }
    void programsAreTheCommandLines() {
        QFETCH(bool, files);
        QFETCH(QString, rows);
        QFETCH(QStringList, written);
        WindowFixture f;
        const QString table = OpenWithTable(f);
        const QString window = f.folder.filePath(QStringLiteral("window"));
        const QString line = f.folder.filePath(QStringLiteral("line"));
        // The window and the command line write into separate folders so that files of the same
        // name can be compared.
        QVERIFY(QDir().mkpath(window) && QDir().mkpath(line));
        // Answer for the grid's save dialog; in the file-per-row case the pattern names the files.
        f.answers = {window + QStringLiteral("/grid.nc")};

        QStringList columns;
        f.runDialog = [&](QDialog& dialog) {
            ChooseTable(dialog, table);
            // Collected right after the table is chosen: one button per header field, in table
            // order.
            for (QPushButton* button :
                 dialog.findChildren<QPushButton*>(QStringLiteral("cmdSeriesColumn")))
                columns << button->text();
            dialog
                .findChild<QRadioButton*>(files ? QStringLiteral("optSeriesFiles")
                                                : QStringLiteral("optSeriesGrid"))
                ->setChecked(true);
            // Cleared so the column button's placeholder is the whole text; the check below
            // expects exactly "{Name}".
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"))->clear();
            InsertColumn(dialog, QStringLiteral("Name"));
            // These are the values the command line gets as --rows, --grid 3, --pitch 40,12 and -o
            // with tag-{Code}.nc.
            Fill(dialog, {{"txtSeriesRows", rows},
                          {"txtSeriesColumns", "3"},
                          {"txtSeriesPitchX", "40"},
                          {"txtSeriesPitchY", "12"},
                          {"txtSeriesPattern", window + QStringLiteral("/tag-{Code}.nc")}});
            dialog.accept();
            return dialog.result();
        };
        // Triggering the action hands the dialog to runDialog. JobsDone must pass before anything
        // written is checked.
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.warnings, QStringList{});
        QCOMPARE(columns, (QStringList{"Name", "Code"}));
        // The plate text as edited is the window's text now.
        QCOMPARE(f.Field<QPlainTextEdit>("txtString")->toPlainText(), QStringLiteral("{Name}"));
        QCOMPARE(QDir(window).entryList(QDir::Files), written);

        // The rows go to --rows only when typed; an empty field and no --rows both mean every row.
        std::vector<std::string> arguments = {"--table", table.toStdString()};
        if (!rows.isEmpty()) {
            arguments.push_back("--rows");
            arguments.push_back(rows.toStdString());
        }
        if (files) {
            arguments.push_back("-o");
            arguments.push_back((line + QStringLiteral("/tag-{Code}.nc")).toStdString());
        } else {
            for (const char* value : {"--grid", "3", "--pitch", "40,12", "-o"})
                arguments.push_back(value);
            arguments.push_back((line + QStringLiteral("/grid.nc")).toStdString());
        }
        // "--" ends the options, so {Name} is read as the plate text.
        arguments.push_back("--");
        arguments.push_back("{Name}");
        QCOMPARE(CommandLine(f, arguments), 0);
        QCOMPARE(QDir(line).entryList(QDir::Files), written);
        // Each program starts with the header's two lines in CRLF, then must match the command
        // line's program byte for byte.
        for (const QString& name : written) {
            const QByteArray program = ReadAll(window + QLatin1Char('/') + name);
            QVERIFY(program.startsWith("%\r\nG90\r\n"));
            QCOMPARE(program, ReadAll(line + QLatin1Char('/') + name));
        }
        if (!files) {
            const QByteArray grid = ReadAll(window + QStringLiteral("/grid.nc"));
            // Every row gives four plates (rows 1, 3, 4 and 5, since the blank row 2 makes none).
            // "1, 3-4" gives three plates (rows 1, 3 and 4).
            QCOMPARE(grid.count("(row "), rows.isEmpty() ? 4 : 3);
            // The blank row counts: the row with the line break is row 3.
            QVERIFY(grid.contains("(row 3)\r\n"));
        }
    }

    // OK is refused, with the warning the list shows, while the table's
    // values do not read; a table that reads lists its first and last
    // plates and its number of rows.
    // The dialog reads the table as its path is typed: a FIFO is refused at
    // once, never waited on.
    void aFifoIsNotReadAsATable() {
        // Opening a FIFO for reading waits until a writer opens it, so the call returning at all
        // shows the FIFO was refused first. QTemporaryDir removes it afterwards.
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("t.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Called directly, without the window; the error's Description names the reason.
        const Result<CsvTable> table = LoadSeriesTable(fifo);
        QVERIFY(!table);
        QVERIFY2(table.Error().Description.find("not a regular file") != std::string::npos,
                 table.Error().Description.c_str());
    }

    void dialogStates_data() {
        QTest::addColumn<QByteArray>("csv");  // empty: no file at all
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("warning");  // empty: accepted
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("rowCount");
        // `warning` is either a key such as <rows>, checked by the warning's opening words, or a
        // full text in which <path> is the table's native path. `listed` is what the list shows
        // when OK is accepted.
        const QByteArray good = kTable;
        QTest::newRow("no such file")
            << QByteArray() << "{Name}" << false << ""
            << "<no file>" << QStringList{} << "The table cannot be read.";
        QTest::newRow("ragged row")
            << QByteArray("Name,Code\nT1,a\nT2\n") << "{Name}" << false << ""
            << "The table: <path>: line 3: 1 field where the header names 2 fields" << QStringList{}
            << "The table cannot be read.";
        // {Nme} names neither Name nor Code, so the text is refused even though the table reads.
        QTest::newRow("placeholder naming no column")
            << good << "{Nme}" << false << ""
            << "<text>" << QStringList{} << "The table has 5 rows.";
        // A range from 4 down to 2 is refused rather than turned around.
        QTest::newRow("rows backwards") << good << "{Name}" << false << "4-2"
                                        << "<rows>" << QStringList{} << "The table has 5 rows.";
        // Row 9 is past the 5 rows, so it is refused as one of the table's plates.
        QTest::newRow("row beyond the table")
            << good << "{Name}" << false << "9"
            << "<plates>" << QStringList{} << "The table has 5 rows.";
        // For this key dialogStates sets the pattern t.nc, which has no placeholder.
        QTest::newRow("file name without placeholder")
            << good << "{Name}" << true << ""
            << "<pattern>" << QStringList{} << "The table has 5 rows.";
        // {n} counts plates, not rows: the 4 plates come from rows 1, 3, 4 and 5, so row 5 ends in
        // -4. The list shows the first and last plates and the 2 between them as one line.
        QTest::newRow("grid of every row")
            << good << "{Name}-{n}" << false << ""
            << "" << QStringList{"Row 1: T1-1", "\u2026 2 more \u2026", "Row 5: T4-4"}
            << "The table has 5 rows.";
        // The dialog reads a table of up to 1 MiB; a byte more is refused
        // before it is read.
        QByteArray largest = "Name,Code\n";
        int largestRows = 0;
        // Rows of 10 bytes ("T", six digits, ",c\n") are added while 16 more bytes still fit below
        // kMaxWindowTableBytes, leaving 7 to 16 bytes to fill.
        while (largest.size() + 16 < kMaxWindowTableBytes) {
            largest +=
                QStringLiteral("T%1,c\n").arg(largestRows, 6, 10, QLatin1Char('0')).toLatin1();
            ++largestRows;
        }
        // The last row takes exactly what is left: "T", then max - size - 4 x's, then ",c\n" add
        // max - size bytes. For example, 9 bytes left gives "Txxxxx,c\n", and the table is then
        // exactly kMaxWindowTableBytes long.
        const QByteArray last = "T" + QByteArray(kMaxWindowTableBytes - largest.size() - 4, 'x');
        largest += last + ",c\n";
        ++largestRows;
        QTest::newRow("the largest table read")
            << largest << "{Name}" << false << ""
            << ""
            << QStringList{"Row 1: T000000",
                           QStringLiteral("\u2026 %1 more \u2026").arg(largestRows - 2),
                           "Row " + QString::number(largestRows) + ": " + last}
            << QStringLiteral("The table has %1 rows.").arg(largestRows);
        // One newline past the limit. The expected text gives the size as 1,025 KB against the
        // 1,024 KB limit, and no row count is shown.
        QTest::newRow("a byte more")
            << largest + "\n"
            << "{Name}" << false << ""
            << "The table: <path> is 1,025 KB: the window reads a table of up to 1,024 KB (some "
               "20,000 short rows), so that the series dialog stays quick. Split the table, or "
               "make its plates with tracelyne-cli --table."
            << QStringList{} << "The table cannot be read.";
        // Rows typed as "3,1" are listed in table order. Row 3's name keeps its line break, and
        // the last line names the pattern's folder.
        QTest::newRow("files of two rows")
            << good << "{Name}" << true << "3,1"
            << ""
            << QStringList{"Row 1: T1  \u2192  t-a.nc", "Row 3: T\n2  \u2192  t-b.nc",
                           "in <folder>"}
            << "The table has 5 rows.";
    }
    void dialogStates() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, text);
        QFETCH(bool, files);
        QFETCH(QString, rows);
        QFETCH(QString, warning);
        QFETCH(QStringList, listed);
        QFETCH(QString, rowCount);
        WindowFixture f;
        // The same steps as OpenWithTable, except that the table is named t.csv and is written
        // only when `csv` is not empty.
        WriteDigitFont(f);
        f.Open();
        UseFields(f);
        const QString table = f.folder.filePath(QStringLiteral("t.csv"));
        if (!csv.isEmpty())
            Write(table, csv);
        // Only the <pattern> case gets a file name without a placeholder.
        const QString pattern = f.folder.filePath(warning == QLatin1String("<pattern>")
                                                      ? QStringLiteral("t.nc")
                                                      : QStringLiteral("t-{Code}.nc"));
        QStringList shown;
        QString counted;
        bool accepted = false;
        f.runDialog = [&](QDialog& dialog) {
            ChooseTable(dialog, table);
            dialog
                .findChild<QRadioButton*>(files ? QStringLiteral("optSeriesFiles")
                                                : QStringLiteral("optSeriesGrid"))
                ->setChecked(true);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"))
                ->setPlainText(text);
            Fill(dialog, {{"txtSeriesRows", rows}, {"txtSeriesPattern", pattern}});
            // Read before accept, so `shown` and `counted` are the dialog's state as filled.
            shown = Listed(dialog);
            counted = dialog.findChild<QLabel*>(QStringLiteral("lblSeriesTableRows"))->text();
            dialog.accept();
            accepted = dialog.result() == QDialog::Accepted;
            // Cancelled after OK was refused: nothing is written.
            return dialog.result();
        };
        f.answers = {std::nullopt};  // the grid's save dialog, cancelled
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(counted, rowCount);
        // OK goes through exactly when no warning is expected.
        QCOMPARE(accepted, warning.isEmpty());
        if (warning.isEmpty()) {
            QCOMPARE(f.warnings, QStringList{});
            // In the file-per-row summary, <folder> is the native path of the fixture's folder.
            listed.replaceInStrings(QStringLiteral("<folder>"), Native(f.folder.path()));
            QCOMPARE(shown, listed);
            return;
        }
        QCOMPARE(f.warnings.size(), 1);
        // A refused OK shows its one warning in the list in place of plates.
        QCOMPARE(shown, QStringList{f.warnings[0]});
        // Each refusal says which value it is about.
        const std::pair<const char*, const char*> starts[] = {{"<no file>", "The table: "},
                                                              {"<text>", "The text: "},
                                                              {"<rows>", "The rows: "},
                                                              {"<plates>", "The table's plates: "},
                                                              {"<pattern>", "The file name must"}};
        bool matched = false;
        for (const auto& [key, start] : starts) {
            if (warning == QLatin1String(key)) {
                QVERIFY2(f.warnings[0].startsWith(QLatin1String(start)), qPrintable(f.warnings[0]));
                matched = true;
            }
        }
        // Keys with no entry in `starts` are full texts: <path> becomes the table's native path
        // before comparing, as in the ragged-row and byte-more cases.
        if (!matched)
            QCOMPARE(f.warnings[0],
                     QString(warning).replace(QStringLiteral("<path>"), Native(table)));
        // Whatever was refused, no program is left in the folder.
        QCOMPARE(QDir(f.folder.path()).entryList({QStringLiteral("*.nc")}), QStringList{});
    }

    // A row whose characters the font lacks is named by its row in the one
    // question before anything is written; No writes nothing.
    void preflightNamesTheRows_data() {
        QTest::addColumn<bool>("files");
        QTest::newRow("grid") << false;
        QTest::newRow("file per row") << true;
    }
    void preflightNamesTheRows() {
        QFETCH(bool, files);
        WindowFixture f;
        // The font lacks "3", so only row 4 (T3) has a character the font does not hold.
        const QString table = OpenWithTable(f, QStringLiteral("3"));
        // The one question is answered No.
        f.yesNoAnswers = {false};
        f.answers = {f.folder.filePath(QStringLiteral("grid.nc"))};
        f.runDialog = [&](QDialog& dialog) {
            ChooseTable(dialog, table);
            dialog
                .findChild<QRadioButton*>(files ? QStringLiteral("optSeriesFiles")
                                                : QStringLiteral("optSeriesGrid"))
                ->setChecked(true);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"))
                ->setPlainText(QStringLiteral("{Name}"));
            Fill(dialog, {{"txtSeriesPattern", f.folder.filePath(QStringLiteral("p{Code}.nc"))}});
            dialog.accept();
            return dialog.result();
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.questions.size(), 1);
        // Row 4 is T3, and the missing character is named with its code point.
        QVERIFY2(f.questions[0].contains(QStringLiteral(
                     "\n- Row 4: \"3\" (U+0033) is not in the font and is left out.")),
                 qPrintable(f.questions[0]));
        // Nothing else is missing: no other row is named.
        QCOMPARE(f.questions[0].count(QStringLiteral("Row")), 1);
        // Answering No leaves no .nc file, in grid and file-per-row mode alike.
        QCOMPARE(QDir(f.folder.path()).entryList({QStringLiteral("*.nc")}), QStringList{});
    }

    // A file a row cannot have is told by its row and line, as the command
    // line names rows: two rows one file through a link made while the
    // question about a missing character was open, or a file that cannot
    // be written once the rows before it are.
    void filesNameTheirRows_data() {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("two rows, one file")
            << true
            << "The series was not written.\r\n\r\nRow 1 (line 2) and row 4 (line 6) would be "
               "written to the same file:\n<folder>/t-c.nc"
            << QStringList{};
        QTest::newRow("a row's file cannot be written")
            << false
            << "The series stopped at row 4 (line 6): its program could not be written to\n"
               "<folder>/t-c.nc"
            << QStringList{"t-a.nc", "t-b.nc"};
    }
    void filesNameTheirRows() {
        QFETCH(bool, link);
        QFETCH(QString, warning);
        QFETCH(QStringList, written);
        WindowFixture f;
        // As in preflightNamesTheRows, the font lacks "3", so one question about row 4 comes
        // before anything is written.
        const QString table = OpenWithTable(f, QStringLiteral("3"));
        const QString files = f.folder.filePath(QStringLiteral("files"));
        QVERIFY(QDir().mkpath(files));
        if (link) {
            // Runs while that question is open. The relative link makes files/t-a.nc point to
            // t-c.nc in the same folder, so rows 1 and 4 resolve to one file. The expected warning
            // shows this is found after the answer.
            f.whileAsked = [&](const QString&) {
                QVERIFY(QFile::link(QStringLiteral("t-c.nc"), files + QStringLiteral("/t-a.nc")));
            };
        } else {
            // A folder named t-c.nc stands where row 4's file goes. Rows 1 and 3 come before it,
            // so their files are written.
            QVERIFY(QDir().mkpath(files + QStringLiteral("/t-c.nc")));
        }
        f.runDialog = [&](QDialog& dialog) {
            ChooseTable(dialog, table);
            dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesFiles"))->setChecked(true);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"))
                ->setPlainText(QStringLiteral("{Name}"));
            Fill(dialog, {{"txtSeriesPattern", files + QStringLiteral("/t-{Code}.nc")}});
            dialog.accept();
            return dialog.result();
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        // The missing "3", and for the folder in the way whether to replace it.
        QCOMPARE(f.questions.size(), link ? 1 : 2);
        QCOMPARE(f.warnings.size(), 1);
        // replace changes `warning` itself and returns it, with the native folder path in place of
        // <folder>.
        QVERIFY2(
            f.warnings[0].startsWith(warning.replace(QStringLiteral("<folder>"), Native(files))),
            qPrintable(f.warnings[0]));
        // Only the stopped run says how many rows' files are done: rows 1 and 3, which give t-a.nc
        // and t-b.nc.
        if (!link)
            QVERIFY2(f.warnings[0].endsWith(
                         QStringLiteral("The files of the 2 rows before it are complete.")),
                     qPrintable(f.warnings[0]));
        // The linked case writes no program; the stopped case keeps the two files from before row
        // 4.
        QCOMPARE(QDir(files).entryList(QDir::Files), written);
    }

    // The values of both sources are kept whichever is chosen: numbers
    // typed while the table is chosen, and the table's while numbers are.
    void bothSourcesAreKept_data() {
        QTest::addColumn<bool>("table");
        QTest::newRow("the table chosen") << true;
        QTest::newRow("numbers chosen") << false;
    }
    void bothSourcesAreKept() {
        QFETCH(bool, table);
        WindowFixture f;
        // The table's rows and the numbers' start, count and step are all filled; only the radio
        // button differs between the cases.
        const QString path = OpenWithTable(f);
        f.runDialog = [&](QDialog& dialog) {
            ChooseTable(dialog, path);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"))
                ->setPlainText(QStringLiteral("{Name}"));
            Fill(dialog, {{"txtSeriesRows", "3-5"},
                          {"txtSeriesStart", "5"},
                          {"txtSeriesCount", "7"},
                          {"txtSeriesStep", "3"}});
            if (!table)
                dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesNumbers"))
                    ->setChecked(true);
            dialog.accept();
            return dialog.result();
        };
        f.answers = {std::nullopt};  // the grid's save dialog, cancelled
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.warnings, QStringList{});
        // The stored values are checked only after the window closes.
        QVERIFY(f.window->close());
        // Only SeriesSource follows the radio button; every other value is kept as typed.
        QCOMPARE(f.Stored(QStringLiteral("SeriesSource")),
                 table ? QStringLiteral("table") : QStringLiteral("numbers"));
        QCOMPARE(f.Stored(QStringLiteral("SeriesTable")), path);
        QCOMPARE(f.Stored(QStringLiteral("SeriesRows")), QStringLiteral("3-5"));
        QCOMPARE(f.Stored(QStringLiteral("SeriesStart")), QStringLiteral("5"));
        QCOMPARE(f.Stored(QStringLiteral("SeriesCount")), QStringLiteral("7"));
        QCOMPARE(f.Stored(QStringLiteral("SeriesStep")), QStringLiteral("3"));
    }

    // The source, the table's path and the rows are kept from one use to
    // the next, with the plate text back as the window's text.
    void tableValuesPersist() {
        WindowFixture f;
        const QString table = OpenWithTable(f);
        f.runDialog = [&](QDialog& dialog) {
            ChooseTable(dialog, table);
            dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesFiles"))->setChecked(true);
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"))
                ->setPlainText(QStringLiteral("{Name}"));
            // Rows 2-4 give plates for rows 3 and 4 only, codes b and c, since row 2 is blank.
            Fill(dialog, {{"txtSeriesRows", "2-4"},
                          {"txtSeriesPattern", f.folder.filePath(QStringLiteral("p{Code}.nc"))}});
            dialog.accept();
            return dialog.result();
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.warnings, QStringList{});
        // Closed, then opened again below, so the second dialog's values must come from what was
        // stored.
        QVERIFY(f.window->close());
        QCOMPARE(f.Stored(QStringLiteral("SeriesSource")), QStringLiteral("table"));
        QCOMPARE(f.Stored(QStringLiteral("SeriesTable")), table);
        QCOMPARE(f.Stored(QStringLiteral("SeriesRows")), QStringLiteral("2-4"));

        // Reopened in the same fixture, so the same folder and stored settings.
        f.Open();
        bool tableChosen = false;
        QString path;
        QString rows;
        QString text;
        // This run only reads the dialog as it opens, then cancels.
        f.runDialog = [&](QDialog& dialog) {
            tableChosen =
                dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesTable"))->isChecked();
            path = dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesTable"))->text();
            rows = dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesRows"))->text();
            text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtSeriesPlateText"))
                       ->toPlainText();
            // Cast to int, the type the other handlers return from dialog.result().
            return static_cast<int>(QDialog::Rejected);
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QVERIFY(tableChosen);
        QCOMPARE(path, table);
        QCOMPARE(rows, QStringLiteral("2-4"));
        // The plate text comes back as "{Name}", the window's text after the first run.
        QCOMPARE(text, QStringLiteral("{Name}"));
    }
};

// QTEST_MAIN supplies main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TableSeriesTest)
#include "TableSeriesTest.moc"
