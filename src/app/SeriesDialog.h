#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "app/SeriesChoice.h"
#include "base/CsvTable.h"
#include "base/Result.h"
#include "job/TablePlates.h"
#include "toolpath/SeriesTemplate.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The preview shows at most this many plates of a grid: enough to see the
// layout, while a long series stays quick to type into.
inline constexpr std::int64_t kPreviewPlates = 1000;

// "Convert Series...": the numbers of the series, and either a grid in one
// program or one file per plate, with a list of the first and last texts as
// they will be engraved. OK keeps the dialog open with a warning until
// every value of the chosen way reads (whole numbers for the numbers and
// the columns, a count of 1 to kMaxPlates that stays within 64-bit
// numbers, numbers that differ, a text that is a valid template, and for
// one file per plate a file name with {n}). For the rows of a table: a
// table that reads, a text whose placeholders name its columns, rows as
// --rows takes them, and for one file per plate a file name with a
// placeholder.
class SeriesDialog : public QDialog {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<void(const QString&)> Warn;
        // The save dialog for the file name, starting from the one typed:
        // the chosen name, or nothing on cancel.
        std::function<std::optional<QString>(const QString& typed)> BrowsePattern;
        // After every change of a value, and once at the start: the series
        // as it stands, or nothing while a value does not read.
        // For a table, `rows` are its first plates (at most kPreviewPlates).
        std::function<void(const std::optional<SeriesChoice>&, const std::vector<RowPlate>& rows)>
            Changed;
        // The open dialog for the table, starting from the one typed.
        std::function<std::optional<QString>(const QString& typed)> BrowseTable;
        // Where a relative file name pattern lies (PlacedPattern).
        QString PatternFolder;
        // Asks for the pitch (DX, DY) that suits the plates of these
        // numbers, made on a worker: `show` is called with it on this
        // thread once it is known (never when a newer request superseded
        // it, nor when there is none). The pitch fields show it until the
        // user types another.
        std::function<void(const SeriesNumbers&,
                           std::function<void(std::pair<double, double>)> show)>
            AskPlatePitch;
    };

    // `text` is the window's text, the template of every plate.
    SeriesDialog(const SeriesChoice& initial, const QString& text, Hooks hooks,
                 QWidget* parent = nullptr);

    // The dialog's values; valid once accepted. Values of the way not
    // chosen are kept as typed when they read, as they were otherwise.
    SeriesChoice Chosen() const { return chosen_; }
    // The plate text as edited for a table, to become the window's text.
    QString PlateText() const;

    void accept() override;

  private:
    // The values, or the warning that says which one does not read.
    Result<SeriesChoice> Read() const;
    // The numbers of the series, or why they do not make one.
    Result<SeriesNumbers> ReadNumbers() const;
    void ValuesChanged();
    void ShowTexts(const Result<SeriesChoice>& read);
    // While the pitch fields show the plates' pitch, they follow the numbers.
    void FollowPlates();
    void ShowPlatePitch(std::pair<double, double> pitch);
    // The list, the note and the preview for the values as they stand.
    void Refresh();
    // The table file named, read again whenever the name changes.
    void LoadTable();
    // Buttons that put a column's placeholder into the plate text.
    void ShowColumns();
    // The plates of a table's values, or why they do not read.
    Result<std::vector<RowPlate>> ReadRows(const SeriesChoice& choice) const;
    // The grid's or the files' values, shared by both sources.
    Status ReadWay(SeriesChoice& choice) const;
    void ShowRowTexts(const SeriesChoice& choice, const std::vector<RowPlate>& plates);

    QRadioButton* numbers_;
    QRadioButton* table_;
    QLineEdit* tablePath_;
    QPushButton* browseTable_;
    QPlainTextEdit* plateText_;
    QWidget* columnButtons_;
    QLabel* tableRows_;
    QLineEdit* rows_;
    std::optional<Result<CsvTable>> loaded_;
    QString loadedPath_;
    QLineEdit* start_;
    QLineEdit* count_;
    QLineEdit* step_;
    QRadioButton* grid_;
    QRadioButton* files_;
    QLineEdit* columns_;
    QLineEdit* pitchX_;
    QLineEdit* pitchY_;
    QLineEdit* pattern_;
    QPushButton* browse_;
    QListWidget* texts_;
    QLabel* previewNote_;
    QLabel* problem_;  // why the values do not read, in full
    // The pitch fields' texts as the plates' pitch last filled them.
    std::optional<std::pair<QString, QString>> platePitch_;
    Result<SeriesTemplate> text_;
    SeriesChoice chosen_;
    Hooks hooks_;
};
