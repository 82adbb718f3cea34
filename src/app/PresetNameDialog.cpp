/*
 * Builds the modal Save Preset form: a name field with OK and Cancel. OK goes through Guarded with
 * the warn callback into the overridden accept, which closes the dialog only once the trimmed name
 * is non-empty and stores that name for Chosen.
 */
#include "app/PresetNameDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "app/Guarded.h"

PresetNameDialog::PresetNameDialog(std::function<void(const QString&)> warn, QWidget* parent)
    : QDialog(parent), warn_(std::move(warn)) {
    setObjectName(QStringLiteral("PresetNameDialog"));
    setWindowTitle(QStringLiteral("Save Preset"));
    auto* form = new QFormLayout(this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("txtPresetName"));
    name_->setPlaceholderText(QStringLiteral("such as My router, millimetres"));
    form->addRow(QStringLiteral("Name of the preset"), name_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK calls the overridden accept rather than QDialog's, so a blank name warns and keeps the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(warn_, [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &PresetNameDialog::reject);
    form->addRow(buttons);
}

void PresetNameDialog::accept() {
    // A name of spaces alone trims to empty and counts as blank.
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        warn_(QStringLiteral("The preset needs a name."));
        return;
    }
    // chosen_ is set only here, so after Cancel Chosen stays empty.
    chosen_ = name;
    QDialog::accept();
}
