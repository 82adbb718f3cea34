#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// Font > System Font...: a family of the system's fonts and one of its
// styles, with a line of sample text. Only what the engraving uses is
// asked: no size, underline or strikeout. The family's regular face is
// chosen unless another style is; a name the system only stands another
// family in for ("Sans Serif", "monospace") is refused as the command line
// refuses it.
class SystemFontDialog : public QDialog {
    Q_OBJECT
  public:
    // `current` is the family pattern in use ("DejaVu Sans",
    // "DejaVu Sans:style=Bold", "DejaVu Sans:bold"), or empty: its family
    // and style are selected when the dialog opens.
    SystemFontDialog(const QString& current, std::function<void(const QString&)> warn,
                     QWidget* parent = nullptr);

    // The family pattern, as the command line's --font takes it: the bare
    // family for its regular face, else "Family:style=Style". Valid once
    // accepted.
    QString Chosen() const { return chosen_; }

    // The families offered: the system's own, not the generic names.
    QStringList Families() const;
    // The styles of the selected family, in the order shown, and the one
    // selected (empty when none is).
    QStringList Styles() const;
    QString SelectedFamily() const;
    QString SelectedStyle() const;

    void accept() override;

  private:
    void FamilyTyped(const QString& text);
    void FamilySelected(QListWidgetItem* item);
    void ShowSample();

    QLineEdit* family_;
    QListWidget* families_;
    QListWidget* styles_;
    QLabel* sample_;
    QString regular_;  // the regular style of the selected family
    bool typing_ = false;
    QString chosen_;
    std::function<void(const QString&)> warn_;
};

// `text` with the characters a fontconfig pattern reads as separators
// ('\', '-', ',', ':') escaped, so that it stands for itself.
QString EscapedForPattern(const QString& text);
