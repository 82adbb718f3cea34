#pragma once

#include <QLineEdit>

// A one-line field of the window: takes the focus with its first 255
// characters selected, and swallows Enter.
class FieldEdit : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr int kSelectOnFocus = 255;
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
