#include "app/FieldEdit.h"

#include <QKeyEvent>
#include <algorithm>

void FieldEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    setSelection(0, std::min<int>(kSelectOnFocus, static_cast<int>(text().size())));
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
