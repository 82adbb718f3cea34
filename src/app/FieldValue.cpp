#include "app/FieldValue.h"

#include <QLineEdit>

#include "base/Numbers.h"

Result<double> FieldValue(const QLineEdit& field, const QString& caption) {
    Result<double> value = ParseNumber(field.text().toStdString());
    if (!value) {
        return Failure{QStringLiteral("The value of %1 is beyond the range of numbers.")
                           .arg(caption)
                           .toStdString()};
    }
    return value;
}
