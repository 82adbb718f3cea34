/*
 * Installs an event filter on a widget that takes every wheel event, gathers angle deltas until
 * one direction reaches a notch of 120, and then reports one notch to a callback as a 32-bit
 * value. The signed notch (±120) goes in the upper 16 bits and flags for buttons and the Shift and
 * Control keys go in the lower 16. Each install first removes any filter found by the filter's
 * object name, so repeated installs leave a single one.
 */
#include "preview/mWheel.h"

#include <QObject>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

namespace {

constexpr int kNotch = 120;  // eighths of a degree

// Bits: left button 0x1, right 0x2, Shift 0x4, Control 0x8, middle 0x10.
std::int32_t ButtonAndKeyFlags(const QWheelEvent& event) {
    std::int32_t flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= 0x0001;
    if (event.buttons() & Qt::RightButton)
        flags |= 0x0002;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= 0x0004;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= 0x0008;
    if (event.buttons() & Qt::MiddleButton)
        flags |= 0x0010;
    return flags;
}

// Owned by the box it filters, so it ends with the box.
class WheelFilter : public QObject {
  public:
    WheelFilter(QObject* box, std::function<void(std::int32_t)> wheelRolled)
        : QObject(box), wheelRolled_(std::move(wheelRolled)) {
        setObjectName(QLatin1String(kName));
    }
    static constexpr const char* kName = "mWheelHook";

    bool eventFilter(QObject*, QEvent* event) override {
        // Events other than wheel events pass through to the widget.
        if (event->type() != QEvent::Wheel)
            return false;
        const auto& wheel = static_cast<const QWheelEvent&>(*event);
        // X11 turns a vertical wheel into a horizontal one while Alt is held.
        int distance = wheel.angleDelta().y();
        if (distance == 0 && (wheel.modifiers() & Qt::AltModifier))
            distance = wheel.angleDelta().x();
        if (distance != 0) {
            // A turn against the gathered direction starts afresh.
            if ((distance > 0) != (gathered_ > 0))
                gathered_ = 0;
            gathered_ += distance;
            if (gathered_ >= kNotch || gathered_ <= -kNotch) {
                const int notch = gathered_ > 0 ? kNotch : -kNotch;
                // Any excess is dropped: a single event of 240 reports one notch, not two.
                gathered_ = 0;
                // The notch is taken as 16 bits, so −120 becomes 0xFF88 and reads back as signed
                // from the upper half.
                const auto upper = static_cast<std::uint32_t>(static_cast<std::uint16_t>(notch));
                const auto deltaW = static_cast<std::int32_t>(
                    (upper << 16) | static_cast<std::uint32_t>(ButtonAndKeyFlags(wheel)));
                wheelRolled_(deltaW);
            }
        }
        // A turn short of a notch is swallowed too, so neither the widget nor its parents see any
        // wheel event.
        return true;  // every wheel event is ours, whatever it carried
    }

  private:
    std::function<void(std::int32_t)> wheelRolled_;
    int gathered_ = 0;
};

}  // namespace

void InstallWheelHook(QWidget* box, std::function<void(std::int32_t deltaW)> wheelRolled) {
    RemoveWheelHook(box);
    // The filter is parented to the box, so it is deleted with it.
    box->installEventFilter(new WheelFilter(box, std::move(wheelRolled)));
}

void RemoveWheelHook(QWidget* box) {
    // A null box does nothing.
    if (box == nullptr)
        return;
    const auto hooks =
        box->findChildren<QObject*>(QLatin1String(WheelFilter::kName), Qt::FindDirectChildrenOnly);
    for (QObject* hook : hooks) {
        box->removeEventFilter(hook);
        delete hook;
    }
}
