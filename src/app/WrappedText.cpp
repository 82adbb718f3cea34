/*
 * Wraps each line of text at spaces so that no line exceeds `width` in the given metrics. Runs of
 * spaces collapse to one, and empty lines are kept.
 */
#include "app/WrappedText.h"

#include <QStringList>

QString WrappedToWidth(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // The first word always goes on the line, so a word wider than `width` stands alone on
            // its line.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
