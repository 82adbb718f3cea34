// The G-Code menu: how the drawing is cut, what the program adds up to, and
// the machine presets; the fields a preset sets, and the lengths a change of
// unit converts.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "app/CFont.h"
#include "app/FieldEdit.h"
#include "app/FieldValue.h"
#include "app/Guarded.h"
#include "app/MessageSubject.h"
#include "app/PassDepthDialog.h"
#include "app/TextBoxes.h"
#include "app/Units.h"
#include "toolpath/Statistics.h"

void CFont::BuildGCodeMenu() {
    QMenu* gcode = AddMenu(QStringLiteral("G-Code"), "mnuGCode");
    shortestTravel_ =
        AddCommand(gcode, QStringLiteral("Shortest Travel"), "mnuShortestTravel", [this] {
            ToolpathOptions options = toolpathOptions_;
            options.ShortestTravel = shortestTravel_->isChecked();
            SetToolpathOptions(options);
        });
    shortestTravel_->setCheckable(true);
    QAction* passDepth = AddCommand(gcode, QStringLiteral("Depth per Pass..."), "mnuPassDepth",
                                    [this] { ChoosePassDepth(); });
    // The item shows the depth per pass in force, restored or chosen.
    auto showPassDepth = [this, passDepth] {
        passDepth->setText(
            QStringLiteral("Depth per Pass (%1)...").arg(FieldText(toolpathOptions_.PassDepth)));
    };
    showPassDepth();
    connect(gcode, &QMenu::aboutToShow, this, showPassDepth);
    connect(this, &CFont::PassDepthChanged, this, showPassDepth);
    AddCommand(gcode, QStringLiteral("Statistics..."), "mnuStatistics",
               [this] { ShowStatistics(); });
    gcode->addSeparator();
    presets_.BuildMenu(*gcode, settings_);
}

MachineFields CFont::ShownMachine() const {
    return {RawText(*rtHeader_),
            RawText(*rtFooter_),
            {txtZRetract_->text(), txtZApproach_->text(), txtZDepth_->text(),
             txtPlungeRate_->text(), txtFeedrate_->text()}};
}

void CFont::ShowMachine(const MachineFields& fields) {
    rtHeader_->setPlainText(fields.Header);
    rtFooter_->setPlainText(fields.Footer);
    FieldEdit* const shown[] = {txtZRetract_, txtZApproach_, txtZDepth_, txtPlungeRate_,
                                txtFeedrate_};
    for (std::size_t i = 0; i < std::size(shown); ++i)
        shown[i]->setText(fields.Values[i]);
}

void CFont::ConvertLengths(LengthUnit from, LengthUnit to, bool convert) {
    if (!convert) {
        // The numbers stay as they were, the curve tolerance's too: it kept
        // its size through the header's change, so it takes its old number
        // in the new unit.
        curveTolerance_ = {curveTolerance_.In(from), to};
        return;
    }
    // The curve tolerance is converted already: it keeps its size.
    for (FieldEdit* field : {txtHeight_, txtXLoc_, txtYLoc_}) {
        // A field that does not read is left for its own warning.
        if (const Result<double> value = FieldValue(*field, QString()))
            field->setText(FieldText(ConvertLength(value.Value(), from, to)));
    }
    auto convertLength = [from, to](double& length) { length = ConvertLength(length, from, to); };
    if (seriesChoice_.PitchChosen) {
        convertLength(seriesChoice_.Grid.PitchX);
        convertLength(seriesChoice_.Grid.PitchY);
    }
    // Through the options' one path: the travel moves follow the new depth
    // per pass, whatever the fields above drew before it changed.
    ToolpathOptions options = toolpathOptions_;
    convertLength(options.PassDepth);
    convertLength(options.RapidRate);
    SetToolpathOptions(options);
    if (layout_.ArcRadius != 0.0) {
        TextLayout changed = layout_;
        convertLength(changed.ArcRadius);
        SetLayout(changed);
    }
}

void CFont::ChoosePassDepth() {
    const MessageSubject subject(subject_, QStringLiteral("Depth per Pass"));
    PassDepthDialog dialog(
        toolpathOptions_, [this](const QString& text) { Warn(text); }, this, Unit());
    if (prompts_.RunDialog(dialog) == QDialog::Accepted)
        SetToolpathOptions(dialog.Chosen());
}

void CFont::SetToolpathOptions(const ToolpathOptions& options) {
    const bool passDepthChanged = options.PassDepth != toolpathOptions_.PassDepth;
    toolpathOptions_ = options;
    if (passDepthChanged)
        emit PassDepthChanged();
    InputsChanged();
}

void CFont::ShowStatistics() {
    const MessageSubject subject(subject_, QStringLiteral("Statistics"));
    statistics_.Run();
}
