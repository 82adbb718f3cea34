/*
 * Tests File > Convert Series while V-carve is the cut, for numbered plates and for table rows,
 * written as one grid or as one file per plate. OpenCarving stores a fixed job, opens the window
 * and answers the V-carve dialog with a 60 degree bit. CommandLine runs the same job through
 * RunCommandLine with extra options appended. ChooseSeries returns a handler that fills in the
 * series dialog. The tests compare the live preview, the written programs byte for byte, and check
 * that one failing plate stops all writing.
 */
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>
#include <sstream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/VCarveDialog.h"
#include "cli/CommandLine.h"
#include "geometry/Geometry.h"

// File > Convert Series... while G-Code > Cut is "V-carve...": numbered
// plates and a table's rows, as a grid or a file per plate, carved as the
// command line carves them, and nothing written unless every plate can be.
class VCarveSeriesWindowTest : public QObject {
    Q_OBJECT

    // Row 2 is blank and makes no plate.
    static constexpr char kTable[] = "Name,Code\nAb,x\n\nCd,y\nEf,z\n";

    // The window's job, V-carved with a 60 degree bit, by default at no
    // depth limit and in one pass.
    static CFont& OpenCarving(WindowFixture& f, const QString& text,
                              const QString& depth = QStringLiteral("0"),
                              const QString& passDepth = QStringLiteral("0")) {
        // These values match CommandLine's fixed arguments one for one: height 10, x 3, y 4, angle
        // 15, retract 2, approach 0.5, plunge 100, feed 600.
        f.Store(QStringLiteral("GHeader"), QStringLiteral("G21"));
        f.Store(QStringLiteral("Font"), QStringLiteral("DejaVu Sans"));
        f.Store(QStringLiteral("txtString"), text);
        f.Store(QStringLiteral("txtHeight"), QStringLiteral("10"));
        f.Store(QStringLiteral("txtXLoc"), QStringLiteral("3"));
        f.Store(QStringLiteral("txtYLoc"), QStringLiteral("4"));
        f.Store(QStringLiteral("txtAngle"), QStringLiteral("15"));
        f.Store(QStringLiteral("txtZRetract"), QStringLiteral("2"));
        f.Store(QStringLiteral("txtZApproach"), QStringLiteral("0.5"));
        f.Store(QStringLiteral("txtZDepth"), depth);
        f.Store(QStringLiteral("PassDepth"), passDepth);
        f.Store(QStringLiteral("txtPlungeRate"), QStringLiteral("100"));
        f.Store(QStringLiteral("txtFeedrate"), QStringLiteral("600"));
        // 0.01 mm with a G21 header matches the command line's --tolerance 0.01.
        f.Store(QStringLiteral("CurveTolerance"), QStringLiteral("0.01 mm"));
        CFont& w = f.Open();
        // runDialog answers every modal dialog the window shows; only the V-carve dialog is
        // accepted, and any other is rejected.
        f.runDialog = [](QDialog& dialog) {
            if (qobject_cast<VCarveDialog*>(&dialog) == nullptr)
                return static_cast<int>(QDialog::Rejected);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtBitAngle"))->setText("60");
            // A diameter of 0 is why CommandLine passes no --bit-diameter.
            dialog.findChild<QLineEdit*>(QStringLiteral("txtBitDiameter"))->setText("0");
            dialog.accept();
            return dialog.result();
        };
        // Triggering the action opens the V-carve dialog, which runDialog answers at once.
        w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->trigger();
        // QVERIFY returns from the function it is in, and this function returns CFont&. The lambda
        // returning void gives the check somewhere to return to; a failure is still recorded.
        [&] { QVERIFY(f.Settle()); }();
        return w;
    }

    // The same job on the command line, with `more` after its options.
    static int CommandLine(WindowFixture& f, const std::vector<std::string>& more,
                           const std::string& depth = "0", const std::string& passDepth = "0") {
        // The command line reads the G21 header from this file.
        const QString header = f.folder.filePath(QStringLiteral("header.txt"));
        Write(header, "G21");
        std::vector<std::string> arguments = {"--font",
                                              "DejaVu Sans",
                                              "--height",
                                              "10",
                                              "--x",
                                              "3",
                                              "--y",
                                              "4",
                                              "--angle",
                                              "15",
                                              "--z-retract",
                                              "2",
                                              "--z-approach",
                                              "0.5",
                                              "--z-depth",
                                              depth,
                                              "--pass-depth",
                                              passDepth,
                                              "--plunge-rate",
                                              "100",
                                              "--feedrate",
                                              "600",
                                              "--header",
                                              header.toStdString(),
                                              "--tolerance",
                                              "0.01",
                                              "--vcarve",
                                              "--bit-angle",
                                              "60"};
        // Appending `more` after the fixed options keeps the series, grid, output, "--" and the
        // text at the end.
        arguments.insert(arguments.end(), more.begin(), more.end());
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCommandLine(arguments, f.folder.path().toStdString(), out, err);
        // On failure, the command line's error output is shown in the test log.
        if (status != 0)
            qWarning("%s", err.str().c_str());
        return status;
    }

    // The series dialog's answer: the source, the way and their values.
    static std::function<int(QDialog&)> ChooseSeries(bool table, bool files,
                                                     const QString& tablePath,
                                                     const QString& pattern) {
        // Captures by copy, because the handler runs after this function has returned.
        return [=](QDialog& dialog) {
            // Picks the source: table rows or numbers.
            dialog
                .findChild<QRadioButton*>(table ? QStringLiteral("optSeriesTable")
                                                : QStringLiteral("optSeriesNumbers"))
                ->setChecked(true);
            // Picks the way: one file per plate or a single grid.
            dialog
                .findChild<QRadioButton*>(files ? QStringLiteral("optSeriesFiles")
                                                : QStringLiteral("optSeriesGrid"))
                ->setChecked(true);
            // Every field is filled whichever source is chosen. Start 7, count 3, step 2 give
            // plates 7, 9 and 11, the same series as "--series 7:3:2". Columns 2 and pitches 30
            // and 15 match "--grid 2 --pitch 30,15".
            const std::pair<const char*, QString> values[] = {
                {"txtSeriesTable", tablePath}, {"txtSeriesStart", "7"},
                {"txtSeriesCount", "3"},       {"txtSeriesStep", "2"},
                {"txtSeriesColumns", "2"},     {"txtSeriesPitchX", "30"},
                {"txtSeriesPitchY", "15"},     {"txtSeriesPattern", pattern}};
            for (const auto& [name, value] : values)
                dialog.findChild<QLineEdit*>(QLatin1String(name))->setText(value);
            dialog.accept();
            return dialog.result();
        };
    }

  private slots:
    // While the dialog shows a grid, the grid is carved: the plates' paths
    // over their carved area, the view spanning the columns; with a file
    // per plate the preview is the single text's carve again.
    void gridPreviewShowsTheCarve() {
        WindowFixture f;
        // A placeholder {n} in the text is what the numbered series fills in.
        OpenCarving(f, QStringLiteral("A{n}"));
        // The fill colour of the carved area; counting it tells a carved preview from a stroked
        // one.
        const QColor area(190, 210, 255);
        QVERIFY(f.Pixels(area) > 0);
        // The single text's extents, measured before the series dialog, are the baseline for the
        // file-per-plate preview.
        Extents single;
        QVERIFY(ComputeExtents(f.drawing.Segments, single));
        int gridArea = 0;
        int gridPaths = 0;
        double gridWidth = 0.0;
        int filesArea = 0;
        double filesWidth = 0.0;
        // All measuring happens inside the handler, while the dialog is still open and its preview
        // is showing.
        f.runDialog = [&](QDialog& dialog) {
            auto shown = [&](int& areaPixels, double& width) {
                // Waits up to 30 seconds for the series preview to finish before the pixels and
                // extents are read.
                QVERIFY(QTest::qWaitFor([&] { return !f.window->SeriesPreviewBusy(); }, 30000));
                QVERIFY(f.Settle());
                areaPixels = f.Pixels(area);
                Extents bounds;
                // If no extents are found, the width stays 0 and fails the checks that follow.
                if (ComputeExtents(f.drawing.Segments, bounds))
                    width = bounds.Max.X - bounds.Min.X;
            };
            dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesNumbers"))->setChecked(true);
            dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesGrid"))->setChecked(true);
            const std::pair<const char*, const char*> values[] = {
                {"txtSeriesStart", "7"},   {"txtSeriesCount", "3"},   {"txtSeriesStep", "2"},
                {"txtSeriesColumns", "2"}, {"txtSeriesPitchX", "30"}, {"txtSeriesPitchY", "15"}};
            for (const auto& [name, value] : values)
                dialog.findChild<QLineEdit*>(QLatin1String(name))->setText(value);
            shown(gridArea, gridWidth);
            // BluePixels counts the drawn paths over the grid's filled area.
            gridPaths = f.BluePixels();
            // Switching to one file per plate should bring back the single text's preview.
            dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesFiles"))->setChecked(true);
            shown(filesArea, filesWidth);
            // Rejecting the dialog means nothing is converted; only the measurements are kept.
            return static_cast<int>(QDialog::Rejected);
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        // All work started by the dialog's preview must finish before the results are checked.
        QVERIFY(JobsDone(*f.window));
        QVERIFY2(gridArea > 0, "the grid's carved area is not filled");
        QVERIFY(gridPaths > 0);
        // Two columns 30 apart: the grid, not the single text.
        QVERIFY2(gridWidth > 30.0, qPrintable(QString::number(gridWidth)));
        QVERIFY(filesArea > 0);
        // An exact match: the file-per-plate preview has the same width as the single text.
        QCOMPARE(filesWidth, single.Max.X - single.Min.X);
    }

    // The window's files are the command line's, byte for byte.
    void filesAreTheCommandLines_data() {
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("files");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QByteArray>("comment");  // of the grid's last plate
        QTest::addColumn<QString>("depth");       // Max depth
        QTest::addColumn<QString>("passDepth");
        // The lists are in QDir's name order, so "tag11.nc" comes before "tag7.nc" because '1'
        // sorts before '7'.
        const QStringList grid{"grid.nc"};
        const QStringList numbered{"tag11.nc", "tag7.nc", "tag9.nc"};
        // Table rows Ab/x, Cd/y and Ef/z name the files; the blank line makes no file.
        const QStringList rows{"tag-x.nc", "tag-y.nc", "tag-z.nc"};
        // The last numbered plate is 7 + 2 * 2 = 11, which gives the grid comment "(plate 11)".
        QTest::newRow("numbers, grid")
            << false << false << grid << QByteArray("(plate 11)\r\n") << "0"
            << "0";
        QTest::newRow("numbers, a file per plate")
            << false << true << numbered << QByteArray() << "0"
            << "0";
        // The table's rows are Ab 1, blank 2, Cd 3, Ef 4; the blank row still counts, so the last
        // plate is "(row 4)".
        QTest::newRow("table, grid") << true << false << grid << QByteArray("(row 4)\r\n") << "0"
                                     << "0";
        QTest::newRow("table, a file per row") << true << true << rows << QByteArray() << "0"
                                               << "0";
        // A depth limit clears flat floors; passes carve each at its own.
        QTest::newRow("numbers, grid, flat floors in passes")
            << false << false << grid << QByteArray("(plate 11)\r\n") << "-0.6"
            << "0.25";
        QTest::newRow("table, a file per row, flat floors")
            << true << true << rows << QByteArray() << "-0.4"
            << "0";
    }
    void filesAreTheCommandLines() {
        QFETCH(bool, table);
        QFETCH(bool, files);
        QFETCH(QStringList, written);
        QFETCH(QByteArray, comment);
        QFETCH(QString, depth);
        QFETCH(QString, passDepth);
        WindowFixture f;
        // A table series fills {Name} from the CSV; a numbered series fills {n}.
        CFont& w = OpenCarving(f, table ? QStringLiteral("{Name}") : QStringLiteral("A{n}"), depth,
                               passDepth);
        const QString csv = f.folder.filePath(QStringLiteral("plates.csv"));
        Write(csv, kTable);
        // The window and the command line write into separate folders, so their files can be
        // compared name by name.
        const QString window = f.folder.filePath(QStringLiteral("window"));
        const QString line = f.folder.filePath(QStringLiteral("line"));
        QVERIFY(QDir().mkpath(window) && QDir().mkpath(line));
        // The pattern's {Code} or {n} names each file when there is one file per plate.
        const QString name =
            table ? QStringLiteral("/tag-{Code}.nc") : QStringLiteral("/tag{n}.nc");
        // The grid's save path; the grid rows expect exactly grid.nc in the window folder.
        f.answers = {window + QStringLiteral("/grid.nc")};
        f.runDialog = ChooseSeries(table, files, csv, window + name);
        w.findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(w));
        // Any warning would mean the window refused or failed a plate.
        QCOMPARE(f.warnings, QStringList{});
        QCOMPARE(QDir(window).entryList(QDir::Files), written);

        std::vector<std::string> more;
        if (table) {
            more = {"--table", csv.toStdString()};
        } else {
            // start:count:step, the same 7, 3 and 2 that ChooseSeries types into the dialog.
            more = {"--series", "7:3:2"};
        }
        if (!files) {
            // Grid options only in grid rows; without them the command line writes one file per
            // plate.
            for (const char* value : {"--grid", "2", "--pitch", "30,15"})
                more.push_back(value);
        }
        more.push_back("-o");
        // With files, -o gets the name pattern, for example line/tag{n}.nc; otherwise it gets a
        // single grid path.
        more.push_back((line + (files ? name : QStringLiteral("/grid.nc"))).toStdString());
        // "--" ends the options, so the text that follows is read only as text.
        more.push_back("--");
        more.push_back(table ? "{Name}" : "A{n}");
        QCOMPARE(CommandLine(f, more, depth.toStdString(), passDepth.toStdString()), 0);
        QCOMPARE(QDir(line).entryList(QDir::Files), written);
        for (const QString& file : written) {
            const QByteArray program = ReadAll(window + QLatin1Char('/') + file);
            // Carved, not cut along the strokes: Z changes along the moves.
            QVERIFY2(program.count("Z-") > 20, qPrintable(file));
            // Under a limit the floor is cut at it.
            if (depth != QLatin1String("0")) {
                // The limit must appear as an exact Z word, for example depth -0.4 gives "Z-0.4"
                // followed by CRLF or by F.
                QVERIFY2(program.contains("Z" + depth.toLatin1() + "\r\n") ||
                             program.contains("Z" + depth.toLatin1() + "F"),
                         qPrintable(file));
            }
            // Each window file must equal the command line's file of the same name.
            QCOMPARE(program, ReadAll(line + QLatin1Char('/') + file));
        }
        // The grid comment is checked only in grid rows; in file rows the comment column is empty.
        if (!files)
            QVERIFY(ReadAll(window + QStringLiteral("/grid.nc")).contains(comment));
    }

    // Every plate is carved and checked before a file is touched: a row too
    // wide to carve, or whose characters the font lacks (No to writing),
    // leaves nothing behind, and the message names the row.
    void nothingIsWrittenUnlessEveryPlateIsCarved_data() {
        // Each case sets one bad row 3 and either the expected warning or the expected question,
        // leaving the other empty.
        QTest::addColumn<bool>("files");
        QTest::addColumn<QByteArray>("row3");
        QTest::addColumn<QString>("warning");   // or empty
        QTest::addColumn<QString>("question");  // or empty
        // Some 80,000 spaces at 10 mm: wider than the carve's integer grid.
        const QByteArray wide = "A" + QByteArray(80000, ' ') + "B";
        const QString tooWide = QStringLiteral("Row 3 (line 4):\r\n");
        const QString lacking =
            QStringLiteral("\n- Row 3: \"\u4E2D\" (U+4E2D) is not in the font and is left out.");
        for (const bool files : {false, true}) {
            const char* way = files ? "a file per row" : "grid";
            QTest::addRow("a row too wide to carve, %s", way) << files << wide << tooWide << "";
            QTest::addRow("a character the font lacks, %s", way)
                << files << QByteArray("C\xE4\xB8\xAD") << "" << lacking;
        }
    }
    void nothingIsWrittenUnlessEveryPlateIsCarved() {
        QFETCH(bool, files);
        QFETCH(QByteArray, row3);
        QFETCH(QString, warning);
        QFETCH(QString, question);
        WindowFixture f;
        CFont& w = OpenCarving(f, QStringLiteral("{Name}"));
        const QString csv = f.folder.filePath(QStringLiteral("plates.csv"));
        Write(csv, "Name,Code\nAb,x\n\n" + row3 + ",y\nEf,z\n");
        f.answers = {f.folder.filePath(QStringLiteral("grid.nc"))};
        // No to the question about missing characters, so the series must not be written.
        f.yesNoAnswers = {false};
        f.runDialog =
            ChooseSeries(true, files, csv, f.folder.filePath(QStringLiteral("tag-{Code}.nc")));
        w.findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(w));
        if (warning.isEmpty()) {
            QCOMPARE(f.warnings, QStringList{});
            QCOMPARE(f.questions.size(), 1);
            QVERIFY2(f.questions[0].contains(question), qPrintable(f.questions[0]));
            // No other row lacks a character.
            QCOMPARE(f.questions[0].count(QStringLiteral("Row ")), 1);
        } else {
            QCOMPARE(f.warnings.size(), 1);
            QVERIFY2(f.warnings[0].startsWith(QStringLiteral("The series was not written.")) &&
                         f.warnings[0].contains(warning) &&
                         f.warnings[0].contains(QStringLiteral("too large to V-carve")),
                     qPrintable(f.warnings[0]));
        }
        // No .nc file exists in the folder, neither grid.nc nor any tag-{Code}.nc, in either way.
        QCOMPARE(QDir(f.folder.path()).entryList({QStringLiteral("*.nc")}), QStringList{});
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(VCarveSeriesWindowTest)
#include "VCarveSeriesWindowTest.moc"
