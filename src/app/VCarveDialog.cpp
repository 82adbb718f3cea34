/*
 * A dialog that edits a V-bit's included angle, its bit and tip diameters and the highest ridge
 * allowed on flat areas. The lengths are labelled in the window's unit. OK goes through the
 * overridden accept, which reads every field and checks the bit as a whole. On any failure it
 * warns and leaves the dialog open. Chosen returns the stored copy, and that copy is replaced only
 * when the values pass.
 */
#include "app/VCarveDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "app/Controls.h"
#include "app/Guarded.h"
#include "app/LayoutSettings.h"
#include "app/Units.h"

VCarveDialog::VCarveDialog(const VCarveOptions& bit, std::function<void(const QString&)> warn,
                           QWidget* parent, LengthUnit unit)
    : QDialog(parent), chosen_(bit), warn_(std::move(warn)) {
    setObjectName(QStringLiteral("VCarveDialog"));
    setWindowTitle(QStringLiteral("V-carve"));
    auto* form = new QFormLayout(this);
    angle_ = NumberField(this, "txtBitAngle", bit.BitAngleDegrees);
    diameter_ = NumberField(this, "txtBitDiameter", bit.BitDiameter);
    tip_ = NumberField(this, "txtTipDiameter", bit.TipDiameter);
    ridge_ = NumberField(this, "txtRidge", bit.Ridge);
    const QString length = LengthUnitText(unit);
    form->addRow(QStringLiteral("Bit angle (included)"), WithUnit(angle_, QStringLiteral("°")));
    form->addRow(QStringLiteral("Bit diameter (0: as wide as needed)"),
                 WithUnit(diameter_, length));
    form->addRow(QStringLiteral("Tip diameter (0: pointed)"), WithUnit(tip_, length));
    form->addRow(QStringLiteral("Highest ridge on flat areas"), WithUnit(ridge_, length));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK is wrapped in Guarded with the dialog's warning. Cancel goes straight to reject, which
    // reads nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(warn_, [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &VCarveDialog::reject);
    form->addRow(buttons);
}

void VCarveDialog::accept() {
    // The whole text must be one finite number, as in the other dialogs.
    const std::optional<double> angle = ReadShortest(angle_->text());
    const std::optional<double> diameter = ReadShortest(diameter_->text());
    const std::optional<double> tip = ReadShortest(tip_->text());
    const std::optional<double> ridge = ReadShortest(ridge_->text());
    if (!angle || !diameter || !tip || !ridge) {
        warn_(QStringLiteral("Each value must be a number, such as 60 or 0.05."));
        return;
    }
    // Starts from the options passed in, so members the dialog has no field for keep their values.
    VCarveOptions bit = chosen_;
    bit.BitAngleDegrees = *angle;
    bit.BitDiameter = *diameter;
    bit.TipDiameter = *tip;
    bit.Ridge = *ridge;
    // An empty text means the bit is in range. Any other text is warned, the dialog stays open and
    // chosen_ is left as it was.
    if (const QString problem = VCarveBitProblem(bit); !problem.isEmpty()) {
        warn_(problem);
        return;
    }
    // This is the only place chosen_ is written, so after Cancel, Chosen still returns the options
    // the dialog was built with.
    chosen_ = bit;
    QDialog::accept();
}
