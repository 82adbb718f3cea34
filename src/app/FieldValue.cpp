/*
 * Reads numbers from fields with ParseNumber, turns any parse failure into a warning naming the
 * field, and gives the lenient reading and display text of a number.
 */
#include "app/FieldValue.h"

#include <QLineEdit>

#include "app/LayoutSettings.h"
#include "base/CompleteNumber.h"
#include "base/Numbers.h"

Result<double> FieldValue(const QLineEdit& field, const QString& caption) {
    Result<double> value = ParseNumber(field.text().toStdString());
    // Every parse failure is worded as a value beyond the range of numbers.
    if (!value) {
        return Failure{QStringLiteral("The value of %1 is beyond the range of numbers.")
                           .arg(caption)
                           .toStdString()};
    }
    return value;
}

std::optional<QString> LenientReading(const QString& text) {
    const std::string bytes = text.toStdString();
    // A complete number needs no mark.
    if (IsCompleteNumber(bytes))
        return std::nullopt;
    const Result<double> value = ParseNumber(bytes);
    // A value beyond a double gets no reading here; FieldValue warns about it when the field is
    // read.
    if (!value)
        return std::nullopt;
    return QStringLiteral("read as ") + ShortestText(value.Value());
}

QString FieldText(double value) {
    const Result<std::string> shown = FormatNumber(value);
    // "0.0" stands in for a value FormatNumber cannot show.
    return shown ? QString::fromStdString(shown.Value()) : QStringLiteral("0.0");
}
