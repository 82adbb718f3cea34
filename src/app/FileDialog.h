#pragma once

#include <QString>
#include <QStringList>

#include "app/Prompts.h"

// The window's one file dialog component, shared by the convert command
// and Open Font File. Like the component it stands for, it keeps its
// settings and the last chosen name from one use to the next.
class FileDialog {
  public:
    // Confirm overwriting, no read-only check box, refuse read-only files
    // and write-protected folders, long names.
    static constexpr int kStandardFlags = 2129926;

    QString FileName;    // the full path last chosen
    QString InitDir;     // where the dialog starts when no name is held
    QStringList Filter;  // the choices of file type
    QString DialogTitle;
    int Flags = 0;
    // Added to a chosen name without an extension: the chosen filter's own
    // extension when it names one (see FilterSuffix), otherwise this.
    QString DefaultSuffix;
    // The filter chosen at the last use; the next starts with it.
    QString SelectedFilter;

    // Shows the dialog through `ask`; nothing on cancel. The chosen name is
    // kept for the next use.
    std::optional<QString> ShowOpen(const Prompts& prompts);
    std::optional<QString> ShowSave(const Prompts& prompts);

  private:
    std::optional<QString> Show(const Prompts& prompts, FileDialogRequest::Kind kind);
};
