#include "shell/ScreenForms.h"

#include <QDialog>
#include <algorithm>
#include <cmath>
#include <QFile>
#include <QFontMetricsF>
#include <QLayout>
#include <QRegularExpression>
#include <QIcon>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include "common/DateForms.h"
#include "common/TextUtil.h"
#include "shell/SettingsStore.h"

namespace quorvane::shell {

NumberLocale ScreenNumbers() {
  const QLocale locale;
  const QString point = locale.decimalPoint();
  return NumberLocale{point.isEmpty() ? '.' : point.at(0).toLatin1(), locale.groupSeparator().toStdString()};
}

QString ScreenFormat(double value, const char* pattern) {
  return QString::fromStdString(FormatNumber(value, pattern, ScreenNumbers()));
}

std::optional<double> ScreenNumber(const QString& text) {
  QString t = text.trimmed();
  const QString point = QLocale().decimalPoint();
  if (point != QLatin1String(".")) t.replace(point, QStringLiteral("."));
  return ParseNumber(t);
}

QString ShortDatePattern() {
  const QLocale locale;
  if (locale.language() == QLocale::C) return QStringLiteral("MM/dd/yyyy");
  QString pattern = locale.dateFormat(QLocale::ShortFormat);
  pattern.remove(QRegularExpression(QStringLiteral("\\s*'[^']*'\\.?")));  // quoted words
  pattern.remove(QRegularExpression(QStringLiteral("d{3,}[,.]?\\s*")));   // day names
  pattern.replace(QRegularExpression(QStringLiteral("M{3,}")), QStringLiteral("MM"));  // month names
  if (!pattern.contains(QLatin1String("yyyy")))
    pattern.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
  pattern.replace(QRegularExpression(QStringLiteral("\\s+(?=[.,]?$)")), QString());
  return pattern.trimmed();
}

QString ShortDateText(int year, int month, int day) {
  return QString::fromStdString(FormatDate(CivilDate{year, month, day}, ShortDatePattern().toStdString()));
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

namespace {

// The design font: its average letter is 6 pixels wide and its line 13
// pixels high on a 96-dpi screen, in twips.
constexpr double kDesignLetterTwips = 90;
constexpr double kDesignLineTwips = 195;

double TwipsPerPixel(const QWidget& widget) { return 1440.0 / std::max(1, widget.logicalDpiX()); }

}  // namespace

double DesignScale(const QWidget& widget) {
  const QFontMetricsF metrics(widget.font(), &widget);
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const double letter = metrics.horizontalAdvance(letters) / letters.size() * TwipsPerPixel(widget);
  const double line = metrics.height() * 1440.0 / std::max(1, widget.logicalDpiY());
  return std::max({1.0, letter / kDesignLetterTwips, line / kDesignLineTwips});
}

int Twips(const QWidget& widget, double twips) {
  return static_cast<int>(std::lround(twips * DesignScale(widget) / TwipsPerPixel(widget)));
}

double DesignTwips(const QWidget& widget, double pixels) {
  return pixels * TwipsPerPixel(widget) / DesignScale(widget);
}

QSize FrameExtra(const QWidget& window) { return window.frameGeometry().size() - window.size(); }

QSize FitAboveStatusBar(QWidget& window, int statusBarPixels, QSize minimum) {
  const QRect area = window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const QSize frame = FrameExtra(window);
  window.resize(std::max({1, minimum.width(), area.width() - frame.width()}),
                std::max({1, minimum.height(), area.height() - statusBarPixels - frame.height()}));
  window.move(area.topLeft());
  return frame;
}

int MenuBarHeight(const QMenuBar& bar, int width) {
  return std::max(bar.sizeHint().height(), bar.heightForWidth(std::max(1, width)));
}

QIcon ThemeIcon(const QString& name) {
  // Our own drawings come first: they are in colour, as the buttons have
  // always been, where a theme's may be grey outlines that read as
  // disabled. The theme fills in a name we have no drawing of.
  const QString own = QStringLiteral(":/icons/actions/%1.svg").arg(name);
  if (QFile::exists(own)) return QIcon(own);
  return QIcon::fromTheme(name);
}

void UseDesktopIcons() {
  const QString theme = QIcon::themeName();
  if (theme.isEmpty() || theme == QLatin1String("hicolor")) QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

QIcon BrandIcon(const QString& brand) {
  return QIcon(brand == QLatin1String("Karvel") ? QStringLiteral(":/icons/karvel.svg") : QStringLiteral(":/icons/ardell.svg"));
}

void SetBrandIcon(QWidget& window, const QString& brand) { window.setWindowIcon(BrandIcon(brand)); }

void FixBorder(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  if (dialog.layout()) dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Only the native window's limits change: the widget itself stays free to
// be sized by the program.
void HoldSize(QWidget& window) {
  if (QWindow* handle = window.windowHandle()) {
    handle->setMinimumSize(window.size());
    handle->setMaximumSize(window.size());
  }
}

void ReleaseSize(QWidget& window) {
  if (QWindow* handle = window.windowHandle()) {
    handle->setMinimumSize(QSize(0, 0));
    handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  }
}

}  // namespace quorvane::shell
