#pragma once

#include <QDialog>
#include <functional>

#include "base/LengthUnit.h"
#include "font/TextLayout.h"

class QLineEdit;

// "Spacing and Arc...": line spacing, letter spacing, arc radius and the
// curve tolerance of outline and SVG fonts and of text on an arc. OK
// keeps the dialog open with a warning until every value is a finite number
// within its range (LayoutLimits).
class SpacingDialog : public QDialog {
    Q_OBJECT
  public:
    // `height` is the text height the arc radius is weighed against;
    // `unit` the window's, which the arc radius and the curve tolerance are
    // shown in.
    SpacingDialog(const TextLayout& layout, std::function<void(const QString&)> warn,
                  QWidget* parent = nullptr, double height = 0.0,
                  LengthUnit unit = LengthUnit::Millimetres);

    // The layout with the dialog's values; valid once accepted.
    TextLayout Chosen() const { return chosen_; }

    void accept() override;

  private:
    QLineEdit* lineSpacing_;
    QLineEdit* letterSpacing_;
    QLineEdit* arcRadius_;
    QLineEdit* curveTolerance_;
    TextLayout chosen_;
    double height_;
    std::function<void(const QString&)> warn_;
};
