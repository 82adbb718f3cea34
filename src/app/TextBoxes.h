#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <functional>

class QMimeData;

// The text of a box exactly as typed: a non-breaking space stays one (the
// plain-text conversion would turn it into a blank), and line breaks are LF.
QString RawText(const QPlainTextEdit& box);

// The box of the text to engrave. Text pasted or dropped into it as plain
// bytes, which may be in any encoding, is read by the tool's one rule for
// text bytes, as the command line reads its text; what the rule says about
// the bytes goes to Report.
class EngravedTextBox : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void(const QString&)> Report;

  protected:
    void insertFromMimeData(const QMimeData* source) override;
};
