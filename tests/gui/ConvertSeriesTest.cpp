#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <string>
#include <utility>
#include <vector>

#include "WindowFixture.h"
#include "app/SeriesSteps.h"
#include "app/TextBoxes.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "gcode/GCodeBody.h"
#include "gcode/Program.h"
#include "job/Plan.h"
#include "toolpath/ShortestTravel.h"

// File > Convert Series..., driven through the seams: the dialog, the
// preview while it is open, and the programs it writes.
class ConvertSeriesTest : public QObject {
    Q_OBJECT

    using Values = std::vector<std::pair<const char*, QString>>;

    // The fixture's "T", and digits that differ from each other: digit d
    // goes up to (d + 1, 21) and on to (10, 10). `missing` leaves digits out.
    static void WriteDigitFont(WindowFixture& f, const QString& missing = {}) {
        QByteArray font = "CHR_54 14 1,21 13,21;7,21 7,0\r\n";
        for (int d = 0; d <= 9; ++d) {
            if (missing.contains(QChar('0' + d)))
                continue;
            font +=
                QStringLiteral("CHR_3%1 12 0,0 %2,21;%2,21 10,10\r\n").arg(d).arg(d + 1).toLatin1();
        }
        f.WriteFont(QStringLiteral("default.chr"), font);
    }
    static GCodeParams WorkedParams() { return {0.1, 0.02, -0.005, 4.0, 12.5}; }
    // The worked example's machine values, with `text` at height 5 from
    // (10, 100) turned by 30 degrees.
    static void UsePlates(WindowFixture& f, const QString& text) {
        f.UseWorkedExample();
        f.Field("txtHeight")->setText(QStringLiteral("5"));
        f.Field("txtXLoc")->setText(QStringLiteral("10"));
        f.Field("txtYLoc")->setText(QStringLiteral("100"));
        f.Field("txtAngle")->setText(QStringLiteral("30"));
        f.Field<QPlainTextEdit>("txtString")->setPlainText(text);
        QVERIFY(f.Settle());
    }
    // One plate as a single conversion lays it out, straight from the engine.
    static void LayOut(const WindowFixture& f, const std::string& text, double x, double y,
                       SegmentList& out) {
        QVERIFY(LayOutText(text, 5.0, x, y, TextLayout{}, f.drawing.Glyphs, out));
        QVERIFY(RotateGeometry({x, y, 0.0}, 30.0, out));
    }
    static std::string TText(std::int64_t number) {
        return QStringLiteral("T%1").arg(number).toStdString();
    }
    static void Append(SegmentList& to, const SegmentList& plate) {
        for (std::size_t i = 0; i < RealSegmentCount(plate); ++i)
            AppendSegment(to, plate.Elements[i]);
    }
    static void Fill(QDialog& dialog, const Values& values) {
        for (const auto& [name, value] : values) {
            if (QLineEdit* field = dialog.findChild<QLineEdit*>(QLatin1String(name))) {
                field->setText(value);
            } else {
                QVERIFY2(false, name);
            }
        }
    }
    static void ChooseFiles(QDialog& dialog, bool files) {
        dialog
            .findChild<QRadioButton*>(files ? QStringLiteral("optSeriesFiles")
                                            : QStringLiteral("optSeriesGrid"))
            ->setChecked(true);
    }
    static QStringList ListedTexts(QDialog& dialog) {
        QStringList texts;
        const QListWidget* list = dialog.findChild<QListWidget*>(QStringLiteral("lstSeriesTexts"));
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Opens the dialog, fills it and presses OK; false when OK was refused.
    // Should the dialog come back, it is cancelled, and the file name it
    // came back with is added to `comebacks`.
    static bool RunSeries(WindowFixture& f, bool files, const Values& values,
                          QStringList* comebacks = nullptr) {
        bool accepted = false;
        bool first = true;
        f.runDialog = [&](QDialog& dialog) {
            if (!std::exchange(first, false)) {
                if (comebacks)
                    *comebacks << dialog.findChild<QLineEdit*>("txtSeriesPattern")->text();
                return static_cast<int>(QDialog::Rejected);
            }
            ChooseFiles(dialog, files);
            Fill(dialog, values);
            dialog.accept();
            accepted = dialog.result() == QDialog::Accepted;
            return dialog.result();
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        if (!JobsDone(*f.window))
            return false;
        return accepted;
    }
    // What Convert To G-Code writes for `text` with the window's fields.
    static QByteArray SingleConversion(WindowFixture& f, const QString& text) {
        const QString typed = RawText(*f.Field<QPlainTextEdit>("txtString"));
        f.Field<QPlainTextEdit>("txtString")->setPlainText(text);
        const QString path = f.folder.filePath(QStringLiteral("single.out"));
        f.answers = {path};
        f.window->ConvertToGCode();
        [&] { QVERIFY(JobsDone(*f.window)); }();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(typed);
        const QByteArray program = ReadAll(path);
        QFile::remove(path);
        return program;
    }
    // The series dialog's preview is made on a worker: until it is shown.
    static void PreviewDone(WindowFixture& f) {
        QVERIFY(QTest::qWaitFor([&] { return !f.window->SeriesPreviewBusy(); }, 30000));
    }
    static QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

  private slots:
    // Plates 7, 10, ... 22 in 3 columns and 2 rows, each turned about its
    // own anchor: in the drawing's order each plate's moves are exactly
    // those of its own conversion after its comment, with one final
    // retract; with shortest travel too, each plate ordered on its own.
    void gridOfThreeByTwo_data() {
        QTest::addColumn<bool>("shortest");
        QTest::newRow("drawing's order") << false;
        QTest::newRow("shortest travel") << true;
    }
    void gridOfThreeByTwo() {
        QFETCH(bool, shortest);
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        if (shortest)
            f.window->findChild<QAction*>(QStringLiteral("mnuShortestTravel"))->trigger();
        QCOMPARE(f.window->Options().ShortestTravel, shortest);
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(QStringLiteral("%\nG90"));
        f.Field<QPlainTextEdit>("rtFooter")->setPlainText(QStringLiteral("M30"));
        const QString path = f.folder.filePath(QStringLiteral("grid.nc"));
        f.answers = {path};

        const std::vector<std::int64_t> numbers = {7, 10, 13, 16, 19, 22};
        const double anchors[6][2] = {{10, 100}, {50, 100}, {90, 100},
                                      {10, 88},  {50, 88},  {90, 88}};
        // The header's last line is ended before the body. Each plate
        // follows its comment; with shortest travel each plate's chains are
        // ordered on their own and the plates go in a serpentine over the
        // rows (7, 10, 13, then 22, 19, 16).
        QByteArray expected = "%\r\nG90\r\n";
        const std::size_t cutOrder[] = {0, 1, 2, 5, 4, 3};
        for (std::size_t k = 0; k < std::size(cutOrder); ++k) {
            const std::size_t plateIndex = shortest ? cutOrder[k] : k;
            SegmentList plate;
            LayOut(f, TText(numbers[plateIndex]), anchors[plateIndex][0], anchors[plateIndex][1],
                   plate);
            const Result<Toolpath> order =
                shortest ? ShortestToolpath(plate) : DrawnToolpath(plate);
            QVERIFY(order);
            const Result<std::string> body = BuildGCodeBody(WorkedParams(), plate, order.Value());
            QVERIFY(body);
            QVERIFY(body.Value().ends_with("G00Z0.1\r\n"));
            expected += "(plate " + QByteArray::number(numbers[plateIndex]) + ")\r\n" +
                        QByteArray::fromStdString(body.Value()).chopped(9);
        }
        expected += "G00Z0.1\r\nM30\r\n";

        const std::vector<Segment> single = f.drawing.Segments.Elements;
        QVERIFY(RunSeries(f, false,
                          {{"txtSeriesStart", "7"},
                           {"txtSeriesCount", "6"},
                           {"txtSeriesStep", "3"},
                           {"txtSeriesColumns", "3"},
                           {"txtSeriesPitchX", "40"},
                           {"txtSeriesPitchY", "12"}}));

        const QByteArray program = ReadAll(path);
        QCOMPARE(program, expected);
        QCOMPARE(program.count("(plate "), 6);
        QVERIFY(f.warnings.isEmpty());
        QVERIFY(f.questions.isEmpty());
        QCOMPARE(f.requests.size(), 1u);
        QCOMPARE(f.requests[0].Title, QStringLiteral("Save As"));
        QCOMPARE(f.requests[0].Filters, (QStringList{"NC Program Files (*.nc)", "All Files (*)"}));
        QCOMPARE(f.requests[0].DefaultSuffix, QStringLiteral("nc"));
        // The preview is back on the text itself, braces and all.
        QVERIFY(f.drawing.Segments.Elements == single);
    }

    // Plates whose strokes meet (each "1" ends where the next begins) are
    // cut without a lift, yet each plate's moves still follow its comment.
    void platesThatMeetKeepTheirComments() {
        WindowFixture f;
        f.WriteFont(QStringLiteral("default.chr"),
                    "CHR_31 10 0,0 10,0\r\nCHR_32 10 0,0 10,0\r\nCHR_33 10 0,0 10,0\r\n");
        f.Open();
        f.UseWorkedExample();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("{n}"));
        const QString path = f.folder.filePath(QStringLiteral("row.nc"));
        f.answers = {path};
        QVERIFY(RunSeries(f, false,
                          {{"txtSeriesStart", "1"},
                           {"txtSeriesCount", "3"},
                           {"txtSeriesStep", "1"},
                           {"txtSeriesColumns", "3"},
                           {"txtSeriesPitchX", "10"},
                           {"txtSeriesPitchY", "0"}}));
        QCOMPARE(ReadAll(path), QByteArray("(plate 1)\r\nG00Z0.1\r\nX0.0Y0.0\r\nZ0.02\r\n"
                                           "G01Z-0.005F4.0\r\nX10.0Y0.0F12.5\r\n"
                                           "(plate 2)\r\nX20.0Y0.0\r\n"
                                           "(plate 3)\r\nX30.0Y0.0\r\nG00Z0.1\r\n\r\n"));
        QVERIFY(f.warnings.isEmpty());
    }

    // Each plate's file is what Convert To G-Code writes for its text; the
    // name comes from the save dialog (which adds .nc) with the number
    // padded as the pattern says.
    void onePerPlateMatchesSingleConversions() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n:03}"));
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(QStringLiteral("%\nG90"));
        f.Field<QPlainTextEdit>("rtFooter")->setPlainText(QStringLiteral("M30"));
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("plates")));
        const QString pattern = f.folder.filePath(QStringLiteral("plates/tag{n:03}"));
        f.answers = {pattern};
        QStringList listed;
        QString chosen;
        f.runDialog = [&](QDialog& dialog) {
            ChooseFiles(dialog, true);
            Fill(dialog,
                 {{"txtSeriesStart", "8"}, {"txtSeriesCount", "3"}, {"txtSeriesStep", "1"}});
            dialog.findChild<QPushButton*>(QStringLiteral("cmdSeriesBrowse"))->click();
            chosen = dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesPattern"))->text();
            listed = ListedTexts(dialog);
            dialog.accept();
            return dialog.result();
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));

        QCOMPARE(chosen, pattern + QStringLiteral(".nc"));
        QCOMPARE(listed, (QStringList{QStringLiteral("T008  \u2192  tag008.nc"),
                                      QStringLiteral("\u2026 1 more \u2026"),
                                      QStringLiteral("T010  \u2192  tag010.nc"),
                                      QStringLiteral("in ") +
                                          Native(f.folder.filePath(QStringLiteral("plates")))}));
        QCOMPARE(f.requests.size(), 1u);
        QVERIFY(f.requests[0].Mode == FileDialogRequest::Kind::Save);
        QCOMPARE(f.requests[0].DefaultSuffix, QStringLiteral("nc"));
        QVERIFY(f.warnings.isEmpty());
        QVERIFY(f.questions.isEmpty());

        const QDir plates(f.folder.filePath(QStringLiteral("plates")));
        QCOMPARE(plates.entryList(QDir::Files),
                 (QStringList{"tag008.nc", "tag009.nc", "tag010.nc"}));
        for (const QString number : {"008", "009", "010"}) {
            const QByteArray program =
                ReadAll(plates.filePath(QStringLiteral("tag%1.nc").arg(number)));
            QVERIFY(program.startsWith("%\r\nG90\r\nG00Z0.1\r\n"));
            QCOMPARE(program, SingleConversion(f, QStringLiteral("T") + number));
        }
        QVERIFY(f.warnings.isEmpty());
    }

    // Files that exist already are asked about once for the whole series;
    // No leaves every file as it was and writes none.
    void overwriteIsAskedOnce_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void overwriteIsAskedOnce() {
        QFETCH(bool, replace);
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        const QString pattern = f.folder.filePath(QStringLiteral("tag{n}.nc"));
        auto file = [&](int n) { return f.folder.filePath(QStringLiteral("tag%1.nc").arg(n)); };
        Write(file(2), "old 2");
        Write(file(4), "old 4");
        QStringList comebacks;  // the pattern each time the dialog came back
        f.yesNoAnswers = {replace};
        QVERIFY(RunSeries(f, true,
                          {{"txtSeriesStart", "1"},
                           {"txtSeriesCount", "4"},
                           {"txtSeriesStep", "1"},
                           {"txtSeriesPattern", pattern}},
                          &comebacks));
        QCOMPARE(f.questions.size(), 1);
        // No brings the dialog back with the values as they were typed;
        // cancelling it then writes nothing.
        QCOMPARE(comebacks.size(), replace ? 0 : 1);
        if (!replace)
            QCOMPARE(comebacks[0], pattern);
        QVERIFY2(f.questions[0].contains(QStringLiteral("2 of the 4 files")) &&
                     f.questions[0].contains(Native(file(2))),
                 qPrintable(f.questions[0]));
        QVERIFY(f.warnings.isEmpty());
        for (int n = 1; n <= 4; ++n) {
            const QByteArray old = n % 2 == 0 ? "old " + QByteArray::number(n) : "<unreadable>";
            const QByteArray now = ReadAll(file(n));
            if (replace) {
                QCOMPARE(now, SingleConversion(f, QStringLiteral("T%1").arg(n)));
            } else {
                QCOMPARE(now, old);
            }
        }
    }

    // Cancel in any stage before a file is touched (laying out the plates,
    // checking the files; for a grid also planning its program): nothing is written, in either
    // mode, and the message says so. The cancel comes as the stage's progress dialog appears, so
    // the stage may well have ended by then: it is told as cancelled all the same.
    void aSeriesCancelledBeforeWritingWritesNothing_data() {
        QTest::addColumn<bool>("files");
        QTest::addColumn<int>("stage");
        QTest::newRow("one file per plate, laying out") << true << 1;
        QTest::newRow("one file per plate, checking the files") << true << 2;
        QTest::newRow("grid, laying out") << false << 1;
        QTest::newRow("grid, planning") << false << 2;
    }
    void aSeriesCancelledBeforeWritingWritesNothing() {
        QFETCH(bool, files);
        QFETCH(int, stage);
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        f.window->findChild<QAction*>(QStringLiteral("mnuShortestTravel"))->trigger();
        const QString pattern = f.folder.filePath(QStringLiteral("plate{n}.nc"));
        f.answers = {f.folder.filePath(QStringLiteral("grid.nc"))};
        int dialogs = 0;
        QStringList titles;
        f.watchProgress = [&](QProgressDialog& dialog) {
            titles << dialog.windowTitle();
            if (++dialogs == stage)
                dialog.cancel();
        };
        // The settings may be written (the folder chosen is kept); no program.
        const QStringList programs{QStringLiteral("*.nc")};
        const QStringList before = QDir(f.folder.path()).entryList(programs, QDir::Files);
        QVERIFY(RunSeries(f, files,
                          {{"txtSeriesStart", "1"},
                           {"txtSeriesCount", "2000"},
                           {"txtSeriesStep", "1"},
                           {"txtSeriesColumns", "40"},
                           {"txtSeriesPitchX", "40"},
                           {"txtSeriesPitchY", "12"},
                           {"txtSeriesPattern", pattern}}));
        QCOMPARE(dialogs, stage);
        QCOMPARE(titles, QStringList(stage, QStringLiteral("Convert Series")));
        QCOMPARE(QDir(f.folder.path()).entryList(programs, QDir::Files), before);
        QCOMPARE(f.messages, QStringList{"The series was cancelled: no file was written."});
        QCOMPARE(f.titles, QStringList{"Convert Series"});
        QVERIFY(f.warnings.isEmpty());
        QVERIFY(f.questions.isEmpty());
    }

    // The grid's steps read Cancel before every plate: cancelled, each stops
    // before its first plate and counts nothing; else each counts every
    // plate.
    void gridStepsStopAtTheNextPlateWhenCancelled_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("running") << false;
        QTest::newRow("cancelled") << true;
    }
    void gridStepsStopAtTheNextPlateWhenCancelled() {
        QFETCH(bool, cancelled);
        WindowFixture f;
        WriteDigitFont(f, QStringLiteral("7"));  // plates 7, 17, ... are found lacking it
        f.Open();
        Job job;
        job.Placement = {5.0, 30.0, {10.0, 100.0, 0.0}};
        job.TextFont = Font::FromTable(std::make_shared<const GlyphTable>(f.drawing.Glyphs));
        job.Params = WorkedParams();
        job.Toolpath.ShortestTravel = true;
        const Result<SeriesTemplate> text = ParseSeriesTemplate("T{n}");
        QVERIFY(text);
        SeriesChoice choice;
        choice.Numbers = {.Start = 1, .Count = 50, .Step = 1};
        choice.Grid = {.Columns = 5, .PitchX = 40.0, .PitchY = 12.0};
        const std::int64_t plates = choice.Numbers.Count;

        // Laid out whatever happens, for the steps after it.
        SegmentList grid;
        std::vector<PlateSpan> spans;
        QVERIFY(!LayOutSeriesGrid(job, text.Value(), choice, plates, grid, spans));
        QCOMPARE(spans.size(), static_cast<std::size_t>(plates));

        JobProgress progress;
        progress.Cancelled = cancelled;
        const std::int64_t counted = cancelled ? 0 : plates;
        SegmentList again;
        std::vector<PlateSpan> againSpans;
        QVERIFY(!LayOutSeriesGrid(job, text.Value(), choice, plates, again, againSpans, &progress));
        QCOMPARE(static_cast<std::int64_t>(againSpans.size()), counted);
        QCOMPARE(progress.Done.load(), counted);

        progress.Done = 0;
        const std::vector<PreflightFinding> findings =
            GridFindings(job, text.Value(), grid, spans, &progress);
        QCOMPARE(findings.empty(), cancelled);

        progress.Done = 0;
        const Result<GridPlan> plan = PlanGridPlates(job, grid, spans, 5, &progress);
        QVERIFY(plan);
        QCOMPARE(progress.Done.load(), counted);
        QCOMPARE(plan.Value().Plates.empty(), cancelled);
    }

    // The whole grid is one program: its reach is the whole grid's, for
    // every plate alike (one finding, naming no plate), while each plate's
    // size is its own (none is too large). No writes nothing.
    void aGridIsCheckedForItsWholeReachAndEachPlatesSize() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        f.Field("txtAngle")->setText(QStringLiteral("0"));
        QVERIFY(f.Settle());
        const QString path = f.folder.filePath(QStringLiteral("grid.nc"));
        f.answers = {path};
        f.yesNoAnswers = {false};
        QVERIFY(RunSeries(f, false,
                          {{"txtSeriesStart", "1"},
                           {"txtSeriesCount", "3"},
                           {"txtSeriesStep", "1"},
                           {"txtSeriesColumns", "3"},
                           {"txtSeriesPitchX", "6000"},
                           {"txtSeriesPitchY", "12"}}));
        // Plate 3 ends at 10 + 2 * 6000 + the width of "T3".
        QCOMPARE(f.questions,
                 QStringList{"Before the program is written:\n\n- The program writes X 12015.7143 "
                             "(in magnitude): no engraving machine travels 10,000 units, and a "
                             "controller cannot hold such a number exactly.\n\nWrite the program "
                             "anyway?"});
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(f.messages.isEmpty());
    }

    // Cancel while the plate files are written: the files written are
    // complete, none is half written, and the message says how many.
    void aSeriesCancelledWhileWritingKeepsTheFinishedFiles() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        const QString pattern = f.folder.filePath(QStringLiteral("plate{n}.nc"));
        int dialogs = 0;
        // The plates laid out, the files checked, then written.
        f.watchProgress = [&](QProgressDialog& dialog) {
            if (++dialogs == 3)
                dialog.cancel();
        };
        const int count = 400;
        QVERIFY(RunSeries(f, true,
                          {{"txtSeriesStart", "1"},
                           {"txtSeriesCount", QString::number(count)},
                           {"txtSeriesStep", "1"},
                           {"txtSeriesPattern", pattern}}));
        QCOMPARE(dialogs, 3);
        QVERIFY(f.warnings.isEmpty());
        int written = 0;
        while (written < count &&
               QFileInfo::exists(f.folder.filePath(QStringLiteral("plate%1.nc").arg(written + 1))))
            ++written;
        QVERIFY(written < count);
        for (int n = 1; n <= count; ++n) {
            const QString file = f.folder.filePath(QStringLiteral("plate%1.nc").arg(n));
            QCOMPARE(QFileInfo::exists(file), n <= written);
        }
        if (written > 0) {
            QCOMPARE(ReadAll(f.folder.filePath(QStringLiteral("plate%1.nc").arg(written))),
                     SingleConversion(f, QStringLiteral("T%1").arg(written)));
        }
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(written == 0
                     ? f.messages[0].contains(QStringLiteral("no file was written"))
                     : f.messages[0].contains(
                           QStringLiteral("after %1 of its %2 files").arg(written).arg(count)),
                 qPrintable(f.messages[0]));
    }

    // Convert and Export run behind the same dialog: Cancel before the file
    // is written leaves it as it was.
    void aCancelledConversionWritesNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("program") << "job.nc";
        QTest::newRow("drawing") << "job.svg";
    }
    void aCancelledConversionWritesNothing() {
        QFETCH(QString, file);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        // Long enough that the work is still going when Cancel comes.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QString(20000, QLatin1Char('W')));
        QVERIFY(f.Settle());
        const QString path = f.folder.filePath(file);
        Write(path, "previous");
        f.answers = {path};
        int dialogs = 0;
        bool closed = true;
        auto* text = f.Field<QPlainTextEdit>("txtString");
        f.watchProgress = [&](QProgressDialog& dialog) {
            ++dialogs;
            // Until the job ends only its dialog takes the user's input: no
            // typing under it, no closing the window.
            QTest::keyClicks(text, QStringLiteral("X"));
            closed = w.close();
            dialog.cancel();
        };
        if (file.endsWith(QLatin1String(".nc")))
            w.ConvertToGCode();
        else
            w.ExportDrawing();
        QVERIFY(JobsDone(w));
        QCOMPARE(dialogs, 1);
        QCOMPARE(text->toPlainText().size(), 20000);
        QVERIFY(!closed);
        QCOMPARE(ReadAll(path), QByteArray("previous"));
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages[0].startsWith(QStringLiteral("Cancelled: ")),
                 qPrintable(f.messages[0]));
        QVERIFY(f.warnings.isEmpty());
    }

    // A plate whose file cannot be written stops the series there, with a
    // message naming the plate and the file; the files before it are
    // complete and none after it is begun.
    void failingPlateStopsTheSeries() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        auto file = [&](int n) { return f.folder.filePath(QStringLiteral("tag%1.nc").arg(n)); };
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("tag6.nc")));
        QVERIFY(RunSeries(f, true,
                          {{"txtSeriesStart", "4"},
                           {"txtSeriesCount", "4"},
                           {"txtSeriesStep", "1"},
                           {"txtSeriesPattern", f.folder.filePath(QStringLiteral("tag{n}.nc"))}}));
        QCOMPARE(f.questions.size(), 1);  // the folder is in the way of plate 6
        QCOMPARE(f.warnings.size(), 1);
        const QString& warning = f.warnings[0];
        QVERIFY2(warning.startsWith(QStringLiteral("The series stopped at plate 6")) &&
                     warning.contains(Native(file(6))) &&
                     warning.contains(QStringLiteral("It is not a file.")) &&
                     warning.contains(QStringLiteral("files of the 2 plates before it")),
                 qPrintable(warning));
        f.warnings.clear();
        QCOMPARE(ReadAll(file(4)), SingleConversion(f, QStringLiteral("T4")));
        QCOMPARE(ReadAll(file(5)), SingleConversion(f, QStringLiteral("T5")));
        QVERIFY(!QFileInfo::exists(file(7)));
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files).filter(QStringLiteral(".nc")),
                 (QStringList{"tag4.nc", "tag5.nc"}));
        QVERIFY(f.warnings.isEmpty());
    }

    // The pre-flight check runs once for the series: what every plate has
    // is listed once, what only some have names those plates.
    void preflightNamesThePlates() {
        WindowFixture f;
        WriteDigitFont(f, QStringLiteral("0"));
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        f.Field("txtFeedrate")->setText(QStringLiteral("0"));
        f.yesNoAnswers = {false};
        const QString path = f.folder.filePath(QStringLiteral("grid.nc"));
        f.answers = {path};
        QVERIFY(RunSeries(f, false,
                          {{"txtSeriesStart", "9"},
                           {"txtSeriesCount", "13"},
                           {"txtSeriesStep", "1"},
                           {"txtSeriesColumns", "5"}}));
        QCOMPARE(f.questions.size(), 1);
        const QString& question = f.questions[0];
        QVERIFY2(question.contains(QStringLiteral("\n- Feedrate 0.0 is not above 0.\n")) &&
                     question.contains(QStringLiteral(
                         "\n- Plates 10 and 20: \"0\" (U+0030) is not in the font and is left "
                         "out.")),
                 qPrintable(question));
        QCOMPARE(question.count(QStringLiteral("\n- ")), 2);
        QVERIFY(!QFileInfo::exists(path));
    }

    // OK refuses values that do not read, with a warning, and the list
    // says what is wrong while it is; values of the way not chosen do not
    // count.
    void invalidValuesAreRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("warning");
        const QString width = QStringLiteral("T{n:13}");
        QTest::newRow("start with a point") << "T{n}" << false << "txtSeriesStart"
                                            << "1.5"
                                            << "The first number: \"1.5\" is not a whole number.";
        QTest::newRow("step with an exponent") << "T{n}" << false << "txtSeriesStep"
                                               << "1e3"
                                               << "The step: \"1e3\" is not a whole number.";
        QTest::newRow("count 0") << "T{n}" << false << "txtSeriesCount"
                                 << "0"
                                 << "The number of plates must be 1 or more.";
        QTest::newRow("count beyond 64 bits")
            << "T{n}" << false << "txtSeriesCount"
            << "99999999999999999999"
            << "The number of plates: \"99999999999999999999\" is beyond the range of 64-bit "
               "numbers.";
        QTest::newRow("numbers overflow")
            << "T{n}" << false << "txtSeriesStart"
            << "9223372036854775800"
            << "This series cannot be made: the numbers of the series leave the range of 64-bit "
               "numbers: plate 9 of 10 would be 9223372036854775808.";
        QTest::newRow("text width 13") << width << false << "txtSeriesCount"
                                       << "10"
                                       << "The text cannot be a series: the width of {n:13} "
                                          "must be 1 to 12.";
        QTest::newRow("no columns") << "T{n}" << false << "txtSeriesColumns"
                                    << "0"
                                    << "The grid must have 1 column or more.";
        QTest::newRow("pitch not a number")
            << "T{n}" << false << "txtSeriesPitchY"
            << "1O"
            << "Pitch X and pitch Y must be numbers, such as 40 or -12.5.";
        QTest::newRow("file name without {n}")
            << "T{n}" << true << "txtSeriesPattern"
            << "tag.nc"
            << "The file name must hold {n} or {n:W} where the plate's number goes, such as "
               "tag{n:04}.nc.";
        QTest::newRow("file name width 0") << "T{n}" << true << "txtSeriesPattern"
                                           << "tag{n:0}.nc"
                                           << "The file name: the width of {n:0} must be 1 to 12.";
        const QString stepZero = QStringLiteral(
            "With a step of 0 every plate has the same number: choose a step "
            "other than 0.");
        QTest::newRow("one file for every plate") << "T{n}" << true << "txtSeriesStep"
                                                  << "0" << stepZero;
        // A grid once got ten plates all numbered 1.
        QTest::newRow("one number for every plate of a grid") << "T{n}" << false << "txtSeriesStep"
                                                              << "0" << stepZero;
        QTest::newRow("more plates than the cap")
            << "T{n}" << false << "txtSeriesCount"
            << "1000001"
            << "The number of plates must be at most 1000000.";
        QTest::newRow("grid ignores the file name") << "T{n}" << false << "txtSeriesPattern"
                                                    << "tag.nc"
                                                    << "";
        QTest::newRow("files ignore the columns") << "T{n}" << true << "txtSeriesColumns"
                                                  << "none"
                                                  << "";
    }
    void invalidValuesAreRefused() {
        QFETCH(QString, text);
        QFETCH(bool, files);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, warning);
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, text);
        const QByteArray name = field.toLatin1();
        QStringList listed;
        bool accepted = false;
        f.runDialog = [&](QDialog& dialog) {
            ChooseFiles(dialog, files);
            Fill(dialog, {{"txtSeriesStart", "1"},
                          {"txtSeriesCount", "10"},
                          {"txtSeriesStep", "1"},
                          {"txtSeriesPattern", f.folder.filePath(QStringLiteral("t{n}.nc"))},
                          {name.constData(), value}});
            listed = ListedTexts(dialog);
            dialog.accept();
            accepted = dialog.result() == QDialog::Accepted;
            return dialog.result();
        };
        f.answers = {std::nullopt};  // the grid's save dialog, cancelled
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(accepted, warning.isEmpty());
        if (warning.isEmpty()) {
            QVERIFY(f.warnings.isEmpty());
            // The files' list ends with their folder.
            QCOMPARE(listed.size(), files ? 4 : 3);
        } else {
            QCOMPARE(f.warnings, QStringList{warning});
            QCOMPARE(listed, QStringList{warning});
        }
        // A refused series writes nothing and asks for no file; the grid asks
        // for its file (cancelled here), the files are written.
        QCOMPARE(QDir(f.folder.path()).entryList({QStringLiteral("*.nc")}).size(),
                 accepted && files ? 10 : 0);
        QCOMPARE(f.requests.size(), accepted && !files ? 1u : 0u);
    }

    // The list shows the first and last texts as they will be engraved,
    // following every change of the values.
    void listFollowsTheValues() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("SN {n:04}\n\u00e9\u20ac"));
        QList<QStringList> seen;
        f.runDialog = [&](QDialog& dialog) {
            ChooseFiles(dialog, false);
            Fill(dialog,
                 {{"txtSeriesStart", "98"}, {"txtSeriesCount", "5"}, {"txtSeriesStep", "-50"}});
            seen << ListedTexts(dialog);
            Fill(dialog, {{"txtSeriesCount", "2"}});
            seen << ListedTexts(dialog);
            Fill(dialog, {{"txtSeriesCount", "1"}});
            seen << ListedTexts(dialog);
            return static_cast<int>(QDialog::Rejected);
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        // Beyond Latin-1 nothing is engraved, so nothing is shown.
        QCOMPARE(seen, (QList<QStringList>{
                           {"SN 0098\n\u00e9", "\u2026 3 more \u2026", "SN -0102\n\u00e9"},
                           {"SN 0098\n\u00e9", "SN 0048\n\u00e9"},
                           {"SN 0098\n\u00e9"}}));
        QVERIFY(f.warnings.isEmpty());
    }

    // While the dialog is open in grid mode the preview shows the grid (at
    // most kPreviewPlates plates of it); the text's own drawing comes back
    // with the other mode, with values that do not read, and on Cancel.
    void previewShowsTheGridWhileOpen() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        SegmentList grid;
        ResetToSpare(grid);
        const double anchors[4][2] = {{10, 100}, {40, 100}, {10, 90}, {40, 90}};
        for (int i = 0; i < 4; ++i) {
            SegmentList plate;
            LayOut(f, TText(i + 1), anchors[i][0], anchors[i][1], plate);
            Append(grid, plate);
        }
        const std::vector<Segment> single = f.drawing.Segments.Elements;
        QVERIFY(single != grid.Elements);
        std::vector<std::vector<Segment>> shown;
        std::vector<int> bluePixels;
        std::size_t manyPlates = 0;
        bool noteShown = false;
        f.runDialog = [&](QDialog& dialog) {
            auto record = [&] {
                PreviewDone(f);
                shown.push_back(f.drawing.Segments.Elements);
                bluePixels.push_back(f.BluePixels());
            };
            ChooseFiles(dialog, false);
            Fill(dialog, {{"txtSeriesStart", "1"},
                          {"txtSeriesCount", "4"},
                          {"txtSeriesStep", "1"},
                          {"txtSeriesColumns", "2"},
                          {"txtSeriesPitchX", "30"},
                          {"txtSeriesPitchY", "10"}});
            record();
            ChooseFiles(dialog, true);
            record();
            ChooseFiles(dialog, false);
            record();
            Fill(dialog, {{"txtSeriesCount", "four"}});
            record();
            Fill(dialog, {{"txtSeriesCount", "1500"}, {"txtSeriesStep", "1"}});
            PreviewDone(f);
            manyPlates = RealSegmentCount(f.drawing.Segments);
            noteShown =
                !dialog.findChild<QLabel*>(QStringLiteral("lblSeriesPreviewNote"))->isHidden();
            return static_cast<int>(QDialog::Rejected);
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(shown.size(), 4u);
        QVERIFY(shown[0] == grid.Elements);
        QVERIFY(shown[1] == single);
        QVERIFY(shown[2] == grid.Elements);
        QVERIFY(shown[3] == single);
        QVERIFY(bluePixels[0] > 0 && bluePixels[0] != bluePixels[1]);
        // Plates T1 to T1000, not 1500: two strokes for the T and for
        // each digit.
        QCOMPARE(manyPlates, 9u * 4 + 90u * 6 + 900u * 8 + 10u);
        QVERIFY(noteShown);
        QVERIFY(f.drawing.Segments.Elements == single);
        QVERIFY(f.warnings.isEmpty());
    }

    // The grid's preview is laid out on a worker: typing a new count while
    // an older grid is still on its way leaves the window free meanwhile,
    // and ends with the newest grid shown, never the older.
    void theNewestPreviewWins() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        SegmentList grid;
        ResetToSpare(grid);
        const double anchors[2][2] = {{10, 100}, {40, 100}};
        for (int i = 0; i < 2; ++i) {
            SegmentList plate;
            LayOut(f, TText(i + 1), anchors[i][0], anchors[i][1], plate);
            Append(grid, plate);
        }
        const std::vector<Segment> single = f.drawing.Segments.Elements;
        std::vector<Segment> whileBusy;
        bool busy = false;
        std::vector<Segment> shown;
        f.runDialog = [&](QDialog& dialog) {
            ChooseFiles(dialog, false);
            Fill(dialog, {{"txtSeriesStart", "1"},
                          {"txtSeriesStep", "1"},
                          {"txtSeriesColumns", "2"},
                          {"txtSeriesPitchX", "30"},
                          {"txtSeriesPitchY", "10"},
                          {"txtSeriesCount", "1000"}});
            // Asked for, not yet shown: nothing was laid out on this thread.
            busy = f.window->SeriesPreviewBusy();
            whileBusy = f.drawing.Segments.Elements;
            Fill(dialog, {{"txtSeriesCount", "2"}});
            PreviewDone(f);
            shown = f.drawing.Segments.Elements;
            return static_cast<int>(QDialog::Rejected);
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(busy);
        QVERIFY(whileBusy == single);
        QVERIFY(shown == grid.Elements);
        QVERIFY(f.drawing.Segments.Elements == single);
        QVERIFY(f.warnings.isEmpty());
    }

    // The plates' pitch is found on a worker: one typed while it is on its
    // way stands, the found one coming later is dropped.
    void aPitchTypedWhileOneIsFoundStands() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        bool busy = false;
        QString typed;
        f.runDialog = [&](QDialog& dialog) {
            ChooseFiles(dialog, false);
            Fill(dialog, {{"txtSeriesCount", "500"}});
            busy = f.window->SeriesPreviewBusy();
            Fill(dialog, {{"txtSeriesPitchX", "77"}});
            PreviewDone(f);
            typed = dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesPitchX"))->text();
            return static_cast<int>(QDialog::Rejected);
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(busy);
        QCOMPARE(typed, QStringLiteral("77"));
    }

    // OK keeps the values, those of the way not chosen included, for the
    // next start; Cancel keeps nothing.
    void valuesPersist() {
        WindowFixture f;
        WriteDigitFont(f);
        f.Open();
        UsePlates(f, QStringLiteral("T{n}"));
        const QString pattern = f.folder.filePath(QStringLiteral("tag{n:04}.nc"));
        QVERIFY(RunSeries(f, true,
                          {{"txtSeriesStart", "-5"},
                           {"txtSeriesCount", "2"},
                           {"txtSeriesStep", "-2"},
                           {"txtSeriesColumns", "4"},
                           {"txtSeriesPitchX", "40.5"},
                           {"txtSeriesPitchY", "-12"},
                           {"txtSeriesPattern", pattern}}));
        QVERIFY(QFileInfo::exists(f.folder.filePath(QStringLiteral("tag-0007.nc"))));
        QVERIFY(f.window->close());
        const std::pair<const char*, const char*> stored[] = {
            {"SeriesStart", "-5"},   {"SeriesCount", "2"},   {"SeriesStep", "-2"},
            {"SeriesMode", "files"}, {"SeriesColumns", "4"}, {"SeriesPitchX", "40.5"},
            {"SeriesPitchY", "-12"}};
        for (const auto& [key, value] : stored)
            QCOMPARE(f.Stored(QLatin1String(key)), QLatin1String(value));
        QCOMPARE(f.Stored(QStringLiteral("SeriesPattern")), pattern);

        f.Open();
        QStringList fields;
        bool files = false;
        f.runDialog = [&](QDialog& dialog) {
            for (const char* name :
                 {"txtSeriesStart", "txtSeriesCount", "txtSeriesStep", "txtSeriesColumns",
                  "txtSeriesPitchX", "txtSeriesPitchY", "txtSeriesPattern"})
                fields << dialog.findChild<QLineEdit*>(QLatin1String(name))->text();
            files = dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesFiles"))->isChecked();
            ChooseFiles(dialog, false);
            Fill(dialog, {{"txtSeriesCount", "3"}});
            return static_cast<int>(QDialog::Rejected);
        };
        f.window->findChild<QAction*>(QStringLiteral("mnuConvertSeries"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(fields, (QStringList{"-5", "2", "-2", "4", "40.5", "-12", pattern}));
        QVERIFY(files);
        QVERIFY(f.window->close());
        QCOMPARE(f.Stored(QStringLiteral("SeriesCount")), QStringLiteral("2"));
        QCOMPARE(f.Stored(QStringLiteral("SeriesMode")), QStringLiteral("files"));
    }
};

QTEST_MAIN(ConvertSeriesTest)
#include "ConvertSeriesTest.moc"
