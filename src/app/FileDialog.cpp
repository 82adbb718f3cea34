#include "app/FileDialog.h"

#include <QDir>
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
    // The filter of another use of the component starts this one on its first.
    if (!Filter.contains(SelectedFilter))
        SelectedFilter = Filter.value(0);
    request.SelectedFilter = &SelectedFilter;
    std::optional<QString> chosen = prompts.AskForFile(request);
    if (!chosen)
        return chosen;
    // The desktop's dialog adds the suffix itself; this covers any other.
    const QString filterSuffix = FilterSuffix(SelectedFilter);
    const QString suffix =
        DefaultSuffix.isEmpty() || filterSuffix.isEmpty() ? DefaultSuffix : filterSuffix;
    if (!suffix.isEmpty() && QFileInfo(*chosen).suffix().isEmpty() &&
        !chosen->endsWith(QLatin1Char('.'))) {
        *chosen += QLatin1Char('.') + suffix;
        // The dialog confirmed the name it was given, not this one.
        if (kind == FileDialogRequest::Kind::Save && QFileInfo::exists(*chosen) &&
            !prompts.AskYesNo(QStringLiteral("%1 exists already.\n\nReplace it?")
                                  .arg(QDir::toNativeSeparators(*chosen)))) {
            return std::nullopt;
        }
    }
    FileName = *chosen;
    return chosen;
}
