#pragma once

#include <memory>

#include "app/WindowSeam.h"

// File > Convert Series...: the series dialog, then numbered plates from the
// window's text, as a grid in one program or one program per plate. Every
// long stage (laying out and checking the plates, planning, checking the
// files, writing) runs on the worker and reads Cancel between plates; each
// stage's end starts the next, and the window waits for none of it.
class SeriesCommand {
  public:
    explicit SeriesCommand(WindowSeam& window) : window_(window) {}

    // Runs the dialog and writes what it chose. No to replacing files
    // brings the dialog back with the values as typed.
    void Run();

  private:
    struct State;
    void LayOutGrid(const std::shared_ptr<State>& state);
    void PlanGrid(const std::shared_ptr<State>& state);
    void WriteGrid(const std::shared_ptr<State>& state);
    void LayOutFiles(const std::shared_ptr<State>& state);
    void CheckFiles(const std::shared_ptr<State>& state);
    void WriteFiles(const std::shared_ptr<State>& state);

    WindowSeam& window_;
};
