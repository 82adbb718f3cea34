/*
 * Builds the preview window: a PreviewBox filling a layout with no margins, then a view and
 * navigation over the shared drawing. These are wired to the box's keys and pointer, wheel and
 * resizes, each step run through hooks_.Guard. The view is registered with the regeneration, which
 * fills its PassRequested, and the destructor undoes that wiring before the view and navigation
 * members are destroyed.
 */
#include "app/PreviewWindow.h"

#include <QVBoxLayout>

#include "app/Regeneration.h"
#include "preview/mWheel.h"

namespace {

constexpr QSize kFirstSize(800, 560);
constexpr QSize kSmallestSize(160, 120);

}  // namespace

PreviewWindow::PreviewWindow(Drawing& drawing, Regeneration& regeneration, Hooks hooks)
    : QWidget(nullptr, Qt::Window), regeneration_(regeneration), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kSmallestSize);
    box_ = new PreviewBox(this);
    box_->setObjectName(QStringLiteral("picPreviewWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    resize(kFirstSize);
    // Lays the box out at the first size now, so the view made next starts from that size.
    layout->activate();

    view_ = std::make_unique<PreviewView>(*box_, drawing.Segments, drawing.Bounds);
    view_->ShowWarning = hooks_.Warn;
    navigation_ = std::make_unique<PreviewNavigation>(*view_);
    ConnectNavigation(*box_, *navigation_, this, hooks_.Guard);
    InstallWheelHook(box_, [this](std::int32_t deltaW) {
        hooks_.Guard([&] { navigation_->WheelRolled(deltaW); });
    });
    connect(box_, &PreviewBox::Resized, this,
            [this](QSize oldSize) { hooks_.Guard([&] { view_->BoxResized(oldSize); }); });

    view_->SetInitialView();
    // Registered before the fit, so any pass that ZoomExtents requests reaches the regeneration
    // under this view's id.
    regeneration_.AddView(*view_);
    // The drawing as it stands, fitted; it follows every new one.
    view_->ZoomExtents();
    box_->setFocus();
}

PreviewWindow::~PreviewWindow() {
    // The box outlives this body for a moment: nothing of it reaches the
    // view and navigation that go first.
    disconnect(box_, nullptr, this, nullptr);
    // The wheel hook captures this, and it would otherwise reach navigation_ after it is gone.
    RemoveWheelHook(box_);
    // Clears the view's PassRequested and drops its entry, so steps still queued for it are
    // discarded.
    regeneration_.RemoveView(*view_);
}
