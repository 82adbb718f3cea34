// What the window tells its user: units, the status line, message titles,
// help, the series dialog's place and defaults, and the preview's marks.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolTip>
#include <QtTest>
#include <utility>

#include "WindowFixture.h"
#include "app/BrowsedPattern.h"
#include "app/DialogPlacement.h"
#include "app/StatusText.h"
#include "app/WrappedText.h"
#include "preview/CornerLabel.h"

// Checks what the main window tells its user, through whole-window runs with WindowFixture and
// through direct calls of the free functions for status text, wrapping, corners, placement and
// file patterns.
class ReadableWindowTest : public QObject {
    Q_OBJECT

    static QAction* Action(WindowFixture& f, const QString& name) {
        // Looks an action up by its object name; nullptr when no action has it.
        return f.window->findChild<QAction*>(name);
    }
    // Each field's unit sits in a label named lblUnit_ followed by the field's name; this returns
    // that label's text.
    static QString UnitOf(WindowFixture& f, const char* field) {
        return f.window->findChild<QLabel*>(QStringLiteral("lblUnit_") + QLatin1String(field))
            ->text();
    }
    // Copies a preset from the shipped presets folder, whose path the build gives as
    // TRACELYNE_PRESETS, into the fixture's presets folder; the tests then trigger it as
    // mnuPreset_ followed by the stem.
    static void CopyShippedPreset(WindowFixture& f, const QString& stem) {
        const QString name = stem + QStringLiteral(".preset");
        Write(f.folder.filePath(QStringLiteral("presets/") + name),
              ReadAll(QStringLiteral(TRACELYNE_PRESETS "/") + name));
    }
    // A key code and, when given, its text; Escape is sent with the code alone.
    static void Key(QWidget* target, int key, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }

  private slots:
    // Every length field, the rates and the size label show the unit the
    // shipped preset's header sets.
    void unitsOnTheLabelsAfterEachPreset_data() {
        // Three shipped presets in two units, so each unit is reached from the other at least
        // once.
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("unit");
        QTest::newRow("GRBL, millimetres") << "grbl-mm"
                                           << "mm";
        QTest::newRow("LinuxCNC, inches") << "linuxcnc-in"
                                          << "in";
        QTest::newRow("LinuxCNC, millimetres") << "linuxcnc-mm"
                                               << "mm";
    }
    void unitsOnTheLabelsAfterEachPreset() {
        QFETCH(QString, stem);
        QFETCH(QString, unit);
        WindowFixture f;
        // The preset has to be in place before the window opens.
        CopyShippedPreset(f, stem);
        // The window was left in the other unit, so each preset changes it.
        f.Store(QStringLiteral("Units"), unit == QLatin1String("mm") ? "in" : "mm");
        f.Store(QStringLiteral("txtString"), QStringLiteral("TLT"));
        CFont& w = f.Open();
        // Before the preset the labels still show the stored, other unit.
        QCOMPARE(UnitOf(f, "txtHeight"), unit == QLatin1String("mm") ? "in" : "mm");
        // Triggering the preset's menu entry applies it, header included.
        Action(f, QStringLiteral("mnuPreset_") + stem)->trigger();
        for (const char* field :
             {"txtHeight", "txtXLoc", "txtYLoc", "txtZRetract", "txtZApproach", "txtZDepth"})
            QCOMPARE(UnitOf(f, field), unit);
        for (const char* field : {"txtPlungeRate", "txtFeedrate"})
            QCOMPARE(UnitOf(f, field), unit + QStringLiteral("/min"));
        // The angle's label shows a degree sign whatever the unit.
        QCOMPARE(UnitOf(f, "txtAngle"), QStringLiteral("\u00B0"));
        QCOMPARE(w.View().UnitText, unit);
        // The header decides: View > Units shows its unit and cannot change it.
        QVERIFY(Action(f, QStringLiteral("mnuUnitsByHeader"))->isVisible());
        // Under a header that names a unit, the inches choice is greyed, and checked only when
        // that unit is inches.
        QAction* inches = Action(f, QStringLiteral("mnuUnitsInches"));
        QVERIFY(!inches->isEnabled());
        QCOMPARE(inches->isChecked(), unit == QLatin1String("in"));
        // Cleared so the statistics message is the only one left to check.
        f.messages.clear();
        Action(f, QStringLiteral("mnuStatistics"))->trigger();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.messages.size(), 1);
        // The statistics name the unit after the cutting length and before the rapid line, and the
        // rate unit before "(G-Code".
        QVERIFY2(f.messages[0].contains(QStringLiteral("cutting ")) &&
                     f.messages[0].contains(QLatin1Char(' ') + unit + QStringLiteral("\nrapid ")) &&
                     f.messages[0].contains(unit + QStringLiteral("/min (G-Code")),
                 qPrintable(f.messages[0]));
    }

    // Without a unit in the header, View > Units says which one is meant,
    // and the choice is kept for the next start.
    void unitsMenuWhenTheHeaderNamesNone() {
        WindowFixture f;
        f.Open();
        // With no preset the window starts in millimetres, and there is no header unit to show.
        QCOMPARE(UnitOf(f, "txtZDepth"), QStringLiteral("mm"));
        QVERIFY(!Action(f, QStringLiteral("mnuUnitsByHeader"))->isVisible());
        Action(f, QStringLiteral("mnuUnitsInches"))->trigger();
        QCOMPARE(UnitOf(f, "txtZDepth"), QStringLiteral("in"));
        QCOMPARE(UnitOf(f, "txtFeedrate"), QStringLiteral("in/min"));
        // A G21 typed into the header overrules the choice while it stands.
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(QStringLiteral("G90 (not G20) G21\n"));
        // The G20 inside parentheses is a G-code comment, so only G21 counts and the labels go to
        // millimetres.
        QCOMPARE(UnitOf(f, "txtZDepth"), QStringLiteral("mm"));
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(QString());
        // An empty header leaves the choice of inches in force again.
        QCOMPARE(UnitOf(f, "txtZDepth"), QStringLiteral("in"));
        QVERIFY(f.window->close());
        // The choice is written to the settings on close and read back at the next Open.
        QCOMPARE(f.Stored(QStringLiteral("Units")), QStringLiteral("in"));
        f.Open();
        QCOMPARE(UnitOf(f, "txtHeight"), QStringLiteral("in"));
    }

    // A preset that changes the unit offers to convert the lengths it does
    // not set; No leaves them as they were.
    void presetOffersToConvertTheLengths_data() {
        QTest::addColumn<bool>("convert");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void presetOffersToConvertTheLengths() {
        QFETCH(bool, convert);
        WindowFixture f;
        CopyShippedPreset(f, QStringLiteral("linuxcnc-in"));
        // Lengths stored in millimetres before the inch preset; 25.4 and -50.8 are exactly 1 and
        // -2 inches.
        f.Store(QStringLiteral("txtHeight"), QStringLiteral("10"));
        f.Store(QStringLiteral("txtXLoc"), QStringLiteral("25.4"));
        f.Store(QStringLiteral("txtYLoc"), QStringLiteral("-50.8"));
        // A depth per pass of 0.5 mm, a length the preset does not set.
        f.Store(QStringLiteral("PassDepth"), QStringLiteral("0.5"));
        f.Store(QStringLiteral("SeriesPitchChosen"), QStringLiteral("1"));
        // The pitch is marked as chosen, so it is kept and converted: 127 mm is 5 in, 12.7 mm is
        // 0.5 in.
        f.Store(QStringLiteral("SeriesPitchX"), QStringLiteral("127"));
        f.Store(QStringLiteral("SeriesPitchY"), QStringLiteral("12.7"));
        // The tolerance carries its own unit in the stored text.
        f.Store(QStringLiteral("CurveTolerance"), QStringLiteral("0.02 mm"));
        CFont& w = f.Open();
        // The one yes-or-no answer the preset's question will take.
        f.yesNoAnswers = {convert};
        Action(f, QStringLiteral("mnuPreset_linuxcnc-in"))->trigger();
        QCOMPARE(f.questions.size(), 1);  // the fields were first-run zeros: no replace question
        // The question names the new unit and the old.
        QVERIFY2(f.questions[0].contains(QStringLiteral("works in inches, the window was in "
                                                        "millimetres")),
                 qPrintable(f.questions[0]));
        QCOMPARE(f.titles.last(), QStringLiteral("Machine Preset"));
        // Yes is the default: keeping the numbers is the mistake.
        QCOMPARE(f.yesDefaultQuestions, f.questions);
        // Converted at four decimals: 10 / 25.4 is 0.3937, 25.4 gives 1.0, -50.8 gives -2.0; No
        // keeps the numbers, shown with one decimal.
        const QStringList expected =
            convert ? QStringList{"0.3937", "1.0", "-2.0"} : QStringList{"10.0", "25.4", "-50.8"};
        QCOMPARE((QStringList{f.Field("txtHeight")->text(), f.Field("txtXLoc")->text(),
                              f.Field("txtYLoc")->text()}),
                 expected);
        // 0.5 / 25.4 is 0.019685..., kept at four decimals as 0.0197.
        QCOMPARE(w.Options().PassDepth, convert ? 0.0197 : 0.5);
        // The tolerance is named and converted exactly, not to the fields'
        // four decimals; No keeps its number.
        QVERIFY2(f.questions[0].contains(QStringLiteral("the curve tolerance")),
                 qPrintable(f.questions[0]));
        // Compared exactly with 0.02 / 25.4, so no rounding may come between.
        QVERIFY(w.Layout().ChordTolerance == (convert ? 0.02 / 25.4 : 0.02));
        QVERIFY(w.close());
        QCOMPARE(f.Stored(QStringLiteral("SeriesPitchX")), convert ? "5" : "127");
        QCOMPARE(f.Stored(QStringLiteral("SeriesPitchY")), convert ? "0.5" : "12.7");
        // Converted, the stored tolerance still reads 0.02 mm, its length kept; not converted, the
        // same number now counts in inches.
        QCOMPARE(f.Stored(QStringLiteral("CurveTolerance")), convert ? "0.02 mm" : "0.02 in");
    }

    // The depth per pass converted with the lengths orders the travel moves
    // at once, and the G-Code menu names it: nothing drawn before the change
    // stays on show.
    void convertedLengthsRedrawTheTravelMoves() {
        WindowFixture f;
        CopyShippedPreset(f, QStringLiteral("linuxcnc-in"));
        f.Store(QStringLiteral("txtHeight"), QStringLiteral("10"));
        f.Store(QStringLiteral("PassDepth"), QStringLiteral("0.1"));  // 0.0039 in: two passes
        // Travel moves shown and ordered for shortest travel, so there are moves to compare.
        f.Store(QStringLiteral("ShortestTravel"), QStringLiteral("1"));
        f.Store(QStringLiteral("ShowTravelMoves"), QStringLiteral("1"));
        CFont& w = f.Open();
        // A drawing is made and settled in millimetres first, so there is an old picture the
        // change must replace.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("TL"));
        QVERIFY(f.Settle());
        f.yesNoAnswers = {true};
        Action(f, QStringLiteral("mnuPreset_linuxcnc-in"))->trigger();
        QVERIFY(f.Settle());
        // 0.1 / 25.4 is 0.003937..., kept as 0.0039.
        QCOMPARE(w.Options().PassDepth, 0.0039);
        QCOMPARE(Action(f, QStringLiteral("mnuPassDepth"))->text(),
                 QStringLiteral("Depth per Pass (0.0039)..."));
        // Copied before Regenerate, which must give the same moves: what is shown already follows
        // the new depth.
        const std::vector<Segment> shown = w.View().TravelMoves;
        QVERIFY(!shown.empty());
        QVERIFY(w.Regenerate());
        QVERIFY(shown == w.View().TravelMoves);
    }

    // After each command that writes, the status bar says what was written.
    void statusLineAfterWriting() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        const QString program = f.folder.filePath(QStringLiteral("job.nc"));
        // The save dialog's answer, the path the program is written to.
        f.answers = {program};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
        // The lines are counted in the written file, so the status line must give the real count.
        const long long lines = LineCount(ReadAll(program).toStdString());
        QVERIFY(lines > 5);
        // The time estimate for the worked example is ten seconds.
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Wrote job.nc: %1 lines, about 0:00:10").arg(lines));

        // The next answer names the drawing's export file.
        f.answers = {f.folder.filePath(QStringLiteral("drawing.svg"))};
        w.ExportDrawing();
        QVERIFY(JobsDone(w));
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Wrote drawing.svg: 2 chains of strokes"));

        // Runs the dialog without showing it: fills in the name, accepts, and returns the result.
        f.runDialog = [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtPresetName"))
                ->setText(QStringLiteral("My Mill"));
            dialog.accept();
            return dialog.result();
        };
        w.SaveMachinePreset();
        // The name My Mill becomes the file my-mill.preset under the configuration folder.
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Saved the preset \"My Mill\" as ") + f.configHome +
                     QStringLiteral("/Tracelyne/presets/my-mill.preset"));
    }

    // Convert Series says what it wrote, one program or a file per plate.
    void statusLineAfterASeries_data() {
        QTest::addColumn<bool>("files");
        QTest::addColumn<QString>("status");
        // The grid's status takes the line count filled in below; the files row names the first
        // and last file made from tag{n}.nc.
        QTest::newRow("grid") << false << "Wrote grid.nc: %1 lines, about 0:08:00, 3 plates";
        QTest::newRow("files") << true << "Wrote 3 files, tag1.nc to tag3.nc";
    }
    void statusLineAfterASeries() {
        QFETCH(bool, files);
        QFETCH(QString, status);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        // {n} in the text numbers the plates, so the series has something to vary.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T{n}"));
        const QString grid = f.folder.filePath(QStringLiteral("grid.nc"));
        f.answers = {grid};
        // Set inside the dialog, checked once ConvertSeries returns.
        bool found = false;
        f.runDialog = [&](QDialog& dialog) {
            dialog
                .findChild<QRadioButton*>(files ? QStringLiteral("optSeriesFiles")
                                                : QStringLiteral("optSeriesGrid"))
                ->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesCount"))
                ->setText(QStringLiteral("3"));
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesPattern"))
                ->setText(f.folder.filePath(QStringLiteral("tag{n}.nc")));
            // The grid's pitch as it follows the plates, found on a worker.
            found = QTest::qWaitFor([&] { return !w.SeriesPreviewBusy(); }, 30000);
            // Accepting runs the conversion with the choices made above.
            dialog.accept();
            return dialog.result();
        };
        w.ConvertSeries();
        QVERIFY(JobsDone(w));
        QVERIFY(found);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
        // Only the grid's status has a %1 to fill.
        if (!files)
            status = status.arg(LineCount(ReadAll(grid).toStdString()));
        QCOMPARE(w.statusBar()->currentMessage(), status);
    }

    void statusTextsGroupAndCount() {
        // An empty text has no lines, and a final line break adds none.
        QCOMPARE(LineCount(""), 0);
        QCOMPARE(LineCount("G0\r\nG1"), 2);
        QCOMPARE(LineCount("G0\r\nG1\r\n"), 2);
        // 575.4 seconds shows as 9 minutes 35, and the count is grouped by thousands.
        QCOMPARE(WroteProgramText(QStringLiteral("job.nc"), 1234, 575.4),
                 QStringLiteral("Wrote job.nc: 1,234 lines, about 0:09:35"));
        // One line is singular, and with no time known the estimate is left out.
        QCOMPARE(WroteProgramText(QStringLiteral("a.nc"), 1, std::nullopt),
                 QStringLiteral("Wrote a.nc: 1 line"));
    }

    // A message is titled by what it is about, its text as before.
    void messagesAreTitledByTheirSubject() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        // Cleared so only this test's messages are compared.
        f.warnings.clear();
        f.titles.clear();
        // 1e999 is beyond a double's range, so the preview reports a problem, titled Preview.
        f.Field("txtHeight")->setText(QStringLiteral("1e999"));
        QVERIFY(f.Settle());
        QCOMPARE(f.titles, (QStringList{"Preview"}));
        f.answers = {f.folder.filePath(QStringLiteral("job.nc"))};
        // Converting with the same height fails too, under the command's own title.
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.titles, (QStringList{"Preview", "Convert To G-Code"}));
        // The warning text begins as before: a sentence, then a blank line, with CRLF breaks.
        QVERIFY2(f.warnings.last().startsWith(
                     QStringLiteral("The G-code program was not written.\r\n\r\n")),
                 qPrintable(f.warnings.last()));
        QCOMPARE(w.Subject(), QStringLiteral("Tracelyne"));  // outside a command
    }

    // The preview's tooltip fits within the window.
    void previewTooltipIsWrappedToTheWindow() {
        WindowFixture f;
        CFont& w = f.Open();
        // The tooltip has several lines, each checked against the window's width in the tooltip's
        // own font.
        const QStringList lines = f.Pic1().toolTip().split(QLatin1Char('\n'));
        QVERIFY(lines.size() > 1);
        const QFontMetrics metrics(QToolTip::font());
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= w.width(), qPrintable(line));
        // The tooltip mentions Esc, the key that gives the zoom window up.
        QVERIFY(f.Pic1().toolTip().contains(QStringLiteral("Esc")));
    }

    void wrappingKeepsWordsAndBreaks() {
        const QFontMetrics metrics(QApplication::font());
        // Widths are counted in words of abc, so the rows hold whatever the font.
        const int word = metrics.horizontalAdvance(QStringLiteral("abc"));
        // Room for two words but not for the space between them: each word alone, the given break
        // kept.
        QCOMPARE(WrappedToWidth(QStringLiteral("abc abc abc\nabc"), metrics, 2 * word),
                 QStringLiteral("abc\nabc\nabc\nabc"));
        // Plenty of room: the text is left as it is.
        QCOMPARE(WrappedToWidth(QStringLiteral("abc abc"), metrics, 100 * word),
                 QStringLiteral("abc abc"));
        // A word wider than the line stays whole on a line of its own, not split.
        QCOMPARE(WrappedToWidth(QStringLiteral("abcabcabc x"), metrics, word),
                 QStringLiteral("abcabcabc\nx"));
    }

    // Esc gives an armed zoom window up, its rubber band with it.
    void escapeDisarmsTheZoomWindow() {
        WindowFixture f;
        f.Store(QStringLiteral("txtString"), QStringLiteral("TLT"));
        CFont& w = f.Open();
        PreviewBox* pic = &f.Pic1();
        const ViewWindow view = pic->View();
        // Z, as code and text, arms the zoom window and gives a cross cursor.
        Key(pic, Qt::Key_Z, QStringLiteral("z"));
        QVERIFY(w.Navigation().ZoomWindowArmed);
        QCOMPARE(pic->cursor().shape(), Qt::CrossCursor);
        // The press alone, with no move, starts the rubber band.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 50), QPointF(60, 50),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pic, &press);
        QVERIFY(w.Navigation().RubberBandActive);
        // Escape, code alone, ends both the arming and the band.
        Key(pic, Qt::Key_Escape);
        QVERIFY(!w.Navigation().ZoomWindowArmed);
        QVERIFY(!w.Navigation().RubberBandActive);
        QCOMPARE(pic->cursor().shape(), Qt::ArrowCursor);
        // A release far from the press would have zoomed, had the band still been active.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 180), QPointF(300, 180),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pic, &release);
        QCOMPARE(pic->View().Left, view.Left);  // the drag zoomed nothing
        QCOMPARE(pic->View().Width, view.Width);
    }

    // With the focus, a frame inside the border shows where the keys go.
    void previewShowsAFocusFrame() {
        WindowFixture f;
        CFont& w = f.Open();
        // Shown and active, since a widget has the focus only in the active window.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The focus is moved away first, for a picture without the frame.
        f.Field("txtHeight")->setFocus();
        const QImage without = f.Pic1().grab().toImage();
        f.Pic1().setFocus();
        QVERIFY(f.Pic1().hasFocus());
        const QImage with = f.Pic1().grab().toImage();
        // The row just inside the border is where the frame is looked for.
        const int inside = PreviewBox::kBorder;
        int framed = 0;
        // Counts the pixels along that row that differ between the two grabs.
        for (int x = inside; x < with.width() - inside; ++x)
            framed += with.pixelColor(x, inside) != without.pixelColor(x, inside);
        QVERIFY(framed > with.width() / 5);  // a dotted line along the top
        // Well inside the box the grabs match, so the frame changes only the edge.
        QCOMPARE(with.copy(10, 10, 100, 100), without.copy(10, 10, 100, 100));
    }

    // The size label takes the first blank corner, bottom left first.
    void sizeLabelTakesABlankCorner_data() {
        QTest::addColumn<QRect>("drawnIn");
        QTest::addColumn<QPoint>("corner");
        // A blank 200 x 100 picture, a 60 x 16 label and a 3 pixel margin: bottom left is (3, 100
        // - 16 - 3) = (3, 81).
        QTest::newRow("blank") << QRect() << QPoint(3, 81);
        // A small blue square at bottom left sends the label to bottom right, x 200 - 60 - 3 =
        // 137.
        QTest::newRow("bottom left taken") << QRect(0, 90, 10, 10) << QPoint(137, 81);
        // With both bottom corners taken it goes to top left, (3, 3).
        QTest::newRow("bottom taken") << QRect(0, 90, 200, 10) << QPoint(3, 3);
        // Blue down to row 95 covers 15 of a bottom corner's 16 rows and all 16 of a top corner's,
        // so the bottom corners are least covered and bottom left wins.
        QTest::newRow("all taken, least") << QRect(0, 0, 200, 96) << QPoint(3, 81);
    }
    void sizeLabelTakesABlankCorner() {
        QFETCH(QRect, drawnIn);
        QFETCH(QPoint, corner);
        // RGB32 filled white, so any blue pixel counts as drawn.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // A null rectangle stands for a blank picture.
        if (!drawnIn.isNull())
            QPainter(&picture).fillRect(drawnIn, Qt::blue);
        QCOMPARE(BlankestCorner(picture, QSize(60, 16)), QRect(corner, QSize(60, 16)));
    }

    // In the window: the label names the unit and leaves the strokes alone,
    // and the anchor's circle lies whole within the picture.
    void sizeLabelAndAnchorCircleInTheWindow() {
        WindowFixture f;
        f.Store(QStringLiteral("txtString"), QStringLiteral("TLT\nLTL"));
        CFont& w = f.Open();
        // Blue counted before the marks go off, to check they go without taking any strokes.
        const int blueWith = f.BluePixels();
        QVERIFY(blueWith > 0);
        // The grey the marks are drawn in.
        const QColor grey(160, 160, 160);
        // The circle's grey is whole: its leftmost pixel is inside the picture.
        const QImage& picture = f.Pic1().RetainedPicture();
        // Neither the first nor the last column holds the grey, so the circle is not cut off at
        // either side.
        for (int y = 0; y < picture.height(); ++y) {
            QVERIFY(picture.pixelColor(0, y) != grey);
            QVERIFY(picture.pixelColor(picture.width() - 1, y) != grey);
        }
        // Turns the origin and size marks off, as they start on.
        Action(f, QStringLiteral("mnuShowOriginAndSize"))->trigger();
        QVERIFY(f.Settle());
        // With them off no grey is left, and the strokes' blue is unchanged.
        QCOMPARE(f.Pixels(grey), 0);
        QCOMPARE(f.BluePixels(), blueWith);
        // The unit text stays millimetres with no preset or choice made.
        QCOMPARE(w.View().UnitText, QStringLiteral("mm"));
    }

    // The window at (100, 100) 600 x 400, its preview at (320, 180) 380 x 230,
    // a dialog of 400 x 400.
    void dialogGoesBesideTheWindow_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("at");
        // The window's right edge is at 700; with an 8 pixel gap the dialog goes to 708.
        QTest::newRow("room on the right") << QRect(0, 0, 1400, 900) << QPoint(708, 100);
        // Left of the window: 100 - 8 - 400 = -308.
        QTest::newRow("room on the left only") << QRect(-400, 0, 1100, 900) << QPoint(-308, 100);
        // Below it: 100 + 400 + 8 = 508, level with the window's left edge.
        QTest::newRow("room below only") << QRect(0, 0, 700, 1000) << QPoint(100, 508);
        // An 800 x 600 screen leaves no room beside or below, so the dialog sits at the screen's
        // left edge, over the fields.
        QTest::newRow("no room: over the fields") << QRect(0, 0, 800, 600) << QPoint(0, 100);
    }
    void dialogGoesBesideTheWindow() {
        QFETCH(QRect, screen);
        QFETCH(QPoint, at);
        const QSize dialog(400, 400);
        const QPoint placed =
            PlaceBeside(QRect(100, 100, 600, 400), QRect(320, 180, 380, 230), dialog, screen);
        QCOMPARE(placed, at);
        // Whichever the row, the dialog lies wholly on the screen.
        QVERIFY(screen.contains(QRect(placed, dialog)));
    }

    // A window of 640 x 520 wanted, centred on (500, 400).
    void helpViewerFitsTheScreen_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        // Centred on (500, 400): 500 - 320 = 180 and 400 - 260 = 140.
        QTest::newRow("room enough") << QRect(0, 0, 1400, 900) << QRect(180, 140, 640, 520);
        // Each side is cut to 90 % of the screen's, 540 x 360; centred it would reach past the
        // screen, so it moves to the right and bottom edges: 600 - 540 = 60, 400 - 360 = 40.
        QTest::newRow("small: 90 % of it") << QRect(0, 0, 600, 400) << QRect(60, 40, 540, 360);
        // Only the height is cut, to 450; centred it would end at 820 and 625, so it is moved back
        // to 160 and 50.
        QTest::newRow("centre near the edge: moved on")
            << QRect(0, 0, 800, 500) << QRect(160, 50, 640, 450);
        // Both sides are cut, to 630 x 450, and the box ends at the screen's right edge, -300, and
        // bottom, 600, giving -930 and 150.
        QTest::newRow("a second screen to the left")
            << QRect(-1000, 100, 700, 500) << QRect(-930, 150, 630, 450);
    }
    void helpViewerFitsTheScreen() {
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        const QRect fitted = FitOnScreen(QSize(640, 520), QPoint(500, 400), screen);
        QCOMPARE(fitted, placed);
        QVERIFY(screen.contains(fitted));
    }

    // The lengths of Spacing and Arc and of Depth per Pass show the
    // window's unit beside them; the spacings, fractions of the height,
    // show none.
    void dialogsNameTheirUnits_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("inchesChosen");
        QTest::addColumn<QString>("unit");
        QTest::newRow("millimetres, as at first") << "" << false << "mm";
        QTest::newRow("inches chosen in View > Units") << "" << true << "in";
        QTest::newRow("the header's G20 over a choice of mm") << "G20" << false << "in";
        // The header's unit overrules the choice in both directions.
        QTest::newRow("the header's G21 over a choice of inches") << "G21" << true << "mm";
    }
    void dialogsNameTheirUnits() {
        QFETCH(QString, header);
        QFETCH(bool, inchesChosen);
        QFETCH(QString, unit);
        WindowFixture f;
        f.Open();
        if (inchesChosen)
            Action(f, QStringLiteral("mnuUnitsInches"))->trigger();
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(header);
        QMap<QString, QString> shown;  // field: the unit beside it, "-" for none
        // Collects every line edit of each dialog that opens, with the unit label beside it, then
        // rejects the dialog so nothing changes.
        f.runDialog = [&](QDialog& dialog) {
            for (const QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
                const auto* label =
                    dialog.findChild<QLabel*>(QStringLiteral("lblUnit_") + field->objectName());
                shown[field->objectName()] = label ? label->text() : QStringLiteral("-");
            }
            return static_cast<int>(QDialog::Rejected);
        };
        // Both dialogs open in turn and fill the one map.
        Action(f, QStringLiteral("mnuSpacingAndArc"))->trigger();
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        // The spacings show no unit, and the rapid rate shows a unit per minute.
        const QMap<QString, QString> expected{
            {"txtLineSpacing", "-"}, {"txtLetterSpacing", "-"},
            {"txtArcRadius", unit},  {"txtCurveTolerance", unit},
            {"txtPassDepth", unit},  {"txtRapidRate", unit + QStringLiteral("/min")}};
        QCOMPARE(shown, expected);
    }

    // A minus zero kept in the settings is shown as 0 in the dialogs.
    void dialogsNeverShowMinusZero() {
        WindowFixture f;
        // A stored "-0" for each of the three values.
        for (const char* key : {"PassDepth", "LetterSpacing", "ArcRadius"})
            f.Store(QLatin1String(key), QStringLiteral("-0"));
        f.Open();
        QStringList texts;
        // Reads the fields that are present; each dialog holds some of them, so the list fills
        // across both.
        f.runDialog = [&](QDialog& dialog) {
            for (const char* name : {"txtPassDepth", "txtLetterSpacing", "txtArcRadius"}) {
                if (const auto* field = dialog.findChild<QLineEdit*>(QLatin1String(name)))
                    texts << field->text();
            }
            return static_cast<int>(QDialog::Rejected);
        };
        Action(f, QStringLiteral("mnuSpacingAndArc"))->trigger();
        Action(f, QStringLiteral("mnuPassDepth"))->trigger();
        // Three zeros without a minus sign, and no warnings about the stored text.
        QCOMPARE(texts, (QStringList{"0", "0", "0"}));
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
    }

    void browsedNameKeepsTheNumber_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        // A chosen name that already holds {n:04} is kept as it is.
        QTest::newRow("kept") << "/w/tag{n:04}.nc"
                              << "tag{n}.nc"
                              << "/w/tag{n:04}.nc";
        // The chosen name has lost the number: the typed {n:04} goes back in before the extension.
        QTest::newRow("lost, padded") << "/w/plate.nc"
                                      << "/old/tag{n:04}.nc"
                                      << "/w/plate{n:04}.nc";
        // Nothing typed: a plain {n} before the extension.
        QTest::newRow("none typed") << "/w/plate.nc"
                                    << ""
                                    << "/w/plate{n}.nc";
        // The dot in the folder's name is no extension, so the field goes at the end.
        QTest::newRow("no extension") << "/w.d/plate"
                                      << "{n:3}"
                                      << "/w.d/plate{n:3}";
        // A name that is only a dot and an extension counts as having none; the field goes at the
        // end.
        QTest::newRow("dot file") << "/w/.nc"
                                  << "x{n}"
                                  << "/w/.nc{n}";
    }
    void browsedNameKeepsTheNumber() {
        QFETCH(QString, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(WithNumberField(chosen, typed), pattern);
    }

    // Browse... in the dialog itself: a name picked without {n} gets it back.
    void browseInTheSeriesDialogKeepsTheNumber() {
        WindowFixture f;
        CFont& w = f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T{n}"));
        // The file dialog's answer, which the Browse button takes.
        f.answers = {f.folder.filePath(QStringLiteral("plate.nc"))};
        QString pattern;
        f.runDialog = [&](QDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("optSeriesFiles"))->setChecked(true);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesPattern"))
                ->setText(QStringLiteral("tag{n:04}.nc"));
            // Browse takes the answer plate.nc, a name with no number field.
            dialog.findChild<QPushButton*>(QStringLiteral("cmdSeriesBrowse"))->click();
            // Read while the dialog is still open, before it is rejected.
            pattern = dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesPattern"))->text();
            return static_cast<int>(QDialog::Rejected);
        };
        w.ConvertSeries();
        QVERIFY(JobsDone(w));
        // The {n:04} typed before is put back into the browsed name.
        QCOMPARE(pattern, f.folder.filePath(QStringLiteral("plate{n:04}.nc")));
    }

    // The grid's pitch follows the plates until the user types one: DX the
    // widest plate plus one Text Height, DY 1.6 Text Heights per line.
    void defaultPitchFollowsThePlates() {
        WindowFixture f;
        CFont& w = f.Open();
        // Height 21 and angle 0, so the pitch is easy to work out.
        f.Field("txtHeight")->setText(QStringLiteral("21"));
        f.Field("txtAngle")->setText(QStringLiteral("0"));
        // "T" is 12 wide at height 21; the test font draws no digits.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T{n}\nL"));
        // The pitches read at three moments, in order.
        QStringList pitches;
        QString problem;
        // The pitch is found on a worker: shown once it is known.
        auto found = [&] { return QTest::qWaitFor([&] { return !w.SeriesPreviewBusy(); }, 30000); };
        // Each wait's result is kept, so a single timeout fails the test.
        bool allFound = true;
        f.runDialog = [&](QDialog& dialog) {
            allFound = found() && allFound;
            // First the defaults: DX 12 + 21 = 33, DY 1.6 x 21 x 2 lines = 67.2.
            auto* x = dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesPitchX"));
            auto* y = dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesPitchY"));
            pitches << x->text() << y->text();
            // Three plates: the digits draw nothing, so DX stays 33.
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesCount"))
                ->setText(QStringLiteral("3"));
            allFound = found() && allFound;
            pitches << x->text();
            // Typed, the pitch stays 50 when the count goes to 4, while DY still follows the
            // plates.
            x->setText(QStringLiteral("50"));
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesCount"))
                ->setText(QStringLiteral("4"));
            allFound = found() && allFound;
            pitches << x->text() << y->text();
            // A step too large for a whole number, to bring up the problem label.
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSeriesStep"))
                ->setText(QStringLiteral("99999999999999999999 is not a whole number"));
            auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblSeriesProblem"));
            // The problem text is taken only when the label wraps and is shown.
            problem = label->wordWrap() && !label->isHidden() ? label->text() : QString();
            return static_cast<int>(QDialog::Rejected);
        };
        w.ConvertSeries();
        QVERIFY(JobsDone(w));
        QVERIFY(allFound);
        QCOMPARE(pitches, (QStringList{"33", "67.2", "33", "50", "67.2"}));
        QVERIFY2(problem.startsWith(QStringLiteral("The step: ")) && problem.endsWith('.'),
                 qPrintable(problem));
    }
};

// QTEST_MAIN builds the QApplication and runs the private slots with their data rows.
QTEST_MAIN(ReadableWindowTest)
#include "ReadableWindowTest.moc"
