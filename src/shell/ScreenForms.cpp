#include "shell/ScreenForms.h"

#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QWidget>

#include "common/TextUtil.h"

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

QString FromCodePage(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

bool ToCodePage(const QString& text, std::string& bytes, QString* offending) {
  std::string first;
  const bool whole = Utf8ToCp1252(text.toStdString(), bytes, &first);
  if (!whole && offending) *offending = QString::fromStdString(first);
  return whole;
}

int Twips(const QWidget& widget, int twips) { return (twips * widget.logicalDpiX() + 720) / 1440; }

void SetBrandIcon(QWidget& window, const QString& brand, const QString& programFolder) {
  if (brand != QLatin1String("Karvel")) return;
  const QString icon = programFolder + QStringLiteral("/karvel icon.ico");
  if (QFile::exists(icon)) window.setWindowIcon(QIcon(icon));
}

}  // namespace quorvane::shell
