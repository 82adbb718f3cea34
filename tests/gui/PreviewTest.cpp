/*
 * Exercises PreviewView's view operations, namely fit, zoom, rectangle zoom, centring, resize and
 * the drawing pass, on a PreviewBox of the window's size with segments the test supplies, without
 * the rest of the window. Fixture wires a box, a segment list and their extents into one
 * PreviewView, collects warnings instead of showing them, and counts the stroke-blue pixels of the
 * retained picture. Tests add segments with Add, which also recomputes the extents, before calling
 * the view. The window checks compare ViewWindow fields against values traced from the box size.
 * Later tests compare RenderPicture, which turns the strokes itself, against the exact pass over
 * pre-turned strokes, and check the margin used while panning.
 */
#include <QApplication>
#include <QtTest>
#include <cmath>

#include "font/CharacterFile.h"
#include "font/Layout.h"
#include "font/Rotation.h"
#include "geometry/Geometry.h"
#include "preview/Picture.h"
#include "preview/PreviewView.h"
#include "preview/ViewFit.h"

// The view operations on a preview box of the window's size, 385 x 229
// (aspect 5775 : 3435), with a drawing of its own.
class PreviewTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // box, segments and extents are declared before view, so they are constructed before view
        // binds to them.
        PreviewBox box;
        SegmentList segments;
        Extents extents;
        PreviewView view{box, segments, extents};
        QStringList warnings;

        Fixture() {
            // The box is sized before SetInitialView, because the initial view follows the box's
            // aspect.
            box.resize(385, 229);
            ResetToSpare(segments);
            // Warnings are collected here for the tests to inspect.
            view.ShowWarning = [this](const QString& text) { warnings << text; };
            view.SetInitialView();
        }
        // Each segment lies at z = 0, and the extents are recomputed after every addition. A
        // failed recompute fails the running test.
        void Add(double x1, double y1, double x2, double y2) {
            AppendSegment(segments, {{x1, y1, 0}, {x2, y2, 0}});
            QVERIFY(ComputeExtents(segments, extents));
        }
        const ViewWindow& V() const { return box.View(); }
        // Only exact (0, 0, 255) pixels of the retained picture count, not the widget with its
        // border.
        int BluePixels() const {
            int blue = 0;
            const QImage& picture = box.RetainedPicture();
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    blue += picture.pixelColor(x, y) == QColor(0, 0, 255);
                }
            }
            return blue;
        }
    };

    static bool SameWindow(const ViewWindow& a, const ViewWindow& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
    }

  private slots:
    // Trace: the height is 10 / (385 / 229) = 5.948, taken from the box size. The drawable 381 x
    // 225 would give 5.906 instead.
    void initialViewFollowsTheAspect() {
        Fixture f;
        QCOMPARE(f.V().Left, 0.0f);
        QCOMPARE(f.V().Top, 0.0f);
        QCOMPARE(f.V().Width, 10.0f);
        QCOMPARE(std::round(f.V().Height * 1000) / 1000, 5.948f);
        QCOMPARE(f.box.DrawableSize(), QSize(381, 225));
        // Start-up does not record the centre.
        QCOMPARE(f.view.ViewCentre, (Point3D{0, 0, 0}));
    }

    // Trace: the reset is 20 high and 20 x 385 / 229 = 33.624 wide, centred on 0, so Left =
    // -16.812 and Top = -10.
    void resetViewFitsByHeightAndSaysSo() {
        Fixture f;
        f.view.ResetView();
        QCOMPARE(std::round(f.V().Width * 1000) / 1000, 33.624f);
        QCOMPARE(f.V().Height, 20.0f);
        QCOMPARE(std::round(f.V().Left * 1000) / 1000, -16.812f);
        QCOMPARE(f.V().Top, -10.0f);
        QCOMPARE(f.view.ViewCentre.X, 0.0);
        QCOMPARE(f.view.ViewCentre.Y, 0.0);
        QCOMPARE(f.extents.Min, (Point3D{-10, -10, 0}));
        QCOMPARE(f.extents.Max, (Point3D{10, 10, 0}));
        QCOMPARE(f.warnings,
                 QStringList{"The view window has been reset due to an internal error"});
    }

    void setViewWindow_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<float>("expectedWidth");
        QTest::addColumn<float>("expectedHeight");
        // A 10-wide window fitted by width is 10 / (385 / 229) = 5.948 high.
        const float tenHigh = static_cast<float>(10.0 / static_cast<float>(385.0 / 229.0));
        // Trace: 5 / (229 / 385) = 8.406 wide for a height of 5.
        QTest::newRow("zero width fits by height")
            << 0.0 << 5.0 << static_cast<float>(5.0 / static_cast<float>(229.0 / 385.0)) << 5.0f;
        // No cap: a fit shows a drawing of any size whole.
        QTest::newRow("wide drawing kept whole")
            << 250.0 << 1.0 << 250.0f
            << static_cast<float>(250.0 / static_cast<float>(385.0 / 229.0));
        QTest::newRow("very wide drawing kept whole")
            << 1e6 << 1.0 << 1e6f << static_cast<float>(1e6 / static_cast<float>(385.0 / 229.0));
        QTest::newRow("width fit") << 10.0 << 1.0 << 10.0f << tenHigh;
        // A zero height is replaced by 0.001, so the width decides the fit.
        QTest::newRow("exact zero height becomes 0.001") << 10.0 << 0.0 << 10.0f << tenHigh;
    }

    void setViewWindow() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(float, expectedWidth);
        QFETCH(float, expectedHeight);
        Fixture f;
        f.view.SetViewWindow(1.0, 2.0, width, height);
        QCOMPARE(f.V().Width, expectedWidth);
        QCOMPARE(f.V().Height, expectedHeight);
        // The requested rectangle is centred in the fitted window.
        const double usedWidth = width == 0 ? 0.001 : width;
        const double usedHeight = height == 0 ? 0.001 : height;
        // The tolerance is relative so that the 1e6 row can pass in float precision.
        const double tolerance = 1e-5 * std::max(1.0, usedWidth);
        QVERIFY(std::fabs(f.view.ViewCentre.X - (1.0 + usedWidth / 2)) < tolerance);
        QVERIFY(std::fabs(f.view.ViewCentre.Y - (2.0 + usedHeight / 2)) < tolerance);
    }

    void setViewWindowWithTwoZeroSidesChangesNothing() {
        Fixture f;
        f.view.ViewCentre = {7, 8, 0};
        // With both sides zero, neither the window nor ViewCentre moves.
        f.view.SetViewWindow(3, 4, 0, 0);
        QCOMPARE(f.V().Width, 10.0f);
        QCOMPARE(f.V().Left, 0.0f);
        QCOMPARE(f.view.ViewCentre, (Point3D{7, 8, 0}));
    }

    void refusedZoomStillRedraws() {
        Fixture f;
        // The line is 190,000 long, near the zoom limit.
        f.Add(0, 0, 190000, 0);
        f.view.SetViewWindow(0, 0, 195000, 1);
        f.box.Clear();
        f.view.ZoomBy(0.91);  // 214,286 wide: beyond the largest zoomed side
        // The width is unchanged because the zoom was refused, yet the blue pixels show that a
        // pass ran after the Clear.
        QCOMPARE(f.V().Width, 195000.0f);
        QVERIFY(f.BluePixels() > 0);
        QVERIFY(f.warnings.isEmpty());
    }

    // A fit wider than a zoom may reach still zooms in; zooming out stops at
    // 200,000 and in at 0.02.
    void zoomLimitsOfTheFittedView_data() {
        QTest::addColumn<double>("fittedWidth");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("zooms");
        // Traces: 250,000 / 1.333 = 187,547 is within 200,000, but 500,000 / 1.333 = 375,094 is
        // not. 250,000 / 0.75 = 333,333 is refused, while 140,000 / 0.75 = 186,667 passes.
        QTest::newRow("large fit zooms in") << 250000.0 << 1.333 << true;
        QTest::newRow("larger fit refuses in") << 500000.0 << 1.333 << false;
        QTest::newRow("large fit refuses out") << 250000.0 << 0.75 << false;
        QTest::newRow("just inside zooms out") << 140000.0 << 0.75 << true;
        QTest::newRow("tiny view refuses in") << 0.03 << 1.333 << false;
        QTest::newRow("tiny view zooms out") << 0.03 << 0.75 << true;
    }

    void zoomLimitsOfTheFittedView() {
        QFETCH(double, fittedWidth);
        QFETCH(double, factor);
        QFETCH(bool, zooms);
        Fixture f;
        // Tall enough that the width decides: fit by width.
        f.view.SetViewWindow(0, 0, fittedWidth, fittedWidth / 10);
        // The width is read after the fit, so the comparison sees only ZoomBy.
        const float before = f.V().Width;
        f.view.ZoomBy(factor);
        QCOMPARE(f.V().Width != before, zooms);
        QVERIFY(f.warnings.isEmpty());
    }

    void zoomInAndOutDoesNotQuiteReturn() {
        Fixture f;
        f.view.SetViewWindow(0, 0, 10, 1);
        const float width = f.V().Width;
        // Trace: 1.1 x 0.91 = 1.001, so the width ends at width / 1.001 rather than back at width.
        f.view.ZoomBy(1.1);
        f.view.ZoomBy(0.91);
        QVERIFY(std::fabs(f.V().Width - width / 1.001) < 1e-5);
        const float again = f.V().Width;
        f.view.ZoomBy(1.333);
        // Trace: 1.333 x 0.75 = 0.99975.
        f.view.ZoomBy(0.75);
        QVERIFY(std::fabs(f.V().Width - again / 0.99975) < 1e-5);
        // The centre stays put.
        QVERIFY(std::fabs(f.view.ViewCentre.X - 5.0) < 1e-5);
    }

    void zoomWindowIgnoresTheDragDirection() {
        Fixture a;
        // The rectangle is 2 by 1, given by opposite corners in either order.
        a.view.ZoomWindow(1.0f, 1.0f, 3.0f, 2.0f);
        Fixture b;
        b.view.ZoomWindow(3.0f, 2.0f, 1.0f, 1.0f);
        QCOMPARE(a.V().Left, b.V().Left);
        QCOMPARE(a.V().Top, b.V().Top);
        QCOMPARE(a.V().Width, b.V().Width);
        QCOMPARE(a.V().Height, b.V().Height);
        QCOMPARE(a.V().Width, 2.0f);  // 2 x 1 fits by width

        Fixture flat;
        flat.Add(0, 0, 1, 1);
        flat.box.Clear();
        // A rectangle of zero width is ignored. The width stays at 10, and the blue count after
        // the Clear shows no pass ran.
        flat.view.ZoomWindow(1.0f, 1.0f, 1.0f, 5.0f);
        QCOMPARE(flat.V().Width, 10.0f);
        QCOMPARE(flat.BluePixels(), 0);  // no drawing pass either
    }

    void centreViewOnRefusesMovesBeyondTheLimitWhole() {
        Fixture f;
        // Y is checked with a tolerance because it passes through float.
        f.view.CentreViewOn(2.0f, 3.0f);
        QCOMPARE(f.view.ViewCentre.X, 2.0);
        QVERIFY(std::fabs(f.view.ViewCentre.Y - 3.0) < 1e-6);
        const ViewWindow before = f.V();
        // Left would land at 100000.5.
        f.view.CentreViewOn(100005.5f, 0.0f);
        // The refusal is whole: Top is unchanged too, although only Left went too far.
        QCOMPARE(f.V().Left, before.Left);
        QCOMPARE(f.V().Top, before.Top);
    }

    void zoomExtentsAddsTheMarginAndRefusesAPoint() {
        Fixture f;
        // A single point has no extent, so ZoomExtents returns false and leaves the view.
        f.Add(2, 2, 2, 2);
        QVERIFY(!f.view.ZoomExtents());
        QCOMPARE(f.V().Width, 10.0f);

        Fixture g;
        g.Add(0, 0, 40, 10);
        QVERIFY(g.view.ZoomExtents());
        QVERIFY(g.V().Width > 42.0f);  // the 2.5 % on each side, and room for the marks
        QVERIFY(g.V().Left < -1.0f);
        QVERIFY(g.BluePixels() > 0);
    }

    // The fit keeps the drawing and the anchor's circle clear of the edges,
    // and the bottom band free for the size label.
    void fitLeavesRoomForTheMarks_data() {
        QTest::addColumn<QRectF>("drawing");  // x, y, width, height
        QTest::addColumn<QPointF>("anchor");
        QTest::newRow("wide, anchor at its corner") << QRectF(0, 0, 400, 10) << QPointF(0, 0);
        QTest::newRow("tall") << QRectF(0, 0, 2, 50) << QPointF(0, 0);
        QTest::newRow("anchor left of it") << QRectF(5, 0, 40, 10) << QPointF(-3, -1);
        QTest::newRow("flat line") << QRectF(0, 3, 40, 0) << QPointF(0, 3);
    }
    void fitLeavesRoomForTheMarks() {
        QFETCH(QRectF, drawing);
        QFETCH(QPointF, anchor);
        Fixture f;
        f.Add(drawing.left(), drawing.top(), drawing.right(), drawing.bottom());
        f.view.Anchor = {anchor.x(), anchor.y(), 0};
        QVERIFY(f.view.ZoomExtents());
        const QSize size = f.box.DrawableSize();
        // Drawing y is flipped about twice ViewCentre.Y, as FlipY does.
        const double flip = 2 * f.view.ViewCentre.Y;
        // The lambda maps a drawing point to drawable pixels through the current window.
        auto pixel = [&](double x, double y) {
            return QPointF((x - f.V().Left) / f.V().Width * size.width(),
                           (flip - y - f.V().Top) / f.V().Height * size.height());
        };
        for (const QPointF& point : {drawing.topLeft(), drawing.bottomRight(), anchor}) {
            const QPointF at = pixel(point.x(), point.y());
            // Every point must keep 5.9 pixels from each edge and stay above the corner-text band
            // at the bottom.
            QVERIFY2(at.x() >= 5.9 && at.x() <= size.width() - 5.9 && at.y() >= 5.9 &&
                         at.y() <= size.height() - 5.9 - PreviewBox::kCornerTextHeight,
                     qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        }
    }

    void flipYIsItsOwnInverse() {
        Fixture f;
        f.view.SetViewWindow(-3, 7, 20, 5);
        const double top = f.V().Top;
        // FlipY maps the window's top to its bottom, so applying it twice returns y.
        QCOMPARE(f.view.FlipY(top), top + f.V().Height);
        for (double y : {-5.0, 0.0, 7.25, 30.0})
            QCOMPARE(f.view.FlipY(f.view.FlipY(y)), y);
    }

    void drawingPassPaintsBlueStrokesOnWhite() {
        Fixture f;
        // A view 381 logical units wide: one unit per pixel.
        f.box.SetView({0.0f, 0.0f, 381.0f, 225.0f});
        f.view.ViewCentre = {190.5, 112.5, 0};
        f.Add(10.5, 100.5, 300.5, 100.5);  // horizontal, drawn at window Y 124.5
        f.Add(50.5, 20.5, 50.5, 60.5);     // vertical, window Y 164.5 .. 204.5
        f.view.DrawSegments();
        const QImage& picture = f.box.RetainedPicture();
        QCOMPARE(picture.size(), QSize(381, 225));
        // Row 124 holds the stroke at window y 124.5.
        QCOMPARE(picture.pixelColor(150, 124), QColor(0, 0, 255));
        QCOMPARE(picture.pixelColor(50, 180), QColor(0, 0, 255));
        QCOMPARE(picture.pixelColor(150, 100), QColor(Qt::white));
        QCOMPARE(picture.pixelColor(350, 124), QColor(Qt::white));
        // Everything is either stroke blue or background white, and the
        // strokes are one pixel wide.
        int blue = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                QVERIFY(c == QColor(0, 0, 255) || c == QColor(Qt::white));
                blue += c == QColor(0, 0, 255);
            }
        }
        // The two strokes are about 290 and 40 pixels long, and endpoint rounding allows two more
        // of each.
        QVERIFY(blue >= 290 + 40 && blue <= 292 + 42);
    }

    // A stroke is drawn as its part within the picture, however far away its
    // ends lie (the clipping arithmetic); one that misses it draws nothing.
    // One logical unit per pixel, window Y = 225 - drawing Y.
    void strokesAreClippedToThePicture_data() {
        QTest::addColumn<QLineF>("stroke");
        QTest::addColumn<int>("blue");
        // Traces: across gives all 381 columns, top to bottom all 225 rows, and x from 0 to 190.5
        // gives columns 0 to 190, which is 191 pixels.
        QTest::newRow("across, ends far out") << QLineF(-1e9, 100.5, 1e9, 100.5) << 381;
        QTest::newRow("top to bottom, ends far out") << QLineF(50.5, -1e9, 50.5, 1e9) << 225;
        QTest::newRow("one end inside") << QLineF(-1e9, 100.5, 190.5, 100.5) << 191;
        QTest::newRow("left of the picture") << QLineF(-1e9, 100.5, -10.0, 100.5) << 0;
        // At x = 0 this line is at drawing y of about 343, above the 225-high picture, so it
        // misses.
        QTest::newRow("over a corner, outside") << QLineF(-50.0, 200.0, 20.0, 400.0) << 0;
    }
    void strokesAreClippedToThePicture() {
        QFETCH(QLineF, stroke);
        QFETCH(int, blue);
        Fixture f;
        f.box.SetView({0.0f, 0.0f, 381.0f, 225.0f});
        f.view.ViewCentre = {190.5, 112.5, 0};
        f.Add(stroke.x1(), stroke.y1(), stroke.x2(), stroke.y2());
        f.view.DrawSegments();
        QCOMPARE(f.BluePixels(), blue);
    }

    // Passes reuse their memory: a pass whose strokes all miss the picture
    // shows nothing of a longer pass before it.
    void aPassShowsNothingOfTheOneBefore() {
        Fixture f;
        f.box.SetView({0.0f, 0.0f, 381.0f, 225.0f});
        f.view.ViewCentre = {190.5, 112.5, 0};
        f.Add(10.5, 100.5, 300.5, 100.5);
        f.Add(50.5, 20.5, 50.5, 60.5);
        f.Add(20.5, 20.5, 200.5, 150.5);
        f.view.DrawSegments();
        QVERIFY(f.BluePixels() > 0);
        // After the reset, both new strokes lie off the picture, left of it and above it.
        ResetToSpare(f.segments);
        f.Add(-500.0, 100.5, -400.0, 100.5);
        f.Add(10.5, 500.0, 300.5, 500.0);
        f.view.DrawSegments();
        QCOMPARE(f.BluePixels(), 0);
    }

    void aPassWithOnlyTheSpareClears() {
        Fixture f;
        f.Add(0, 0, 5, 5);
        f.view.DrawSegments();
        QVERIFY(f.BluePixels() > 0);
        // After the reset, no stroke is left to draw, so the pass clears the picture.
        ResetToSpare(f.segments);
        f.view.DrawSegments();
        QCOMPARE(f.BluePixels(), 0);
    }

    // With a worker drawing, a pass is asked of it instead of drawn, and a
    // pan move only moves the finished picture.
    void aRequestedPassIsNotDrawnHere() {
        Fixture f;
        f.Add(0, 0, 5, 5);
        int requests = 0;
        // Setting PassRequested hands passes to a worker instead of drawing them here.
        f.view.PassRequested = [&] { ++requests; };
        f.view.DrawSegments();
        f.view.ZoomBy(1.1);
        QVERIFY(f.view.ZoomExtents());
        f.view.PanMoved();
        // The three requests come from DrawSegments, ZoomBy and ZoomExtents; PanMoved asks for
        // none.
        QCOMPARE(requests, 3);
        QCOMPARE(f.BluePixels(), 0);
        QCOMPARE(f.view.PassCount, 0u);
        // AutoFit is set because ZoomExtents came last.
        QVERIFY(f.view.AutoFit);
    }

    // The view follows the drawing until the user zooms or pans.
    void zoomingOrPanningEndsTheAutoFit_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("zoom") << 0;
        QTest::newRow("pan") << 1;
        QTest::newRow("rectangle") << 2;
    }
    void zoomingOrPanningEndsTheAutoFit() {
        QFETCH(int, operation);
        Fixture f;
        f.Add(0, 0, 5, 5);
        // A fresh fixture follows the drawing.
        QVERIFY(f.view.AutoFit);
        if (operation == 0)
            f.view.ZoomBy(1.1);
        else if (operation == 1)
            f.view.CentreViewOn(3.0f, 2.0f);
        else
            f.view.ZoomWindow(1.0f, 1.0f, 3.0f, 2.0f);
        QVERIFY(!f.view.AutoFit);
        // ZoomExtents brings the automatic fit back.
        QVERIFY(f.view.ZoomExtents());
        QVERIFY(f.view.AutoFit);
    }

    // A box that changes size (the preview window's): a view that follows
    // the drawing fits it again, a zoomed one keeps its centre and scale;
    // either way a pass follows, asked of the worker when one draws. An
    // empty box draws nothing.
    void resizedBoxFitsOrKeepsTheScale_data() {
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<bool>("worker");
        QTest::addColumn<QSize>("size");
        QTest::newRow("following, wider") << false << false << QSize(585, 229);
        QTest::newRow("following, taller, worker") << false << true << QSize(385, 429);
        QTest::newRow("zoomed, wider") << true << false << QSize(585, 229);
        QTest::newRow("zoomed, smaller, worker") << true << true << QSize(185, 129);
        QTest::newRow("zoomed, empty") << true << false << QSize(4, 4);
    }
    void resizedBoxFitsOrKeepsTheScale() {
        QFETCH(bool, zoomed);
        QFETCH(bool, worker);
        QFETCH(QSize, size);
        Fixture f;
        f.Add(0, 0, 10, 5);
        QVERIFY(f.view.ZoomExtents());
        if (zoomed)
            f.view.ZoomBy(1.333);
        int requests = 0;
        if (worker)
            f.view.PassRequested = [&] { ++requests; };
        const ViewWindow before = f.V();
        // GetViewCentre is the centre being compared, while ViewCentre is the value the flip uses;
        // the two are checked apart.
        const Point3D centre = f.view.GetViewCentre();
        const Point3D flipAbout = f.view.ViewCentre;
        const QSize oldSize = f.box.size();
        const QSize oldDrawable = f.box.DrawableSize();
        const std::size_t passes = f.view.PassCount;
        f.box.resize(size);
        // BoxResized receives the old size, since the box already holds the new one.
        f.view.BoxResized(oldSize);

        const QSize drawable = f.box.DrawableSize();
        // The 4 x 4 box leaves no drawable area, so nothing is drawn and the window stays.
        if (drawable.isEmpty()) {
            QCOMPARE(f.view.PassCount, passes);
            QVERIFY(SameWindow(f.V(), before));
            return;
        }
        QCOMPARE(requests, worker ? 1 : 0);
        QCOMPARE(f.view.PassCount, passes + (worker ? 0 : 1));
        QCOMPARE(f.view.AutoFit, !zoomed);
        if (zoomed) {
            const Point3D now = f.view.GetViewCentre();
            QVERIFY(std::fabs(now.X - centre.X) < 1e-5 && std::fabs(now.Y - centre.Y) < 1e-5);
            // The units per pixel are kept on both axes.
            QVERIFY(std::fabs(f.V().Width / drawable.width() - before.Width / oldDrawable.width()) <
                    1e-6);
            QVERIFY(std::fabs(f.V().Height / drawable.height() -
                              before.Height / oldDrawable.height()) < 1e-6);
            QCOMPARE(f.view.ViewCentre, flipAbout);
        } else if (!worker) {
            // Fitted to the new box: its aspect is the box's.
            const std::optional<ViewWindow> fitted =
                WindowFitting(f.extents, f.view.Anchor, f.box.size(), drawable);
            QVERIFY(fitted);
            QVERIFY(SameWindow(f.V(), *fitted));
        }
        if (!worker)
            QVERIFY(f.BluePixels() > 0);
    }

    // The preview's own arithmetic (the turn fused into the conversion to
    // pixels, strokes under a pixel plotted as points) against the exact
    // drawing pass over the exactly turned strokes, both without
    // anti-aliasing: every stroke pixel of either picture lies within one
    // pixel of a stroke pixel of the other.
    void fastPictureMatchesTheExactOne_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("length");
        QTest::newRow("0 degrees, fitted") << 0.0 << 1.0 << 40;
        QTest::newRow("12.5 degrees, fitted") << 12.5 << 1.0 << 40;
        QTest::newRow("90 degrees, zoomed in") << 90.0 << 6.0 << 12;
        QTest::newRow("200 degrees, sub-pixel strokes") << 200.0 << 1.0 << 600;
        QTest::newRow("-33 degrees, zoomed in") << -33.0 << 20.0 << 8;
    }
    void fastPictureMatchesTheExactOne() {
        QFETCH(double, angle);
        QFETCH(double, zoom);
        QFETCH(int, length);
        GlyphTable font;
        // The character file is loaded from the fonts directory; a missing 'T' glyph fails the
        // test.
        LoadCharacterFile("default.chr", TRACELYNE_FONTS_DIR, font);
        QVERIFY(!font.Glyphs['T'].empty());
        std::string text;
        const std::string words = "Tracelyne 0123456789 quick brown fox ";
        // The sample words repeat until the text reaches the requested length, then it is cut to
        // that length.
        while (static_cast<int>(text.size()) < length)
            text += words;
        text.resize(static_cast<std::size_t>(length));
        const Point3D anchor{10.0, 20.0, 0.0};
        SegmentList flat;
        // The text is laid out 5 high at the anchor.
        QVERIFY(StringToGeometry(text, 5.0, anchor.X, anchor.Y, font, flat));

        Fixture f;
        // The exact pass gets a copy that is turned about the anchor, while flat stays unturned
        // for the fast render.
        f.segments = flat;
        QVERIFY(RotateGeometry(anchor, angle, f.segments));
        QVERIFY(ComputeExtents(f.segments, f.extents));
        QVERIFY(f.view.FitView());
        if (zoom != 1.0) {
            // Into the middle of the strokes, whatever room the fit leaves
            // for the marks.
            const double width = (f.extents.Max.X - f.extents.Min.X) / zoom;
            const double height = (f.extents.Max.Y - f.extents.Min.Y) / zoom;
            f.view.SetViewWindow((f.extents.Min.X + f.extents.Max.X - width) / 2.0,
                                 (f.extents.Min.Y + f.extents.Max.Y - height) / 2.0, width, height);
        }
        f.view.DrawNow();
        const QImage exact = f.box.RetainedPicture();

        PictureScene scene;
        // The fast render takes the unturned strokes and does the turn itself, using Angle and
        // Centre.
        scene.Strokes = {flat.Elements.data(), RealSegmentCount(flat)};
        scene.Angle = angle;
        scene.Centre = anchor;
        const QImage fast =
            RenderPicture(scene, {f.V(), 2.0 * f.view.ViewCentre.Y, f.box.DrawableSize(), 0});
        QCOMPARE(fast.size(), exact.size());

        const QColor blue(0, 0, 255);
        auto strokeAt = [&](const QImage& image, int x, int y) {
            return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                   image.pixelColor(x, y) == blue;
        };
        // A pixel counts as matched if any pixel of its 3 x 3 neighbourhood in the other image is
        // stroke blue.
        auto near = [&](const QImage& image, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (strokeAt(image, x + dx, y + dy))
                        return true;
                }
            }
            return false;
        };
        int strokes = 0;
        // The check runs both ways, so neither picture may hold strokes the other lacks.
        for (const auto& [one, other] : {std::pair{&fast, &exact}, std::pair{&exact, &fast}}) {
            for (int y = 0; y < one->height(); ++y) {
                for (int x = 0; x < one->width(); ++x) {
                    if (!strokeAt(*one, x, y))
                        continue;
                    ++strokes;
                    if (!near(*other, x, y))
                        QFAIL(qPrintable(
                            QStringLiteral("stroke pixel %1, %2 has no match").arg(x).arg(y)));
                }
            }
        }
        // More than 200 stroke pixels keep the comparison from passing on almost empty images.
        QVERIFY(strokes > 200);
    }

    // The margin of a picture drawn for panning holds the strokes beyond
    // the view, and the box shows the part within it.
    void aPictureWithAMarginShowsItsMiddle() {
        Fixture f;
        f.box.SetView({0.0f, 0.0f, 381.0f, 225.0f});
        f.view.ViewCentre = {190.5, 112.5, 0};
        f.Add(-100.5, 100.5, -20.5, 100.5);  // left of the view
        f.Add(10.5, 100.5, 300.5, 100.5);
        PictureScene scene;
        scene.Strokes = {f.segments.Elements.data(), RealSegmentCount(f.segments)};
        const int margin = 150;
        const QImage wide =
            RenderPicture(scene, {f.V(), 2.0 * f.view.ViewCentre.Y, f.box.DrawableSize(), margin});
        // The margin is added on each side: 381 + 2 x 150 by 225 + 2 x 150.
        QCOMPARE(wide.size(), QSize(381 + 300, 225 + 300));
        // Trace: drawing x from -100.5 to -20.5 falls at image x 49.5 to 129.5, so x = 90 is on
        // that stroke, in row 150 + 124.
        QCOMPARE(wide.pixelColor(margin - 60, margin + 124), QColor(0, 0, 255));
        // ShowPicture keeps the middle of the wide picture, the part inside the view.
        f.box.ShowPicture(wide, f.V(), margin);
        // Only the in-view stroke of about 290 pixels remains, and the one left of the view is cut
        // off.
        QVERIFY(f.BluePixels() >= 290 && f.BluePixels() <= 292);
    }

    void aFailureInsideZoomByResetsTheView() {
        Fixture f;
        // 1e39 is beyond the largest single-precision value.
        f.Add(0, 0, 1e39, 0);  // beyond single precision
        f.view.ZoomBy(1.1);
        // Height 20 and the single warning show that ZoomBy fell back to ResetView.
        QCOMPARE(f.V().Height, 20.0f);
        QCOMPARE(f.warnings.size(), 1);
        // Elsewhere the failure goes to the caller.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, f.view.DrawSegments());
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
