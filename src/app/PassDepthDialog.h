#pragma once

#include <QDialog>
#include <functional>

#include "app/ToolpathOptions.h"
#include "base/LengthUnit.h"

class QLineEdit;

// "Depth per Pass...": how deep each pass cuts, and the rapid rate the
// statistics take for the time. OK keeps the dialog open with a warning
// until both are finite numbers; a depth of 0 or less means one pass.
class PassDepthDialog : public QDialog {
    Q_OBJECT
  public:
    // `unit` is the window's: the depth is shown in it, the rate per minute.
    PassDepthDialog(const ToolpathOptions& options, std::function<void(const QString&)> warn,
                    QWidget* parent = nullptr, LengthUnit unit = LengthUnit::Millimetres);

    // The options with the dialog's values; valid once accepted.
    ToolpathOptions Chosen() const { return chosen_; }

    void accept() override;

  private:
    QLineEdit* passDepth_;
    QLineEdit* rapidRate_;
    ToolpathOptions chosen_;
    std::function<void(const QString&)> warn_;
};
