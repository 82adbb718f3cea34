#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "app/MessageSubject.h"
#include "app/Prompts.h"
#include "gcode/GCodeParams.h"
#include "gcode/Preset.h"

class QMenu;
class QWidget;
class SettingsStore;
class UnitChoice;

// The fields a machine preset sets, as the window shows them: the header,
// the footer and the five G-code fields (Z Retract, Z Approach, Z Depth,
// Plunge Feedrate, Feedrate).
struct MachineFields {
    QString Header;
    QString Footer;
    std::array<QString, 5> Values;
};

// What the machine presets ask of the window.
class PresetSeam {
  public:
    virtual ~PresetSeam() = default;

    virtual void Warn(const QString& text) = 0;
    // The status line that says what a command did.
    virtual void ReportDone(const QString& text) = 0;
    virtual Prompts& UserPrompts() = 0;
    // Titles the messages `subject` while the result lives.
    [[nodiscard]] virtual MessageSubject About(QString subject) = 0;
    // Keeps the settings, the preset applied among them.
    virtual void KeepSettings() = 0;
    // The five G-code fields; one that does not read is warned about.
    virtual std::optional<GCodeParams> ReadGCodeParams() = 0;
    virtual MachineFields ShownMachine() const = 0;
    // Sets the header, the footer and the fields, in that order.
    virtual void ShowMachine(const MachineFields& fields) = 0;
};

// G-Code > Machine Preset and Save Preset...: the presets shipped in the
// tool's folder and the user's own, applied to the machine's fields, the
// one last applied (or saved) marked and kept across starts.
class PresetMenu {
  public:
    // `units` is offered a conversion when a preset changes the unit;
    // `owner` parents the dialogs and holds the menu's commands.
    PresetMenu(PresetSeam& window, UnitChoice& units, QWidget& owner, std::string toolFolderBytes)
        : window_(window),
          units_(units),
          owner_(owner),
          toolFolderBytes_(std::move(toolFolderBytes)) {}

    // The Machine Preset menu and Save Preset... in `gcode`, marked with the
    // preset kept in `settings`.
    void BuildMenu(QMenu& gcode, const SettingsStore& settings);
    void Save(SettingsStore& settings) const;
    // Sets the header, the footer and the five fields from the preset, after
    // a question when that would replace something of the user's.
    void Apply(const Preset& preset);
    // Save Preset...: the machine's fields as a preset of the user's.
    void SaveAs();

  private:
    std::string ShippedPresets() const;
    // Lists the presets of the shipped and the user's folder afresh.
    void Fill();
    // Marks the preset last applied (or saved).
    void Sync();

    PresetSeam& window_;
    UnitChoice& units_;
    QWidget& owner_;
    std::string toolFolderBytes_;
    QMenu* menu_ = nullptr;
    // The stem of the preset last applied or saved, kept across starts as
    // the fields it set are.
    QString lastPreset_;
};
