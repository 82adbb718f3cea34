/*
 * Checks the separate preview window opened from the View menu: a top-level, resizable window that
 * draws the same picture as the main preview, zooms and pans on its own, and goes away when closed
 * or with the main window. The static helpers turn object names into actions and send hand-made
 * key, mouse and wheel events straight to a preview box, so nothing depends on the real pointer or
 * on focus. Each test builds its own WindowFixture, opens the main window, then opens this window
 * through Open. Open succeeds only once exactly one such window exists and the fixture has
 * settled.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>

#include "WindowFixture.h"
#include "app/PreviewWindow.h"

// View > Preview Window: the same drawing in a resizable window of its own,
// navigated apart from the main preview.
class PreviewWindowTest : public QObject {
    Q_OBJECT

    static inline const QColor kBlue = QColor(0, 0, 255);
    // The exact grey of the origin and size marks; Pixels counts only exact matches, so a test
    // sees the marks on or off by whether any pixel of it appears.
    static inline const QColor kMarkGrey = QColor(160, 160, 160);
    // The exact grey of the travel moves, told apart from the marks only by its value.
    static inline const QColor kTravelGrey = QColor(200, 200, 200);

    // Looks an action up by its object name on the main window; nullptr when no action has that
    // name.
    static QAction* Action(const WindowFixture& f, const char* name) {
        return f.window->findChild<QAction*>(QLatin1String(name));
    }
    // Gathers every top-level widget that is a PreviewWindow, shown or not, so tests can count
    // them: none before opening, one after.
    static QList<PreviewWindow*> PreviewWindows() {
        QList<PreviewWindow*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<PreviewWindow*>(widget))
                found << window;
        }
        return found;
    }
    // Opens it through the menu and waits for its first picture.
    static PreviewWindow* Open(WindowFixture& f) {
        // Triggered through the action, as the menu item or its shortcut would trigger it.
        Action(f, "mnuPreviewWindow")->trigger();
        const QList<PreviewWindow*> windows = PreviewWindows();
        // None, or more than one, counts as failure, as does the fixture not settling; callers
        // check for nullptr.
        if (windows.size() != 1 || !f.Settle())
            return nullptr;
        return windows.front();
    }
    // The preview window's box the size of the main preview, where both
    // views fit the drawing alike.
    static bool SizedLikeMain(WindowFixture& f, PreviewWindow& window) {
        // The box is compared with the main preview's box, not the window size with it; the wait
        // lets the resize reach the box before the fixture settles.
        window.resize(f.Pic1().size());
        return QTest::qWaitFor([&] { return window.Box().size() == f.Pic1().size(); }) &&
               f.Settle();
    }
    // Scans every pixel for exact matches of one colour, so shades near it are not counted.
    static int Pixels(const QImage& picture, const QColor& colour) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == colour;
        }
        return count;
    }
    // Compares the four numbers exactly, with no tolerance, so any difference at all counts as a
    // changed view.
    static bool SameView(const ViewWindow& a, const ViewWindow& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
    }
    static void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at) {
        // A release reports no buttons held; a press reports the button passed in, and a move,
        // sent with NoButton, reports no button held either.
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the target has handled the event when this returns.
        QApplication::sendEvent(target, &event);
    }
    static void Key(QWidget* target, const QString& text) {
        // Key code 0 with only the text, so the box is reached through the event's text alone.
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }
    static void Wheel(QWidget* target, int distance) {
        // A fixed point inside the box, the same point the pan and the zoom window start from.
        const QPoint at(60, 50);
        // An angle delta of 120 is one notch of a standard wheel, positive away from the user; no
        // pixel delta is given.
        QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(),
                          QPoint(0, distance), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(target, &event);
    }
    // One way of navigating, as real events to a preview box.
    static void Navigate(PreviewBox* box, const QString& how) {
        // Each name in the navigation rows maps to one gesture; any other string is sent as a
        // key's text, as "C" and "v" are.
        if (how == QLatin1String("wheel")) {
            Wheel(box, 120);
        } else if (how == QLatin1String("pan")) {
            // A right-button drag from (60, 50) to (160, 120): 100 across and 70 down.
            Mouse(box, QEvent::MouseButtonPress, Qt::RightButton, QPoint(60, 50));
            Mouse(box, QEvent::MouseMove, Qt::NoButton, QPoint(160, 120));
            Mouse(box, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(160, 120));
        } else if (how == QLatin1String("zoom window")) {
            // Z arms the zoom window, then a left drag from (60, 50) to (200, 150) marks the
            // rectangle to zoom to.
            Key(box, QStringLiteral("Z"));
            Mouse(box, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(60, 50));
            Mouse(box, QEvent::MouseMove, Qt::NoButton, QPoint(200, 150));
            Mouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(200, 150));
        } else {
            Key(box, how);
        }
    }

  private slots:
    // The menu entry's text and shortcut, the window's title, its lack of a parent, and its size,
    // which unlike the main window's is not fixed.
    void opensAsAResizableWindowTitledPreview() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        QAction* command = Action(f, "mnuPreviewWindow");
        QVERIFY(command != nullptr);
        QCOMPARE(command->text(), QStringLiteral("Preview Window"));
        QCOMPARE(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        // No preview window before the first trigger, so the one Open finds is the one this test
        // opened.
        QVERIFY(PreviewWindows().isEmpty());

        // A QPointer, so the later checks would see the window as null once it is destroyed.
        QPointer<PreviewWindow> window = Open(f);
        QVERIFY(window != nullptr);
        QVERIFY(window->isWindow());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Preview"));
        // No parent widget: a window of its own, not a child of the main window.
        QVERIFY(window->parentWidget() == nullptr);
        // Unequal minimum and maximum sizes mean the user can resize it.
        QVERIFY(window->minimumSize() != window->maximumSize());
        QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        // Blue pixels show the strokes themselves are drawn, not only a blank background.
        QVERIFY(Pixels(window->Box().RetainedPicture(), kBlue) > 0);
        // The main window stays the fixed size it is.
        QCOMPARE(w.minimumSize(), w.maximumSize());

        // Larger, it draws anew at its new size.
        const QSize larger = window->size() + QSize(240, 160);
        // The box need not have its new size at once, hence the retrying compare and the settle
        // before the picture is read.
        window->resize(larger);
        QTRY_COMPARE(window->Box().size(), larger);
        QVERIFY(f.Settle());
        // The kept picture has the new drawable size, so it was drawn anew rather than left at the
        // old size.
        QCOMPARE(window->Box().RetainedPicture().size(), window->Box().DrawableSize());
        QVERIFY(Pixels(window->Box().RetainedPicture(), kBlue) > 0);
        // Maximizing is waited for, since the window system may apply it later.
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());

        // Chosen again, the same window comes to the front.
        w.activateWindow();
        // Triggered again while the main window is active: still this one window, and it becomes
        // the active one.
        command->trigger();
        QCOMPARE(PreviewWindows(), QList<PreviewWindow*>{window.data()});
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
    }

    // The picture at the main preview's size is the main preview's, marks
    // and travel moves included, and stays so as the drawing changes.
    void followsTheDrawing_data() {
        // Four rows cover the marks and the travel moves off and on in every combination.
        QTest::addColumn<bool>("marks");
        QTest::addColumn<bool>("travel");
        QTest::newRow("strokes only") << false << false;
        QTest::newRow("origin and size") << true << false;
        QTest::newRow("travel moves") << false << true;
        QTest::newRow("both") << true << true;
    }

    void followsTheDrawing() {
        QFETCH(bool, marks);
        QFETCH(bool, travel);
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        // The marks start checked, as the check below shows, so one trigger turns them off; the
        // travel moves start unchecked.
        if (!marks)
            Action(f, "mnuShowOriginAndSize")->trigger();
        if (travel)
            Action(f, "mnuShowTravelMoves")->trigger();
        QCOMPARE(Action(f, "mnuShowOriginAndSize")->isChecked(), marks);
        PreviewWindow* window = Open(f);
        QVERIFY(window != nullptr);
        // At the main preview's size both pictures can be compared pixel for pixel.
        QVERIFY(SizedLikeMain(f, *window));

        // A null image, so the first drawing already differs from it.
        QImage before;
        // Two drawings in turn, the second on two lines, each checked against the main preview.
        for (const QString& text : {QStringLiteral("TH"), QStringLiteral("LH\nT")}) {
            f.Field<QPlainTextEdit>("txtString")->setPlainText(text);
            QVERIFY(f.Settle());
            const QImage main = f.Pic1().RetainedPicture();
            const QImage shown = window->Box().RetainedPicture();
            QVERIFY(Pixels(main, kBlue) > 0);
            QCOMPARE(Pixels(main, kMarkGrey) > 0, marks);
            QCOMPARE(Pixels(main, kTravelGrey) > 0, travel);
            QCOMPARE(shown.size(), main.size());
            QVERIFY(shown == main);
            // The picture changed with the text, so the window is not showing the drawing before.
            QVERIFY(shown != before);
            // Both views fit the drawing alike, as SizedLikeMain arranges.
            QVERIFY(SameView(window->Box().View(), f.Pic1().View()));
            before = shown;
        }
    }

    // Zooms and pans of either preview leave the other's view and picture
    // as they were; the zoomed view keeps its window as the drawing
    // changes, and X fits and follows the drawing again.
    void navigatesApartFromTheMainPreview_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("wheel") << QStringLiteral("wheel");
        QTest::newRow("key C") << QStringLiteral("C");
        QTest::newRow("key V") << QStringLiteral("v");
        QTest::newRow("right-button pan") << QStringLiteral("pan");
        QTest::newRow("zoom window") << QStringLiteral("zoom window");
    }

    void navigatesApartFromTheMainPreview() {
        QFETCH(QString, how);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        PreviewWindow* window = Open(f);
        QVERIFY(window != nullptr);
        QVERIFY(SizedLikeMain(f, *window));
        PreviewBox& box = window->Box();

        // The main preview's view, picture and pass count before the gesture, to show the gesture
        // touched none of them.
        const ViewWindow mainView = f.Pic1().View();
        const QImage mainPicture = f.Pic1().RetainedPicture();
        // PassCount staying the same shows the main window drew nothing again for the preview
        // window's gesture.
        const std::size_t mainPasses = w.View().PassCount;
        Navigate(&box, how);
        QVERIFY(f.Settle());
        // The gesture moved the box's view and turned off its fit to the drawing.
        QVERIFY(!SameView(box.View(), mainView));
        QVERIFY(!window->View().AutoFit);
        QVERIFY(box.RetainedPicture() != mainPicture);
        QVERIFY(SameView(f.Pic1().View(), mainView));
        QVERIFY(f.Pic1().RetainedPicture() == mainPicture);
        QVERIFY(w.View().AutoFit);
        QCOMPARE(w.View().PassCount, mainPasses);

        // A new drawing: the main preview fits it, the zoomed one keeps its
        // window.
        const ViewWindow zoomed = box.View();
        // A new text makes a new drawing; the main preview, still fitting, takes a new view of it.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("LT"));
        QVERIFY(f.Settle());
        QVERIFY(SameView(box.View(), zoomed));
        QVERIFY(!SameView(f.Pic1().View(), mainView));

        // X, sent as text, fits again: AutoFit is back and, both boxes being the same size, the
        // pictures match.
        Key(&box, QStringLiteral("X"));
        QVERIFY(f.Settle());
        QVERIFY(window->View().AutoFit);
        QVERIFY(box.RetainedPicture() == f.Pic1().RetainedPicture());

        // And the other way round.
        const ViewWindow windowView = box.View();
        const QImage windowPicture = box.RetainedPicture();
        // The same gesture on the main preview, the window now fitted, must leave the window's
        // view and picture as they were.
        Navigate(&f.Pic1(), how);
        QVERIFY(f.Settle());
        QVERIFY(!SameView(f.Pic1().View(), windowView));
        QVERIFY(SameView(box.View(), windowView));
        QVERIFY(box.RetainedPicture() == windowPicture);
    }

    // Resized, a zoomed view keeps its centre and its scale: a larger
    // window shows more around the same point.
    void resizingKeepsTheScaleOfAZoomedView() {
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        PreviewWindow* window = Open(f);
        QVERIFY(window != nullptr);
        PreviewBox& box = window->Box();
        // C leaves the view no longer fitted, as the AutoFit check at the end confirms.
        Key(&box, QStringLiteral("C"));
        QVERIFY(f.Settle());
        const ViewWindow before = box.View();
        const QSize drawable = box.DrawableSize();
        // The view's centre in drawing units, taken before the resize.
        const QPointF centre(before.Left + before.Width / 2.0, before.Top + before.Height / 2.0);

        // Wider by 300 and shorter by 100, so both axes change, in opposite ways.
        window->resize(window->size() + QSize(300, -100));
        QTRY_VERIFY(box.DrawableSize() != drawable);
        QVERIFY(f.Settle());
        const ViewWindow after = box.View();
        const QSize now = box.DrawableSize();
        // Drawing units per pixel stay the same on each axis, within a millionth of the old view's
        // extent.
        QVERIFY(std::fabs(after.Width / now.width() - before.Width / drawable.width()) <
                1e-6 * before.Width);
        QVERIFY(std::fabs(after.Height / now.height() - before.Height / drawable.height()) <
                1e-6 * before.Height);
        // The centre may move by no more than 1e-4 drawing units on either axis.
        QVERIFY(std::fabs(after.Left + after.Width / 2.0 - centre.x()) < 1e-4);
        QVERIFY(std::fabs(after.Top + after.Height / 2.0 - centre.y()) < 1e-4);
        QVERIFY(!window->View().AutoFit);
        // The picture was drawn anew at the new drawable size.
        QCOMPARE(box.RetainedPicture().size(), now);
        QVERIFY(Pixels(box.RetainedPicture(), kBlue) > 0);
    }

    // Closed while a new drawing is on its way, the window is gone and the
    // main preview goes on; opened again, it shows the drawing anew.
    void closingItWhileTheDrawingChanges() {
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        QPointer<PreviewWindow> window = Open(f);
        QVERIFY(window != nullptr);
        // The open window adds a second view to the pipeline; closing it must take that view away.
        QCOMPARE(f.window->Pipeline().ViewCount(), std::size_t{2});
        // The text changes just before the close, so a drawing for both views is on its way while
        // the window goes.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("HLT"));
        window->close();
        // The window is destroyed after close returns, so the null check retries.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(f.window->Pipeline().ViewCount(), std::size_t{1});
        QVERIFY(f.Settle());
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("TLH"));
        QVERIFY(f.Settle());
        QVERIFY(f.BluePixels() > 0);
        // No warnings: the drawing handed over after the close brought no message.
        QVERIFY(f.warnings.isEmpty());

        window = Open(f);
        QVERIFY(window != nullptr);
        QCOMPARE(f.window->Pipeline().ViewCount(), std::size_t{2});
        QVERIFY(SizedLikeMain(f, *window));
        // Reopened and sized like the main preview, it shows the current drawing.
        QVERIFY(window->Box().RetainedPicture() == f.Pic1().RetainedPicture());
    }

    // The preview window goes with the main window, whether that closes or
    // is destroyed at once, with a drawing on its way.
    void goesWithTheMainWindow_data() {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("main window closed") << true;
        QTest::newRow("main window destroyed") << false;
    }

    void goesWithTheMainWindow() {
        QFETCH(bool, closeFirst);
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        QPointer<PreviewWindow> window = Open(f);
        QVERIFY(window != nullptr);
        // The text change and the C key leave a new drawing and a new view on their way while the
        // main window goes.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("THL"));
        Key(&window->Box(), QStringLiteral("C"));
        if (closeFirst) {
            QVERIFY(f.window->close());
            // Right after the main window closes, the preview window is hidden but still exists;
            // it is destroyed a little later.
            QVERIFY(!window.isNull() && !window->isVisible());
            QTRY_VERIFY(window.isNull());
        }
        // Destroying the main window leaves no preview window, checked at once, whichever row
        // runs.
        f.window.reset();
        QVERIFY(window.isNull());
        QVERIFY(PreviewWindows().isEmpty());
        // What the worker still hands over finds nobody to take it.
        QTest::qWait(50);
        // Nothing that arrived during the wait raised a warning.
        QVERIFY(f.warnings.isEmpty());
    }
};

// QTEST_MAIN builds the QApplication and runs each private slot, every _data slot feeding rows to
// the test of the same name.
QTEST_MAIN(PreviewWindowTest)
#include "PreviewWindowTest.moc"
