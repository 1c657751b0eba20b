#pragma once
// How the windows show numbers, dates and colours: the user's locale for the
// decimal separator and the short date, and the settings' colour values.

#include <QColor>
#include <QString>
#include <cstdint>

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

// Under the Karvel branding a window wears "karvel icon.ico" from the
// program folder, when it is there; otherwise it keeps its own icon.
void SetBrandIcon(QWidget& window, const QString& brand, const QString& programFolder);

}  // namespace quorvane::shell
