#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class FieldEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The window's fonts, with close substitutes where Tahoma or Courier New is
// not installed.
QFont InterfaceFont(double points);
QFont CodeFont();
void SubstituteMissingFonts();

// The themed frames: a titled group in the theme colour.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& title, QRect geometry);
// A label at (x, y), sized to its text unless a size is given.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width = 0,
                  int height = 0);
// A one-line number field, 93 by 19 pixels.
FieldEdit* MakeField(QWidget* parent, const char* name, int x, int y, int maxLength);
QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect geometry, const QFont& font);
// The same set-up for a text box of a kind of its own.
QPlainTextEdit* PlaceTextBox(QPlainTextEdit* box, const char* name, QRect geometry,
                             const QFont& font);
// A field for a number of a dialog, showing `value` in its shortest form.
QLineEdit* NumberField(QWidget* parent, const char* name, double value);
// `field` of a dialog with the label "lblUnit_<its name>" that names its
// unit beside it, for a form's row.
QWidget* WithUnit(QLineEdit* field, const QString& unit);
