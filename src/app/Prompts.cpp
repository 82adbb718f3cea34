#include "app/Prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>

#include "app/DialogPlacement.h"

namespace {

constexpr int kRefuseReadOnly = 32768;
// The help viewer's size where the screen has room for it.
constexpr QSize kViewerSize(640, 520);

// A save target that exists read-only, or whose folder cannot be written.
bool IsWriteProtected(const QString& path) {
    const QFileInfo file(path);
    if (file.exists())
        return !file.isWritable();
    return !QFileInfo(file.absolutePath()).isWritable();
}

// A message box with an OK button.
std::function<void(MessageIcon, const QString&)> DesktopMessage(QWidget* parent,
                                                                std::function<QString()> title) {
    return [parent, title = std::move(title)](MessageIcon icon, const QString& text) {
        const QMessageBox::Icon shown = icon == MessageIcon::Warning ? QMessageBox::Warning
                                        : icon == MessageIcon::Information
                                            ? QMessageBox::Information
                                            : QMessageBox::NoIcon;
        QMessageBox box(shown, title(), text, QMessageBox::Ok, parent);
        box.exec();
    };
}

// One round of the file dialog: the chosen path, or nothing on cancel.
std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogRequest& request) {
    // Qt asks before overwriting an existing file in a save dialog, for the
    // name with its default suffix added.
    QFileDialog dialog(parent, request.Title, request.StartPath,
                       request.Filters.join(QStringLiteral(";;")));
    const bool save = request.Mode == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.SelectedFilter && request.Filters.contains(*request.SelectedFilter))
        dialog.selectNameFilter(*request.SelectedFilter);
    // The suffix Qt adds (and asks about overwriting with) follows the
    // filter, so that "DXF Drawing (*.dxf)" gives a .dxf name.
    const auto followFilter = [&dialog, &request](const QString& filter) {
        const QString suffix = FilterSuffix(filter);
        dialog.setDefaultSuffix(suffix.isEmpty() ? request.DefaultSuffix : suffix);
    };
    if (!request.DefaultSuffix.isEmpty()) {
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    if (request.SelectedFilter)
        *request.SelectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

// The file dialog, asked again while the user picks a save target that
// cannot be written and the request refuses those.
std::function<std::optional<QString>(const FileDialogRequest&)> DesktopFileDialog(QWidget* parent) {
    return [parent](const FileDialogRequest& request) -> std::optional<QString> {
        for (;;) {
            const std::optional<QString> chosen = RunFileDialog(parent, request);
            if (!chosen)
                return std::nullopt;
            if (request.Mode == FileDialogRequest::Kind::Save &&
                (request.Flags & kRefuseReadOnly) != 0 && IsWriteProtected(*chosen)) {
                QMessageBox::warning(parent, request.Title,
                                     QStringLiteral("%1\nThe file is read-only or lies in a "
                                                    "write-protected folder.\nChoose another "
                                                    "name.")
                                         .arg(*chosen));
                continue;
            }
            return chosen;
        }
    };
}

// A Yes/No question with a warning icon and `byDefault` the default button.
std::function<bool(const QString&)> DesktopQuestion(QWidget* parent, std::function<QString()> title,
                                                    QMessageBox::StandardButton byDefault) {
    return [parent, title = std::move(title), byDefault](const QString& text) {
        QMessageBox box(QMessageBox::Warning, title(), text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(byDefault);
        return box.exec() == QMessageBox::Yes;
    };
}

// Sizes and moves a window of the tool so that its frame lies within
// `available`, centred on `centre` as far as it can be.
void FitOnScreen(QWidget& window, const QRect& available, QPoint centre) {
    if (!available.isValid())
        return;
    const QSize frame = window.frameGeometry().size() - window.size();
    const QRect placed = FitOnScreen(window.size() + frame, centre, available);
    window.resize(placed.size() - frame);
    window.move(placed.topLeft());
}

// The help viewer.
std::function<void(const QString&, const QString&)> DesktopTextViewer(QWidget* parent) {
    return [parent](const QString& title, const QString& text) {
        // A window of its own that the main window owns and closes; the
        // help texts line up their columns, so a fixed-width font.
        const QString name = QStringLiteral("HelpViewer ") + title;
        auto* viewer = parent->findChild<QTextBrowser*>(name, Qt::FindDirectChildrenOnly);
        const bool made = viewer == nullptr;
        if (made) {
            viewer = new QTextBrowser(parent);
            viewer->setObjectName(name);
            viewer->setWindowFlag(Qt::Window);
            viewer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        // Never larger than the screen the window is on, nor off it: a
        // small screen hid the viewer's title bar and edges. One shown
        // again keeps the size and place it was given while they fit.
        const QScreen* screen = parent->screen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        if (made) {
            viewer->resize(kViewerSize);
            FitOnScreen(
                *viewer, available,
                parent->isVisible() ? parent->frameGeometry().center() : available.center());
        }
        viewer->setWindowTitle(title);
        viewer->setPlainText(text);
        viewer->show();
        // Its frame is known once it is shown.
        if (made || !available.contains(viewer->frameGeometry()))
            FitOnScreen(*viewer, available, viewer->frameGeometry().center());
        viewer->raise();
        viewer->activateWindow();
    };
}

}  // namespace

Prompts WithDesktopDefaults(Prompts prompts, QWidget* parent) {
    if (!prompts.Title)
        prompts.Title = [] { return QStringLiteral("Tracelyne"); };
    if (!prompts.ShowMessage)
        prompts.ShowMessage = DesktopMessage(parent, prompts.Title);
    if (!prompts.AskForFile)
        prompts.AskForFile = DesktopFileDialog(parent);
    if (!prompts.AskYesNo)
        prompts.AskYesNo = DesktopQuestion(parent, prompts.Title, QMessageBox::No);
    if (!prompts.AskYesNoYesDefault)
        prompts.AskYesNoYesDefault = DesktopQuestion(parent, prompts.Title, QMessageBox::Yes);
    if (!prompts.RunDialog)
        prompts.RunDialog = [](QDialog& dialog) { return dialog.exec(); };
    if (!prompts.ShowText)
        prompts.ShowText = DesktopTextViewer(parent);
    return prompts;
}

QString FilterSuffix(const QString& filter) {
    static const QRegularExpression oneExtension(QStringLiteral("\\(\\s*\\*\\.(\\w+)\\s*\\)\\s*$"));
    const QRegularExpressionMatch match = oneExtension.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}
