#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/PresetMenu.h"
#include "app/UnitChoice.h"
#include "base/LengthUnit.h"
#include "base/Result.h"
#include "gcode/GCodeParams.h"
#include "gcode/Preflight.h"
#include "job/Job.h"

class FieldEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class SettingsStore;

// The window's fields: the text, its placement, the five G-code values and
// the header and footer, what they read as, and how they are kept.
class WindowFields {
  public:
    // The two frames left of the tabs; every field of the text calls
    // `changed` as it is edited, Z Depth `depthChanged`, the button
    // `convert`. The unit labels are added through `units`.
    void BuildFrames(QWidget& client, UnitChoice& units, const std::function<void()>& changed,
                     const std::function<void()>& depthChanged,
                     const std::function<void()>& convert);
    // The text box and the header's and footer's boxes, once the tabs exist.
    void SetTextBoxes(QPlainTextEdit& text, QPlainTextEdit& header, QPlainTextEdit& footer);

    // A failure's description is the warning that names the field.
    Result<TextPlacement> ReadPlacement() const;
    // The five G-code fields; a failure names the field.
    Result<GCodeParams> ReadGCodeParams() const;
    // Z Depth as the field reads, 0 when it does not: the passes the travel
    // moves and exports are ordered for.
    double ZDepthShown() const;
    // Text Height as it reads, 0 when it does not.
    double HeightShown() const;
    // A field whose text is not wholly a number is read leniently; the
    // program is made from that reading, so each is named before writing.
    std::vector<PreflightFinding> LenientReadings() const;

    // The text as typed, line breaks as "\n".
    QString Typed() const;
    bool TextEmpty() const;
    // The header's and the footer's box as the program file holds them:
    // one byte per character, "?" for what Latin-1 cannot hold, CR LF ends.
    std::string HeaderText() const;
    std::string FooterText() const;
    QString HeaderShown() const;

    MachineFields Machine() const;
    // Sets the header, the footer and the fields, in that order.
    void ShowMachine(const MachineFields& fields);
    // Z Depth is the deepest cut of a V-carve: "Max depth" then.
    void ShowCutKind(CutKind kind);
    // The text's size and place in `to`, each field that reads.
    void ConvertLengths(LengthUnit from, LengthUnit to);

    // The fields as kept last time (a number beyond any double reads as 0),
    // and a height of 0.0 made 1.0.
    void Restore(const SettingsStore& settings);
    void Save(SettingsStore& settings) const;

    // In the order Tab goes through them, after the frames: the button,
    // then whatever the tabs hold.
    QList<QWidget*> FrameTabOrder() const;
    QPlainTextEdit& TextBox() const { return *text_; }
    QPlainTextEdit& HeaderBox() const { return *header_; }
    QPlainTextEdit& FooterBox() const { return *footer_; }
    FieldEdit& Height() const { return *height_; }

  private:
    QList<QWidget*> KeptFields() const;

    FieldEdit* height_ = nullptr;
    FieldEdit* x_ = nullptr;
    FieldEdit* y_ = nullptr;
    FieldEdit* angle_ = nullptr;
    FieldEdit* zRetract_ = nullptr;
    FieldEdit* zApproach_ = nullptr;
    FieldEdit* zDepth_ = nullptr;
    QLabel* zDepthLabel_ = nullptr;
    FieldEdit* plungeRate_ = nullptr;
    FieldEdit* feedrate_ = nullptr;
    QPushButton* convert_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPlainTextEdit* header_ = nullptr;
    QPlainTextEdit* footer_ = nullptr;
};
