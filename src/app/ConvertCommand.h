#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "app/FileDialog.h"
#include "app/WindowSeam.h"

// Convert To G-Code: the program for the fields as they stand, laid out,
// checked, planned and written on the worker. The window waits for none of
// it; each stage's end starts the next.
class ConvertCommand {
  public:
    explicit ConvertCommand(WindowSeam& window) : window_(window) {}

    // Writes the program to `path` (chosen by the user).
    void Run(const QString& path);

    // What one Convert carries from stage to stage.
    struct State;

  private:
    void Write(const std::shared_ptr<State>& state);
    // The body could not be planned or written: said under its heading.
    void WarnBodyFailure(const Failure& failure);

    WindowSeam& window_;
};

// The save dialog for a program (".nc" added to a name without one),
// starting in the folder of the last program; the path chosen, or nothing.
std::optional<QString> AskProgramPath(FileDialog& dialog, SettingsStore& settings,
                                      Prompts& prompts);

// The findings a job's text and drawing raise before it is written; a text
// holding a plate number's placeholder among them.
std::vector<PreflightFinding> ConvertFindings(const Job& job, std::size_t strokes,
                                              const DrawingReach& reach);
