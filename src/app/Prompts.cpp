#include "app/Prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

constexpr int kRefuseReadOnly = 32768;

// A save target that exists read-only, or whose folder cannot be written.
bool IsWriteProtected(const QString& path) {
    const QFileInfo file(path);
    if (file.exists())
        return !file.isWritable();
    return !QFileInfo(file.absolutePath()).isWritable();
}

}  // namespace

Prompts WithDesktopDefaults(Prompts prompts, QWidget* parent) {
    if (!prompts.ShowMessage) {
        prompts.ShowMessage = [parent](MessageIcon icon, const QString& text) {
            const QMessageBox::Icon shown = icon == MessageIcon::Warning ? QMessageBox::Warning
                                            : icon == MessageIcon::Information
                                                ? QMessageBox::Information
                                                : QMessageBox::NoIcon;
            QMessageBox box(shown, QStringLiteral("Tracelyne"), text, QMessageBox::Ok, parent);
            box.exec();
        };
    }
    if (!prompts.AskForFile) {
        prompts.AskForFile = [parent](const FileDialogRequest& request) -> std::optional<QString> {
            const QString filters = request.Filters.join(QStringLiteral(";;"));
            for (;;) {
                // Qt asks before overwriting an existing file in a save dialog.
                const QString chosen = request.Mode == FileDialogRequest::Kind::Save
                                           ? QFileDialog::getSaveFileName(
                                                 parent, request.Title, request.StartPath, filters)
                                           : QFileDialog::getOpenFileName(
                                                 parent, request.Title, request.StartPath, filters);
                if (chosen.isEmpty())
                    return std::nullopt;
                if (request.Mode == FileDialogRequest::Kind::Save &&
                    (request.Flags & kRefuseReadOnly) != 0 && IsWriteProtected(chosen)) {
                    QMessageBox::warning(parent, request.Title,
                                         QStringLiteral("%1\nThe file is read-only or lies in a "
                                                        "write-protected folder.\nChoose another "
                                                        "name.")
                                             .arg(chosen));
                    continue;
                }
                return chosen;
            }
        };
    }
    if (!prompts.OpenInViewer) {
        prompts.OpenInViewer = [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        };
    }
    return prompts;
}
