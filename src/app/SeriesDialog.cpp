/*
 * A form for a numbered series of plates. Two independent choices drive it: where the plates come
 * from (a range of numbers or the rows of a CSV table) and how they are written (one grid program
 * or one file per plate). Every edit goes through ValuesChanged. It may first refresh the pitch
 * fields through AskPlatePitch, then Refresh re-reads every field through Read, enables only the
 * controls of the checked choices, lists the first and last plates, and reports the result to the
 * Changed hook. The table lives in loaded_ and is read again only when its trimmed path changes.
 * OK closes the dialog only once Read succeeds, and stores what it read in chosen_.
 */
#include "app/SeriesDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "app/Guarded.h"
#include "app/LayoutSettings.h"
#include "app/SeriesSteps.h"
#include "app/SeriesTexts.h"
#include "app/Utf8Text.h"
#include "base/Latin1.h"
#include "toolpath/WholeNumber.h"

namespace {

// The field is owned by `parent`. The object name lets each field be found by name, since several
// are otherwise alike.
QLineEdit* ValueField(QWidget* parent, const char* name, const QString& value) {
    auto* field = new QLineEdit(value, parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

// Whole numbers are read strictly: "1e3" or "1.5" is a slip to be told
// about, never a number read from its leading digits.
Result<std::int64_t> ReadWhole(const QLineEdit& field, const char* name) {
    // Leading and trailing spaces are dropped before parsing, so " 12 " reads as 12. A failure is
    // worded with the field's name, such as "The step: <reason>.", and ends up in the warning and
    // the problem label.
    Result<std::int64_t> value = ParseWholeNumber(field.text().trimmed().toStdString());
    if (!value) {
        return Failure{"The " + std::string(name) + ": " + value.Error().Description + "."};
    }
    return value;
}

// The text of a plate as the layout takes it, one byte per character:
// characters beyond Latin-1 are not engraved, so they are not shown either.
QString AsEngraved(const SeriesTemplate& text, std::int64_t number) {
    // The expanded text goes to UTF-8 and through Utf8ToLatin1 before it is turned back into a
    // QString, so the preview shows the text as the layout takes it.
    return QString::fromLatin1(Utf8ToLatin1(ExpandTyped(text, number).toStdString()));
}

// What a column's button puts into the text: "{col:n}" for a column named
// like the counter, so that the two stay apart.
QString ColumnPlaceholder(const std::string& column) {
    // The name is trimmed and compared without regard to case. A column "Name" gives "{Name}",
    // while a column " N " gives "{col:N}", because "{N}" would read as the plate's number.
    const QString name = FromUtf8(column).trimmed();
    if (name.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("{col:") + name + QLatin1Char('}');
    return QLatin1Char('{') + name + QLatin1Char('}');
}

}  // namespace

// text_ is parsed once, here, from the window's text, and only the numbers source previews from
// it. The table source reads plateText_ live instead. chosen_ starts as `initial`, so any part of
// the choice that has no field passes through Read unchanged.
SeriesDialog::SeriesDialog(const SeriesChoice& initial, const QString& text, Hooks hooks,
                           QWidget* parent)
    : QDialog(parent), text_(ReadTypedTemplate(text)), chosen_(initial), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("SeriesDialog"));
    setWindowTitle(QStringLiteral("Convert Series"));
    auto* form = new QFormLayout(this);
    numbers_ = new QRadioButton(QStringLiteral("Numbers"), this);
    numbers_->setObjectName(QStringLiteral("optSeriesNumbers"));
    table_ = new QRadioButton(QStringLiteral("Rows of a table"), this);
    table_->setObjectName(QStringLiteral("optSeriesTable"));
    auto* sources = new QHBoxLayout;
    sources->addWidget(numbers_);
    sources->addWidget(table_);
    form->addRow(QStringLiteral("Plates from"), sources);
    // The number fields show the initial numbers even when the table is the source, so switching
    // back to numbers finds them as they were.
    const SeriesNumbers& numbers = initial.Numbers;
    start_ = ValueField(this, "txtSeriesStart", QString::number(numbers.Start));
    count_ = ValueField(this, "txtSeriesCount", QString::number(numbers.Count));
    step_ = ValueField(this, "txtSeriesStep", QString::number(numbers.Step));
    form->addRow(QStringLiteral("First number"), start_);
    form->addRow(QStringLiteral("Number of plates"), count_);
    form->addRow(QStringLiteral("Step from plate to plate"), step_);

    tablePath_ = ValueField(this, "txtSeriesTable", initial.TablePath);
    browseTable_ = new QPushButton(QStringLiteral("Browse..."), this);
    browseTable_->setObjectName(QStringLiteral("cmdSeriesTableBrowse"));
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(tablePath_);
    tableRow->addWidget(browseTable_);
    form->addRow(QStringLiteral("Table (CSV)"), tableRow);
    // Edits here change only the table's plates (ReadRows). The preview for numbers keeps using
    // text_ as it was at construction.
    plateText_ = new QPlainTextEdit(text, this);
    plateText_->setObjectName(QStringLiteral("txtSeriesPlateText"));
    plateText_->setToolTip(
        QStringLiteral("{Name} stands for the row's value of the column Name, {n} for the "
                       "plate's number."));
    form->addRow(QStringLiteral("Text of a plate"), plateText_);
    columnButtons_ = new QWidget(this);
    columnButtons_->setObjectName(QStringLiteral("wndSeriesColumns"));
    // The layout is owned by columnButtons_. ShowColumns empties and refills it whenever the table
    // is loaded again.
    new QHBoxLayout(columnButtons_);
    columnButtons_->layout()->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Insert a column"), columnButtons_);
    tableRows_ = new QLabel(this);
    tableRows_->setObjectName(QStringLiteral("lblSeriesTableRows"));
    tableRows_->setWordWrap(true);
    form->addRow(tableRows_);
    rows_ = ValueField(this, "txtSeriesRows", initial.Rows);
    rows_->setToolTip(
        QStringLiteral("Rows and ranges of rows such as 3-10,15; empty for every row."));
    form->addRow(QStringLiteral("Rows"), rows_);

    grid_ = new QRadioButton(QStringLiteral("One program, the plates as a grid"), this);
    grid_->setObjectName(QStringLiteral("optSeriesGrid"));
    form->addRow(grid_);
    columns_ = ValueField(this, "txtSeriesColumns", QString::number(initial.Grid.Columns));
    pitchX_ = ValueField(this, "txtSeriesPitchX", ShortestText(initial.Grid.PitchX));
    pitchY_ = ValueField(this, "txtSeriesPitchY", ShortestText(initial.Grid.PitchY));
    form->addRow(QStringLiteral("Columns"), columns_);
    form->addRow(QStringLiteral("Pitch X (to the next column)"), pitchX_);
    form->addRow(QStringLiteral("Pitch Y (down to the next row)"), pitchY_);

    files_ = new QRadioButton(QStringLiteral("One file per plate"), this);
    files_->setObjectName(QStringLiteral("optSeriesFiles"));
    form->addRow(files_);
    pattern_ = ValueField(this, "txtSeriesPattern", initial.Pattern);
    pattern_->setToolTip(
        QStringLiteral("{n} stands for the plate's number, {n:4} for it padded to 4 digits."));
    browse_ = new QPushButton(QStringLiteral("Browse..."), this);
    browse_->setObjectName(QStringLiteral("cmdSeriesBrowse"));
    auto* patternRow = new QHBoxLayout;
    patternRow->addWidget(pattern_);
    patternRow->addWidget(browse_);
    form->addRow(QStringLiteral("File name"), patternRow);
    (initial.Mode == SeriesMode::FilePerPlate ? files_ : grid_)->setChecked(true);
    // The two choices are apart: choosing a source keeps the way, and the
    // other way round.
    for (auto [first, second] : {std::pair{numbers_, table_}, std::pair{grid_, files_}}) {
        // Each pair gets its own group, so checking one of the source buttons no longer unchecks a
        // way button. Without the groups, all four are radio buttons of one parent and would be
        // exclusive together. The way is checked before this point and the source only after it.
        auto* group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
    }
    (initial.Source == SeriesSource::Table ? table_ : numbers_)->setChecked(true);

    // The list only shows texts. Nothing in it can be selected.
    texts_ = new QListWidget(this);
    texts_->setObjectName(QStringLiteral("lstSeriesTexts"));
    texts_->setSelectionMode(QAbstractItemView::NoSelection);
    form->addRow(QStringLiteral("First and last plates"), texts_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("lblSeriesProblem"));
    problem_->setWordWrap(true);
    form->addRow(problem_);
    previewNote_ =
        new QLabel(QStringLiteral("The preview shows the first %1 plates.").arg(kPreviewPlates));
    previewNote_->setObjectName(QStringLiteral("lblSeriesPreviewNote"));
    form->addRow(previewNote_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through the overridden accept, which stays open with a warning while a value does
    // not read. Cancel goes straight to reject.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(hooks_.Warn, [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &SeriesDialog::reject);
    form->addRow(buttons);

    connect(browse_, &QPushButton::clicked, this, Guarded(hooks_.Warn, [this] {
                if (const std::optional<QString> chosen = hooks_.BrowsePattern(pattern_->text()))
                    pattern_->setText(*chosen);
            }));
    connect(browseTable_, &QPushButton::clicked, this, Guarded(hooks_.Warn, [this] {
                // Without a BrowseTable hook, the table's Browse button does nothing.
                if (!hooks_.BrowseTable)
                    return;
                if (const std::optional<QString> chosen = hooks_.BrowseTable(tablePath_->text()))
                    tablePath_->setText(*chosen);
            }));
    // One handler serves every field and both radio toggles, so any change re-reads the whole
    // form.
    const auto changed = Guarded(hooks_.Warn, [this] { ValuesChanged(); });
    for (QLineEdit* field : {start_, count_, step_, columns_, pitchX_, pitchY_, pattern_, rows_})
        connect(field, &QLineEdit::textChanged, this, changed);
    connect(grid_, &QRadioButton::toggled, this, changed);
    connect(table_, &QRadioButton::toggled, this, changed);
    connect(plateText_, &QPlainTextEdit::textChanged, this, changed);
    // The table is loaded before the values are re-read, so Refresh and Read see the newly named
    // file.
    connect(tablePath_, &QLineEdit::textChanged, this, Guarded(hooks_.Warn, [this] {
                LoadTable();
                ValuesChanged();
            }));
    // The fields were filled before any signal was connected, so nothing has fired yet. This
    // explicit load, and the ValuesChanged below, set up the columns and the preview and send
    // Changed once at the start.
    LoadTable();
    // A pitch the user has not chosen is recorded as the plates' pitch, which lets FollowPlates
    // replace it as the numbers change.
    if (!initial.PitchChosen)
        platePitch_.emplace(pitchX_->text(), pitchY_->text());
    ValuesChanged();
}

// An empty path drops the table. A failed load stays in loaded_ as an error, and that same path is
// not read again until the name changes.
void SeriesDialog::LoadTable() {
    const QString path = tablePath_->text().trimmed();
    if (path.isEmpty()) {
        loaded_.reset();
    } else if (!loaded_ || path != loadedPath_) {
        loaded_ = LoadSeriesTable(path);
    }
    loadedPath_ = path;
    ShowColumns();
}

void SeriesDialog::ShowColumns() {
    QLayout* row = columnButtons_->layout();
    // takeAt hands back each item in turn. The button and the layout item are deleted separately,
    // until the row is empty.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With no table, or one that does not read, the row stays empty.
    if (!loaded_ || !*loaded_)
        return;
    for (const std::string& column : loaded_->Value().Columns) {
        const QString placeholder = ColumnPlaceholder(column);
        // A lone '&' would mark a shortcut key on a Qt button, so it is doubled to show the column
        // name as written.
        auto* button = new QPushButton(FromUtf8(column).replace(QLatin1Char('&'), "&&"));
        button->setObjectName(QStringLiteral("cmdSeriesColumn"));
        button->setToolTip(QStringLiteral("Puts %1 into the text at its cursor.").arg(placeholder));
        // The placeholder is captured by value, so the button keeps its own text. The text goes in
        // at the cursor, and focus returns so typing can go on.
        connect(button, &QPushButton::clicked, this, [this, placeholder] {
            plateText_->insertPlainText(placeholder);
            plateText_->setFocus();
        });
        row->addWidget(button);
    }
}

QString SeriesDialog::PlateText() const {
    return plateText_->toPlainText();
}

// The three outcomes are no table chosen, a table that did not read, and the plates that
// ChosenRowPlates makes from the current rows, the live plate text and the pattern folder.
Result<std::vector<RowPlate>> SeriesDialog::ReadRows(const SeriesChoice& choice) const {
    if (!loaded_)
        return Failure{
            "Choose the table of the plates (Browse...), a CSV file whose first row "
            "names the columns."};
    if (!*loaded_)
        return Failure{"The table: " + loaded_->Error().Description};
    return ChosenRowPlates(loaded_->Value(), choice, plateText_->toPlainText(),
                           hooks_.PatternFolder);
}

// All three fields are read whatever the way is, but they fail the read only for a grid. In
// file-per-plate mode a column count of "abc" or "0" is not an error: Grid.Columns keeps chosen_'s
// value, and any pitch that reads is still kept for the next time.
Status SeriesDialog::ReadWay(SeriesChoice& choice) const {
    const bool grid = choice.Mode == SeriesMode::Grid;
    const Result<std::int64_t> columns = ReadWhole(*columns_, "columns");
    const std::optional<double> pitchX = ReadShortest(pitchX_->text());
    const std::optional<double> pitchY = ReadShortest(pitchY_->text());
    if (grid && !columns)
        return columns.Error();
    if (grid && columns.Value() < 1)
        return Failure{"The grid must have 1 column or more."};
    if (grid && (!pitchX || !pitchY))
        return Failure{"Pitch X and pitch Y must be numbers, such as 40 or -12.5."};
    if (columns && columns.Value() >= 1)
        choice.Grid.Columns = columns.Value();
    choice.Grid.PitchX = pitchX.value_or(choice.Grid.PitchX);
    choice.Grid.PitchY = pitchY.value_or(choice.Grid.PitchY);
    // The pitch counts as chosen once platePitch_ has been dropped, that is, once the user has
    // typed over a filled-in pitch.
    choice.PitchChosen = !platePitch_.has_value();
    return {};
}

// This only acts while the pitch fields still hold a filled-in pitch, the hook exists, and the
// numbers are the source.
void SeriesDialog::FollowPlates() {
    if (!platePitch_ || !hooks_.AskPlatePitch || table_->isChecked())
        return;
    // Any difference from the texts recorded in platePitch_ means the user typed a pitch, and from
    // then on it is never replaced.
    if (pitchX_->text() != platePitch_->first || pitchY_->text() != platePitch_->second) {
        platePitch_.reset();  // typed over: the user's from now on
        return;
    }
    const Result<std::int64_t> start = ReadWhole(*start_, "first number");
    const Result<std::int64_t> count = ReadWhole(*count_, "number of plates");
    const Result<std::int64_t> step = ReadWhole(*step_, "step");
    // Numbers that do not read leave the shown pitch as it is. Nothing is asked until they do.
    if (!start || !count || !step || count.Value() < 1)
        return;
    const SeriesNumbers numbers{
        .Start = start.Value(), .Count = count.Value(), .Step = step.Value()};
    if (!CheckSeries(numbers))
        return;
    // The answer comes back later through ShowPlatePitch. The header says it comes on this thread,
    // and not at all when a newer request has replaced this one.
    hooks_.AskPlatePitch(numbers,
                         [this](std::pair<double, double> pitch) { ShowPlatePitch(pitch); });
}

// The check is repeated because the user may have typed while the pitch was being found.
void SeriesDialog::ShowPlatePitch(std::pair<double, double> pitch) {
    // Typed over while it was being found: the user's.
    if (!platePitch_ || pitchX_->text() != platePitch_->first ||
        pitchY_->text() != platePitch_->second)
        return;
    // The texts are recorded exactly as they are written into the fields, so the comparison in
    // FollowPlates matches until the user types.
    platePitch_.emplace(ShortestText(pitch.first), ShortestText(pitch.second));
    {
        // Blocking the signals keeps setText from firing ValuesChanged, which would run
        // FollowPlates and ask for the pitch again. Refresh below updates the preview without
        // asking.
        const QSignalBlocker blockX(pitchX_);
        const QSignalBlocker blockY(pitchY_);
        pitchX_->setText(platePitch_->first);
        pitchY_->setText(platePitch_->second);
    }
    Refresh();
}

// The checks run in order and report only the first failure: start, count, count between 1 and
// kMaxPlates, step, a zero step, then CheckSeries.
Result<SeriesNumbers> SeriesDialog::ReadNumbers() const {
    const Result<std::int64_t> start = ReadWhole(*start_, "first number");
    if (!start)
        return start.Error();
    const Result<std::int64_t> count = ReadWhole(*count_, "number of plates");
    if (!count)
        return count.Error();
    if (count.Value() < 1)
        return Failure{"The number of plates must be 1 or more."};
    if (count.Value() > kMaxPlates)
        return Failure{"The number of plates must be at most " + std::to_string(kMaxPlates) + "."};
    const Result<std::int64_t> step = ReadWhole(*step_, "step");
    if (!step)
        return step.Error();
    const SeriesNumbers numbers{
        .Start = start.Value(), .Count = count.Value(), .Step = step.Value()};
    // Two plates of one number would share a file, or a place on the grid.
    if (numbers.Step == 0 && numbers.Count > 1) {
        return Failure{
            "With a step of 0 every plate has the same number: choose a step other "
            "than 0."};
    }
    if (const Status fits = CheckSeries(numbers); !fits)
        return Failure{"This series cannot be made: " + fits.Error().Description + "."};
    return numbers;
}

// Starting from chosen_ keeps every value that has no field. The mode, pattern, source, path and
// rows are taken as shown, whichever way is checked.
Result<SeriesChoice> SeriesDialog::Read() const {
    SeriesChoice choice = chosen_;
    choice.Mode = files_->isChecked() ? SeriesMode::FilePerPlate : SeriesMode::Grid;
    choice.Pattern = pattern_->text();
    choice.Source = table_->isChecked() ? SeriesSource::Table : SeriesSource::Numbers;
    choice.TablePath = tablePath_->text().trimmed();
    choice.Rows = rows_->text();
    // The table branch checks its plates but does not keep them, and it never looks at the numbers
    // template text_ or the file name rules below.
    if (choice.Source == SeriesSource::Table) {
        // The numbers typed meanwhile are kept for the next time, as the
        // table's values are while numbers are chosen.
        if (const Result<SeriesNumbers> numbers = ReadNumbers())
            choice.Numbers = numbers.Value();
        if (const Status way = ReadWay(choice); !way)
            return way.Error();
        if (const Result<std::vector<RowPlate>> plates = ReadRows(choice); !plates)
            return plates.Error();
        return choice;
    }

    const Result<SeriesNumbers> numbers = ReadNumbers();
    if (!numbers)
        return numbers.Error();
    choice.Numbers = numbers.Value();
    // This is checked only for the numbers source, because a table's plates take their text from
    // plateText_.
    if (!text_)
        return Failure{"The text cannot be a series: " + text_.Error().Description + "."};

    if (const Status way = ReadWay(choice); !way)
        return way.Error();
    // A grid needs no file name, so the pattern is not checked for it.
    if (choice.Mode == SeriesMode::Grid)
        return choice;

    // The same example ends both file name warnings.
    const QString example = QStringLiteral("such as tag{n:04}.nc");
    if (choice.Pattern.trimmed().isEmpty()) {
        return Failure{("Choose a file name for the plates (Browse...), with {n} where the "
                        "number goes, " +
                        example + ".")
                           .toStdString()};
    }
    const Result<SeriesTemplate> pattern = ReadTypedTemplate(choice.Pattern);
    if (!pattern)
        return Failure{"The file name: " + pattern.Error().Description + "."};
    if (!HasNumber(pattern.Value())) {
        return Failure{
            ("The file name must hold {n} or {n:W} where the plate's number goes, " + example + ".")
                .toStdString()};
    }
    return choice;
}

// FollowPlates runs first because it may drop platePitch_. The Read inside Refresh must see that
// drop to set PitchChosen.
void SeriesDialog::ValuesChanged() {
    FollowPlates();
    Refresh();
}

void SeriesDialog::Refresh() {
    const bool grid = grid_->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(columns_), static_cast<QWidget*>(pitchX_),
                             static_cast<QWidget*>(pitchY_)})
        control->setEnabled(grid);
    pattern_->setEnabled(!grid);
    browse_->setEnabled(!grid);
    const bool table = table_->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(start_), static_cast<QWidget*>(count_),
                             static_cast<QWidget*>(step_)})
        control->setEnabled(!table);
    for (QWidget* control : {static_cast<QWidget*>(tablePath_), static_cast<QWidget*>(browseTable_),
                             static_cast<QWidget*>(plateText_), columnButtons_,
                             static_cast<QWidget*>(tableRows_), static_cast<QWidget*>(rows_)})
        control->setEnabled(table);
    // The row count label reflects loaded_ whichever source is checked.
    if (!loaded_) {
        tableRows_->setText(QStringLiteral("No table chosen."));
    } else if (!*loaded_) {
        tableRows_->setText(QStringLiteral("The table cannot be read."));
    } else {
        const std::size_t rows = loaded_->Value().Rows.size();
        tableRows_->setText(rows == 1 ? QStringLiteral("The table has 1 row.")
                                      : QStringLiteral("The table has %1 rows.").arg(rows));
    }
    const Result<SeriesChoice> read = Read();
    std::vector<RowPlate> rowPlates;
    // A successful Read for a table already needed ReadRows to succeed, so reading plates.Value()
    // again here rests on that. Any failed Read, from either source, goes to ShowTexts instead,
    // which shows the problem.
    if (read && table) {
        const Result<std::vector<RowPlate>> plates = ReadRows(read.Value());
        ShowRowTexts(read.Value(), plates.Value());
        // Only the first kPreviewPlates plates go to the Changed hook. For 2500 rows, 1000 are
        // passed, and the note shows in grid mode.
        const std::size_t shown =
            std::min(plates.Value().size(), static_cast<std::size_t>(kPreviewPlates));
        rowPlates.assign(plates.Value().begin(),
                         plates.Value().begin() + static_cast<std::ptrdiff_t>(shown));
        previewNote_->setVisible(grid && plates.Value().size() > shown);
    } else {
        ShowTexts(read);
        // For numbers no row plates are passed, and the note shows when a grid's count is over
        // kPreviewPlates.
        previewNote_->setVisible(read && grid && read.Value().Numbers.Count > kPreviewPlates);
    }
    // Changed gets nothing while a value does not read.
    if (hooks_.Changed)
        hooks_.Changed(read ? std::optional<SeriesChoice>(read.Value()) : std::nullopt, rowPlates);
}

// A successful read is shown, so the problem label is hidden.
void SeriesDialog::ShowRowTexts(const SeriesChoice& choice, const std::vector<RowPlate>& plates) {
    texts_->clear();
    problem_->setVisible(false);
    const bool files = choice.Mode == SeriesMode::FilePerPlate;
    auto plate = [&](std::size_t index) {
        const RowPlate& row = plates[index];
        QString shown = QStringLiteral("Row %1: ").arg(row.Row) +
                        QString::fromLatin1(Utf8ToLatin1(row.Utf8Text));
        // Only the file name is shown beside each plate. The folder follows on a line of its own.
        if (files)
            shown += QStringLiteral("  \u2192  ") + QFileInfo(FromUtf8(row.Path)).fileName();
        texts_->addItem(shown);
    };
    // Only the first plate, a "more" line and the last plate are listed. Five plates give the
    // first, "… 3 more …" and the fifth; two plates give both and no "more" line; one plate gives
    // one line.
    const std::size_t count = plates.size();
    plate(0);
    if (count > 2)
        texts_->addItem(QStringLiteral("\u2026 %1 more \u2026").arg(count - 2));
    if (count > 1)
        plate(count - 1);
    // The folder comes from the first plate's path.
    if (files) {
        texts_->addItem(
            QStringLiteral("in ") +
            QDir::toNativeSeparators(QFileInfo(FromUtf8(plates[0].Path)).absolutePath()));
    }
}

void SeriesDialog::ShowTexts(const Result<SeriesChoice>& read) {
    texts_->clear();
    problem_->setVisible(!read);
    // The long message goes both into the wrapping label and into the list.
    if (!read) {
        // The list cuts a long line off; the label below wraps it.
        problem_->setText(FromUtf8(read.Error().Description));
        texts_->addItem(problem_->text());
        return;
    }
    const SeriesChoice& choice = read.Value();
    // A relative pattern is first placed in PatternFolder, so the listed names and folder are
    // where the files will go.
    const Result<SeriesTemplate> pattern =
        ReadTypedTemplate(PlacedPattern(choice.Pattern, hooks_.PatternFolder));
    // `index` counts plates from 0. PlateNumber turns it into the number that is engraved and put
    // into the file name.
    auto plate = [&](std::int64_t index) {
        const std::int64_t number = PlateNumber(choice.Numbers, index).Value();
        // text_ is valid here, because a successful Read from the numbers source fails when text_
        // does not parse, and a table's success goes to ShowRowTexts.
        QString shown = AsEngraved(text_.Value(), number);
        if (choice.Mode == SeriesMode::FilePerPlate) {
            shown += QStringLiteral("  \u2192  ") +
                     QFileInfo(ExpandTyped(pattern.Value(), number)).fileName();
        }
        texts_->addItem(shown);
    };
    const std::int64_t count = choice.Numbers.Count;
    plate(0);
    if (count > 2)
        texts_->addItem(QStringLiteral("\u2026 %1 more \u2026").arg(count - 2));
    if (count > 1)
        plate(count - 1);
    // The folder the files go to, whatever the pattern was typed as.
    if (choice.Mode == SeriesMode::FilePerPlate) {
        const QString first = ExpandTyped(pattern.Value(), PlateNumber(choice.Numbers, 0).Value());
        texts_->addItem(QStringLiteral("in ") +
                        QDir::toNativeSeparators(QFileInfo(first).absolutePath()));
    }
}

// On a failure the dialog stays open with a warning, and chosen_ keeps its earlier value. It
// changes only when the dialog closes with values that read.
void SeriesDialog::accept() {
    const Result<SeriesChoice> read = Read();
    if (!read) {
        hooks_.Warn(FromUtf8(read.Error().Description));
        return;
    }
    chosen_ = read.Value();
    QDialog::accept();
}
