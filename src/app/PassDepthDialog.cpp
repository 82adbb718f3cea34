/*
 * A modal form for the depth per pass and the statistics' rapid rate. It closes on OK only once
 * both fields read as finite numbers and the depth passes its rule. The constructor fills both
 * fields from the given options and labels them in the window's unit; accept checks them, copies
 * them into chosen_ and only then closes.
 */
#include "app/PassDepthDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "app/Controls.h"
#include "app/Guarded.h"
#include "app/LayoutSettings.h"
#include "app/Units.h"
#include "toolpath/PassDepths.h"

PassDepthDialog::PassDepthDialog(const ToolpathOptions& options,
                                 std::function<void(const QString&)> warn, QWidget* parent,
                                 LengthUnit unit)
    : QDialog(parent), chosen_(options), warn_(std::move(warn)) {
    setObjectName(QStringLiteral("PassDepthDialog"));
    setWindowTitle(QStringLiteral("Depth per Pass"));
    auto* form = new QFormLayout(this);
    passDepth_ = NumberField(this, "txtPassDepth", options.PassDepth);
    rapidRate_ = NumberField(this, "txtRapidRate", options.RapidRate);
    form->addRow(QStringLiteral("Depth per pass (0: one pass)"),
                 WithUnit(passDepth_, LengthUnitText(unit)));
    form->addRow(QStringLiteral("Rapid rate for the statistics"),
                 WithUnit(rapidRate_, RateUnitText(unit)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through Guarded, so an exception during the checks becomes a warning and leaves the
    // dialog open; Cancel runs no code of its own.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(warn_, [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &PassDepthDialog::reject);
    form->addRow(buttons);
}

void PassDepthDialog::accept() {
    // The whole text must be one finite number, as in Spacing and Arc.
    const std::optional<double> depth = ReadShortest(passDepth_->text());
    const std::optional<double> rapid = ReadShortest(rapidRate_->text());
    // Nothing is stored until every check passes, so a refused OK leaves Chosen() as it was.
    if (!depth || !rapid) {
        warn_(QStringLiteral("Each value must be a number, such as 0.1 or 1000."));
        return;
    }
    // Only the depth has a rule; any finite rapid rate is taken, zero or negative included.
    if (!CheckDepthPerPass(*depth)) {
        warn_(QString::fromLatin1(kDepthPerPassRule));
        return;
    }
    chosen_.PassDepth = *depth;
    chosen_.RapidRate = *rapid;
    QDialog::accept();
}
