#pragma once

#include <QString>
#include <cstdint>

#include "base/Result.h"
#include "toolpath/SeriesTemplate.h"

// A template as typed in the window (the text, or a file name pattern),
// read from its UTF-8 form: {n} and {n:W} are plain ASCII, so every other
// character passes through as typed.
Result<SeriesTemplate> ReadTypedTemplate(const QString& typed);

// The template with `number` in every placeholder, as typed text again.
QString ExpandTyped(const SeriesTemplate& series, std::int64_t number);

// Where a file name pattern of the window writes: a relative pattern lies
// in `folder`, and a last name part without a dot gets ".nc", as Convert's
// names do.
QString PlacedPattern(const QString& typed, const QString& folder);

// The folder a relative pattern lies in: that of the last program written
// (`lastProgram`, a full path, or empty), else the home folder.
QString PatternFolder(const QString& lastProgram);
