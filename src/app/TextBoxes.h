#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a box exactly as typed: a non-breaking space stays one (the
// plain-text conversion would turn it into a blank), and line breaks are LF.
QString RawText(const QPlainTextEdit& box);
