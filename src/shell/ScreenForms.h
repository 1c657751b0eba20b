#pragma once
// How the windows show numbers, dates and colours: the user's locale for the
// decimal separator and the short date, and the settings' colour values.

#include <QColor>
#include <QString>
#include <cstdint>
#include <string>

class QWidget;

#include "common/NumberFormat.h"

namespace quorvane::shell {

// The locale's decimal separator, for the number forms.
NumberLocale ScreenNumbers();

// The locale's short date pattern with a four-digit year.
QString ShortDatePattern();

// Colours of the settings are 0x00BBGGRR.
QColor ColorOf(int32_t bgr);
int32_t BgrOf(const QColor& colour);

// Heading and comment bytes (Windows-1252) as text, and text as those
// bytes. ToCodePage is false, with the first character the code page cannot
// hold in `offending`, when the text has one.
QString FromCodePage(const std::string& bytes);
bool ToCodePage(const QString& text, std::string& bytes, QString* offending = nullptr);

// The title of the program's message boxes.
inline QString ProgramTitle() { return QStringLiteral("Quorvane 2003"); }

// A length in twips as pixels of the widget's screen.
int Twips(const QWidget& widget, int twips);

// Under the Karvel branding a window wears "karvel icon.ico" from the
// program folder, when it is there; otherwise it keeps its own icon.
void SetBrandIcon(QWidget& window, const QString& brand, const QString& programFolder);

}  // namespace quorvane::shell
