#pragma once

#include <QFontMetrics>
#include <QString>

// `text` with line breaks put between words so that no line is wider than
// `width` pixels in `metrics` (a word wider than that stands on a line of
// its own). The breaks already in the text stay.
QString WrappedToWidth(const QString& text, const QFontMetrics& metrics, int width);
