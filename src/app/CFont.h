#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QThread>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BackgroundJob.h"
#include "app/ConvertCommand.h"
#include "app/Drawing.h"
#include "app/ExportCommand.h"
#include "app/FileDialog.h"
#include "app/FontChooser.h"
#include "app/LatestOnWorker.h"
#include "app/LayoutSettings.h"
#include "app/PresetMenu.h"
#include "app/Prompts.h"
#include "app/Regeneration.h"
#include "app/SeriesChoice.h"
#include "app/SeriesCommand.h"
#include "app/SettingsStore.h"
#include "app/StatisticsCommand.h"
#include "app/ToolFolderPath.h"
#include "app/ToolpathOptions.h"
#include "app/UnitChoice.h"
#include "app/WindowSeam.h"
#include "base/Failure.h"
#include "base/LengthUnit.h"
#include "base/Result.h"
#include "export/ExportOptions.h"
#include "font/Font.h"
#include "font/TextLayout.h"
#include "gcode/GCodeParams.h"
#include "gcode/GridProgram.h"
#include "gcode/Preflight.h"
#include "gcode/Preset.h"
#include "geometry/Point3D.h"
#include "geometry/SegmentList.h"
#include "preview/Navigation.h"
#include "preview/PreviewView.h"
#include "toolpath/SeriesTemplate.h"
#include "toolpath/Toolpath.h"

class FieldEdit;
struct JobProgress;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class TabPages;
class QMenu;
class QAction;
class QLabel;
class PreviewWindow;

// The main window: the text and G-code fields, the preview, the header and
// footer, the menus. Start-up runs in the constructor: initial view,
// restore settings, load the character file, regenerate.
class CFont : public QMainWindow,
              private WindowSeam,
              private FontSeam,
              private PresetSeam,
              private UnitSeam {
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
    // clears the preview and returns false; Convert then refuses.
    bool Regenerate(const QString& context = {});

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
    void ChooseFont();
    void OpenReadme();
    void OpenCreateFonts();
    void ShowAbout();
    // File > Convert Series...: numbered plates, as a grid in one program or
    // one program per plate.
    void ConvertSeries();
    // File > Export Drawing...: the drawing as SVG or DXF, in cutting order.
    void ExportDrawing();
    // The G-Code menu.
    void ChoosePassDepth();
    void ShowStatistics();
    // Sets the header, the footer and the five fields from the preset, after
    // a question when that would replace something of the user's.
    void ApplyPreset(const Preset& preset) { presets_.Apply(preset); }
    void SaveMachinePreset() { presets_.SaveAs(); }

    // The unit of the lengths shown: the header's (its last G20 or G21),
    // else the choice of View > Units.
    LengthUnit Unit() const override;
    // What the messages shown now are about: their title.
    QString Subject() const;
    // The long jobs of the commands, run on a worker one at a time.
    JobRunner& Jobs() { return *jobs_; }
    // Whether the series dialog's preview or pitch is still being made.
    bool SeriesPreviewBusy() const { return seriesPreview_.Busy() || seriesPitch_.Busy(); }

    bool Loaded() const { return loaded_; }
    // Whether the character file named in the caption could be loaded.
    bool FontLoaded() const { return fonts_.Loaded(); }
    const TextLayout& Layout() const { return layout_; }
    const QString& CharacterFileName() const { return fonts_.Name(); }
    const ToolpathOptions& Options() const { return toolpathOptions_; }
    PreviewView& View() { return *view_; }
    FileDialog& Dialog() { return cDlg_; }
    PreviewNavigation& Navigation() { return *navigation_; }
    // The drawing and its picture, made on a worker as the inputs change.
    Regeneration& Pipeline() { return *regeneration_; }

  signals:
    // The depth per pass in force changed (chosen, or restored).
    void PassDepthChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void BuildTextFrame(QWidget* client);
    void BuildGCodeFrame(QWidget* client);
    void BuildTabPages(QWidget* client);
    void SetTabOrder();
    void ConnectPreview();
    // Runs a navigation step of a preview: a failure is warned about.
    void GuardPreview(const std::function<void()>& action);
    // View > Preview Window: opens it, or raises it when open.
    void ShowPreviewWindow();
    void BuildMenus();
    void BuildLayoutMenu();
    // The save dialog for a program (".nc" added to a name without one).
    std::optional<QString> AskProgramFile() override;
    QMenu* AddMenu(const QString& title, const char* name);
    QAction* AddCommand(QMenu* menu, const QString& text, const char* name,
                        const std::function<void()>& command);
    void BuildViewMenu();
    void BuildGCodeMenu();
    void SetLayout(const TextLayout& layout);
    void ChooseSpacingAndArc();
    // The text as the loaded font reads it: Latin-1 for a character file.
    std::string LayoutText(const std::string& utf8) const;
    // An input of the drawing changed: a new one on the worker.
    void InputsChanged();
    // Regenerate without a warning: its text, if any.
    std::optional<QString> RegenerateQuietly();
    // The inputs of the drawing as the window holds them now.
    DrawingInputs Snapshot() const;
    // The job the fields make at `placement`, its G-code parameters left
    // for the caller to read.
    Job FieldsJob(const TextPlacement& placement) const;
    using TextPlacement = ::TextPlacement;
    // A failure's description is the warning that names the field.
    Result<TextPlacement> ReadPlacement() const;
    // The header's and the footer's box as the program file holds them.
    std::string HeaderText() const;
    std::string FooterText() const;
    void KeepProgramEnds();
    // Asks whether to write despite the findings (when there are any).
    bool FindingsAccepted(const std::vector<PreflightFinding>& findings) override;
    // While the series dialog is open: the grid in the preview, or the
    // single text when the series is not a grid (or does not read).
    void ShowSeriesPreview(const std::optional<SeriesChoice>& choice);
    // The fields the preview of a grid reads, without a warning: nothing
    // while the placement does not read.
    std::optional<Job> PreviewJob() const;
    // The five G-code fields; a value beyond a double is warned about.
    std::optional<GCodeParams> ReadGCodeParams() override;
    void StartUp();
    QList<QWidget*> TextFields() const;
    // Z Depth as the field reads, 0 when it does not: the passes the travel
    // moves and exports are ordered for.
    double ZDepthShown() const;
    // Draws the travel moves anew where the passes change their order.
    void RedrawTravelMoves();
    // The one way the G-Code menu's options change: the menu follows, and
    // the preview is drawn anew with them.
    void SetToolpathOptions(const ToolpathOptions& options);
    // The number in a field; a value beyond a double is warned about here.
    std::optional<double> ReadField(const FieldEdit* field, const char* caption);
    // The seam the commands use.
    std::optional<Job> TakeJob(const QString& context, bool withParams) override;
    void KeepSettings() override { SaveSettings(); }
    void StartJob(BackgroundJob job) override;
    Prompts& UserPrompts() override { return prompts_; }
    std::optional<SeriesRequest> ChooseSeries() override;
    SettingsStore& Settings() override { return settings_; }
    void Warn(const QString& text) override;
    void Message(const QString& text) override;
    // The seam choosing a font uses.
    [[nodiscard]] MessageSubject About(QString subject) override;
    void FontChanged() override { Regenerate(); }
    void ShowFontName(const QString& caption, const QString& previewTip) override;
    // The window disabled while a job runs, itself again after.
    void JobRunningChanged(bool running);
    void JobEnded();
    // A message box, or while a job runs the same held for its end: a box
    // opened under the job's progress dialog could never be closed.
    void ShowOrHold(MessageIcon icon, const QString& text);
    // Warn as a function, for slots run through Guarded.
    std::function<void(const QString&)> WarnHook();
    // A failure that escapes the drawing chain (overflow on absurd values).
    void WarnDrawingFailure(const Failure& failure);
    void SyncLayoutMenu();
    void OpenHelpText(const QString& fileName);
    // The seams of the machine presets and the unit shown.
    MachineFields ShownMachine() const override;
    void ShowMachine(const MachineFields& fields) override;
    QString ShownHeader() const override;
    // The curve tolerance and the preview's size label follow the unit.
    void UnitShown(LengthUnit unit) override;
    // The lengths a preset does not set: the text's size and place, the
    // series pitch, the depth per pass, the rapid rate, the arc radius and
    // the curve tolerance.
    void ConvertLengths(LengthUnit from, LengthUnit to, bool convert) override;
    // The status bar line that says what a command did.
    void ReportDone(const QString& text) override;
    // Finds the default pitch of a grid of the window's text on a worker
    // and gives it to `show` (SeriesDialog::Hooks::AskPlatePitch).
    void AskPlatePitch(const SeriesNumbers& numbers,
                       std::function<void(std::pair<double, double>)> show);

    Drawing& drawing_;
    SettingsStore& settings_;
    QString toolFolder_;
    std::string toolFolderBytes_;  // the same, as the file system names it
    Prompts prompts_;
    FileDialog cDlg_;

    FieldEdit* txtHeight_ = nullptr;
    FieldEdit* txtXLoc_ = nullptr;
    FieldEdit* txtYLoc_ = nullptr;
    FieldEdit* txtAngle_ = nullptr;
    FieldEdit* txtZRetract_ = nullptr;
    FieldEdit* txtZApproach_ = nullptr;
    FieldEdit* txtZDepth_ = nullptr;
    FieldEdit* txtPlungeRate_ = nullptr;
    FieldEdit* txtFeedrate_ = nullptr;
    QPushButton* cmdConvertFont_ = nullptr;
    TabPages* tabs_ = nullptr;
    QPlainTextEdit* txtString_ = nullptr;
    PreviewBox* pic1_ = nullptr;
    QPlainTextEdit* rtHeader_ = nullptr;
    QPlainTextEdit* rtFooter_ = nullptr;

    // Made in the constructor's body, in this order, once the box exists.
    std::unique_ptr<PreviewView> view_;
    std::unique_ptr<PreviewNavigation> navigation_;
    std::unique_ptr<Regeneration> regeneration_;
    // Open while shown: it deletes itself on closing.
    QPointer<PreviewWindow> previewWindow_;
    bool wheelHooked_ = false;
    bool loaded_ = false;
    TextLayout layout_;  // its curve tolerance in the unit shown, from curveTolerance_
    CurveTolerance curveTolerance_;
    QMenu* layoutMenu_ = nullptr;
    QAction* showMarks_ = nullptr;
    QAction* showTravel_ = nullptr;
    QAction* shortestTravel_ = nullptr;
    // File > Export Units: the program's unit, millimetres or inches.
    QAction* automaticUnits_ = nullptr;
    QAction* millimetres_ = nullptr;
    QAction* inches_ = nullptr;
    ToolpathOptions toolpathOptions_;
    // Exports keep a name of their own, apart from the program's.
    FileDialog drawingDlg_;
    // The series keeps its file name pattern apart from the program's name.
    FileDialog patternDlg_;
    SeriesChoice seriesChoice_;
    bool centred_ = false;
    std::string preflightHeader_;  // the header and footer the check reads
    std::string preflightFooter_;
    // What the messages are about (see MessageSubject); empty outside a
    // command.
    QString subject_;
    bool jobRunning_ = false;
    std::unique_ptr<JobRunner> jobs_;
    QPointer<QWidget> focusBeforeJob_;
    bool closeAfterJob_ = false;
    ConvertCommand convert_{*this};
    ExportCommand export_{*this};
    StatisticsCommand statistics_{*this};
    FontChooser fonts_{*this, *this, drawing_.Glyphs, toolFolder_, toolFolderBytes_, cDlg_};
    UnitChoice units_{*this, *this};
    PresetMenu presets_{*this, units_, *this, toolFolderBytes_};
    SeriesCommand series_{*this};
    // The series dialog's grid in the preview, made on a worker.
    LatestOnWorker seriesPreview_;
    LatestOnWorker seriesPitch_;
    struct HeldMessage {
        MessageIcon Icon;
        QString Subject;
        QString Text;
    };
    std::vector<HeldMessage> heldMessages_;
};
