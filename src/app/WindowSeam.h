#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "app/BackgroundJob.h"
#include "app/Prompts.h"
#include "app/SeriesChoice.h"
#include "base/LengthUnit.h"
#include "gcode/Preflight.h"
#include "job/Job.h"

class SettingsStore;

// What the series dialog gave: the series, and the folder a relative file
// name pattern lies in.
struct SeriesRequest {
    SeriesChoice Choice;
    QString PatternFolder;
};

// What a command of the window asks of it: the job as the fields stand, the
// user's answers and where its words go. Each command is a class of its own
// over this seam, so tests drive it without the window's internals.
class WindowSeam {
  public:
    virtual ~WindowSeam() = default;

    // The job as the window's fields stand now. A field that does not read
    // is warned about (after `context`) and gives nothing. Without
    // `withParams` the five G-code fields are not required to read: Z Depth
    // is taken as shown (0 when it does not read), the others are 0.
    virtual std::optional<Job> TakeJob(const QString& context, bool withParams) = 0;
    // Asks whether to write despite the findings (and any field read
    // leniently); true when there is nothing to ask about.
    virtual bool FindingsAccepted(const std::vector<PreflightFinding>& findings) = 0;
    virtual void Warn(const QString& text) = 0;
    virtual void Message(const QString& text) = 0;
    // The status line that says what a command did.
    virtual void ReportDone(const QString& text) = 0;
    // Keeps what made a program, should the window not close normally.
    virtual void KeepSettings() = 0;
    // Runs a long job on the worker; its Then speaks with the command's
    // subject, as the command itself did.
    virtual void StartJob(BackgroundJob job) = 0;
    virtual Prompts& UserPrompts() = 0;
    // The save dialog for a program: the path chosen, or nothing.
    virtual std::optional<QString> AskProgramFile() = 0;
    // The series dialog over the window's text, its values kept for the
    // next time: what it chose, or nothing when it was cancelled or the
    // fields do not make a drawing (told, after "The series was not
    // written.").
    virtual std::optional<SeriesRequest> ChooseSeries() = 0;
    virtual SettingsStore& Settings() = 0;
    // The unit of the lengths shown.
    virtual LengthUnit Unit() const = 0;
};
