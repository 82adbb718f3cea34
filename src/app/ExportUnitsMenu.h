#pragma once

#include <string_view>

#include "base/LengthUnit.h"

class QAction;
class QMenu;
class QObject;
class SettingsStore;

// File > Export Units: the unit drawings are exported in, millimetres,
// inches, or Automatic (the program's: the header's last G20 or G21), kept
// under "ExportUnits" as "mm", "in" or "auto".
class ExportUnitsMenu {
  public:
    // The submenu in `file`; `owner` holds its group.
    void Build(QMenu& file, QObject& owner);
    // The unit of an export for a program with `header`.
    LengthUnit Unit(std::string_view header) const;
    void Restore(const SettingsStore& settings);
    void Save(SettingsStore& settings) const;

  private:
    QAction* automatic_ = nullptr;
    QAction* millimetres_ = nullptr;
    QAction* inches_ = nullptr;
};
