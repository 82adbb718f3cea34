/*
 * Builds the texts the window shows once a file is written or fails to be written. Line counts and
 * other numbers are grouped with commas in one fixed locale, and the file's name, count, time
 * estimate and the writer's reason are filled into fixed wordings.
 */
#include "app/StatusText.h"

#include <QDir>
#include <QLocale>
#include <algorithm>

#include "toolpath/Statistics.h"

// A last line without a line end still counts: "a\nb" has one '\n' plus one unended line, giving
// 2; "a\n" gives 1, and an empty program gives 0.
long long LineCount(std::string_view program) {
    const auto ends = static_cast<long long>(std::count(program.begin(), program.end(), '\n'));
    return ends + (!program.empty() && program.back() != '\n' ? 1 : 0);
}

QString Grouped(long long count) {
    // The same grouping in every locale, as the rest of the window's numbers.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

QString WroteProgramText(const QString& name, long long lines, std::optional<double> seconds) {
    // Only a count of exactly 1 takes "line", so 0 lines reads "0 lines".
    QString text = QStringLiteral("Wrote %1: %2 %3")
                       .arg(name, Grouped(lines),
                            lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
    // The estimate is appended only when one is given; without it the text stops after the line
    // count.
    if (seconds)
        text += QStringLiteral(", about ") + QString::fromStdString(FormatDuration(*seconds));
    return text;
}

QString NotWrittenText(const QString& what, const QString& path, const Failure& failure) {
    return QStringLiteral("%1 could not be written to\n%2\n\n%3")
        .arg(what, QDir::toNativeSeparators(path), QString::fromStdString(failure.Description));
}
