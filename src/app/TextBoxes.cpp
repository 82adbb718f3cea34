#include "app/TextBoxes.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <string_view>

#include "app/Utf8Text.h"
#include "base/TextBytes.h"

QString RawText(const QPlainTextEdit& box) {
    QString text = box.document()->toRawText();
    // The document separates paragraphs and lines with these two.
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    return text;
}

void EngravedTextBox::insertFromMimeData(const QMimeData* source) {
    // Text offered as UTF-8 by name, or as plain text, comes as bytes; other
    // kinds (HTML, rich text) are left to the box.
    static const QString kUtf8 = QStringLiteral("text/plain;charset=utf-8");
    static const QString kPlain = QStringLiteral("text/plain");
    const QString format =
        source->hasFormat(kUtf8) ? kUtf8 : (source->hasFormat(kPlain) ? kPlain : QString());
    if (format.isEmpty()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QByteArray bytes = source->data(format);
    const DecodedText decoded = DecodeTextBytes(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QTextCursor cursor = textCursor();
    cursor.insertText(FromUtf8(decoded.Utf8));
    setTextCursor(cursor);
    ensureCursorVisible();
    if (Report && !decoded.Warnings.empty()) {
        QStringList sentences;
        for (const std::string& warning : decoded.Warnings) {
            QString sentence = FromUtf8(warning);
            sentence[0] = sentence[0].toUpper();
            sentences << sentence + QLatin1Char('.');
        }
        Report(sentences.join(QLatin1Char(' ')));
    }
}
