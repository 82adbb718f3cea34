/*
 * Drives the preview box with synthetic key, mouse and wheel events sent through
 * QApplication::sendEvent, then checks the navigation state, the cursor, the view window, the
 * drawing passes and any warnings. Each test opens its own WindowFixture with the text "TLT" laid
 * out. Mouse, Key and Wheel build single events. Do maps the words of a short script onto those
 * events, so a data table can replay a sequence before the event under test. State folds the three
 * navigation flags into one label, so that one comparison covers the whole state. The wheel tests
 * also read the packed 32-bit value that InstallWheelHook passes to its callback.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>

#include "WindowFixture.h"
#include "preview/mWheel.h"

// Keys, pointer and wheel over the preview, as real events sent to Pic1.
class NavigationTest : public QObject {
    Q_OBJECT

    // Two points well inside the preview (widget pixels).
    static constexpr QPoint kA{60, 50};
    // kB - kA is (240, 130), the shift that the pan picture check expects the dragged picture to
    // follow.
    static constexpr QPoint kB{300, 180};

    // The position is given in widget pixels and again in global coordinates. The button that
    // changed is passed apart from the held set, so a move can report NoButton while its drag
    // buttons are still held.
    static void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at,
                      Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void Key(QWidget* target, const QString& text) {
        // The key code is 0 and only the text is set, so the preview has to act on the event's
        // text; that is why "Z" and "z" both arm.
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }
    static bool Wheel(QWidget* target, QPoint angle, Qt::MouseButtons buttons = Qt::NoButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        // Every wheel event sits at kA and carries an angle delta only, with no pixel delta. The
        // result is sendEvent's return value, which wheelSignRule requires to be true.
        QWheelEvent event(QPointF(kA), QPointF(target->mapToGlobal(kA)), QPoint(), angle, buttons,
                          modifiers, phase, false);
        return QApplication::sendEvent(target, &event);
    }

    // Runs one action of the script: "Z" and other single characters are
    // keys, then ldown, lupA, rdown, mdown (at A) and move, lup, rup (at B).
    static void Do(PreviewBox* pic, const QString& action) {
        // Single characters are keys and every mouse word is longer, so a key can never be
        // mistaken for a mouse action.
        if (action.size() == 1)
            return Key(pic, action);
        if (action == "ldown")
            return Mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, kA);
        if (action == "rdown")
            return Mouse(pic, QEvent::MouseButtonPress, Qt::RightButton, kA);
        if (action == "mdown")
            return Mouse(pic, QEvent::MouseButtonPress, Qt::MiddleButton, kA);
        // A drag's moves come with its buttons held.
        if (action == "move") {
            return Mouse(pic, QEvent::MouseMove, Qt::NoButton, kB,
                         Qt::LeftButton | Qt::RightButton);
        }
        if (action == "lup")
            return Mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, kB);
        // The release comes back at the press point, so the rectangle has no size.
        if (action == "lupA")
            return Mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, kA);
        if (action == "rup")
            return Mouse(pic, QEvent::MouseButtonRelease, Qt::RightButton, kB);
        // Any other word fails the running test.
        QFAIL(qPrintable("unknown action " + action));
    }

    // Panning is checked first, so it wins over the zoom flags. A rubber band without the armed
    // flag gets the label "broken", which no row expects, so that combination shows up as a
    // mismatch.
    static QString State(const PreviewNavigation& n) {
        if (n.Panning)
            return "Panning";
        if (n.ZoomWindowArmed && n.RubberBandActive)
            return "Dragging";
        if (n.ZoomWindowArmed)
            return "Armed";
        return n.RubberBandActive ? "broken" : "Idle";
    }

    // The comparison is exact, because any change to the view, however small, counts as a change
    // here.
    static bool SameView(const ViewWindow& a, const ViewWindow& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
    }

    // A window with "TLT" laid out and shown.
    static CFont& OpenWithText(WindowFixture& f) {
        // The text is stored before Open, so the window starts with "TLT" laid out and something
        // already drawn.
        f.Store(QStringLiteral("txtString"), QStringLiteral("TLT"));
        CFont& w = f.Open();
        w.show();
        return w;
    }

  private slots:
    // Each row gives the actions replayed first, the event under test, the expected state label,
    // the cursor shape as an int, and whether that event alone changes the view.
    void stateMachine_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("viewChanges");
        // The cursor shapes are kept as ints so they compare directly with the cast of
        // cursor().shape().
        const int arrow = Qt::ArrowCursor, cross = Qt::CrossCursor, hand = Qt::OpenHandCursor;
        QTest::newRow("Idle, Z") << QStringList{} << "Z"
                                 << "Armed" << cross << false;
        QTest::newRow("Idle, z") << QStringList{} << "z"
                                 << "Armed" << cross << false;
        QTest::newRow("Idle, right down") << QStringList{} << "rdown"
                                          << "Panning" << hand << false;
        // A second Z toggles the mode back off.
        QTest::newRow("Armed, Z") << QStringList{"Z"} << "Z"
                                  << "Idle" << arrow << false;
        QTest::newRow("Armed, left down") << QStringList{"Z"} << "ldown"
                                          << "Dragging" << cross << false;
        QTest::newRow("Dragging, move") << QStringList{"Z", "ldown"} << "move"
                                        << "Dragging" << cross << false;
        // Releasing the left button after a move zooms to the rectangle; this is the only Dragging
        // row whose event changes the view.
        QTest::newRow("Dragging, left up") << QStringList{"Z", "ldown", "move"} << "lup"
                                           << "Idle" << arrow << true;
        QTest::newRow("Dragging, Z") << QStringList{"Z", "ldown", "move"} << "Z"
                                     << "Idle" << arrow << false;
        // Every pan move shifts the view. The right release after a move changes nothing more.
        QTest::newRow("Panning, move") << QStringList{"rdown"} << "move"
                                       << "Panning" << hand << true;
        QTest::newRow("Panning, right up") << QStringList{"rdown", "move"} << "rup"
                                           << "Idle" << arrow << false;
        // Pressing Z during a pan leaves the pan and arms the rectangle zoom.
        QTest::newRow("Panning, Z") << QStringList{"rdown"} << "Z"
                                    << "Armed" << cross << false;
        // Everything else leaves the state alone.
        QTest::newRow("Armed, right down") << QStringList{"Z"} << "rdown"
                                           << "Armed" << cross << false;
        QTest::newRow("Dragging, right down") << QStringList{"Z", "ldown"} << "rdown"
                                              << "Dragging" << cross << false;
        QTest::newRow("Idle, left down") << QStringList{} << "ldown"
                                         << "Idle" << arrow << false;
        // A left drag without Z first is no rubber band and leaves the view alone.
        QTest::newRow("Idle, left drag") << QStringList{"ldown", "move"} << "lup"
                                         << "Idle" << arrow << false;
        QTest::newRow("Panning, left down") << QStringList{"rdown"} << "ldown"
                                            << "Panning" << hand << false;
        QTest::newRow("Armed, middle down") << QStringList{"Z"} << "mdown"
                                            << "Armed" << cross << false;
        QTest::newRow("Idle, other key") << QStringList{} << "q"
                                         << "Idle" << arrow << false;
        QTest::newRow("Armed, click without a drag") << QStringList{"Z", "ldown"} << "lupA"
                                                     << "Idle" << arrow << false;
    }

    void stateMachine() {
        QFETCH(QStringList, before);
        QFETCH(QString, event);
        QFETCH(QString, state);
        QFETCH(int, cursor);
        QFETCH(bool, viewChanges);
        WindowFixture f;
        CFont& w = OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        for (const QString& action : before)
            Do(pic, action);
        // The view is read after the replayed actions, so the comparison sees only what the event
        // under test did.
        const ViewWindow view = pic->View();
        Do(pic, event);
        QCOMPARE(State(w.Navigation()), state);
        QCOMPARE(static_cast<int>(pic->cursor().shape()), cursor);
        QCOMPARE(!SameView(view, pic->View()), viewChanges);
        // No row may raise a warning.
        QVERIFY(f.warnings.isEmpty());
    }

    // A click with the rectangle zoom armed ends the mode: an empty rectangle
    // zooms nowhere and draws nothing.
    void armedClickWithoutADragZoomsNothing() {
        WindowFixture f;
        CFont& w = OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        Do(pic, "Z");
        const ViewWindow view = pic->View();
        // The pass count is read after arming, so it shows that the empty rectangle starts no
        // drawing pass.
        const std::size_t passes = w.View().PassCount;
        Do(pic, "ldown");
        Do(pic, "lupA");
        QCOMPARE(State(w.Navigation()), QStringLiteral("Idle"));
        QVERIFY(SameView(view, pic->View()));
        QCOMPARE(w.View().PassCount, passes);
    }

    void zoomKeysInEveryCase() {
        WindowFixture f;
        OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        // The zoom keys divide the width by their factor: c and C by 1.1, v and V by 0.91.
        const float width = pic->View().Width;
        Key(pic, QStringLiteral("c"));
        QCOMPARE(pic->View().Width, static_cast<float>(width / 1.1));
        Key(pic, QStringLiteral("C"));
        Key(pic, QStringLiteral("V"));
        Key(pic, QStringLiteral("v"));
        // Trace: width / 1.1 / 1.1 / 0.91 / 0.91 is roughly 0.998 of the width. Four float steps
        // need the 1e-4 tolerance.
        QVERIFY(std::fabs(pic->View().Width - width / 1.1 / 1.1 / 0.91 / 0.91) < 1e-4);
        // The x key fits the view again and returns it to the width it started with.
        Key(pic, QStringLiteral("x"));
        QVERIFY(f.Settle());
        QCOMPARE(pic->View().Width, width);
        // The same keys typed elsewhere are text, not commands.
        QTest::keyClicks(f.Field("txtXLoc"), QStringLiteral("c"));
        QCOMPARE(pic->View().Width, width);
    }

    void rubberBandFromEitherCorner() {
        // The test runs twice with fresh fixtures, dragging from A to B and then from B to A.
        ViewWindow views[2];
        for (int i = 0; i < 2; ++i) {
            WindowFixture f;
            CFont& w = OpenWithText(f);
            PreviewBox* pic = &f.Pic1();
            Key(pic, QStringLiteral("Z"));
            const QPoint from = i == 0 ? kA : kB;
            const QPoint to = i == 0 ? kB : kA;
            Mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, from);
            // Only the left button is held during the move here.
            Mouse(pic, QEvent::MouseMove, Qt::NoButton, to, Qt::LeftButton);
            Mouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, to);
            views[i] = pic->View();
            QCOMPARE(State(w.Navigation()), QStringLiteral("Idle"));
        }
        // Both drag directions must give the same window.
        QVERIFY(SameView(views[0], views[1]));
    }

    void rubberBandOutlineLiesOverTheStrokes() {
        WindowFixture f;
        OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        // The retained picture holds only the strokes; the outline is drawn over the shown widget.
        const QImage strokes = pic->RetainedPicture();
        Key(pic, QStringLiteral("Z"));
        Mouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, kA);
        Mouse(pic, QEvent::MouseMove, Qt::NoButton, kB, Qt::LeftButton);
        const QImage shown = pic->grab().toImage();
        // Black outline along the rectangle's top edge, picture untouched.
        QCOMPARE(shown.pixelColor(180, kA.y()), QColor(Qt::black));
        QCOMPARE(pic->RetainedPicture(), strokes);
        Key(pic, QStringLiteral("Z"));
        // Once Z cancels the mode, the widget pixel must equal the retained-picture pixel shifted
        // by kBorder, since the retained picture has no border. The outline is gone and the
        // strokes show again.
        QCOMPARE(pic->grab().toImage().pixelColor(180, kA.y()),
                 strokes.pixelColor(180 - PreviewBox::kBorder, kA.y() - PreviewBox::kBorder));
    }

    void panKeepsThePointUnderThePointer() {
        WindowFixture f;
        CFont& w = OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        PreviewView& view = w.View();
        // The lambda turns a widget pixel into drawing coordinates: ToLogical gives the view's
        // logical point, and FlipY turns its y into drawing y.
        auto drawingPointAt = [&](QPoint pixel) {
            const QPointF logical = pic->ToLogical(QPointF(pixel));
            return QPointF(logical.x(), view.FlipY(logical.y()));
        };
        const QPointF grabbed = drawingPointAt(kA);
        Mouse(pic, QEvent::MouseButtonPress, Qt::RightButton, kA);
        // The moves include one above the press point (y = 20), so the view has to shift both
        // ways.
        for (QPoint to : {QPoint(100, 70), QPoint(250, 20), kB}) {
            Mouse(pic, QEvent::MouseMove, Qt::NoButton, to, Qt::RightButton);
            const QPointF under = drawingPointAt(to);
            QVERIFY2(std::fabs(under.x() - grabbed.x()) < 1e-4 &&
                         std::fabs(under.y() - grabbed.y()) < 1e-4,
                     qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                                    .arg(under.x())
                                    .arg(under.y())
                                    .arg(grabbed.x())
                                    .arg(grabbed.y())));
        }
        Mouse(pic, QEvent::MouseButtonRelease, Qt::RightButton, kB);
        QVERIFY(!w.Navigation().Panning);
    }

    void wheelSignRule_data() {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("factor");
        // The width is divided by the factor: 120 away gives / 1.333 and -120 towards gives /
        // 0.75. Held buttons and modifiers do not alter the factor.
        QTest::newRow("away") << 120 << 0 << 0 << 1.333;
        QTest::newRow("towards") << -120 << 0 << 0 << 0.75;
        QTest::newRow("away, left and right held")
            << 120 << int(Qt::LeftButton | Qt::RightButton) << 0 << 1.333;
        QTest::newRow("towards, shift and control")
            << -120 << 0 << int(Qt::ShiftModifier | Qt::ControlModifier) << 0.75;
        QTest::newRow("away, middle and shift")
            << 120 << int(Qt::MiddleButton) << int(Qt::ShiftModifier) << 1.333;
        // 720 is six notches, yet it still applies a single 1.333 step.
        QTest::newRow("fast spin is one step") << 720 << 0 << 0 << 1.333;
    }

    void wheelSignRule() {
        QFETCH(int, distance);
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(double, factor);
        WindowFixture f;
        OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        const float width = pic->View().Width;
        QVERIFY(Wheel(pic, QPoint(0, distance), Qt::MouseButtons(buttons),
                      Qt::KeyboardModifiers(modifiers)));
        QCOMPARE(pic->View().Width, static_cast<float>(width / factor));
    }

    void wheelValueCarriesDistanceAndFlags() {
        QWidget parent;
        // The box is owned by parent and is deleted with it.
        auto& box = *new PreviewBox(&parent);
        QList<std::int32_t> calls;
        // The hook receives the packed value: the distance in the upper 16 bits and flags in the
        // lower 16.
        InstallWheelHook(&box, [&](std::int32_t deltaW) { calls << deltaW; });
        Wheel(&box, QPoint(0, 120), Qt::LeftButton | Qt::MiddleButton, Qt::ControlModifier);
        Wheel(&box, QPoint(0, -240), Qt::RightButton, Qt::ShiftModifier);
        // Fine wheels: four small steps make one notch; a turn back restarts.
        for (int i = 0; i < 4; ++i)
            Wheel(&box, QPoint(0, 30));
        Wheel(&box, QPoint(0, 60));
        Wheel(&box, QPoint(0, -60));
        Wheel(&box, QPoint(0, -60));
        // Sideways and phase-only events are swallowed without effect...
        Wheel(&box, QPoint(120, 0));
        // ...but with Alt, X11 reports the vertical wheel as sideways.
        Wheel(&box, QPoint(-120, 0), Qt::NoButton, Qt::AltModifier);
        Wheel(&box, QPoint(0, 0), Qt::NoButton, Qt::NoModifier, Qt::ScrollBegin);
        // Trace of the five calls: 120 with flags, -240 reported as one notch, the four 30s summed
        // to 120, the two -60s after the turn back, and the Alt sideways event. The plain sideways
        // event and the ScrollBegin event add nothing.
        QCOMPARE(calls.size(), 5);
        // The Alt sideways -120 arrives as a vertical -120.
        QCOMPARE(calls[4] >> 16, -120);
        // The distance 120 sits in the upper half, and the lower half holds the flags for Left,
        // Middle and Control.
        QCOMPARE(calls[0], static_cast<std::int32_t>((120u << 16) | 0x0001 | 0x0010 | 0x0008));
        // -240 is reported as -120, one notch per event.
        QCOMPARE(calls[1] >> 16, -120);
        QCOMPARE(calls[1] & 0xFFFF, 0x0002 | 0x0004);
        // The sign of the distance in the upper half makes the whole value negative.
        QVERIFY(calls[1] < 0);
        // The four steps of 30 add up to 120 and carry no flags.
        QCOMPARE(calls[2], static_cast<std::int32_t>(120u << 16));
        // After 60, the -60 turns back and restarts the count, so the second -60 completes -120.
        QVERIFY(calls[3] < 0);
        // Each box has its own hook: a second box's removal leaves this one.
        auto& other = *new PreviewBox(&parent);
        QList<std::int32_t> otherCalls;
        InstallWheelHook(&other, [&](std::int32_t deltaW) { otherCalls << deltaW; });
        // The other box's hook is removed before it sees any event.
        RemoveWheelHook(&other);
        Wheel(&other, QPoint(0, 120));
        QVERIFY(otherCalls.isEmpty());
        Wheel(&box, QPoint(0, 120));
        // This box's hook survives the other box's removal.
        QCOMPARE(calls.size(), 6);
        RemoveWheelHook(&box);
        Wheel(&box, QPoint(0, 120));
        QCOMPARE(calls.size(), 6);
    }

    void mouseWheelRolledZeroZoomsOut() {
        WindowFixture f;
        CFont& w = OpenWithText(f);
        const float width = f.Pic1().View().Width;
        // A value of 0 zooms out, like a turn towards the user: width / 0.75.
        w.MouseWheelRolled(0);
        QCOMPARE(f.Pic1().View().Width, static_cast<float>(width / 0.75));
        // A distance of 1 with all sixteen flag bits set still zooms in by 1.333. The flags do not
        // change the factor.
        w.MouseWheelRolled(static_cast<std::int32_t>((1u << 16) | 0xFFFF));
        QCOMPARE(f.Pic1().View().Width,
                 static_cast<float>(static_cast<float>(width / 0.75) / 1.333));
    }

    // After a failed regeneration the preview stays blank whatever the
    // navigation asks for: no earlier drawing comes back.
    void navigationAfterAFailedRegenerationDrawsNothing() {
        WindowFixture f;
        CFont& w = OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        QVERIFY(f.BluePixels() > 0);
        // 1e999 is beyond the range of a double, so the field cannot be read.
        f.Field("txtHeight")->setText(QStringLiteral("1e999"));
        QCOMPARE(f.warnings,
                 QStringList{"The value of Text Height is beyond the range of numbers."});
        QVERIFY(w.Pipeline().Failed());
        const std::size_t passes = w.View().PassCount;
        // These are zoom and fit keys and a full pan, all while the pipeline has failed.
        for (const char* action : {"C", "V", "X", "rdown", "move", "rup"})
            Do(pic, QLatin1String(action));
        Wheel(pic, QPoint(0, 120));
        QVERIFY(f.Settle());
        QCOMPARE(f.BluePixels(), 0);
        // The unchanged pass count shows that none of the actions ran a drawing pass.
        QCOMPARE(w.View().PassCount, passes);
        // A field that reads again draws again, in the view the user left
        // until X fits it.
        f.Field("txtHeight")->setText(QStringLiteral("5"));
        // X fits the view to the new drawing.
        Do(pic, "X");
        QVERIFY(f.Settle());
        QVERIFY(f.BluePixels() > 0);
        // The warning count is still 1, so the repaired field added no warning.
        QCOMPARE(f.warnings.size(), 1);
    }

    // A pan ends with the drawing point grabbed at the press under the
    // pointer where the button is let go, wherever the moves before it
    // went; while dragging, the finished picture follows the pointer.
    void panReleaseLeavesTheGrabbedPointUnderThePointer_data() {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("movedThere");
        // The rows release at the last move point, beyond it, and back at the press point.
        QTest::newRow("released where the last move went") << kB << true;
        QTest::newRow("released beyond the last move") << QPoint(330, 40) << false;
        QTest::newRow("released where it started") << kA << false;
    }
    void panReleaseLeavesTheGrabbedPointUnderThePointer() {
        QFETCH(QPoint, release);
        QFETCH(bool, movedThere);
        WindowFixture f;
        CFont& w = OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        auto worldUnder = [&](QPoint at) {
            const QPointF logical = pic->ToLogical(QPointF(at));
            return QPointF(logical.x(), w.View().FlipY(logical.y()));
        };
        const QPointF grabbed = worldUnder(kA);
        // The image is taken before the press, so it serves as the reference for the shifted
        // picture.
        const QImage before = pic->grab().toImage();
        Mouse(pic, QEvent::MouseButtonPress, Qt::RightButton, kA);
        Mouse(pic, QEvent::MouseMove, Qt::NoButton, QPoint(100, 90), Qt::RightButton);
        Mouse(pic, QEvent::MouseMove, Qt::NoButton, kB, Qt::RightButton);
        // The picture moved with the pointer before any new one is drawn.
        const QImage dragged = pic->grab().toImage();
        // The shift is (240, 130), from kA to kB.
        const QPoint shift = kB - kA;
        int same = 0;
        int blue = 0;
        // The loops keep a 10-pixel margin and keep the shifted point inside the image.
        for (int y = 10; y + shift.y() < before.height() - 10; ++y) {
            for (int x = 10; x + shift.x() < before.width() - 10; ++x) {
                if (before.pixelColor(x, y) != QColor(0, 0, 255))
                    continue;
                ++blue;
                same += dragged.pixelColor(x + shift.x(), y + shift.y()) == QColor(0, 0, 255);
            }
        }
        QVERIFY(blue > 0);
        // At least 90 % of the blue pixels must reappear at the shifted spot, which allows for
        // edge effects.
        QVERIFY2(same >= blue * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(same).arg(blue)));
        // Without a move to the release point, an extra move to (200, 120) makes the release point
        // differ from the last move.
        if (!movedThere)
            Mouse(pic, QEvent::MouseMove, Qt::NoButton, QPoint(200, 120), Qt::RightButton);
        Mouse(pic, QEvent::MouseButtonRelease, Qt::RightButton, release);
        const QPointF under = worldUnder(release);
        // The tolerance scales with the view width, a thousandth of it.
        const double tolerance = pic->View().Width / 1000.0;
        QVERIFY(std::fabs(under.x() - grabbed.x()) < tolerance);
        QVERIFY(std::fabs(under.y() - grabbed.y()) < tolerance);
        QVERIFY(f.Settle());
        // A pan ends the automatic fit.
        QVERIFY(!w.View().AutoFit);
        QVERIFY(f.warnings.isEmpty());
    }

    void noWheelAfterTheWindowCloses() {
        WindowFixture f;
        CFont& w = OpenWithText(f);
        PreviewBox* pic = &f.Pic1();
        // The window is closed before the wheel is sent.
        w.close();
        const ViewWindow view = pic->View();
        Wheel(pic, QPoint(0, 120));
        QVERIFY(SameView(view, pic->View()));
    }
};

QTEST_MAIN(NavigationTest)
#include "NavigationTest.moc"
