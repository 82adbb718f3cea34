#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QProgressDialog;
class QWidget;

enum class MessageIcon { None, Information, Warning };

// What a file dialog is asked for; the shared dialog component fills it.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind Mode = Kind::Open;
    QString Title;
    QString StartPath;  // a folder, or a file name to start from
    QStringList Filters;
    int Flags = 0;
    QString DefaultSuffix;  // added to a name typed without an extension
    // When set: the filter the dialog starts with, and where it leaves the
    // filter the user chose. The suffix added then follows that filter.
    QString* SelectedFilter = nullptr;
};

// The one extension a filter such as "SVG Drawing (*.svg)" names; empty for
// a filter of no extension or of several.
QString FilterSuffix(const QString& filter);

// Everything the window shows or starts outside itself, behind seams so
// tests can drive every command without a modal window blocking them.
struct Prompts {
    // The title of the message boxes and questions: what they are about
    // ("Convert To G-Code", "Machine Preset"); "Tracelyne" when unset.
    std::function<QString()> Title;
    // A modal message box with an OK button.
    std::function<void(MessageIcon, const QString& text)> ShowMessage;
    // A modal file dialog: the chosen full path, or nothing on cancel.
    std::function<std::optional<QString>(const FileDialogRequest&)> AskForFile;
    // Shows a help text in a viewer window of the tool titled `title`,
    // without waiting; showing the same title again reuses its window.
    std::function<void(const QString& title, const QString& text)> ShowText;
    // A modal question with a warning icon and Yes/No, No the default: true
    // for Yes.
    std::function<bool(const QString& text)> AskYesNo;
    // The same with Yes the default: for when No is the mistake.
    std::function<bool(const QString& text)> AskYesNoYesDefault;
    // Runs a dialog of the window modally: QDialog::Accepted or Rejected.
    std::function<int(QDialog& dialog)> RunDialog;
    // Given each progress dialog of a long job as soon as it exists; the
    // desktop needs nothing here (tests cancel through it).
    std::function<void(QProgressDialog& dialog)> WatchProgress;
};

// The real dialogs, message boxes and viewer, for any seam left empty.
Prompts WithDesktopDefaults(Prompts prompts, QWidget* parent);
