/*
 * Marks text that is read only leniently. On every text change it re-reads the field; while a
 * reading exists it shows a red frame and the reading as the tooltip, then restores the style and
 * the saved tooltip once the text is a complete number.
 */
#include "app/FieldEdit.h"

#include <QKeyEvent>
#include <algorithm>

#include "app/FieldValue.h"

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &FieldEdit::ShowReading);
    // Marks a field whose starting text is not a complete number.
    ShowReading();
}

void FieldEdit::ShowReading() {
    const bool wasMarked = reading_.has_value();
    reading_ = LenientReading(text());
    if (reading_) {
        // The own tooltip is saved only on entering the marked state, so successive readings never
        // overwrite it.
        if (!wasMarked)
            ownToolTip_ = toolTip();
        setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid red; }"));
        setToolTip(*reading_);
    } else if (wasMarked) {
        setStyleSheet(QString());
        setToolTip(ownToolTip_);
    }
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The selection is capped at the text's length.
    setSelection(0, std::min<int>(kSelectOnFocus, static_cast<int>(text().size())));
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter are accepted and dropped, so they never reach the base line edit.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
