#include "app/FileDialog.h"

#include <QFileInfo>

std::optional<QString> FileDialog::ShowOpen(const Prompts& prompts) {
    return Show(prompts, FileDialogRequest::Kind::Open);
}

std::optional<QString> FileDialog::ShowSave(const Prompts& prompts) {
    return Show(prompts, FileDialogRequest::Kind::Save);
}

std::optional<QString> FileDialog::Show(const Prompts& prompts, FileDialogRequest::Kind kind) {
    FileDialogRequest request;
    request.Mode = kind;
    request.Title = DialogTitle;
    request.StartPath = FileName.isEmpty() ? InitDir : FileName;
    request.Filters = Filter;
    request.Flags = Flags;
    request.DefaultSuffix = DefaultSuffix;
    std::optional<QString> chosen = prompts.AskForFile(request);
    if (!chosen)
        return chosen;
    // The desktop's dialog adds the suffix itself; this covers any other.
    if (!DefaultSuffix.isEmpty() && QFileInfo(*chosen).suffix().isEmpty() &&
        !chosen->endsWith(QLatin1Char('.'))) {
        *chosen += QLatin1Char('.') + DefaultSuffix;
    }
    FileName = *chosen;
    return chosen;
}
