#include "app/SpacingDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <cmath>

#include "app/Controls.h"
#include "app/Guarded.h"
#include "app/LayoutSettings.h"
#include "app/Units.h"
#include "base/Numbers.h"
#include "font/LayoutLimits.h"

namespace {

// The whole text must be one finite number: a typing slip is refused here
// rather than read leniently as its leading digits.
std::optional<double> Strict(const QLineEdit& field) {
    return ReadShortest(field.text());
}

}  // namespace

SpacingDialog::SpacingDialog(const TextLayout& layout, std::function<void(const QString&)> warn,
                             QWidget* parent, double height, LengthUnit unit)
    : QDialog(parent), chosen_(layout), height_(height), warn_(std::move(warn)) {
    setObjectName(QStringLiteral("SpacingDialog"));
    setWindowTitle(QStringLiteral("Spacing and Arc"));
    auto* form = new QFormLayout(this);
    lineSpacing_ = NumberField(this, "txtLineSpacing", layout.LineSpacing);
    letterSpacing_ = NumberField(this, "txtLetterSpacing", layout.LetterSpacing);
    arcRadius_ = NumberField(this, "txtArcRadius", layout.ArcRadius);
    form->addRow(QStringLiteral("Line spacing (times the height)"), lineSpacing_);
    form->addRow(QStringLiteral("Letter spacing (times the height)"), letterSpacing_);
    // The spacings are fractions of the height; the radius and the
    // tolerance are lengths in the window's unit.
    form->addRow(QStringLiteral("Arc radius (0: straight)"),
                 WithUnit(arcRadius_, LengthUnitText(unit)));
    curveTolerance_ = NumberField(this, "txtCurveTolerance", layout.ChordTolerance);
    curveTolerance_->setToolTip(
        QStringLiteral("How far the cut may stray from the curves of outline and SVG fonts, and "
                       "from the arc that text on an arc is bent along, in %1 (the program's "
                       "unit); 0.01 mm unless you change it.")
            .arg(LengthUnitName(unit)));
    form->addRow(QStringLiteral("Curve tolerance (outline and SVG fonts)"),
                 WithUnit(curveTolerance_, LengthUnitText(unit)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK runs the overridden accept; Cancel runs the plain reject, which leaves chosen_ as it was
    // given.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(warn_, [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &SpacingDialog::reject);
    form->addRow(buttons);
}

void SpacingDialog::accept() {
    const std::optional<double> line = Strict(*lineSpacing_);
    const std::optional<double> letter = Strict(*letterSpacing_);
    const std::optional<double> radius = Strict(*arcRadius_);
    const std::optional<double> tolerance = Strict(*curveTolerance_);
    // All four fields are read before any range is checked, and one warning covers whichever of
    // them is not a number.
    if (!line || !letter || !radius || !tolerance) {
        warn_(QStringLiteral("Each value must be a number, such as 1.6 or -0.25."));
        return;
    }
    // The ranges are checked in the order line, letter, radius, tolerance, and only the first
    // value out of range is warned of. The radius is weighed against height_.
    for (const Status& checked :
         {CheckLineSpacing(*line), CheckLetterSpacing(*letter), CheckArcRadius(*radius, height_),
          CheckChordTolerance(*tolerance)}) {
        if (!checked) {
            warn_(QString::fromStdString(checked.Error().Description));
            return;
        }
    }
    // chosen_ is written only once all four values pass, so an OK that is refused leaves it
    // unchanged.
    chosen_.LineSpacing = *line;
    chosen_.LetterSpacing = *letter;
    chosen_.ArcRadius = *radius;
    chosen_.ChordTolerance = *tolerance;
    QDialog::accept();
}
