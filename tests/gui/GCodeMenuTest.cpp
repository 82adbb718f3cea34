/*
 * Drives the main window through WindowFixture's seams and checks the G-Code menu, the travel-move
 * preview, File > Export Drawing and the machine presets against what the toolpath, G-code and
 * export functions produce for the same drawing. Those seams are scripted file-dialog answers and
 * filters, dialog callbacks and yes/no answers, plus captured warnings, messages and questions.
 * Every test builds its own fixture, sets fields or the worked example, and triggers actions by
 * object name. It then waits on JobsDone or Settle and compares written files, view state, pixel
 * counts and stored settings. Several tests close and reopen the window to prove a setting
 * persists. The static helpers build preset files, fill dialogs and compare moves within a
 * tolerance.
 */
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <array>
#include <cmath>

#include "WindowFixture.h"
#include "export/Dxf.h"
#include "export/Svg.h"
#include "gcode/GCodeBody.h"
#include "gcode/Program.h"
#include "toolpath/PassDepths.h"
#include "toolpath/ShortestTravel.h"
#include "toolpath/ToolpathDrawing.h"

// The G-Code menu (travel order, depth passes, statistics, machine presets),
// the travel moves in the preview and File > Export Drawing, driven through
// the seams.
class GCodeMenuTest : public QObject {
    Q_OBJECT

    static QByteArray PresetFile(const QByteArray& name, const QByteArray& header,
                                 const QByteArray& footer, const QByteArray& values) {
        // Values must hold five words separated by single spaces, in the file's field order:
        // retract, approach, depth, plunge rate, feed rate.
        const QList<QByteArray> v = values.split(' ');
        return "# a machine\nname = " + name + "\nheader = " + header + "\nfooter = " + footer +
               "\ntxtZRetract = " + v[0] + "\ntxtZApproach = " + v[1] + "\ntxtZDepth = " + v[2] +
               "\ntxtPlungeRate = " + v[3] + "\ntxtFeedrate = " + v[4] + "\n";
    }
    // Shipped presets go under the fixture's own folder, so each test controls which ones the
    // window finds when it opens.
    static QString ShippedPreset(WindowFixture& f, const QString& stem) {
        return f.folder.filePath(QStringLiteral("presets/") + stem + QStringLiteral(".preset"));
    }
    // A saved name is turned into the file stem, so "  My Router, mm " ends up as my-router-mm
    // here.
    static QString UserPreset(WindowFixture& f, const QString& stem) {
        return f.configHome + QStringLiteral("/Tracelyne/presets/") + stem +
               QStringLiteral(".preset");
    }
    // A GRBL preset as shipped, but for a depth written "-0.10".
    static void ShipGrbl(WindowFixture& f) {
        // The depth "-0.10" comes back in the field as "-0.1" and 100 as "100.0", which shows the
        // loaded values are reformatted rather than copied as text.
        Write(ShippedPreset(f, QStringLiteral("grbl-mm")),
              PresetFile("GRBL, millimetres", "G21 G90 G17\\nM3 S10000", "M5\\nM2",
                         "2.0 0.5 -0.10 100 300.0"));
    }
    // A missing object name is reported before the caller dereferences the null result, so a
    // renamed action can be identified in the log.
    static QAction* Action(WindowFixture& f, const QString& name) {
        QAction* action = f.window->findChild<QAction*>(name);
        if (action == nullptr)
            qWarning("no action %s", qPrintable(name));
        return action;
    }
    // Separators become "-" so a whole menu layout compares as one string list.
    static QStringList Texts(const QMenu& menu) {
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // Reads the five preset-controlled fields in the same order PresetFile writes them, so results
    // compare directly with a preset's values.
    static QStringList GCodeFields(WindowFixture& f) {
        QStringList texts;
        for (const char* name :
             {"txtZRetract", "txtZApproach", "txtZDepth", "txtPlungeRate", "txtFeedrate"})
            texts << f.Field(name)->text();
        return texts;
    }
    // Fills the named fields of the dialog the command runs, then presses OK.
    static std::function<int(QDialog&)> FillAndAccept(
        std::vector<std::pair<const char*, QString>> values) {
        // The values are captured by copy because the lambda is stored in f.runDialog and runs
        // later, when the command opens its dialog. It returns dialog.result() rather than
        // Accepted, since the dialog can refuse accept() on bad input, as
        // passDepthDialogTakesOnlyNumbers checks.
        return [values](QDialog& dialog) {
            for (const auto& [name, value] : values)
                dialog.findChild<QLineEdit*>(QLatin1String(name))->setText(value);
            dialog.accept();
            return dialog.result();
        };
    }
    // "H" at height 21 from (0, y): three strokes the drawing's order cuts
    // up, up and across, with long moves between them.
    static void UseH(WindowFixture& f, const QString& y = QStringLiteral("0")) {
        // QVERIFY inside a void helper only returns from the helper, so a failed Settle is
        // recorded but the calling test carries on.
        f.UseWorkedExample();
        f.Field("txtYLoc")->setText(y);
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("H"));
        QVERIFY(f.Settle());
    }
    // These must equal the window's fields after UseWorkedExample, because the window's program is
    // compared byte for byte with a body built from them. The written program shows the retract as
    // Z0.1, the full depth as Z-0.005 and the plunge feed as F4.0.
    static GCodeParams WorkedParams() { return {0.1, 0.02, -0.005, 4.0, 12.5}; }
    // The layout turns the text about its anchor even at 0 degrees, which
    // leaves a rounding error in the last digits.
    static bool Near(const std::vector<Segment>& moves,
                     const std::vector<std::array<double, 4>>& expected) {
        // Moves of a different count never match; otherwise each of the four coordinates may
        // differ by at most 1e-9.
        if (moves.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const Segment& m = moves[i];
            const double got[] = {m.Start.X, m.Start.Y, m.End.X, m.End.Y};
            for (std::size_t k = 0; k < 4; ++k) {
                if (std::fabs(got[k] - expected[i][k]) > 1e-9)
                    return false;
            }
        }
        return true;
    }
    // A stroke of the drawing as a chain of its own, either way round.
    static std::vector<Point3D> Stroke(const WindowFixture& f, std::size_t index,
                                       bool reversed = false) {
        // For the "H", stroke 0 is the left upright, 1 the right upright and 2 the bar. With y at
        // 5, reversing stroke 1 starts it at its top, y 26, which
        // exportFollowsShortestTravelAndUnits checks.
        const Segment& s = f.drawing.Segments.Elements[index];
        return reversed ? std::vector{s.End, s.Start} : std::vector{s.Start, s.End};
    }
    // The preview draws travel moves in this colour, so counting its pixels measures how much of
    // the travel shows.
    static const inline QColor kTravelGrey = QColor(200, 200, 200);

  private slots:
    void menusInTheirOrder() {
        WindowFixture f;
        CFont& w = f.Open();
        QStringList titles;
        for (const QAction* menu : w.menuBar()->actions())
            titles << menu->text();
        // Menus are found by object name and compared by their visible text, separators included.
        QCOMPARE(titles, (QStringList{"File", "Font", "Layout", "G-Code", "View", "Help"}));
        QCOMPARE(Texts(*w.findChild<QMenu*>(QStringLiteral("mnuFile"))),
                 (QStringList{"Open Font File", "Convert Series...", "Export Drawing...",
                              "Export Units", "-", "E&xit"}));
        QCOMPARE(Texts(*w.findChild<QMenu*>(QStringLiteral("mnuGCode"))),
                 (QStringList{"Shortest Travel", "Depth per Pass (0.0)...", "Cut", "Statistics...",
                              "-", "Machine Preset", "Save Preset..."}));
        QCOMPARE(
            Texts(*w.findChild<QMenu*>(QStringLiteral("mnuView"))),
            (QStringList{"Show Origin and Size", "Show Travel Moves", "Preview Window", "Units"}));
        // Everything new starts off: the program is the one it always was.
        for (const char* name : {"mnuShortestTravel", "mnuShowTravelMoves", "mnuInches"})
            QVERIFY(!Action(f, QLatin1String(name))->isChecked());
        // Exports follow the program's unit unless told otherwise.
        QVERIFY(Action(f, QStringLiteral("mnuAutomaticUnits"))->isChecked());
        QVERIFY(!Action(f, QStringLiteral("mnuMillimetres"))->isChecked());
        // A depth per pass of 0 means a single pass at full depth; 1000 is the rapid rate the
        // statistics time by until the user sets one.
        QCOMPARE(w.Options().PassDepth, 0.0);
        QCOMPARE(w.Options().RapidRate, 1000.0);
    }

    // Each option changes the written program into the body writer's for
    // that toolpath, and holds after a restart.
    void optionsChangeTheProgramAndPersist_data() {
        QTest::addColumn<bool>("shortest");
        QTest::addColumn<QString>("passDepth");
        QTest::addColumn<QByteArray>("secondStroke");  // the pen-up block before it
        QTest::addColumn<int>("firstPasses");
        // The left stroke is cut upwards and ends at (0, 21). Shortest travel then enters the
        // right stroke at its top, (10, 21). With a depth per pass of 0 there are no first passes.
        QTest::newRow("shortest travel")
            << true << "0" << QByteArray("G00Z0.1\r\nX10.0Y21.0\r\n") << 0;
        // A step of 0.0025 splits the -0.005 depth into a first pass at -0.0025, once per stroke,
        // which makes three.
        QTest::newRow("two passes")
            << false << "0.0025" << QByteArray("G00Z0.1\r\nX10.0Y0.0\r\n") << 3;
        // Two passes leave the tool back at the foot of the first stroke, so
        // the second is entered from its foot too.
        QTest::newRow("both") << true << "0.0025" << QByteArray("G00Z0.1\r\nX10.0Y0.0\r\n") << 3;
    }

    void optionsChangeTheProgramAndPersist() {
        QFETCH(bool, shortest);
        QFETCH(QString, passDepth);
        QFETCH(QByteArray, secondStroke);
        QFETCH(int, firstPasses);
        WindowFixture f;
        CFont& w = f.Open();
        UseH(f);
        // A baseline program is written before any option is changed; every row must differ from
        // it.
        const QString asAlways = f.folder.filePath(QStringLiteral("always.nc"));
        const QString path = f.folder.filePath(QStringLiteral("options.nc"));
        // f.answers queues the paths the next save dialogs return, one per dialog.
        f.answers = {asAlways};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        const Result<std::string> drawnBody = BuildGCodeBody(WorkedParams(), f.drawing.Segments);
        QVERIFY(drawnBody);
        // With the empty header and footer used in the expected text, the program is the bare body
        // plus a final CRLF.
        QCOMPARE(ReadAll(asAlways), QByteArray::fromStdString(drawnBody.Value() + "\r\n"));

        if (shortest)
            Action(f, QStringLiteral("mnuShortestTravel"))->trigger();
        f.runDialog = FillAndAccept({{"txtPassDepth", passDepth}});
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        f.answers = {path};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));

        // PassDepths gives one depth per pass, and ShortestToolpath takes the pass count because
        // passes change where each chain ends and so the order. The "both" row shows this.
        const std::vector<double> depths = PassDepths(-0.005, passDepth.toDouble()).Value();
        Result<Toolpath> toolpath = shortest ? ShortestToolpath(f.drawing.Segments, depths.size())
                                             : DrawnToolpath(f.drawing.Segments);
        QVERIFY(toolpath);
        // The toolpath builders get only the segments and the pass count, so the depths are
        // attached here before the body writer uses them.
        toolpath.Value().Depths = depths;
        const Result<std::string> body =
            BuildGCodeBody(WorkedParams(), f.drawing.Segments, toolpath.Value());
        QVERIFY(body);
        const QByteArray program = ReadAll(path);
        QCOMPARE(program, QByteArray::fromStdString(ComposeProgram("", body.Value(), "")));
        QVERIFY(program != ReadAll(asAlways));
        // The same, written out by hand: where the tool goes for the second
        // stroke; every stroke plunged to its full depth, after a first pass
        // half as deep when there are two.
        QVERIFY2(program.contains(secondStroke), program.constData());
        // There are three strokes, so a first pass shows once per stroke when there are two
        // passes, and the full-depth plunge always shows three times.
        QCOMPARE(program.count("G01Z-0.0025F4.0\r\n"), firstPasses);
        QCOMPARE(program.count("G01Z-0.005F4.0\r\n"), 3);

        // Closing stores the options. Reopening and converting again into a freshly removed file
        // must give the same bytes, which proves the options were restored as well as shown.
        QVERIFY(w.close());
        QCOMPARE(f.Stored(QStringLiteral("ShortestTravel")),
                 shortest ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(f.Stored(QStringLiteral("PassDepth")), passDepth);
        CFont& again = f.Open();
        QCOMPARE(Action(f, QStringLiteral("mnuShortestTravel"))->isChecked(), shortest);
        QCOMPARE(again.Options().PassDepth, passDepth.toDouble());
        QFile::remove(path);
        f.answers = {path};
        again.ConvertToGCode();
        QVERIFY(JobsDone(again));
        QCOMPARE(ReadAll(path), program);
        QVERIFY(f.warnings.isEmpty());
    }

    // The menu item shows the depth per pass in force, chosen or restored.
    void passDepthItemShowsTheValue() {
        WindowFixture f;
        f.Open();
        f.runDialog = FillAndAccept({{"txtPassDepth", QStringLiteral("0.1")}});
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        QCOMPARE(Action(f, QStringLiteral("mnuPassDepth"))->text(),
                 QStringLiteral("Depth per Pass (0.1)..."));
        // After the restart the item's text comes from the stored value, not from the dialog.
        QVERIFY(f.window->close());
        f.Open();
        QCOMPARE(Action(f, QStringLiteral("mnuPassDepth"))->text(),
                 QStringLiteral("Depth per Pass (0.1)..."));
    }

    // Automatic export units follow the header's last G20 or G21.
    void automaticExportUnitsFollowTheHeader_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("unit");
        // The expected bytes end in a quote so they match the unit at the end of an attribute such
        // as width="...mm". A header with no G20 or G21 falls back to millimetres.
        QTest::newRow("no unit") << "%"
                                 << "mnuAutomaticUnits" << QByteArray("mm\"");
        QTest::newRow("inches") << "G20 G90"
                                << "mnuAutomaticUnits" << QByteArray("in\"");
        // The G20 inside parentheses comes after the G21 yet is not taken as the last code, so
        // text in parentheses is ignored.
        QTest::newRow("millimetres last") << "G20\nG21 (not G20)"
                                          << "mnuAutomaticUnits" << QByteArray("mm\"");
        QTest::newRow("told millimetres") << "G20"
                                          << "mnuMillimetres" << QByteArray("mm\"");
        QTest::newRow("told inches") << "G21"
                                     << "mnuInches" << QByteArray("in\"");
    }

    void automaticExportUnitsFollowTheHeader() {
        QFETCH(QString, header);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, unit);
        WindowFixture f;
        CFont& w = f.Open();
        UseH(f);
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(header);
        Action(f, chosen)->trigger();
        const QString svg = f.folder.filePath(QStringLiteral("h.svg"));
        f.answers = {svg};
        w.ExportDrawing();
        QVERIFY(JobsDone(w));
        QVERIFY2(ReadAll(svg).contains("width=\"") && ReadAll(svg).contains(unit),
                 ReadAll(svg).constData());
        QVERIFY(w.close());
        // Each of the three choices is stored as its own word: auto, in or mm.
        QCOMPARE(f.Stored(QStringLiteral("ExportUnits")),
                 chosen == QLatin1String("mnuAutomaticUnits") ? QStringLiteral("auto")
                 : chosen == QLatin1String("mnuInches")       ? QStringLiteral("in")
                                                              : QStringLiteral("mm"));
    }

    void passDepthDialogTakesOnlyNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("number and more") << "0.1mm" << false;
        // 1e999 overflows a double, so it is refused like text.
        QTest::newRow("beyond a double") << "1e999" << false;
        // Depths are negative, but the step down is not.
        QTest::newRow("negative") << "-1" << false;
        // Zero is taken and means a single pass at full depth.
        QTest::newRow("zero: one pass") << "0" << true;
        QTest::newRow("exponent") << "2.5e-2" << true;
    }

    void passDepthDialogTakesOnlyNumbers() {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        WindowFixture f;
        CFont& w = f.Open();
        int result = -1;
        // The result is captured by reference so the checks after trigger() see what the dialog
        // returned.
        f.runDialog = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtPassDepth"))->setText(typed);
            dialog.accept();
            result = dialog.result();
            return result;
        };
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        QCOMPARE(result == QDialog::Accepted, taken);
        QCOMPARE(f.warnings.size(), taken ? 0 : 1);
        // A refused entry leaves the default of 0.0 in force, and exactly one warning is shown.
        QCOMPARE(w.Options().PassDepth, taken ? typed.toDouble() : 0.0);
        if (typed.startsWith(QLatin1Char('-'))) {
            QCOMPARE(f.warnings[0],
                     QStringLiteral("Depth per pass is a positive step, such as 0.1"));
        }
    }

    // The worked example by hand: strokes of 0.75, 0.5 and
    // sqrt(1/9 + 1/4) = 0.60093; plunges of 0.025 from the approach height;
    // rapid moves of 0.08 down to the approach and 0.105 up, and a travel of
    // sqrt(0.8125) = 0.90139 between the strokes (the first retract and
    // travel do not count). Two passes of 0.0025 cut every stroke twice and
    // end each chain where it started: the travel is 1.
    void statisticsOfTheWorkedExample_data() {
        QTest::addColumn<QString>("passDepth");
        QTest::addColumn<QString>("rapidRate");
        QTest::addColumn<QString>("shown");
        // In seconds, 0.148074 + 0.0125 + 0.00127 minutes is 9.71 s, which the display rounds to
        // 0:00:10. The cutting length 1.9009 is the strokes' 1.85093 plus the two plunges' 0.05.
        // The rapid length is 0.16 + 0.21 + 0.90139 = 1.27139.
        QTest::newRow("one pass")  // 1.85093 / 12.5 + 0.05 / 4 + 1.27139 / 1000 minutes
            << "0"
            << "1000"
            << "plunges 2\npasses 0\ncutting 1.9009 mm\nrapid 1.2714 mm\ntime 0:00:10\n\n"
               "Rapid moves are timed at 1000.0 mm/min (G-Code > Depth per Pass).";
        // 0.29615 + 0.0125 + 0.00137 minutes is 18.6 s, shown as 0:00:19. The rapid total is 0.37
        // of approaches and retracts plus the travel of 1.
        QTest::newRow("two passes")  // 3.70185 / 12.5 + 0.05 / 4 + 1.37 / 1000 minutes
            << "0.0025"
            << "1000"
            << "plunges 2\npasses 2\ncutting 3.7519 mm\nrapid 1.37 mm\ntime 0:00:19\n\n"
               "Rapid moves are timed at 1000.0 mm/min (G-Code > Depth per Pass).";
        // With a rapid rate of 0 the lengths are still given but the time is "unknown".
        QTest::newRow("no rapid rate")
            << "0"
            << "0"
            << "plunges 2\npasses 0\ncutting 1.9009 mm\nrapid 1.2714 mm\ntime unknown\n\n"
               "Rapid moves are timed at 0.0 mm/min (G-Code > Depth per Pass).";
    }

    void statisticsOfTheWorkedExample() {
        QFETCH(QString, passDepth);
        QFETCH(QString, rapidRate);
        QFETCH(QString, shown);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        f.runDialog = FillAndAccept({{"txtPassDepth", passDepth}, {"txtRapidRate", rapidRate}});
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        Action(f, QStringLiteral("mnuStatistics"))->trigger();
        // Statistics run as a background job, so the message only shows once the jobs are done.
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.messages, QStringList{shown});
        QVERIFY(f.warnings.isEmpty());

        // The rapid rate is kept like the depth per pass.
        QVERIFY(w.close());
        // The rate is stored as typed, "1000" or "0", and read back as a number at the next start.
        QCOMPARE(f.Stored(QStringLiteral("RapidRate")), rapidRate);
        QCOMPARE(f.Open().Options().RapidRate, rapidRate.toDouble());
    }

    void statisticsFailuresAreWarnings_data() {
        QTest::addColumn<QString>("passDepth");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("mentions");
        // A step of 1e-9 on a depth of 0.005 needs 5,000,000 passes, far above the 10000 limit.
        QTest::newRow("too many passes") << "1e-9"
                                         << "21"
                                         << "more than 10000 passes";
        // A height of 1e999 overflows, so the drawing fails and the warning names the Text Height
        // field.
        QTest::newRow("drawing fails") << "0"
                                       << "1e999"
                                       << "Text Height";
    }

    void statisticsFailuresAreWarnings() {
        QFETCH(QString, passDepth);
        QFETCH(QString, height);
        QFETCH(QString, mentions);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        f.runDialog = FillAndAccept({{"txtPassDepth", passDepth}});
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        f.Field("txtHeight")->setText(height);
        // Cleared so that only what ShowStatistics reports is counted.
        f.warnings.clear();
        w.ShowStatistics();
        QVERIFY(JobsDone(w));
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].startsWith(QStringLiteral("No statistics can be given")),
                 qPrintable(f.warnings[0]));
        QVERIFY2(f.warnings[0].contains(mentions), qPrintable(f.warnings[0]));
    }

    // The pen-up moves, in the order the program makes them, drawn grey
    // under the strokes: the drawing's order goes from the top of the left
    // stroke to the foot of the right one; shortest travel goes across the
    // top and cuts the right stroke downwards, then the bar from the right.
    void travelMovesFollowTheOrder() {
        WindowFixture f;
        CFont& w = f.Open();
        UseH(f);
        // The strokes' blue pixels are the reference; travel is drawn under them, so this count
        // must not change whatever is shown.
        const int blue = f.BluePixels();
        QVERIFY(blue > 0);
        QCOMPARE(f.Pixels(kTravelGrey), 0);
        QVERIFY(w.View().TravelMoves.empty());

        Action(f, QStringLiteral("mnuShowTravelMoves"))->trigger();
        QVERIFY(f.Settle());
        // In the drawing's order the tool goes from the top of the left stroke, (0, 21), to the
        // foot of the right one, (10, 0). It then goes from that stroke's top, (10, 21), to the
        // bar's left end, (0, 10).
        QVERIFY(Near(w.View().TravelMoves, {{0, 21, 10, 0}, {10, 21, 0, 10}}));
        const int drawnGrey = f.Pixels(kTravelGrey);
        QVERIFY(drawnGrey > 0);
        QCOMPARE(f.BluePixels(), blue);

        Action(f, QStringLiteral("mnuShortestTravel"))->trigger();
        QVERIFY(f.Settle());
        // Shortest travel crosses the top from (0, 21) to (10, 21). It cuts the right stroke
        // downwards and then goes up from (10, 0) to the bar's right end, (10, 10).
        QVERIFY(Near(w.View().TravelMoves, {{0, 21, 10, 21}, {10, 0, 10, 10}}));
        // Two passes leave each stroke where it began: the moves shown are
        // the ones the program makes for them, and follow the Z depth.
        f.runDialog = FillAndAccept({{"txtPassDepth", QStringLiteral("0.0025")}});
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        QVERIFY(f.Settle());
        // With two passes each chain ends where it started, so the travel is compared move by move
        // with what TravelMoves plans for the same toolpath.
        const Result<Toolpath> twoPasses = ShortestToolpath(f.drawing.Segments, 2);
        QVERIFY(twoPasses);
        const std::vector<Segment> planned = TravelMoves(f.drawing.Segments, twoPasses.Value());
        QVERIFY(!Near(w.View().TravelMoves, {{0, 21, 10, 21}, {10, 0, 10, 10}}));
        QCOMPARE(w.View().TravelMoves.size(), planned.size());
        for (std::size_t i = 0; i < planned.size(); ++i) {
            QVERIFY(Near({w.View().TravelMoves[i]}, {{planned[i].Start.X, planned[i].Start.Y,
                                                      planned[i].End.X, planned[i].End.Y}}));
        }
        // At a depth of -0.0025 a step of 0.0025 needs only one pass, so the preview returns to
        // the one-pass route.
        f.Field("txtZDepth")->setText(QStringLiteral("-0.0025"));
        QVERIFY(f.Settle());
        QVERIFY(Near(w.View().TravelMoves, {{0, 21, 10, 21}, {10, 0, 10, 10}}));
        f.Field("txtZDepth")->setText(QStringLiteral("-0.005"));
        // The depth and the step go back to their former values so the grey count below is the
        // one-pass shortest route's.
        f.runDialog = FillAndAccept({{"txtPassDepth", QStringLiteral("0")}});
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        QVERIFY(f.Settle());
        QVERIFY(Near(w.View().TravelMoves, {{0, 21, 10, 21}, {10, 0, 10, 10}}));
        // The second move runs under the right stroke: less grey shows.
        const int shortestGrey = f.Pixels(kTravelGrey);
        // The move from (10, 0) to (10, 10) lies under the right stroke, which covers it in blue,
        // so less grey shows than for the drawing's order.
        QVERIFY(shortestGrey > 0 && shortestGrey < drawnGrey);
        QCOMPARE(f.BluePixels(), blue);

        // Kept, and drawn at the next start.
        QVERIFY(w.close());
        QCOMPARE(f.Stored(QStringLiteral("ShowTravelMoves")), QStringLiteral("1"));
        CFont& again = f.Open();
        QVERIFY(f.Settle());
        QVERIFY(Action(f, QStringLiteral("mnuShowTravelMoves"))->isChecked());
        // Restored at startup, the option draws the same two moves with the same amount of grey.
        QCOMPARE(again.View().TravelMoves.size(), 2u);
        QCOMPARE(f.Pixels(kTravelGrey), shortestGrey);

        Action(f, QStringLiteral("mnuShowTravelMoves"))->trigger();
        QVERIFY(f.Settle());
        QVERIFY(again.View().TravelMoves.empty());
        QCOMPARE(f.Pixels(kTravelGrey), 0);
        QCOMPARE(f.BluePixels(), blue);
        QVERIFY(f.warnings.isEmpty());
    }

    // A typed .svg or .dxf decides the kind; without an extension the
    // chosen filter's is added; another extension is kept and the filter
    // decides.
    void exportDrawingByExtensionAndFilter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("dxf");
        QTest::newRow("svg typed, svg filter") << "plate.svg" << 0 << "plate.svg" << false;
        QTest::newRow("svg typed, dxf filter") << "plate.svg" << 1 << "plate.svg" << false;
        // The extension is recognised whatever its case, and the name is kept as typed.
        QTest::newRow("dxf typed, svg filter") << "plate.DXF" << 0 << "plate.DXF" << true;
        QTest::newRow("nothing typed, svg filter") << "plate" << 0 << "plate.svg" << false;
        QTest::newRow("nothing typed, dxf filter") << "plate" << 1 << "plate.dxf" << true;
        // An unknown extension is kept, and the chosen filter decides that a DXF is written.
        QTest::newRow("other extension, dxf filter") << "plate.cut" << 1 << "plate.cut" << true;
    }

    void exportDrawingByExtensionAndFilter() {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(bool, dxf);
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        const QStringList filters{"SVG Drawing (*.svg)", "DXF Drawing (*.dxf)"};
        // The fixture's save dialog returns this path with the filter given in f.filterAnswers.
        f.answers = {f.folder.filePath(typed)};
        f.filterAnswers = {filters[filter]};
        Action(f, QStringLiteral("mnuExportDrawing"))->trigger();
        QVERIFY(JobsDone(*f.window));

        QCOMPARE(f.requests.size(), 1u);
        QVERIFY(f.requests[0].Mode == FileDialogRequest::Kind::Save);
        QCOMPARE(f.requests[0].Title, QStringLiteral("Export Drawing"));
        QCOMPARE(f.requests[0].Filters, filters);
        // The first export shows the SVG filter and offers svg as the default suffix.
        QCOMPARE(f.requests[0].DefaultSuffix, QStringLiteral("svg"));
        QCOMPARE(f.filtersShown, QStringList{filters[0]});
        // The worked example's two chains as drawn, in millimetres.
        const std::vector<Segment>& s = f.drawing.Segments.Elements;
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 3u);
        // The first two segments join into one chain of three points; the bar is a chain of its
        // own. ExportOptions{} writes in millimetres.
        const std::vector<std::vector<Point3D>> chains{{s[0].Start, s[0].End, s[1].End},
                                                       {s[2].Start, s[2].End}};
        const Result<std::string> expected =
            dxf ? DrawingToDxf(chains, ExportOptions{}) : DrawingToSvg(chains, ExportOptions{});
        QVERIFY(expected);
        QCOMPARE(ReadAll(f.folder.filePath(written)), QByteArray::fromStdString(expected.Value()));
        // When an extension is added, nothing is written under the name as typed.
        if (typed != written)
            QVERIFY(!QFileInfo::exists(f.folder.filePath(typed)));
        QVERIFY(f.warnings.isEmpty());
    }

    // The chains go in the order and direction they are cut, in the unit
    // chosen; the filter and the unit are kept for the next export.
    void exportFollowsShortestTravelAndUnits() {
        WindowFixture f;
        CFont& w = f.Open();
        UseH(f, QStringLiteral("5"));
        Action(f, QStringLiteral("mnuShortestTravel"))->trigger();
        Action(f, QStringLiteral("mnuInches"))->trigger();
        QVERIFY(!Action(f, QStringLiteral("mnuMillimetres"))->isChecked());
        const QString svg = f.folder.filePath(QStringLiteral("h.svg"));
        const QString dxf = f.folder.filePath(QStringLiteral("h.dxf"));
        // The second answer has no extension, so the DXF filter given second adds .dxf and the
        // file lands at h.dxf.
        f.answers = {svg, f.folder.filePath(QStringLiteral("h"))};
        f.filterAnswers = {QStringLiteral("SVG Drawing (*.svg)"),
                           QStringLiteral("DXF Drawing (*.dxf)")};
        // The left stroke up, the right one down, the bar from the right.
        const std::vector<std::vector<Point3D>> cut{Stroke(f, 0), Stroke(f, 1, true),
                                                    Stroke(f, 2, true)};
        // This checks that the reversed strokes begin where the cut begins: the right stroke at
        // its top, y 26, and the bar at x 10.
        QVERIFY(std::fabs(cut[1][0].Y - 26) < 1e-9 && std::fabs(cut[2][0].X - 10) < 1e-9);
        ExportOptions inches;
        inches.Unit = DrawingUnit::Inches;
        w.ExportDrawing();
        QVERIFY(JobsDone(w));
        QCOMPARE(ReadAll(svg), QByteArray::fromStdString(DrawingToSvg(cut, inches).Value()));
        QVERIFY(ReadAll(svg).contains("in\""));
        w.ExportDrawing();
        QVERIFY(JobsDone(w));
        QCOMPARE(ReadAll(dxf), QByteArray::fromStdString(DrawingToDxf(cut, inches).Value()));
        // The second export's dialog opens with the filter and the path the first export used.
        QCOMPARE(f.filtersShown[1], QStringLiteral("SVG Drawing (*.svg)"));
        QCOMPARE(f.requests[1].StartPath, svg);

        QVERIFY(w.close());
        QCOMPARE(f.Stored(QStringLiteral("ExportUnits")), QStringLiteral("in"));
        f.Open();
        QVERIFY(Action(f, QStringLiteral("mnuInches"))->isChecked());
        QVERIFY(f.warnings.isEmpty());
    }

    void exportFailuresAreWarnings_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("a folder") << "folder.svg"
                                  << "21"
                                  << "could not be written to";
        QTest::newRow("no such folder") << "nowhere/plate.svg"
                                        << "21"
                                        << "nowhere";
        QTest::newRow("drawing fails") << "keep.svg"
                                       << "1e999"
                                       << "The drawing was not exported.";
        QTest::newRow("read-only") << "locked.svg"
                                   << "21"
                                   << "permission denied";
    }

    void exportFailuresAreWarnings() {
        QFETCH(QString, target);
        QFETCH(QString, height);
        QFETCH(QString, mentions);
        // Root ignores the read-only permission, so that row could not fail.
        if (target == QLatin1String("locked.svg") && ::geteuid() == 0)
            QSKIP("root may write any file");
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        Write(f.folder.filePath(QStringLiteral("keep.svg")), "previous drawing");
        Write(f.folder.filePath(QStringLiteral("locked.svg")), "previous drawing");
        // The owner may only read this file, so writing over it must fail with permission denied.
        QFile::setPermissions(f.folder.filePath(QStringLiteral("locked.svg")), QFile::ReadOwner);
        // A directory carrying an .svg name must be refused as a target.
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("folder.svg")));
        f.Field("txtHeight")->setText(height);
        f.warnings.clear();
        f.answers = {f.folder.filePath(target)};
        w.ExportDrawing();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(mentions), qPrintable(f.warnings[0]));
        // No failure may touch an existing drawing, and no new .svg file may be left behind.
        for (const char* kept : {"keep.svg", "locked.svg"})
            QCOMPARE(ReadAll(f.folder.filePath(QLatin1String(kept))),
                     QByteArray("previous drawing"));
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files).filter(QStringLiteral(".svg")),
                 (QStringList{"keep.svg", "locked.svg"}));
    }

    // A first-run window takes a preset without a question; anything the
    // user typed that the preset would replace is asked about, and No
    // leaves it all.
    void choosingAPreset_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("feedrate");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("yes");
        // Empty text and 0.0 fields count as untouched, so the preset is applied without a
        // question.
        QTest::newRow("first run") << ""
                                   << "0.0" << false << true;
        // Values equal to the preset's own would be lost by nobody, so no question is asked.
        QTest::newRow("the preset's own values") << "G21 G90 G17\nM3 S10000"
                                                 << "300.0" << false << true;
        QTest::newRow("a header, No") << "G20"
                                      << "0.0" << true << false;
        QTest::newRow("a field, No") << ""
                                     << "250.0" << true << false;
        QTest::newRow("a field, Yes") << ""
                                      << "250.0" << true << true;
    }

    void choosingAPreset() {
        QFETCH(QString, header);
        QFETCH(QString, feedrate);
        QFETCH(bool, asks);
        QFETCH(bool, yes);
        WindowFixture f;
        ShipGrbl(f);
        f.Open();
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(header);
        f.Field("txtFeedrate")->setText(feedrate);
        // f.yesNoAnswers queues the answers to the questions that follow, in order.
        f.yesNoAnswers = {yes};
        // Each preset's action is named after its file stem, while its text is the name written in
        // the file.
        QAction* grbl = Action(f, QStringLiteral("mnuPreset_grbl-mm"));
        QCOMPARE(grbl->text(), QStringLiteral("GRBL, millimetres"));
        grbl->trigger();
        QCOMPARE(f.questions.size(), asks ? 1 : 0);
        if (asks)
            QVERIFY2(f.questions[0].contains(QStringLiteral("GRBL, millimetres")),
                     qPrintable(f.questions[0]));
        if (!yes) {
            QCOMPARE(f.Field<QPlainTextEdit>("rtHeader")->toPlainText(), header);
            // After No, the header and all five fields keep exactly what was there, including the
            // 0.0 defaults.
            QCOMPARE(GCodeFields(f), (QStringList{"0.0", "0.0", "0.0", "0.0", feedrate}));
            return;
        }
        QCOMPARE(f.Field<QPlainTextEdit>("rtHeader")->toPlainText(),
                 QStringLiteral("G21 G90 G17\nM3 S10000"));
        QCOMPARE(f.Field<QPlainTextEdit>("rtFooter")->toPlainText(), QStringLiteral("M5\nM2"));
        QCOMPARE(GCodeFields(f), (QStringList{"2.0", "0.5", "-0.1", "100.0", "300.0"}));
        QVERIFY(f.warnings.isEmpty());
    }

    // Saved under the user's folder, listed after the shipped ones, and
    // brought back whole by choosing it, in this run and the next.
    void savedPresetComesBack() {
        WindowFixture f;
        ShipGrbl(f);
        CFont& w = f.Open();
        // The single backslash must survive being written to the preset file and read back.
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(QStringLiteral("%\nG21 (a \\ b)"));
        f.Field<QPlainTextEdit>("rtFooter")->setPlainText(QStringLiteral("M30"));
        const QStringList mine{"3.0", "1.0", "-0.2", "50.0", "200.5"};
        const char* names[] = {"txtZRetract", "txtZApproach", "txtZDepth", "txtPlungeRate",
                               "txtFeedrate"};
        for (int i = 0; i < mine.size(); ++i)
            f.Field(names[i])->setText(mine[i]);
        // Leading and trailing spaces are trimmed from the shown name, and the punctuation is
        // dropped from the file stem.
        f.runDialog = FillAndAccept({{"txtPresetName", QStringLiteral("  My Router, mm ")}});
        Action(f, QStringLiteral("mnuSavePreset"))->trigger();
        QVERIFY(f.warnings.isEmpty());
        QVERIFY(QFileInfo::exists(UserPreset(f, QStringLiteral("my-router-mm"))));
        QMenu& presets = *w.findChild<QMenu*>(QStringLiteral("mnuMachinePreset"));
        QCOMPARE(Texts(presets), (QStringList{"GRBL, millimetres", "My Router, mm"}));

        // Choosing the grbl-mm preset overwrites the fields, so bringing back the saved one after
        // a restart has to ask first.
        Action(f, QStringLiteral("mnuPreset_grbl-mm"))->trigger();
        QCOMPARE(f.Field("txtFeedrate")->text(), QStringLiteral("300.0"));
        QVERIFY(w.close());
        f.Open();
        f.questions.clear();
        Action(f, QStringLiteral("mnuPreset_my-router-mm"))->trigger();
        QCOMPARE(f.questions.size(), 1);  // the GRBL values would be replaced
        QCOMPARE(f.Field<QPlainTextEdit>("rtHeader")->toPlainText(),
                 QStringLiteral("%\nG21 (a \\ b)"));
        QCOMPARE(f.Field<QPlainTextEdit>("rtFooter")->toPlainText(), QStringLiteral("M30"));
        QCOMPARE(GCodeFields(f), mine);
    }

    void savingAPresetIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        // "GRBL mm" maps to the stem grbl-mm, which a shipped preset already uses.
        QTest::newRow("a shipped preset's file name") << "GRBL mm"
                                                      << "choose another name";
        // With no letter or digit the name gives no stem at all.
        QTest::newRow("no letter or digit") << "***"
                                            << "choose another name";
        QTest::newRow("blank") << "   "
                               << "The preset needs a name.";
    }

    void savingAPresetIsRefused() {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        WindowFixture f;
        ShipGrbl(f);
        f.Open();
        f.runDialog = FillAndAccept({{"txtPresetName", name}});
        Action(f, QStringLiteral("mnuSavePreset"))->trigger();
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(warning), qPrintable(f.warnings[0]));
        // A refused save leaves the user's preset folder absent or empty.
        QVERIFY(!QFileInfo::exists(f.configHome + QStringLiteral("/Tracelyne/presets")) ||
                QDir(f.configHome + QStringLiteral("/Tracelyne/presets")).isEmpty());
    }

    // Saving over one's own preset asks first; No keeps the old file.
    void replacingASavedPresetAsks() {
        WindowFixture f;
        f.Open();
        f.Field("txtFeedrate")->setText(QStringLiteral("100"));
        f.runDialog = FillAndAccept({{"txtPresetName", QStringLiteral("Mill")}});
        Action(f, QStringLiteral("mnuSavePreset"))->trigger();
        QVERIFY(f.questions.isEmpty());
        const QByteArray first = ReadAll(UserPreset(f, QStringLiteral("mill")));
        // The typed feed rate "100" is saved as "100.0".
        QVERIFY(first.contains("txtFeedrate = 100.0"));

        f.Field("txtFeedrate")->setText(QStringLiteral("200"));
        // The first replacement is answered No and the second Yes.
        f.yesNoAnswers = {false, true};
        Action(f, QStringLiteral("mnuSavePreset"))->trigger();
        QCOMPARE(f.questions.size(), 1);
        QCOMPARE(ReadAll(UserPreset(f, QStringLiteral("mill"))), first);
        Action(f, QStringLiteral("mnuSavePreset"))->trigger();
        QVERIFY(ReadAll(UserPreset(f, QStringLiteral("mill"))).contains("txtFeedrate = 200.0"));
    }

    // Files that cannot be read are left out of the list and named, with
    // the line, in a warning the menu offers; a good file is still listed.
    void unreadablePresetsAreReported() {
        WindowFixture f;
        ShipGrbl(f);
        Write(ShippedPreset(f, QStringLiteral("broken")),
              "name = Broken\ncolour = red\nheader =\nfooter =\ntxtZRetract = 1\n"
              "txtZApproach = 0\ntxtZDepth = -1\ntxtPlungeRate = 1\ntxtFeedrate = 1\n");
        Write(UserPreset(f, QStringLiteral("mine")), PresetFile("Mine", "", "", "1 0 -1 1 1e999"));
        CFont& w = f.Open();
        QCOMPARE(Texts(*w.findChild<QMenu*>(QStringLiteral("mnuMachinePreset"))),
                 (QStringList{"GRBL, millimetres", "-", "Unreadable Preset Files (2)..."}));
        QVERIFY(f.warnings.isEmpty());
        Action(f, QStringLiteral("mnuPresetProblems"))->trigger();
        QCOMPARE(f.warnings.size(), 1);
        for (const QString& words : {QStringLiteral("broken.preset:2: unknown key 'colour'"),
                                     QStringLiteral("mine.preset:9:")})
            QVERIFY2(f.warnings[0].contains(words), qPrintable(f.warnings[0]));
        // Nothing of them was applied.
        QCOMPARE(GCodeFields(f), (QStringList{"0.0", "0.0", "0.0", "0.0", "0.0"}));
    }
};

QTEST_MAIN(GCodeMenuTest)
#include "GCodeMenuTest.moc"
