#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "app/WindowSeam.h"

// File > Convert Series...: the series dialog, then numbered plates from the
// window's text (or a table's rows), as a grid in one program or one
// program per plate, cut along the strokes or V-carved as G-Code > Cut
// says. Every long stage (laying out or carving and checking the plates,
// planning, checking the files, writing) runs on the worker and reads
// Cancel between plates; each stage's end starts the next, and the window
// waits for none of it.
class SeriesCommand {
  public:
    explicit SeriesCommand(WindowSeam& window) : window_(window) {}

    // Runs the dialog and writes what it chose. No to replacing files
    // brings the dialog back with the values as typed.
    void Run();

    // What one series carries from stage to stage.
    struct State;

  private:
    // Every plate laid out (or carved) and checked before anything is
    // written; then the one question about the findings.
    void LayOut(const std::shared_ptr<State>& state);
    void PlanGrid(const std::shared_ptr<State>& state);
    void WriteGrid(const std::shared_ptr<State>& state);
    void CheckFiles(const std::shared_ptr<State>& state);
    void WriteFiles(const std::shared_ptr<State>& state);
    // Ends a stage that did not get through: what escaped it or `failure`
    // (worded whole) is warned about, a cancel told. True when the series
    // stops there.
    bool Stopped(const std::optional<QString>& escaped, const std::optional<QString>& failure,
                 bool cancelled);

    WindowSeam& window_;
};
