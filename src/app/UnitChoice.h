#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "app/Prompts.h"
#include "base/LengthUnit.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class SettingsStore;

// What the unit shown asks of the window.
class UnitSeam {
  public:
    virtual ~UnitSeam() = default;

    virtual void Warn(const QString& text) = 0;
    virtual Prompts& UserPrompts() = 0;
    // The G-code header as shown: its last G20 or G21 sets the unit.
    virtual QString ShownHeader() const = 0;
    // The unit shown is `unit` now (or still): what the window draws in it
    // follows.
    virtual void UnitShown(LengthUnit unit) = 0;
    // After the unit changed from `from` to `to`: the lengths the window
    // holds are converted to `to`, or (`convert` false) keep their numbers.
    virtual void ConvertLengths(LengthUnit from, LengthUnit to, bool convert) = 0;
};

// The unit the lengths are shown in: the header's (its last G20 or G21),
// else the choice of View > Units; the labels that name it beside the
// fields, and the offer to convert the lengths when a preset changes it.
class UnitChoice {
  public:
    enum class Kind { Length, Rate, Angle };

    // `owner` holds the menu's commands.
    UnitChoice(UnitSeam& window, QObject& owner) : window_(window), owner_(owner) {}

    LengthUnit Unit() const;
    // A label right of `field` that names its unit; the field makes room.
    void AddLabel(QLineEdit& field, Kind kind);
    // View > Units, in `view`.
    void BuildMenu(QMenu& view);
    // The choice of View > Units, as kept last time.
    void Restore(const SettingsStore& settings);
    void Save(SettingsStore& settings) const;
    // The labels, View > Units and what the window draws in the unit follow
    // the unit as it now stands (once the menu is built).
    void Show();
    // After a preset changed the unit: asks whether to convert the lengths
    // the preset does not set, and does.
    void OfferConversion(LengthUnit from, LengthUnit to);

  private:
    UnitSeam& window_;
    QObject& owner_;
    LengthUnit chosen_ = LengthUnit::Millimetres;  // View > Units
    QAction* byHeader_ = nullptr;
    QAction* millimetres_ = nullptr;
    QAction* inches_ = nullptr;
    std::vector<std::pair<QLabel*, Kind>> labels_;
};
