#include "preview/mWheel.h"

#include <QObject>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

namespace {

constexpr int kNotch = 120;  // eighths of a degree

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

class WheelFilter : public QObject {
  public:
    explicit WheelFilter(std::function<void(std::int32_t)> wheelRolled)
        : wheelRolled_(std::move(wheelRolled)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto& wheel = static_cast<const QWheelEvent&>(*event);
        const int distance = wheel.angleDelta().y();
        if (distance != 0) {
            // A turn against the gathered direction starts afresh.
            if ((distance > 0) != (gathered_ > 0))
                gathered_ = 0;
            gathered_ += distance;
            if (gathered_ >= kNotch || gathered_ <= -kNotch) {
                const int notch = gathered_ > 0 ? kNotch : -kNotch;
                gathered_ = 0;
                const auto upper = static_cast<std::uint32_t>(static_cast<std::uint16_t>(notch));
                const auto deltaW = static_cast<std::int32_t>(
                    (upper << 16) | static_cast<std::uint32_t>(ButtonAndKeyFlags(wheel)));
                wheelRolled_(deltaW);
            }
        }
        return true;  // every wheel event is ours, whatever it carried
    }

  private:
    std::function<void(std::int32_t)> wheelRolled_;
    int gathered_ = 0;
};

// The hooked box and the filter that stands between it and its own wheel
// handling, valid between installation and removal.
QPointer<QWidget> HookedWindow;
std::unique_ptr<WheelFilter> Hook;

}  // namespace

void InstallWheelHook(QWidget* box, std::function<void(std::int32_t deltaW)> wheelRolled) {
    RemoveWheelHook();
    HookedWindow = box;
    Hook = std::make_unique<WheelFilter>(std::move(wheelRolled));
    box->installEventFilter(Hook.get());
}

void RemoveWheelHook() {
    if (HookedWindow && Hook)
        HookedWindow->removeEventFilter(Hook.get());
    HookedWindow = nullptr;
    Hook.reset();
}
