#include "app/TextBoxes.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString RawText(const QPlainTextEdit& box) {
    QString text = box.document()->toRawText();
    // The document separates paragraphs and lines with these two.
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    return text;
}
