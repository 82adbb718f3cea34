/*
 * Drives the tool's main window end to end through WindowFixture, which opens the window against
 * its own settings file and tool folder, stores and reads raw settings, writes character files,
 * answers file prompts and runs dialogs through a callback. Each slot builds its own fixture, so
 * settings one test writes never reach another; a second Open on the same fixture is how a test
 * checks what a restart reads back. Edits that cause a redraw are followed by a checked Settle
 * before the drawing, the view or preview pixels are read. Data-driven slots pair a _data function
 * of named rows with a body that fetches those columns.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QtTest>

#include "WindowFixture.h"
#include "app/LayoutSettings.h"
#include "geometry/Geometry.h"

// The main window against a settings file and a tool folder of its own;
// warnings are recorded instead of shown.
class CFontTest : public QObject {
    Q_OBJECT

    static const inline char* kNumericFields[] = {"txtHeight", "txtXLoc",       "txtYLoc",
                                                  "txtAngle",  "txtZRetract",   "txtZApproach",
                                                  "txtZDepth", "txtPlungeRate", "txtFeedrate"};

  private slots:
    // A fresh fixture stores nothing, so this pins the defaults: height 1.0, every other numeric
    // field 0.0, empty text, header and footer, the default character file loaded and nothing
    // drawn in blue.
    void firstRunState() {
        WindowFixture f;
        CFont& w = f.Open();
        QCOMPARE(f.Field<QPlainTextEdit>("txtString")->toPlainText(), QString());
        QCOMPARE(f.Field("txtHeight")->text(), QStringLiteral("1.0"));
        // Height is skipped here because its default, 1.0, was checked just above.
        for (const char* name : kNumericFields) {
            if (QLatin1String(name) != QLatin1String("txtHeight")) {
                QCOMPARE(f.Field(name)->text(), QStringLiteral("0.0"));
            }
        }
        QCOMPARE(f.Field<QPlainTextEdit>("rtHeader")->toPlainText(), QString());
        QCOMPARE(f.Field<QPlainTextEdit>("rtFooter")->toPlainText(), QString());
        // The title ends in the character file's name; compare emptyCharacterFileSetting for the
        // title when there is none.
        QCOMPARE(w.windowTitle(), QStringLiteral("Tracelyne to G-Code - default.chr"));
        QCOMPARE(w.CharacterFileName(), QStringLiteral("default.chr"));
        QCOMPARE(f.Tabs().currentIndex(), 0);
        QCOMPARE(f.Tabs().tabText(0), QStringLiteral("Font Preview"));
        QCOMPARE(f.Tabs().tabText(1), QStringLiteral("GCode Header"));
        QCOMPARE(f.Tabs().tabText(2), QStringLiteral("GCode Footer"));
        QVERIFY(w.Loaded());
        // Index 32 of the loaded glyph table must hold this exact string, which shows default.chr
        // was read; emptyCharacterFileSetting expects an empty string at the same index.
        QCOMPARE(f.drawing.Glyphs.Glyphs[32], std::string("13"));
        QCOMPARE(f.BluePixels(), 0);
        QVERIFY(f.warnings.isEmpty());
        // Pixel sizes and rectangles are fixed by the form's layout, so moving or resizing any
        // widget breaks these checks.
        QCOMPARE(w.centralWidget()->size(), QSize(617, 329));
        // A fixed window: no resizing, no maximise button.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(f.Pic1().geometry(), QRect(8, 84, 385, 229));
        // The unit of each field stands beside it.
        QCOMPARE(f.Field("txtZApproach")->geometry(), QRect(100, 56, 58, 19));
        // The label is found by the object name built from its field's name, so renaming a field
        // also renames its unit label.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblUnit_txtZApproach"))->text(),
                 QStringLiteral("mm"));

        // Focus is only given to a shown, active window, so the focus checks must wait for
        // activation.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Height takes the first focus and its whole text is selected, so typing replaces it.
        QCOMPARE(QApplication::focusWidget(), f.Field("txtHeight"));
        QCOMPARE(f.Field("txtHeight")->selectedText(), QStringLiteral("1.0"));
    }

    // Each row names a field, the raw text stored for it and the text the field shows after
    // loading. Cases: letters, empty text and a comma decimal fall back to a leading number or 0.0
    // ("3,5" shows 3.0); whole numbers gain one decimal ("12" to "12.0"); decimals round to four
    // ("0.123456" to "0.1235"); exponents expand ("1e3" to "1000.0"); text past a double's range
    // shows 0.0.
    void restoreFormatsNumbers_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "txtXLoc"
                                 << "abc"
                                 << "0.0";
        QTest::newRow("empty") << "txtXLoc"
                               << ""
                               << "0.0";
        QTest::newRow("whole") << "txtYLoc"
                               << "12"
                               << "12.0";
        QTest::newRow("trailing zero") << "txtAngle"
                                       << "2.50"
                                       << "2.5";
        QTest::newRow("four decimals") << "txtZDepth"
                                       << "0.123456"
                                       << "0.1235";
        QTest::newRow("comma") << "txtFeedrate"
                               << "3,5"
                               << "3.0";
        QTest::newRow("negative") << "txtZRetract"
                                  << "-0.75"
                                  << "-0.75";
        QTest::newRow("exponent") << "txtPlungeRate"
                                  << "1e3"
                                  << "1000.0";
        QTest::newRow("beyond a double") << "txtPlungeRate"
                                         << "1e999"
                                         << "0.0";
        // Every limited field keeps at most nine characters, so "123456789.5" loses ".5"; the
        // approach field has no such limit.
        QTest::newRow("cut to nine") << "txtYLoc"
                                     << "123456789.5"
                                     << "123456789";
        QTest::newRow("approach has no limit") << "txtZApproach"
                                               << "123456789.5"
                                               << "123456789.5";
        // A height of zero, or one that rounds to zero at four decimals like 0.00001, loads as the
        // default 1.0; a negative height is kept.
        QTest::newRow("height zero") << "txtHeight"
                                     << "0"
                                     << "1.0";
        QTest::newRow("height rounds to zero") << "txtHeight"
                                               << "0.00001"
                                               << "1.0";
        QTest::newRow("negative height stays") << "txtHeight"
                                               << "-2"
                                               << "-2.0";
    }

    // Store runs before Open so the value is read at start; Field takes a C string, hence the
    // Latin-1 conversion.
    void restoreFormatsNumbers() {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        WindowFixture f;
        f.Store(field, stored);
        f.Open();
        QCOMPARE(f.Field(field.toLatin1().constData())->text(), shown);
    }

    // What the user typed is stored verbatim on close, without normalising: "2.50" stays "2.50"
    // and "abc" stays "abc".
    void settingsRoundTrip() {
        WindowFixture f;
        CFont& w = f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T\nL"));
        f.Field("txtHeight")->setText(QStringLiteral("2.50"));
        f.Field("txtXLoc")->setText(QStringLiteral("abc"));
        f.Field<QPlainTextEdit>("rtHeader")->setPlainText(QStringLiteral("%\nO1000\n\nG90"));
        f.Field<QPlainTextEdit>("rtFooter")->setPlainText(QString());
        // close must return true; the stores below are read only after the window has closed.
        QVERIFY(w.close());

        // Stored exactly as the fields showed them.
        QCOMPARE(f.Stored("txtString"), QStringLiteral("T\nL"));
        QCOMPARE(f.Stored("txtHeight"), QStringLiteral("2.50"));
        QCOMPARE(f.Stored("txtXLoc"), QStringLiteral("abc"));
        // The header and footer boxes are stored under GHeader and GFooter, not their object
        // names.
        QCOMPARE(f.Stored("GHeader"), QStringLiteral("%\nO1000\n\nG90"));
        QCOMPARE(f.Stored("GFooter"), QString());
        // A field never edited is stored in its shown form, "0.0", not as empty.
        QCOMPARE(f.Stored("txtFeedrate"), QStringLiteral("0.0"));

        // Shown normalised at the next start.
        f.Open();
        QCOMPARE(f.Field<QPlainTextEdit>("txtString")->toPlainText(), QStringLiteral("T\nL"));
        // On reopening, the verbatim "2.50" and "abc" are shown as "2.5" and "0.0", as the restore
        // rows above expect.
        QCOMPARE(f.Field("txtHeight")->text(), QStringLiteral("2.5"));
        QCOMPARE(f.Field("txtXLoc")->text(), QStringLiteral("0.0"));
        QCOMPARE(f.Field<QPlainTextEdit>("rtHeader")->toPlainText(),
                 QStringLiteral("%\nO1000\n\nG90"));
    }

    // Triggering the Exit menu action must store the fields and hide the window, just as closing
    // it does.
    void exitSavesLikeTheCloseBox() {
        WindowFixture f;
        f.Open();
        f.Field("txtZDepth")->setText(QStringLiteral("-0.3"));
        // The action is looked up by object name, so renaming it in the form breaks this test.
        QAction* exit = f.window->findChild<QAction*>(QStringLiteral("mnuExit"));
        QVERIFY(exit);
        QCOMPARE(exit->text(), QStringLiteral("E&xit"));
        exit->trigger();
        QCOMPARE(f.Stored("txtZDepth"), QStringLiteral("-0.3"));
        QVERIFY(!f.window->isVisible());
    }

    // An empty Character File setting loads no table: no file name, a not-found title and an empty
    // entry where firstRunState finds one.
    void emptyCharacterFileSetting() {
        WindowFixture f;
        f.Store(QStringLiteral("Character File"), QString());
        CFont& w = f.Open();
        QCOMPARE(w.CharacterFileName(), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tracelyne to G-Code - Character File Not Found"));
        QCOMPARE(f.drawing.Glyphs.Glyphs[32], std::string());
    }

    // Each field redraws on its own. Worked numbers: at height 42 and X 100 the L's first point is
    // at (104, 42); Y -8 moves it to (104, 34). Angle 90 turns its offset (4, 42) from the
    // position (100, -8) into (-42, 4), so X becomes 100 - 42 = 58.
    void regeneratesOnEveryField() {
        WindowFixture f;
        f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("L"));
        QVERIFY(f.Settle());
        // An L drawn at the default height 1.0 gives two real segments, the first starting at Y
        // 1.0.
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 2u);
        QCOMPARE(f.drawing.Segments.Elements[0].Start.Y, 1.0);

        // Height and position show at once, like the text and the angle.
        f.Field("txtHeight")->setText(QStringLiteral("42"));
        QVERIFY(f.Settle());
        QCOMPARE(f.drawing.Segments.Elements[0].Start.Y, 42.0);
        f.Field("txtXLoc")->setText(QStringLiteral("100"));
        QVERIFY(f.Settle());
        // Offsets through the layout are compared within a tolerance, since they need not be exact
        // in floating point.
        QVERIFY(std::fabs(f.drawing.Segments.Elements[0].Start.X - 104.0) < 1e-12);
        f.Field("txtYLoc")->setText(QStringLiteral("-8"));
        QVERIFY(f.Settle());
        QCOMPARE(f.drawing.Segments.Elements[0].Start.Y, 34.0);
        f.Field("txtAngle")->setText(QStringLiteral("90"));
        QVERIFY(f.Settle());
        QVERIFY(std::fabs(f.drawing.Segments.Elements[0].Start.X - 58.0) < 1e-9);

        // A line break starts a new line 1.6 heights below.
        f.Field("txtAngle")->setText(QStringLiteral("0"));
        QVERIFY(f.Settle());
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("L\nT"));
        QVERIFY(f.Settle());
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 4u);
        // The T of the second line starts at -8 + 42 - 1.6 * 42 = -33.2: the position, plus one
        // height, minus 1.6 heights of line spacing.
        QVERIFY(std::fabs(f.drawing.Segments.Elements[2].Start.Y - (-8 + 42 - 1.6 * 42)) < 1e-9);
        QVERIFY(f.BluePixels() > 0);

        // Emptying the text must leave no blue pixels and raise no warning.
        f.Field<QPlainTextEdit>("txtString")->clear();

        QVERIFY(f.Settle());
        QCOMPARE(f.BluePixels(), 0);
        QVERIFY(f.warnings.isEmpty());
    }

    // A burst of changes with no pause between them: once the worker has
    // caught up, the preview and the drawing are those of a fresh pass over
    // the fields and the view as they stand, never of an earlier key.
    void aBurstSettlesOnAFreshPass_data() {
        // Each row names one input that is hammered without waiting: typing in the text box,
        // typing a height, the C key on the preview, a right-button drag, or the wheel.
        QTest::addColumn<QString>("burst");
        QTest::newRow("text box") << QStringLiteral("text");
        QTest::newRow("height field") << QStringLiteral("height");
        QTest::newRow("C key") << QStringLiteral("C");
        QTest::newRow("pan") << QStringLiteral("pan");
        QTest::newRow("wheel") << QStringLiteral("wheel");
    }
    void aBurstSettlesOnAFreshPass() {
        QFETCH(QString, burst);
        WindowFixture f;
        // 6,000 characters in 100 lines.
        QString text;
        // 100 lines of 59 letters and a line break each, 6,000 characters, so each pass takes long
        // enough for later input to arrive during it.
        for (int line = 0; line < 100; ++line)
            text += QString(59, QLatin1Char(line % 2 ? 'T' : 'L')) + QLatin1Char('\n');
        f.Store(QStringLiteral("txtString"), text);
        f.Store(QStringLiteral("txtHeight"), QStringLiteral("2"));
        CFont& w = f.Open();
        w.show();
        auto* box = f.Field<QPlainTextEdit>("txtString");
        PreviewBox& pic = f.Pic1();
        if (burst == QLatin1String("text")) {
            // The cursor is moved to the end so the typed letters append rather than land at the
            // start.
            box->moveCursor(QTextCursor::End);
            QTest::keyClicks(box, QStringLiteral("TLTL"));
        } else if (burst == QLatin1String("height")) {
            // Selecting all first makes the typed "3.25" replace the stored height instead of
            // joining it.
            f.Field("txtHeight")->selectAll();
            QTest::keyClicks(f.Field("txtHeight"), QStringLiteral("3.25"));
        } else if (burst == QLatin1String("C")) {
            // The preview needs focus for the key clicks to reach it.
            pic.setFocus();
            QTest::keyClicks(&pic, QStringLiteral("CCCC"));
        } else if (burst == QLatin1String("pan")) {
            // A right-button drag from (100, 100) through x = 110 to 200 in steps of 10, with y =
            // 100 + x / 4 in integer division, ending at (200, 150).
            QTest::mousePress(&pic, Qt::RightButton, {}, QPoint(100, 100));
            for (int x = 110; x <= 200; x += 10)
                QTest::mouseMove(&pic, QPoint(x, 100 + x / 4));
            QTest::mouseRelease(&pic, Qt::RightButton, {}, QPoint(200, 150));
        } else {
            // Four wheel calls are made directly with a value of 1 << 16, 65536, each.
            for (int i = 0; i < 4; ++i)
                w.MouseWheelRolled(static_cast<std::int32_t>(1u << 16));
        }
        // The picture, drawing and view are captured only after the worker has caught up.
        QVERIFY(f.Settle());
        const QImage settled = pic.RetainedPicture();
        const std::vector<Segment> drawn = f.drawing.Segments.Elements;
        const ViewWindow view = pic.View();
        QVERIFY(f.BluePixels() > 0);

        // A fresh pass at the same view.
        QVERIFY(w.Regenerate());
        QCOMPARE(pic.View().Left, view.Left);
        QCOMPARE(pic.View().Width, view.Width);
        QVERIFY(f.drawing.Segments.Elements == drawn);
        QCOMPARE(pic.RetainedPicture(), settled);
        // The view bursts are left out here, since the pan, wheel and C key change the view rather
        // than any stored field.
        if (burst == QLatin1String("text") || burst == QLatin1String("height")) {
            // And a fresh start with the same fields stored, as far as the
            // view follows the drawing.
            w.close();
            f.Open();
            QCOMPARE(f.Pic1().RetainedPicture(), settled);
        }
        QVERIFY(f.warnings.isEmpty());
    }

    // Fonts are shared with the worker, never changed under it: a new font
    // is a new table, and the drawing follows it.
    void aNewFontReachesTheWorker() {
        // other.chr defines T as one two-point stroke; f.answers is the path the font prompt
        // returns when ChooseFont asks.
        WindowFixture f;
        f.Store(QStringLiteral("txtString"), QStringLiteral("T"));
        f.WriteFont(QStringLiteral("other.chr"), "CHR_54 10 0,0 10,21\r\n");
        f.answers = {f.folder.filePath(QStringLiteral("other.chr"))};
        CFont& w = f.Open();
        // The default font gives two real segments for T before the new font is chosen.
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 2u);
        w.ChooseFont();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("TT"));
        QVERIFY(f.Settle());
        // "TT" in other.chr still gives two, one per T, so the count shows the redraw used the
        // newly chosen table.
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 2u);
        QVERIFY(f.warnings.isEmpty());
    }

    // A long text in millimetres fits: every stroke's ends lie in the view.
    void fitShowsTheWholeDrawingHoweverLarge() {
        // 2000 letters at height 5, far wider than the preview at the default view.
        WindowFixture f;
        CFont& w = f.Open();
        f.Field("txtHeight")->setText(QStringLiteral("5"));
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QString(2000, QLatin1Char('T')));
        QVERIFY(f.Settle());
        const ViewWindow& view = f.Pic1().View();
        // The view's width must exceed 2000 * 14 * 5 / 21, about 3333.3.
        QVERIFY(view.Width > 2000 * 14 * 5 / 21.0);
        // Preview Y runs the other way: drawing Y is reflected about the view centre, so a point's
        // preview Y is 2 * ViewCentre.Y - p.Y before it is compared with Top and Height.
        const double flip = 2 * w.View().ViewCentre.Y;
        for (const Segment& s : f.drawing.Segments.Elements) {
            for (const Point3D& p : {s.Start, s.End}) {
                QVERIFY(p.X >= view.Left && p.X <= view.Left + view.Width);
                QVERIFY(flip - p.Y >= view.Top && flip - p.Y <= view.Top + view.Height);
            }
        }
        QVERIFY(f.BluePixels() > 0);
    }

    // The text box's own characters reach the layout: a non-breaking space
    // is a character of its own (dropped by a font without it), not a blank,
    // and a Latin-1 letter the font has is drawn.
    void textBoxCarriesLatinOneCharacters() {
        // The written default.chr holds T, L and Ø only, with no entry for a non-breaking space.
        WindowFixture f;
        f.WriteFont(QStringLiteral("default.chr"),
                    "CHR_54 14 1,21 13,21;7,21 7,0\r\nCHR_4C 12 2,21 2,0 10,0\r\n"
                    "CHR_D8 10 0,0 10,21\r\n");
        f.Open();
        auto* text = f.Field<QPlainTextEdit>("txtString");
        // Sets the text, waits for the drawing and returns its segments.
        auto segmentsOf = [&](const QString& typed) {
            text->setPlainText(typed);
            // QVERIFY returns from the function it is in and needs a void return type, so it is
            // wrapped in an immediately run lambda; a failure leaves only that lambda.
            [&] { QVERIFY(f.Settle()); }();
            return f.drawing.Segments.Elements;
        };
        // The non-breaking space has no glyph and is dropped, giving the same strokes as "TL".
        QCOMPARE(segmentsOf(QStringLiteral("T\u00a0L")), segmentsOf(QStringLiteral("TL")));
        // An ordinary space must change the layout, so the two characters are not treated alike.
        QVERIFY(segmentsOf(QStringLiteral("T L")) != segmentsOf(QStringLiteral("TL")));
        // Ø's single two-point stroke gives two elements.
        QCOMPARE(segmentsOf(QStringLiteral("\u00d8")).size(), 2u);
    }

    // The layout options persist under their own keys and come back with
    // the menu's checks.
    void layoutOptionsPersist() {
        // Three layout actions and the spacing dialog set options that are then checked after a
        // close and a reopen.
        WindowFixture f;
        CFont& w = f.Open();
        w.findChild<QAction*>(QStringLiteral("mnuAlignRight"))->trigger();
        w.findChild<QAction*>(QStringLiteral("mnuMiddle"))->trigger();
        w.findChild<QAction*>(QStringLiteral("mnuMirror"))->trigger();
        // runDialog takes the place of running the dialog; it fills the fields, accepts, and
        // returns the result the window would see.
        f.runDialog = [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtLineSpacing"))->setText("2.25");
            dialog.findChild<QLineEdit*>(QStringLiteral("txtLetterSpacing"))->setText("0.1");
            dialog.findChild<QLineEdit*>(QStringLiteral("txtArcRadius"))->setText("-40");
            dialog.accept();
            return dialog.result();
        };
        w.findChild<QAction*>(QStringLiteral("mnuSpacingAndArc"))->trigger();
        w.close();
        // The spacing and arc options persist under their own keys, separate from the text fields.
        QCOMPARE(f.Stored("Align"), QStringLiteral("right"));
        QCOMPARE(f.Stored("VAlign"), QStringLiteral("middle"));
        QCOMPARE(f.Stored("Mirror"), QStringLiteral("1"));
        QCOMPARE(f.Stored("LineSpacing"), QStringLiteral("2.25"));
        QCOMPARE(f.Stored("ArcRadius"), QStringLiteral("-40"));

        CFont& again = f.Open();
        QVERIFY(again.Layout().Align == HorizontalAlign::Right);
        QVERIFY(again.Layout().VAlign == VerticalAlign::Middle);
        QVERIFY(again.Layout().Mirror);
        QCOMPARE(again.Layout().LineSpacing, 2.25);
        QCOMPARE(again.Layout().LetterSpacing, 0.1);
        QCOMPARE(again.Layout().ArcRadius, -40.0);
        // The menu checks are restored from the stored options; Left being unchecked shows Right
        // replaced it.
        QVERIFY(again.findChild<QAction*>(QStringLiteral("mnuAlignRight"))->isChecked());
        QVERIFY(!again.findChild<QAction*>(QStringLiteral("mnuAlignLeft"))->isChecked());
        QVERIFY(again.findChild<QAction*>(QStringLiteral("mnuMirror"))->isChecked());
    }

    // Values only a mistake gives are refused by the dialog, saying which;
    // the limits themselves are taken. The arc radius is weighed against
    // the text height (21 here).
    void spacingDialogRefusesOutOfRange_data() {
        // An empty refusal means the typed value is accepted. Limits are inclusive: letter spacing
        // -0.5 to 10 and line spacing up to 100 are taken. The radius may reach a million heights
        // either way: at height 21, -21000000 is taken and 21000001 refused. A tolerance of 0 is
        // refused, 0.0001 taken.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("letters backwards") << "txtLetterSpacing"
                                           << "-0.51"
                                           << "Letter spacing";
        QTest::newRow("letters at -0.5") << "txtLetterSpacing"
                                         << "-0.5"
                                         << "";
        QTest::newRow("letters at 10") << "txtLetterSpacing"
                                       << "10"
                                       << "";
        QTest::newRow("letters apart") << "txtLetterSpacing"
                                       << "10.5"
                                       << "Letter spacing";
        QTest::newRow("lines at 100") << "txtLineSpacing"
                                      << "100"
                                      << "";
        QTest::newRow("lines apart") << "txtLineSpacing"
                                     << "101"
                                     << "Line spacing";
        QTest::newRow("radius at the limit") << "txtArcRadius"
                                             << "-21000000"
                                             << "";
        QTest::newRow("radius flattens") << "txtArcRadius"
                                         << "21000001"
                                         << "Arc radius";
        QTest::newRow("fine curves") << "txtCurveTolerance"
                                     << "0.0001"
                                     << "";
        QTest::newRow("no tolerance") << "txtCurveTolerance"
                                      << "0"
                                      << "Curve tolerance";
    }

    // Each row types one value into the spacing dialog and accepts it.
    void spacingDialogRefusesOutOfRange() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        WindowFixture f;
        CFont& w = f.Open();
        // The fixture's worked example sets the text height of 21 that the radius rows are
        // measured against.
        f.UseWorkedExample();
        int result = -1;
        f.runDialog = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(field)->setText(typed);
            dialog.accept();
            // The result is read after accept, so a refused value leaves the dialog not Accepted.
            result = dialog.result();
            return result;
        };
        w.findChild<QAction*>(QStringLiteral("mnuSpacingAndArc"))->trigger();
        // Accepted exactly when the row expects no refusal, and then with no warning at all.
        QCOMPARE(result == QDialog::Accepted, refusal.isEmpty());
        QCOMPARE(f.warnings.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QVERIFY2(f.warnings[0].startsWith(refusal), qPrintable(f.warnings[0]));
    }

    // The curve tolerance is held with its unit: stored so, read back in
    // it, and shown and drawn with in the program's unit, converted
    // exactly. A value stored without a unit was in the program's unit,
    // except the old default, 0.01 under inches, which is 0.01 mm.
    void curveToleranceIsHeldWithItsUnit_data() {
        // Each row gives the stored tolerance, the header's unit code, the value expected in the
        // program's unit and the text saved on close. Worked: under inches the default 0.01 mm
        // shows 0.01 / 25.4, about 0.000394; "0.002" stored bare under G20 is read as 0.002 in. A
        // unit other than mm or in falls back to 0.01 mm.
        QTest::addColumn<QString>("stored");  // empty: none
        QTest::addColumn<QString>("header");  // empty: inches by View > Units
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("none, millimetres") << ""
                                           << "G21" << 0.01 << "0.01 mm";
        QTest::newRow("none, inches") << ""
                                      << "G20" << 0.01 / 25.4 << "0.01 mm";
        QTest::newRow("the old default, millimetres") << "0.01"
                                                      << "G21" << 0.01 << "0.01 mm";
        QTest::newRow("the old default, inches") << "0.01"
                                                 << "G20" << 0.01 / 25.4 << "0.01 mm";
        QTest::newRow("the old default, inches by View > Units") << "0.01"
                                                                 << "" << 0.01 / 25.4 << "0.01 mm";
        QTest::newRow("an old value, millimetres") << "0.05"
                                                   << "G21" << 0.05 << "0.05 mm";
        QTest::newRow("an old value, inches") << "0.002"
                                              << "G20" << 0.002 << "0.002 in";
        QTest::newRow("millimetres under inches") << "0.05 mm"
                                                  << "G20" << 0.05 / 25.4 << "0.05 mm";
        QTest::newRow("inches under millimetres") << "0.001 in"
                                                  << "G21" << 0.001 * 25.4 << "0.001 in";
        QTest::newRow("a unit unknown") << "0.5 ft"
                                        << "G21" << 0.01 << "0.01 mm";
    }

    // Stores the header, the Units setting and maybe a tolerance, then checks the value used, the
    // field shown and the text saved.
    void curveToleranceIsHeldWithItsUnit() {
        QFETCH(QString, stored);
        QFETCH(QString, header);
        QFETCH(double, shown);
        QFETCH(QString, saved);
        WindowFixture f;
        f.Store(QStringLiteral("GHeader"), header);
        // Units is stored as inches on every row, so rows with a G21 header show the header's unit
        // deciding over it.
        f.Store(QStringLiteral("Units"), QStringLiteral("in"));
        if (!stored.isEmpty())
            f.Store(QStringLiteral("CurveTolerance"), stored);
        CFont& w = f.Open();
        // Exactly: a millimetre program must be made as it always was.
        QVERIFY2(w.Layout().ChordTolerance == shown,
                 qPrintable(QString::number(w.Layout().ChordTolerance, 'g', 17)));
        QString field;
        f.runDialog = [&](QDialog& dialog) {
            // The dialog only reads the field and is rejected, so nothing is changed by it.
            field = dialog.findChild<QLineEdit*>(QStringLiteral("txtCurveTolerance"))->text();
            return static_cast<int>(QDialog::Rejected);
        };
        w.findChild<QAction*>(QStringLiteral("mnuSpacingAndArc"))->trigger();
        // Parsing the field's text back must give the very same double, so the shown text loses no
        // precision.
        QCOMPARE(ReadShortest(field), std::optional<double>(shown));
        QVERIFY(f.warnings.isEmpty());
        QVERIFY(w.close());
        // The saved text carries its unit, as the row's last column gives.
        QCOMPARE(f.Stored(QStringLiteral("CurveTolerance")), saved);
    }

    // The tolerance keeps its size when the header's unit changes; one typed
    // is in the unit shown, and kept in it. The field's tip names the unit
    // and that text on an arc follows the tolerance too.
    void curveToleranceFollowsTheUnit() {
        // Editing the header changes the tolerance at once, with no Settle between: G20 turns the
        // default 0.01 mm into 0.01 / 25.4 in.
        WindowFixture f;
        CFont& w = f.Open();
        auto* header = f.Field<QPlainTextEdit>("rtHeader");
        header->setPlainText(QStringLiteral("G20"));
        QVERIFY(w.Layout().ChordTolerance == 0.01 / 25.4);
        QString tip;
        f.runDialog = [&](QDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("txtCurveTolerance"));
            tip = field->toolTip();
            // 0.0005 is typed while inches are in force, so it is taken as 0.0005 in.
            field->setText(QStringLiteral("0.0005"));
            dialog.accept();
            return dialog.result();
        };
        w.findChild<QAction*>(QStringLiteral("mnuSpacingAndArc"))->trigger();
        QVERIFY2(tip.contains(QStringLiteral("in inches")) && tip.contains(QStringLiteral("arc")),
                 qPrintable(tip));
        QVERIFY(w.Layout().ChordTolerance == 0.0005);
        header->setPlainText(QStringLiteral("G21"));
        // Switching the header to G21 converts the same size: 0.0005 * 25.4 = 0.0127 mm.
        QVERIFY(w.Layout().ChordTolerance == 0.0005 * 25.4);
        QVERIFY(f.Settle());
        // The other fields of the dialog leave the tolerance in its unit.
        f.runDialog = [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtLineSpacing"))
                ->setText(QStringLiteral("2"));
            dialog.accept();
            return dialog.result();
        };
        w.findChild<QAction*>(QStringLiteral("mnuSpacingAndArc"))->trigger();
        QCOMPARE(w.Layout().LineSpacing, 2.0);
        QVERIFY(w.close());
        // The tolerance is saved in the unit it was typed in, inches, not the program's current
        // millimetres.
        QCOMPARE(f.Stored(QStringLiteral("CurveTolerance")), ShortestText(0.0005) + " in");
        QVERIFY(f.warnings.isEmpty());
    }

    // The tolerance reaches the program: under millimetres a setting stored
    // without a unit, with it, or none at all writes the same bytes; under
    // inches the old default now cuts the curves finer than 0.01 in would.
    void curveToleranceReachesTheProgram() {
        // Each call builds its own fixture, writes a two-letter program in a system font and
        // returns the file's bytes.
        const auto program = [](const QString& header, const QString& stored) {
            WindowFixture f;
            f.Store(QStringLiteral("GHeader"), header);
            f.Store(QStringLiteral("Font"), QStringLiteral("DejaVu Sans"));
            if (!stored.isEmpty())
                f.Store(QStringLiteral("CurveTolerance"), stored);
            f.Store(QStringLiteral("txtString"), QStringLiteral("Oo"));
            f.Store(QStringLiteral("txtHeight"), QStringLiteral("10"));
            f.Store(QStringLiteral("txtZRetract"), QStringLiteral("1"));
            f.Store(QStringLiteral("txtZDepth"), QStringLiteral("-0.1"));
            f.Store(QStringLiteral("txtPlungeRate"), QStringLiteral("50"));
            f.Store(QStringLiteral("txtFeedrate"), QStringLiteral("100"));
            CFont& w = f.Open();
            const QString path = f.folder.filePath(QStringLiteral("plate.nc"));
            // The answer supplies the save path the conversion asks for.
            f.answers = {path};
            w.ConvertToGCode();
            // Both checks sit in immediately run lambdas because this lambda returns the file's
            // bytes.
            [&] { QVERIFY(JobsDone(w)); }();
            [&] { QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n'))); }();
            return ReadAll(path);
        };
        const QByteArray millimetres = program(QStringLiteral("G21"), QString());
        QVERIFY(millimetres.count('\n') > 20);
        // Under millimetres no stored value, a bare 0.01 and "0.01 mm" must write byte for byte
        // the same program.
        QCOMPARE(program(QStringLiteral("G21"), QStringLiteral("0.01")), millimetres);
        QCOMPARE(program(QStringLiteral("G21"), QStringLiteral("0.01 mm")), millimetres);
        const QByteArray fine = program(QStringLiteral("G20"), QStringLiteral("0.01"));
        QCOMPARE(program(QStringLiteral("G20"), QStringLiteral("0.01 mm")), fine);
        // Under inches the old default is 0.01 mm, 25.4 times finer than 0.01 in, so it gives more
        // lines.
        QVERIFY(fine.count('\n') >
                program(QStringLiteral("G20"), QStringLiteral("0.01 in")).count('\n'));
    }

    // A stored value out of its range loads as the default, with a warning
    // that names it.
    void storedValuesOutOfRangeLoadAsDefaults() {
        // Four of the five values lie out of range and load as defaults: letter spacing 0, line
        // spacing 1.6, depth per pass 0, tolerance 0.01 mm; the radius of 30 is in range at the
        // default height and kept.
        WindowFixture f;
        f.Store(QStringLiteral("LetterSpacing"), QStringLiteral("-2"));
        f.Store(QStringLiteral("LineSpacing"), QStringLiteral("250"));
        f.Store(QStringLiteral("PassDepth"), QStringLiteral("-0.1"));
        f.Store(QStringLiteral("ArcRadius"), QStringLiteral("30"));
        f.Store(QStringLiteral("CurveTolerance"), QStringLiteral("-1"));
        CFont& w = f.Open();
        QCOMPARE(w.Layout().LetterSpacing, 0.0);
        QCOMPARE(w.Layout().LineSpacing, 1.6);
        QCOMPARE(w.Layout().ArcRadius, 30.0);
        QCOMPARE(w.Options().PassDepth, 0.0);
        // All the bad values are named in one warning, not one each, with numbers shown to one
        // decimal.
        QCOMPARE(f.warnings.size(), 1);
        QCOMPARE(w.Layout().ChordTolerance, 0.01);
        for (const char* named : {"Letter spacing -2.0", "Line spacing 250.0", "Depth per pass",
                                  "Curve tolerance -1.0"})
            QVERIFY2(f.warnings[0].contains(QLatin1String(named)), qPrintable(f.warnings[0]));
    }

    // The radius is judged against the stored height it bends.
    void storedArcRadiusOutOfRangeForItsHeight() {
        // At height 2 the radius limit is 2 * 1000000 = 2000000: one more is refused and loads as
        // 0.
        WindowFixture f;
        f.Store(QStringLiteral("txtHeight"), QStringLiteral("2"));
        f.Store(QStringLiteral("ArcRadius"), QStringLiteral("2000001"));
        CFont& w = f.Open();
        QCOMPARE(w.Layout().ArcRadius, 0.0);
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(QLatin1String("Arc radius")), qPrintable(f.warnings[0]));
        // A second fixture with its own settings shows the limit itself is taken without a
        // warning.
        WindowFixture inRange;
        inRange.Store(QStringLiteral("txtHeight"), QStringLiteral("2"));
        inRange.Store(QStringLiteral("ArcRadius"), QStringLiteral("2000000"));
        QCOMPARE(inRange.Open().Layout().ArcRadius, 2000000.0);
        QVERIFY(inRange.warnings.isEmpty());
    }

    // Within one run of the dialog, each accept with a value that is no valid line spacing warns:
    // "0" and then "1.5x".
    void spacingDialogRefusesWhatIsNoNumber() {
        WindowFixture f;
        CFont& w = f.Open();
        f.runDialog = [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtLineSpacing"))->setText("0");
            dialog.accept();
            dialog.findChild<QLineEdit*>(QStringLiteral("txtLineSpacing"))->setText("1.5x");
            dialog.accept();
            // Returning Rejected ends the run, and the line spacing stays at its default 1.6.
            return static_cast<int>(QDialog::Rejected);
        };
        w.findChild<QAction*>(QStringLiteral("mnuSpacingAndArc"))->trigger();
        QCOMPARE(f.warnings.size(), 2);
        QCOMPARE(w.Layout().LineSpacing, 1.6);
    }

    // The grey marks lie under the strokes: turning them on adds grey
    // pixels and takes no blue one away.
    void originAndSizeMarks() {
        // The marks start on: grey pixels are present before the action is triggered.
        WindowFixture f;
        f.Store(QStringLiteral("txtString"), QStringLiteral("TLT"));
        f.Store(QStringLiteral("txtXLoc"), QStringLiteral("2"));
        CFont& w = f.Open();
        const QColor grey(160, 160, 160);
        const int blueWith = f.BluePixels();
        const int greyWith = f.Pixels(grey);
        QVERIFY(greyWith > 0);
        // Triggering the action turns the marks off; the grey goes but the blue count stays the
        // same.
        w.findChild<QAction*>(QStringLiteral("mnuShowOriginAndSize"))->trigger();
        QVERIFY(f.Settle());
        QCOMPARE(f.Pixels(grey), 0);
        QCOMPARE(f.BluePixels(), blueWith);
        w.close();
        // The off state persists as "0".
        QCOMPARE(f.Stored("ShowOriginAndSize"), QStringLiteral("0"));
    }

    // A text that draws strokes is set first, so the empty preview below follows a drawn one.
    void textWithoutStrokesShowsAnEmptyPreview() {
        WindowFixture f;
        f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T"));
        QVERIFY(f.Settle());
        QVERIFY(f.BluePixels() > 0);
        // The test expects no blue pixels for "zz", whose letters give no strokes here.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("zz"));
        QVERIFY(f.Settle());
        QCOMPARE(f.BluePixels(), 0);
    }

    // The written font gives Z a number of 401 digits; drawing it must warn once while T still
    // draws.
    void failuresAreWarningsAndTheToolGoesOn() {
        WindowFixture f;
        f.WriteFont(QStringLiteral("default.chr"),
                    "CHR_54 14 1,21 13,21\r\nCHR_5A 1" + QByteArray(400, '0') + "\r\n");
        f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("TZ"));
        QVERIFY(f.Settle());
        QCOMPARE(f.warnings.size(), 1);
        // The warning text starts with this exact prefix and line break.
        QVERIFY(f.warnings[0].startsWith(QStringLiteral("Error in StringToGeometry \r\n")));
        // T's one stroke is still laid out, leaving one real segment.
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 1u);

        // A failed layout clears the preview rather than show a half drawing.
        QCOMPARE(f.BluePixels(), 0);

        // Strokes too far apart to turn: a warning, not a crash.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T"));
        QVERIFY(f.Settle());
        f.warnings.clear();
        // A height of 1e200 still parses but overflows in the layout; the warning must name
        // Overflow.
        f.Field("txtHeight")->setText(QStringLiteral("1e200"));
        QVERIFY(f.Settle());
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY(f.warnings[0].contains(QStringLiteral("Overflow")));

        f.warnings.clear();
        // 1e999 does not parse as a double, so the only warning is the field's range message.
        f.Field("txtHeight")->setText(QStringLiteral("1e999"));
        QVERIFY(f.Settle());
        QCOMPARE(f.warnings,
                 QStringList{"The value of Text Height is beyond the range of numbers."});
    }

    // Return and Enter must not change a numeric field's text.
    void numericFieldsSwallowEnterAndKeepTheirLimit() {
        WindowFixture f;
        f.Open();
        FieldEdit* height = f.Field("txtHeight");
        height->setText(QStringLiteral("12"));
        QTest::keyClick(height, Qt::Key_End);
        QTest::keyClick(height, Qt::Key_Return);
        QTest::keyClick(height, Qt::Key_Enter);
        QCOMPARE(height->text(), QStringLiteral("12"));
        // Nine characters fill the field, so a tenth typed at the end is refused.
        height->setText(QStringLiteral("123456789"));
        QTest::keyClick(height, Qt::Key_End);
        QTest::keyClicks(height, QStringLiteral("0"));
        QCOMPARE(height->text(), QStringLiteral("123456789"));

        auto* text = f.Field<QPlainTextEdit>("txtString");
        text->setPlainText(QStringLiteral("T"));
        text->moveCursor(QTextCursor::End);
        // In the text box, unlike the numeric fields, Return starts a new line.
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("L"));
        QCOMPARE(text->toPlainText(), QStringLiteral("T\nL"));
    }

    // The approach field has no nine-character limit, so it can hold 300 characters.
    void focusSelectsTheFirst255Characters() {
        WindowFixture f;
        CFont& w = f.Open();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        FieldEdit* approach = f.Field("txtZApproach");
        approach->setText(QString(300, QLatin1Char('7')));
        f.Field("txtZRetract")->setFocus();
        // Tabbing from the retract field lands on the approach field, which selects only the first
        // 255 characters of the 300.
        QTest::keyClick(f.Field("txtZRetract"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), approach);
        QCOMPARE(approach->selectionStart(), 0);
        QCOMPARE(approach->selectedText().size(), 255);
    }

    // The expected tab order; the last two lie on tab pages that are not shown.
    void focusOrder() {
        WindowFixture f;
        CFont& w = f.Open();
        const char* order[] = {"txtHeight",   "txtXLoc",        "txtYLoc",     "txtAngle",
                               "txtZRetract", "txtZApproach",   "txtZDepth",   "txtPlungeRate",
                               "txtFeedrate", "cmdConvertFont", "SSTab1Strip", "txtString",
                               "Pic1",        "rtHeader",       "rtFooter"};
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The first in the order has focus as soon as the window is active.
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(order[0]));
        // Tab walks the visible ones: the header and footer lie on hidden pages.
        for (std::size_t i = 1; i <= 12; ++i) {
            // Tab from whatever has focus must reach the next name, through the preview at index
            // 12.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(order[i]));
        }
        // Behind the preview the chain goes on to the header, then the footer.
        auto nextTabStop = [](QWidget* from) {
            // Walks the focus chain from a widget to the next that takes focus by Tab, hidden or
            // not.
            QWidget* next = from->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            return next->objectName();
        };
        QCOMPARE(nextTabStop(&f.Pic1()), QStringLiteral("rtHeader"));
        QCOMPARE(nextTabStop(w.findChild<QWidget*>(QStringLiteral("rtHeader"))),
                 QStringLiteral("rtFooter"));
    }
};

// QTEST_MAIN supplies main, creates the application object and runs every private slot in order;
// the moc include below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CFontTest)
#include "CFontTest.moc"
