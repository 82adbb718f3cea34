#pragma once

#include <QLineEdit>
#include <optional>

// A one-line number field of the window: takes the focus with its first 255
// characters selected, and swallows Enter. Text that is not wholly a number
// is still read leniently, but the field says so: a red frame and the
// tooltip "read as 2".
class FieldEdit : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr int kSelectOnFocus = 255;
    explicit FieldEdit(QWidget* parent = nullptr);

    // "read as 2" while the text is not wholly a number; nothing otherwise.
    const std::optional<QString>& Reading() const { return reading_; }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ShowReading();

    std::optional<QString> reading_;
    QString ownToolTip_;  // the tooltip while the text is a number
};
