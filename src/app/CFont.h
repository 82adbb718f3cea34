#pragma once

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ConvertCommand.h"
#include "app/Drawing.h"
#include "app/ExportCommand.h"
#include "app/ExportUnitsMenu.h"
#include "app/FileDialog.h"
#include "app/FontChooser.h"
#include "app/GCodeMenu.h"
#include "app/LayoutMenu.h"
#include "app/PresetMenu.h"
#include "app/Prompts.h"
#include "app/Regeneration.h"
#include "app/SeriesChooser.h"
#include "app/SeriesCommand.h"
#include "app/SettingsStore.h"
#include "app/StatisticsCommand.h"
#include "app/ToolFolderPath.h"
#include "app/UnitChoice.h"
#include "app/WindowFields.h"
#include "app/WindowJobs.h"
#include "app/WindowSeam.h"
#include "base/Failure.h"
#include "base/LengthUnit.h"
#include "font/TextLayout.h"
#include "gcode/Preset.h"
#include "preview/Navigation.h"
#include "preview/PreviewView.h"

class QAction;
class QMenu;
class TabPages;
class PreviewWindow;

// The main window: it builds the fields, the preview, the header and footer
// and the menus, and wires them to the parts that do the work (the commands,
// the font chooser, the menus' parts, the regeneration of the drawing).
// Start-up runs in the constructor: initial view, restore settings, load
// the character file, regenerate.
class CFont : public QMainWindow,
              private WindowSeam,
              private FontSeam,
              private PresetSeam,
              private UnitSeam,
              private LayoutSeam,
              private GCodeMenuSeam,
              private SeriesChooserSeam {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 617;
    static constexpr int kClientHeight = 329;

    // `prompts` are the message boxes, file dialogs and text viewer; the
    // desktop's own stand in for any left empty (tests replace them all).
    CFont(Drawing& drawing, SettingsStore& settings, ToolFolderPath toolFolder,
          Prompts prompts = {}, QWidget* parent = nullptr);

    ~CFont() override;

    // Rebuilds the drawing from the fields at once and refits (or clears)
    // the preview. A failure is warned about (after `context`, when given),
    // clears the preview and returns false.
    bool Regenerate(const QString& context = {}) override;

    // One wheel step over the preview, from the wheel hook: the wheel
    // distance in the upper 16 bits, so a positive value zooms in and
    // anything else (zero included) zooms out.
    void MouseWheelRolled(std::int32_t deltaW);

    void RestoreSettings();
    void SaveSettings();
    // Writes the settings out; a failure is warned about, not thrown.
    void SyncSettings() override;

    // The commands of the button and the menus.
    void ConvertToGCode();
    void ChooseFont() { fonts_.ChooseFile(); }
    void OpenReadme();
    void OpenCreateFonts();
    void ShowAbout();
    // File > Convert Series...: numbered plates, as a grid in one program or
    // one program per plate.
    void ConvertSeries();
    // File > Export Drawing...: the drawing as SVG or DXF, in cutting order.
    void ExportDrawing();
    void ChoosePassDepth() { gcodeMenu_.ChoosePassDepth(); }
    void ShowStatistics();
    // Sets the header, the footer and the five fields from the preset, after
    // a question when that would replace something of the user's.
    void ApplyPreset(const Preset& preset) { presets_.Apply(preset); }
    void SaveMachinePreset() { presets_.SaveAs(); }

    // The unit of the lengths shown: the header's (its last G20 or G21),
    // else the choice of View > Units.
    LengthUnit Unit() const override { return units_.Unit(); }
    // What the messages shown now are about: their title.
    QString Subject() const;
    // The long jobs of the commands, run on a worker one at a time.
    JobRunner& Jobs() { return jobs_->Runner(); }
    // Whether the series dialog's preview or pitch is still being made.
    bool SeriesPreviewBusy() const { return series_ && series_->Busy(); }

    bool Loaded() const { return loaded_; }
    // Whether the character file named in the caption could be loaded.
    bool FontLoaded() const { return fonts_.Loaded(); }
    const TextLayout& Layout() const { return layoutMenu_.Layout(); }
    const QString& CharacterFileName() const { return fonts_.Name(); }
    const ToolpathOptions& Options() const { return gcodeMenu_.Options(); }
    PreviewView& View() { return *view_; }
    FileDialog& Dialog() { return cDlg_; }
    PreviewNavigation& Navigation() { return *navigation_; }
    // The drawing and its picture, made on a worker as the inputs change.
    Regeneration& Pipeline() { return *regeneration_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void BuildTabPages(QWidget& client);
    void SetTabOrder();
    // Runs a navigation step of a preview: a failure is warned about.
    void GuardPreview(const std::function<void()>& action);
    // View > Preview Window: opens it, or raises it when open.
    void ShowPreviewWindow();
    void BuildMenus();
    QMenu* AddMenu(const QString& title, const char* name);
    QAction* AddCommand(QMenu* menu, const QString& text, const char* name,
                        const std::function<void()>& command);
    void BuildViewMenu();
    void StartUp();
    // An input of the drawing changed: a new one on the worker.
    void InputsChanged();
    // The inputs of the drawing as the window holds them now.
    DrawingInputs Snapshot() const;
    // The job the fields make at `placement`, its G-code parameters left
    // for the caller to read.
    Job FieldsJob(const TextPlacement& placement) const;
    std::function<void(const QString&)> WarnHook();

    // The seams of the parts.
    std::optional<Job> TakeJob(const QString& context, bool withParams) override;
    std::optional<Job> PreviewJob() const override;
    std::optional<GCodeParams> ReadGCodeParams() override;
    bool FindingsAccepted(const std::vector<PreflightFinding>& findings) override;
    std::optional<QString> AskProgramFile() override;
    std::optional<SeriesRequest> ChooseSeries() override;
    void KeepSettings() override { SaveSettings(); }
    void StartJob(BackgroundJob job) override { jobs_->Start(std::move(job)); }
    Prompts& UserPrompts() override { return prompts_; }
    SettingsStore& Settings() override { return settings_; }
    void Warn(const QString& text) override;
    void Message(const QString& text) override;
    void ReportDone(const QString& text) override;
    [[nodiscard]] MessageSubject About(QString subject) override;
    void FontChanged() override { Regenerate(); }
    void ShowFontName(const QString& caption, const QString& previewTip) override;
    MachineFields ShownMachine() const override { return fields_.Machine(); }
    void ShowMachine(const MachineFields& fields) override { fields_.ShowMachine(fields); }
    QString ShownHeader() const override { return fields_.HeaderShown(); }
    void UnitShown(LengthUnit unit) override;
    void ConvertLengths(LengthUnit from, LengthUnit to, bool convert) override;
    double HeightShown() const override { return fields_.HeightShown(); }
    void LayoutChanged() override { InputsChanged(); }
    void ToolpathChanged() override;
    QString TypedText() const override { return fields_.Typed(); }
    void SetTypedText(const QString& text) override { fields_.TextBox().setPlainText(text); }
    bool ShowsTravel() const override;
    void RegenerateQuietly() override;

    Drawing& drawing_;
    SettingsStore& settings_;
    QString toolFolder_;
    std::string toolFolderBytes_;  // the same, as the file system names it
    Prompts prompts_;
    // The program's name, shared with File > Open Font File.
    FileDialog cDlg_;
    // What the messages are about (see MessageSubject); empty outside a
    // command.
    QString subject_;

    WindowFields fields_;
    TabPages* tabs_ = nullptr;
    PreviewBox* pic1_ = nullptr;
    QAction* showMarks_ = nullptr;
    QAction* showTravel_ = nullptr;

    // Made in the constructor's body, in this order, once the box exists.
    std::unique_ptr<WindowJobs> jobs_;
    std::unique_ptr<PreviewView> view_;
    std::unique_ptr<PreviewNavigation> navigation_;
    std::unique_ptr<Regeneration> regeneration_;
    std::unique_ptr<SeriesChooser> series_;
    // Open while shown: it deletes itself on closing.
    QPointer<PreviewWindow> previewWindow_;
    bool wheelHooked_ = false;
    bool loaded_ = false;
    bool centred_ = false;

    UnitChoice units_{*this, *this};
    LayoutMenu layoutMenu_{*this, *this};
    GCodeMenu gcodeMenu_{*this, *this};
    ExportUnitsMenu exportUnits_;
    ConvertCommand convert_{*this};
    ExportCommand export_{*this};
    StatisticsCommand statistics_{*this};
    SeriesCommand seriesCommand_{*this};
    FontChooser fonts_{*this, *this, drawing_.Glyphs, toolFolder_, toolFolderBytes_, cDlg_};
    PresetMenu presets_{*this, units_, *this, toolFolderBytes_};
};
