#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "app/FileDialog.h"
#include "app/LatestOnWorker.h"
#include "app/Prompts.h"
#include "app/SeriesChoice.h"
#include "app/WindowSeam.h"
#include "base/LengthUnit.h"
#include "job/Job.h"
#include "job/TablePlates.h"

struct Drawing;
class PreviewBox;
class PreviewView;
class QWidget;
class Regeneration;
class SettingsStore;
struct SeriesNumbers;

// What choosing a series asks of the window.
class SeriesChooserSeam {
  public:
    virtual ~SeriesChooserSeam() = default;

    virtual void Warn(const QString& text) = 0;
    virtual Prompts& UserPrompts() = 0;
    // The job the fields make for a preview, without a warning: nothing
    // while the placement does not read.
    virtual std::optional<Job> PreviewJob() const = 0;
    // The window's text as typed, and set anew.
    virtual QString TypedText() const = 0;
    virtual void SetTypedText(const QString& text) = 0;
    virtual bool ShowsTravel() const = 0;
    // The single text's drawing again at once: a failure is warned about
    // after `context` and gives false.
    virtual bool Regenerate(const QString& context) = 0;
    // The same without a warning.
    virtual void RegenerateQuietly() = 0;
};

// Where the series dialog shows its grid: the window's preview.
struct SeriesPreviewPlace {
    Drawing& Shown;
    PreviewView& View;
    PreviewBox& Box;
    Regeneration& Pipeline;
};

// File > Convert Series...'s dialog, its values kept from one time to the
// next, and the grid it shows in the preview while it is open: laid out on
// a worker, the newest values winning, like the default pitch of the plates.
class SeriesChooser {
  public:
    SeriesChooser(SeriesChooserSeam& window, QWidget& owner, SeriesPreviewPlace place)
        : window_(window), owner_(owner), place_(place) {}

    // The dialog beside `owner`; what it chose, or nothing when it was
    // cancelled or the text cannot be drawn. `programFile` is the last
    // program's name: a relative pattern lies in its folder.
    std::optional<SeriesRequest> Choose(const QString& programFile);
    // Whether the dialog's preview or pitch is still being made.
    bool Busy() const { return preview_.Busy() || pitch_.Busy(); }

    void Restore(const SettingsStore& settings);
    void Save(SettingsStore& settings) const;
    // A pitch the user chose is converted to `to`.
    void ConvertLengths(LengthUnit from, LengthUnit to);

  private:
    // The grid in the preview, or the single text when the series is not a
    // grid (or does not read).
    void ShowPreview(const std::optional<SeriesChoice>& choice, const std::vector<RowPlate>& rows);
    // Finds the default pitch of a grid of the window's text on a worker
    // and gives it to `show`.
    void AskPlatePitch(const SeriesNumbers& numbers,
                       std::function<void(std::pair<double, double>)> show);

    SeriesChooserSeam& window_;
    QWidget& owner_;
    SeriesPreviewPlace place_;
    SeriesChoice choice_;
    // The series keeps its file name pattern apart from the program's name.
    FileDialog patternDlg_;
    FileDialog tableDlg_;
    LatestOnWorker preview_;
    LatestOnWorker pitch_;
};
