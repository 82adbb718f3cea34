#pragma once

#include <QDialog>
#include <functional>

#include "app/ToolpathOptions.h"
#include "base/LengthUnit.h"
#include "toolpath/VCarve.h"

class QLineEdit;

// G-Code > Cut > V-carve...: the V-bit (its included angle, its diameter
// when the cut may not be wider, the diameter of a flat tip) and the
// highest ridge the flat areas' passes may leave, which sets their step.
// OK keeps the dialog open with a warning until every value is in range.
class VCarveDialog : public QDialog {
    Q_OBJECT
  public:
    // `unit` is the window's: the lengths are shown in it.
    VCarveDialog(const VCarveOptions& bit, std::function<void(const QString&)> warn,
                 QWidget* parent = nullptr, LengthUnit unit = LengthUnit::Millimetres);

    // The bit with the dialog's values; valid once accepted.
    VCarveOptions Chosen() const { return chosen_; }

    void accept() override;

  private:
    QLineEdit* angle_;
    QLineEdit* diameter_;
    QLineEdit* tip_;
    QLineEdit* ridge_;
    VCarveOptions chosen_;
    std::function<void(const QString&)> warn_;
};
