#include "shell/ScreenForms.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/DateForms.h"
#include "common/TextUtil.h"
#include "shell/SettingsStore.h"

namespace quorvane::shell {

NumberLocale ScreenNumbers() { return NumberLocale{}; }

QString ScreenFormat(double value, const char* pattern) {
  return QString::fromStdString(FormatNumber(value, pattern, ScreenNumbers()));
}

std::optional<double> ScreenNumber(const QString& text) { return ParseNumber(text); }

double ScreenLeadingNumber(const QString& text) {
  return ScreenNumber(text).value_or(LeadingNumber(text.toStdString()));
}

namespace {

// The locale the desktop's dates are written in. Where the application has
// made another locale its default, that one; else the desktop's date
// settings as the C library takes them: LC_ALL, else LC_TIME, else LANG (a
// variable set empty counts as unset), whatever language the messages use
// (LC_MESSAGES, which is what QLocale's own language follows). Read at each
// call, so the form is the one of the settings in force.
QLocale DesktopDateLocale() {
  const QLocale chosen;
  if (chosen != QLocale::system()) return chosen;
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const QString name = qEnvironmentVariable(variable);
    if (!name.isEmpty()) return QLocale(name);
  }
  return QLocale::c();
}

}  // namespace

QString ShortDatePattern() {
  const QLocale locale = DesktopDateLocale();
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

QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

namespace {

// A window's content that scrolls: its size hint is the whole content's,
// so the window's own size hint stays what it was.
class ScrollingContent : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const QWidget* content = widget();
    const int frame = 2 * frameWidth();
    return (content ? content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize())
                    : QSize()) +
           QSize(frame, frame);
  }
};

// Keeps one window's frame inside the screen's available area (see
// KeepWindowsOnScreen).
// The property that marks a window's commands (StayInSight).
constexpr const char* kInSight = "quorvaneInSight";

// The window manager is told that a window the program sizes itself keeps
// the size it has now, so the user cannot drag its border and no resize
// handle stands under it. Only the native window's limits change: the
// widget itself stays free to be sized by the program.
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

class ScreenKeeper : public QObject {
 public:
  static constexpr const char* kName = "quorvaneScreenKeeper";

  explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QString::fromLatin1(kName));
    window.installEventFilter(this);
  }

  static ScreenKeeper* Of(QWidget& window) {
    return window.findChild<ScreenKeeper*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
  }

  void Fill(int statusBarPixels, bool holdSize) {
    fill_ = true;
    hold_ = holdSize;
    statusBar_ = std::max(0, statusBarPixels);
    Fit();
  }

  void Fit() {
    if (fitting_ || window_.isMaximized() || window_.isFullScreen()) return;
    const QScopedValueRollback<bool> busy(fitting_, true);
    if (hold_) ReleaseSize(window_);
    const QRect area = AvailableArea(window_);
    frame_ = FrameExtra(window_);
    const QSize room(std::max(1, area.width() - frame_->width()),
                     std::max(1, area.height() - frame_->height() - (fill_ ? statusBar_ : 0)));
    const bool fixed = Fixed();
    if (!content_) {
      const QSize least = Least();
      if (least.width() > room.width() || least.height() > room.height()) Scroll();
    }
    QSize size = fill_ ? room : content_ ? ScrollingSize(room) : window_.size();
    size = size.boundedTo(room);
    if (content_) {
      // The old limits were the content's; the scroll area has taken them.
      window_.setMinimumSize(0, 0);
      window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (content_ || size != window_.size()) {
      if (fixed)
        window_.setFixedSize(size);
      else
        window_.resize(size);
    }
    Place(area);
    if (hold_) HoldSize(window_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && content_ && canvas_ && watched->isWidgetType()) {
      auto* now = static_cast<QWidget*>(watched);
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason && canvas_->isAncestorOf(now))
        content_->ensureWidgetVisible(now);
      return false;
    }
    if (watched != &window_ || fitting_) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (!event->spontaneous()) Fit();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // The window manager has framed the window, or a window not filling
        // the screen has grown past the area (a move the user makes stays,
        // as does a size given to a window that fills the screen).
        if (frame_ && ((event->spontaneous() && FrameExtra(window_) != *frame_) ||
                       (event->type() == QEvent::Resize && !fill_ &&
                        !AvailableArea(window_).contains(window_.frameGeometry()))))
          QTimer::singleShot(0, this, [this] { Fit(); });
        break;
      default:
        break;
    }
    return false;
  }

 private:
  bool Fixed() const {
    const QLayout* layout = window_.layout();
    return window_.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) ||
           (layout && layout->sizeConstraint() == QLayout::SetFixedSize) ||
           window_.minimumSize() == window_.maximumSize();
  }

  // The least room the window's content takes: the minimum size the window
  // has (its layout's, or the size a fixed-border window is fixed at; a
  // message box sets its own as it is shown); for a window filling the
  // screen, whose size is the keeper's, its layout's minimum.
  QSize Least() const {
    if (!fill_) return window_.minimumSize();
    const QLayout* layout = window_.layout();
    return layout ? layout->totalMinimumSize() : QSize();
  }

  // The window's layout, and the controls it places, move into a scroll
  // area that fills the window. A window placing its controls itself has
  // them moved, at their places, onto a canvas of the window's size that
  // scrolls; the panels it floats stay on the window.
  void Scroll() {
    QLayout* layout = window_.layout();
    if (!layout) {
      ScrollPlacedControls();
      return;
    }
    QWidget* focus = QApplication::focusWidget();
    QWidget* bar = layout->menuBar();
    if (bar) layout->setMenuBar(nullptr);
    // The window's commands leave the content to stand under it.
    std::vector<QWidget*> commands;
    for (QWidget* w : window_.findChildren<QWidget*>())
      if (w->property(kInSight).toBool()) commands.push_back(w);
    for (QWidget* w : commands)
      for (QLayout* l : window_.findChildren<QLayout*>())
        if (l->indexOf(w) >= 0) l->removeWidget(w);
    const QMargins margins = layout->contentsMargins();
    auto* canvas = new QWidget;
    canvas->setLayout(layout);  // takes the layout and its controls off the window
    if (layout->sizeConstraint() == QLayout::SetDefaultConstraint) layout->setSizeConstraint(QLayout::SetMinimumSize);
    QVBoxLayout* outer = ScrollIn(canvas, true);
    if (bar) outer->setMenuBar(bar);
    if (!commands.empty()) {
      auto* row = new QHBoxLayout;
      row->setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
      row->addStretch(1);
      for (QWidget* w : commands) row->addWidget(w);
      outer->addLayout(row);
    }
    // Floating panels stay over the content.
    content_->lower();
    content_->show();
    // The control that takes the focus from the keyboard or the program
    // comes into sight; one the user presses the mouse on is in sight
    // already, and the content stays where it is under the pointer.
    canvas_ = canvas;
    qApp->installEventFilter(this);
    if (focus && canvas->isAncestorOf(focus)) focus->setFocus();
  }

  void ScrollPlacedControls() {
    QWidget* focus = QApplication::focusWidget();
    auto* canvas = new QWidget;
    canvas->setFixedSize(window_.size());
    const QObjectList children = window_.children();  // a copy: the moves change the window's list
    for (QObject* o : children) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || qobject_cast<QMenuBar*>(w) || w->property("floating").toBool()) continue;
      const bool shown = !w->isHidden();
      const QRect at = w->geometry();
      w->setParent(canvas);
      w->setGeometry(at);
      w->setVisible(shown);
    }
    ScrollIn(canvas, false);
    content_->lower();
    content_->show();
    canvas_ = canvas;
    qApp->installEventFilter(this);
    if (focus && canvas->isAncestorOf(focus)) focus->setFocus();
  }

  // Puts `canvas` in a frameless scrolling content that fills the window
  // (a `resizable` canvas follows the content's width and height) and
  // returns the window's new outer layout.
  QVBoxLayout* ScrollIn(QWidget* canvas, bool resizable) {
    content_ = new ScrollingContent(&window_);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setWidgetResizable(resizable);
    content_->setWidget(canvas);
    auto* outer = new QVBoxLayout(&window_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(content_);
    return outer;
  }

  // The window's size with its content scrolling: the whole content where
  // the room allows, else the room, with a scroll bar's width or height
  // added across where the other way scrolls.
  QSize ScrollingSize(const QSize& room) const {
    const int across = content_->verticalScrollBar()->sizeHint().width();
    const int down = content_->horizontalScrollBar()->sizeHint().height();
    QSize size = window_.layout()->totalSizeHint();
    const bool tall = size.height() > room.height();
    if (tall) size.rwidth() += across;
    if (size.width() > room.width()) {
      size.rheight() += down;
      if (!tall && size.height() > room.height()) size.rwidth() += across;
    }
    return size;
  }

  // The frame inside the area: a window filling the screen at its top
  // left, any other moved in as far as it passes an edge.
  void Place(const QRect& area) {
    const QRect frame = window_.frameGeometry();
    QPoint at = frame.topLeft();
    if (fill_) {
      at = area.topLeft();
    } else {
      at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
      at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    }
    if (at != frame.topLeft()) window_.move(at);
  }

  QWidget& window_;
  bool fill_ = false;
  bool hold_ = false;  // the user does not resize the window
  int statusBar_ = 0;
  std::optional<QSize> frame_;  // the frame the last fit allowed for
  QPointer<ScrollingContent> content_;
  QPointer<QWidget> canvas_;  // the content's widget
  bool fitting_ = false;
};

// Gives every window the application shows its keeper.
class WindowWatch : public QObject {
 public:
  WindowWatch(QApplication& application, const QWidget* except) : QObject(&application), except_(except) {
    setObjectName(QStringLiteral("quorvaneWindowWatch"));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || window == except_ || (type != Qt::Window && type != Qt::Dialog)) return false;
    if (!ScreenKeeper::Of(*window)) (new ScreenKeeper(*window))->Fit();
    return false;
  }

 private:
  QPointer<const QWidget> except_;
};

}  // namespace

QObject* KeepWindowsOnScreen(QApplication& application, const QWidget* except) {
  if (auto* watch = application.findChild<WindowWatch*>(QStringLiteral("quorvaneWindowWatch"), Qt::FindDirectChildrenOnly))
    return watch;
  auto* watch = new WindowWatch(application, except);
  application.installEventFilter(watch);
  return watch;
}

void StayInSight(QWidget& commands) { commands.setProperty(kInSight, true); }

void FillAboveStatusBar(QWidget& window, int statusBarPixels, bool holdSize) {
  ScreenKeeper* keeper = ScreenKeeper::Of(window);
  if (!keeper) keeper = new ScreenKeeper(window);
  keeper->Fill(statusBarPixels, holdSize);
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

}  // namespace quorvane::shell
