#include "shell/ScreenForms.h"

#include <QLocale>

namespace quorvane::shell {

NumberLocale ScreenNumbers() {
  const QString point = QLocale().decimalPoint();
  return NumberLocale{point.isEmpty() ? '.' : point.at(0).toLatin1()};
}

QString ShortDatePattern() {
  QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  if (!pattern.contains(QLatin1String("yyyy"))) pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return pattern;
}

QColor ColorOf(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

int32_t BgrOf(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

}  // namespace quorvane::shell
