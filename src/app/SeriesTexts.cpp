#include "app/SeriesTexts.h"

Result<SeriesTemplate> ReadTypedTemplate(const QString& typed) {
    return ParseSeriesTemplate(typed.toUtf8().toStdString());
}

QString ExpandTyped(const SeriesTemplate& series, std::int64_t number) {
    const std::string expanded = Expand(series, number);
    return QString::fromUtf8(expanded.data(), static_cast<qsizetype>(expanded.size()));
}
