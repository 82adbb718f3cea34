#include "app/BrowsedPattern.h"

#include <QRegularExpression>

#include "app/SeriesTexts.h"

namespace {

const QRegularExpression kNumberField(QStringLiteral("\\{n(:[0-9]+)?\\}"));

}  // namespace

QString WithNumberField(const QString& chosen, const QString& typed) {
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    const QString name = chosen.mid(slash + 1);
    const Result<SeriesTemplate> read = ReadTypedTemplate(name);
    if (read && HasNumber(read.Value()))
        return chosen;
    const QRegularExpressionMatch field = kNumberField.match(typed);
    const QString number = field.hasMatch() ? field.captured() : QStringLiteral("{n}");
    // Before the extension ("tag.nc" gives "tag{n}.nc"), never in front of
    // a name that starts with its only dot.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return folder + name + number;
    return folder + name.left(dot) + number + name.mid(dot);
}
