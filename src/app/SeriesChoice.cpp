/*
 * Turns the series dialog's values to and from text settings. RestoreSeriesChoice starts from the
 * defaults of SeriesChoice and replaces each value only when its stored text reads.
 * SaveSeriesChoice writes every key back as text, in the forms Restore reads. Whole numbers go
 * through ParseWholeNumber with a lower bound. Choices are stored as words, and any other stored
 * word leaves the default in place.
 */
#include "app/SeriesChoice.h"

#include <limits>
#include <optional>

#include "app/LayoutSettings.h"
#include "app/SettingsStore.h"
#include "toolpath/WholeNumber.h"

namespace {

// Nothing when the stored text does not parse as a whole number or lies below `lowest`. A missing
// key is looked up with an empty default and goes through the same parse.
std::optional<std::int64_t> ReadWhole(const SettingsStore& settings, const char* key,
                                      std::int64_t lowest) {
    const QString stored = settings.Get(QLatin1String(key), QString());
    const Result<std::int64_t> value = ParseWholeNumber(stored.toStdString());
    if (!value || value.Value() < lowest)
        return std::nullopt;
    return value.Value();
}

QString WholeText(std::int64_t value) {
    return QString::number(value);
}

}  // namespace

SeriesChoice RestoreSeriesChoice(const SettingsStore& settings) {
    // Using the lowest int64 as the bound lets every parsed value through, negatives included, for
    // start and step.
    constexpr std::int64_t kAny = std::numeric_limits<std::int64_t>::min();
    SeriesChoice choice;
    SeriesNumbers& numbers = choice.Numbers;
    numbers.Start = ReadWhole(settings, "SeriesStart", kAny).value_or(numbers.Start);
    // Count and columns must be at least 1: a stored "0" gives nullopt, so Count keeps its default
    // of 10.
    numbers.Count = ReadWhole(settings, "SeriesCount", 1).value_or(numbers.Count);
    numbers.Step = ReadWhole(settings, "SeriesStep", kAny).value_or(numbers.Step);
    const QString mode = settings.Get(QStringLiteral("SeriesMode"), QString());
    // Only the exact word "files" picks one file per plate; "grid", a missing key or any other
    // text leaves Grid.
    if (mode == QLatin1String("files"))
        choice.Mode = SeriesMode::FilePerPlate;
    choice.Grid.Columns = ReadWhole(settings, "SeriesColumns", 1).value_or(choice.Grid.Columns);
    choice.Grid.PitchX = ReadShortest(settings.Get(QStringLiteral("SeriesPitchX"), QString()))
                             .value_or(choice.Grid.PitchX);
    choice.Grid.PitchY = ReadShortest(settings.Get(QStringLiteral("SeriesPitchY"), QString()))
                             .value_or(choice.Grid.PitchY);
    // True only for the exact text "1"; "0", a missing key or anything else gives false.
    choice.PitchChosen =
        settings.Get(QStringLiteral("SeriesPitchChosen"), QString()) == QLatin1String("1");
    // These texts are taken as stored, with no check.
    choice.Pattern = settings.Get(QStringLiteral("SeriesPattern"), QString());
    if (settings.Get(QStringLiteral("SeriesSource"), QString()) == QLatin1String("table"))
        choice.Source = SeriesSource::Table;
    choice.TablePath = settings.Get(QStringLiteral("SeriesTable"), QString());
    choice.Rows = settings.Get(QStringLiteral("SeriesRows"), QString());
    return choice;
}

void SaveSeriesChoice(const SeriesChoice& choice, SettingsStore& settings) {
    // Every key is written on each save, whatever its value.
    settings.Save(QStringLiteral("SeriesStart"), WholeText(choice.Numbers.Start));
    settings.Save(QStringLiteral("SeriesCount"), WholeText(choice.Numbers.Count));
    settings.Save(QStringLiteral("SeriesStep"), WholeText(choice.Numbers.Step));
    settings.Save(QStringLiteral("SeriesMode"), choice.Mode == SeriesMode::FilePerPlate
                                                    ? QStringLiteral("files")
                                                    : QStringLiteral("grid"));
    settings.Save(QStringLiteral("SeriesColumns"), WholeText(choice.Grid.Columns));
    settings.Save(QStringLiteral("SeriesPitchX"), ShortestText(choice.Grid.PitchX));
    settings.Save(QStringLiteral("SeriesPitchY"), ShortestText(choice.Grid.PitchY));
    settings.Save(QStringLiteral("SeriesPitchChosen"),
                  choice.PitchChosen ? QStringLiteral("1") : QStringLiteral("0"));
    settings.Save(QStringLiteral("SeriesPattern"), choice.Pattern);
    settings.Save(QStringLiteral("SeriesSource"), choice.Source == SeriesSource::Table
                                                      ? QStringLiteral("table")
                                                      : QStringLiteral("numbers"));
    settings.Save(QStringLiteral("SeriesTable"), choice.TablePath);
    settings.Save(QStringLiteral("SeriesRows"), choice.Rows);
}
