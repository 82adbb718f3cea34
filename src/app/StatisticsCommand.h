#pragma once

#include "app/WindowSeam.h"

// G-Code > Statistics...: plunges, lengths and time of the program Convert
// would write for the fields as they stand, counted on the worker.
class StatisticsCommand {
  public:
    explicit StatisticsCommand(WindowSeam& window) : window_(window) {}

    void Run();

  private:
    WindowSeam& window_;
};
