#pragma once

#include <QString>

#include "base/Result.h"

class QLineEdit;

// The number in a field, read by the lenient parse. A value beyond a double
// is a failure whose description is the warning the window shows, naming
// the field by its caption.
Result<double> FieldValue(const QLineEdit& field, const QString& caption);
