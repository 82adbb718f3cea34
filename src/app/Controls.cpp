/*
 * Creates the window's widgets in fixed pixel geometry, with a sans interface font and a monospace
 * code font. Font substitutes are registered so these fonts resolve on systems that lack them.
 * Each helper makes a child of the given parent, gives it an object name for lookup, and places
 * it. NumberField and WithUnit make a numeric line edit with its unit label in a row beside it.
 */
#include "app/Controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/FieldEdit.h"
#include "app/LayoutSettings.h"

void SubstituteMissingFonts() {
    // Liberation's fonts match Arial and Courier New, and DejaVu's condensed
    // sans keeps the labels within their fields.
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans Condensed")});
        QFont::insertSubstitutions(QStringLiteral("Courier New"),
                                   {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                    QStringLiteral("DejaVu Sans Mono")});
        return true;
    }();
    (void)done;
}

QFont InterfaceFont(double points) {
    QFont font(QStringLiteral("Tahoma"));
    // The style hint lets Qt pick some sans serif when neither Tahoma nor any of its substitutes
    // is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

QFont CodeFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    return font;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& title, QRect geometry) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    // margin-top leaves room above the border for the title, which is drawn in the margin at 8
    // pixels from the left.
    frame->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid rgb(101, 86, 71); border-radius: 4px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px;"
        " color: rgb(101, 86, 71); font-weight: bold; }"));
    return frame;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width, int height) {
    auto* label = new QLabel(text, parent);
    // Set, not inherited: the frames' style sheet keeps the window's font
    // from their children.
    label->setFont(InterfaceFont(8.25));
    // A positive width gives a fixed box. Otherwise the label sits at x, y and takes the size of
    // its text.
    if (width > 0) {
        label->setGeometry(x, y, width, height);
    } else {
        label->move(x, y);
        label->adjustSize();
    }
    return label;
}

FieldEdit* MakeField(QWidget* parent, const char* name, int x, int y, int maxLength) {
    auto* field = new FieldEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setFont(InterfaceFont(8.25));
    // Every field has the same fixed 93 by 19 pixel box; maxLength caps how many characters can be
    // typed.
    field->setGeometry(x, y, 93, 19);
    field->setMaxLength(maxLength);
    return field;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect geometry, const QFont& font) {
    return PlaceTextBox(new QPlainTextEdit(parent), name, geometry, font);
}

QPlainTextEdit* PlaceTextBox(QPlainTextEdit* box, const char* name, QRect geometry,
                             const QFont& font) {
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setFont(font);
    // Tab moves focus instead of inserting a tab, so a multi-line box does not trap the keyboard.
    box->setTabChangesFocus(true);
    return box;
}

QLineEdit* NumberField(QWidget* parent, const char* name, double value) {
    auto* field = new QLineEdit(ShortestText(value), parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

QWidget* WithUnit(QLineEdit* field, const QString& unit) {
    // The row is made in the field's parent, and adding the field to its layout moves the field
    // into the row. Callers then place the row, not the field.
    auto* row = new QWidget(field->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    auto* label = new QLabel(unit, row);
    // The unit label is named after its field, e.g. a field "txtDepth" gets "lblUnit_txtDepth", so
    // it can be found to change the unit.
    label->setObjectName(QStringLiteral("lblUnit_") + field->objectName());
    layout->addWidget(label);
    return row;
}
