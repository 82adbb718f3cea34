#include "app/FileDialog.h"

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
    std::optional<QString> chosen = prompts.AskForFile(request);
    if (chosen)
        FileName = *chosen;
    return chosen;
}
