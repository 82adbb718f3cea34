#pragma once

#include <QString>
#include <optional>

#include "base/Result.h"

class QLineEdit;

// The number in a field, read by the lenient parse. A value beyond a double
// is a failure whose description is the warning the window shows, naming
// the field by its caption.
Result<double> FieldValue(const QLineEdit& field, const QString& caption);

// A number as the fields show it ("0.0" for one that cannot be shown).
QString FieldText(double value);

// For a text that is not wholly one number, how the lenient parse reads it:
// "read as 2" for "2,5", "read as 0" for "abc". Nothing for a complete
// number, and for one beyond a double (warned about where it is read).
std::optional<QString> LenientReading(const QString& text);
