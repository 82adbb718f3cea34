/*
 * Turns what is typed in the series window into templates and paths. Text goes through UTF-8 to
 * and from the template parser, and a file name pattern becomes the path it writes to.
 */
#include "app/SeriesTexts.h"

#include <QDir>
#include <QFileInfo>

Result<SeriesTemplate> ReadTypedTemplate(const QString& typed) {
    return ParseSeriesTemplate(typed.toUtf8().toStdString());
}

QString ExpandTyped(const SeriesTemplate& series, std::int64_t number) {
    const std::string expanded = Expand(series, number);
    return QString::fromUtf8(expanded.data(), static_cast<qsizetype>(expanded.size()));
}

QString PlacedPattern(const QString& typed, const QString& folder) {
    // Only the text after the last '/' is looked at. For example, "plates/tag{n}" in /home/x gives
    // /home/x/plates/tag{n}.nc, and "tag.{n}" keeps its dot and gains nothing. A pattern ending in
    // '/' gets no ".nc".
    QString placed = QDir::isAbsolutePath(typed) ? typed : QDir(folder).filePath(typed);
    const QString lastPart = placed.section(QLatin1Char('/'), -1);
    if (!lastPart.isEmpty() && !lastPart.contains(QLatin1Char('.')))
        placed += QStringLiteral(".nc");
    return placed;
}

QString PatternFolder(const QString& lastProgram) {
    // An empty or relative last program falls back to the home folder.
    if (!lastProgram.isEmpty() && QDir::isAbsolutePath(lastProgram))
        return QFileInfo(lastProgram).absolutePath();
    return QDir::homePath();
}
