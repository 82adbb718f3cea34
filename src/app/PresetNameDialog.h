#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// "Save Preset...": the name the preset is listed by. OK keeps the dialog
// open with a warning while the name is blank.
class PresetNameDialog : public QDialog {
    Q_OBJECT
  public:
    PresetNameDialog(std::function<void(const QString&)> warn, QWidget* parent = nullptr);

    // The name without blanks around it; valid once accepted.
    QString Chosen() const { return chosen_; }

    void accept() override;

  private:
    QLineEdit* name_;
    QString chosen_;
    std::function<void(const QString&)> warn_;
};
