/*
 * Turns the preview box's keys and pointer, and the wheel, into changes of the PreviewView. Z arms
 * a zoom window. A left press then starts a rubber band, shown as the box's transient rectangle,
 * and the left release zooms the view to that band. A right press, when the zoom window is not
 * armed, anchors a pan: each move recentres the view so that the anchored drawing point stays
 * under the pointer, and the release recentres once more and redraws. ConnectNavigation routes the
 * box's signals into these handlers.
 */
#include "preview/Navigation.h"

namespace {

constexpr double kZoomIn = 1.1;
constexpr double kZoomOut = 0.91;
constexpr double kWheelIn = 1.333;
constexpr double kWheelOut = 0.75;
const QColor kRubberBandColour(Qt::black);

}  // namespace

void PreviewNavigation::SetPointer(Qt::CursorShape shape) {
    // The arrow is the box's default, so it is restored by unsetting the cursor.
    if (shape == Qt::ArrowCursor) {
        view_.Box().unsetCursor();
    } else {
        view_.Box().setCursor(shape);
    }
}

void PreviewNavigation::EndRubberBand() {
    RubberBandActive = false;
    view_.Box().ClearTransient();
}

void PreviewNavigation::KeyTyped(QChar character) {
    switch (character.toUpper().unicode()) {
        case 'C':
            view_.ZoomBy(kZoomIn);
            break;
        case 'V':
            view_.ZoomBy(kZoomOut);
            break;
        case 'X':
            view_.ZoomExtents();
            break;
        case 'Z':
            // Panning is cleared whichever way Z goes, because PointerDown refuses to start a band
            // while a pan is recorded.
            Panning = false;
            if (ZoomWindowArmed) {
                SetPointer(Qt::ArrowCursor);
                ZoomWindowArmed = false;
                if (RubberBandActive)
                    EndRubberBand();
            } else {
                SetPointer(Qt::CrossCursor);
                ZoomWindowArmed = true;
            }
            break;
        default:
            break;
    }
}

void PreviewNavigation::Escape() {
    if (!ZoomWindowArmed)
        return;
    ZoomWindowArmed = false;
    if (RubberBandActive)
        EndRubberBand();
    SetPointer(Qt::ArrowCursor);
}

void PreviewNavigation::PointerDown(int button, float x, float y) {
    // A left press starts a band only when armed and not panning; a right press pans only when not
    // armed. The two modes therefore never start together.
    if (button == PreviewBox::kLeftButton && ZoomWindowArmed && !Panning) {
        RubberBandActive = true;
        RubberBandStart = {x, y, 0.0};
    } else if (button == PreviewBox::kRightButton && !ZoomWindowArmed) {
        Panning = true;
        SetPointer(Qt::OpenHandCursor);
        // The anchor's Y is taken through FlipY, the same conversion FollowPointer applies to the
        // current pointer, so the two Ys can be subtracted directly.
        PanAnchor = {x, view_.FlipY(y), 0.0};
    }
}

void PreviewNavigation::PointerMove(float x, float y) {
    if (RubberBandActive) {
        view_.Box().SetTransientRectangle(
            QRectF(QPointF(RubberBandStart.X, RubberBandStart.Y), QPointF(x, y)),
            kRubberBandColour);
    }
    if (Panning) {
        FollowPointer(x, y);
        view_.PanMoved();
    }
}

void PreviewNavigation::FollowPointer(float x, float y) {
    // The drawing point under the pointer at the button press stays under
    // the pointer.
    const auto tx = static_cast<float>(view_.ViewCentre.X - (x - PanAnchor.X));
    const auto ty = static_cast<float>(view_.ViewCentre.Y - (view_.FlipY(y) - PanAnchor.Y));
    // For example, with centre X 100, anchor X 50 and the pointer at 60, the new centre X is 90.
    view_.CentreViewOn(tx, ty);
}

void PreviewNavigation::PointerUp(int button, float x, float y) {
    if (RubberBandActive && button == PreviewBox::kLeftButton) {
        // The mode and the pointer are reset before ZoomWindow runs, so the navigation is idle
        // even if the zoom fails inside guard.
        ZoomWindowArmed = false;
        EndRubberBand();
        SetPointer(Qt::ArrowCursor);
        view_.ZoomWindow(static_cast<float>(RubberBandStart.X),
                         static_cast<float>(RubberBandStart.Y), x, y);
    }
    if (button == PreviewBox::kRightButton && Panning) {
        Panning = false;
        SetPointer(Qt::ArrowCursor);
        // The release is where the pan ends, moves or no moves before it;
        // the picture that followed the pointer is drawn anew there.
        FollowPointer(x, y);
        view_.DrawSegments();
    }
}

void PreviewNavigation::WheelRolled(std::int32_t deltaW) {
    // Only the sign matters: each call is one zoom step, whatever the distance.
    view_.ZoomBy(deltaW > 0 ? kWheelIn : kWheelOut);
}

// The lambdas hold navigation by reference, so it must outlive the connections, which last as long
// as context.
void ConnectNavigation(PreviewBox& box, PreviewNavigation& navigation, const QObject* context,
                       std::function<void(const std::function<void()>&)> guard) {
    QObject::connect(&box, &PreviewBox::CharacterTyped, context,
                     [guard, &navigation](QChar c) { guard([&] { navigation.KeyTyped(c); }); });
    QObject::connect(&box, &PreviewBox::PointerDown, context,
                     [guard, &navigation](int b, float x, float y) {
                         guard([&] { navigation.PointerDown(b, x, y); });
                     });
    QObject::connect(
        &box, &PreviewBox::PointerMove, context,
        [guard, &navigation](float x, float y) { guard([&] { navigation.PointerMove(x, y); }); });
    QObject::connect(&box, &PreviewBox::PointerUp, context,
                     [guard, &navigation](int b, float x, float y) {
                         guard([&] { navigation.PointerUp(b, x, y); });
                     });
    QObject::connect(&box, &PreviewBox::EscapePressed, context,
                     [guard, &navigation] { guard([&] { navigation.Escape(); }); });
}
