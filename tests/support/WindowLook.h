#pragma once
// What a user sees of a window, measured: captions cut short or running
// over another control, and a menu bar that cannot be reached. Each returns
// one line per fault, empty when the window is right. Header only: Qt
// Widgets and Qt Test.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

namespace quorvane::testsupport {

namespace look {

inline QString Named(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The rectangle of `w` in `window`'s coordinates.
inline QRect InWindow(const QWidget* w, const QWidget& window) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }

inline bool Shown(const QWidget* w, const QWidget& window) { return w->isVisibleTo(&window) && !w->isWindow(); }

// The text's widest line in the widget's font.
inline int TextWidth(const QWidget* w, QString text) {
  text.remove(QLatin1Char('&'));
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
  return widest;
}

// Where a caption is drawn inside its control, in the window's coordinates:
// a label's text as aligned, a check box's or option button's indicator and
// text; empty for what has no caption of its own.
inline QRect CaptionRect(const QWidget* w, const QWidget& window) {
  const QRect area = InWindow(w, window);
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    if (l->wordWrap() || l->text().isEmpty() || l->text().contains(QLatin1Char('<'))) return {};
    const QRect inside = l->contentsRect().translated(area.topLeft());
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                               QSize(TextWidth(l, l->text()), l->fontMetrics().height()), inside);
  }
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    auto* b = static_cast<const QAbstractButton*>(w);
    if (b->text().isEmpty()) return {};
    return QRect(area.topLeft(), QSize(b->sizeHint().width(), area.height()));
  }
  return {};
}

}  // namespace look

// Captions shown in part: the widest line of every visible label that does
// not wrap, button, check box, option button and frame title, in the font
// it is drawn in, against the room its control gives it; and one-line
// captions against their control's height.
inline QStringList CutCaptions(QWidget& window) {
  QStringList cut;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!look::Shown(w, window)) continue;
    QString text;
    int need = 0, room = 0, needHeight = 0, roomHeight = 1 << 20;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty() || l->text().contains(QLatin1Char('<'))) continue;
      if (l->wordWrap()) {
        // A wrapping text needs the height of its lines at its width.
        const int lines = l->heightForWidth(l->width());
        if (lines > l->height())
          cut << QStringLiteral("%1 \"%2\" (%3 high in %4)").arg(look::Named(w), l->text()).arg(lines).arg(l->height());
        continue;
      }
      text = l->text();
      need = look::TextWidth(l, text);
      room = l->contentsRect().width();
      if (!text.contains(QLatin1Char('\n'))) {
        needHeight = l->fontMetrics().height();
        roomHeight = l->contentsRect().height();
      }
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      auto* b = static_cast<QAbstractButton*>(w);
      if (b->text().isEmpty()) continue;
      text = b->text();
      need = b->sizeHint().width();
      room = b->width();
      needHeight = b->fontMetrics().height();
      roomHeight = b->height();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
      text = b->text();
      // The frame and margins the style draws around a button's text.
      QStyleOptionButton option;
      option.initFrom(b);
      option.text = QStringLiteral("x");
      const int chrome = b->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(1000, 10), b).width() - 1000;
      need = look::TextWidth(b, text) + chrome + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
      room = b->width();
      needHeight = b->fontMetrics().height();
      roomHeight = b->height();
    } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
      // A grid's column titles, each in its column.
      if (h->orientation() != Qt::Horizontal || !h->model()) continue;
      for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QString title = h->model()->headerData(c, Qt::Horizontal).toString();
        if (h->sectionSizeHint(c) > h->sectionSize(c))
          cut << QStringLiteral("%1 column %2 \"%3\" (%4 in %5)")
                     .arg(look::Named(h->parentWidget()))
                     .arg(c)
                     .arg(title)
                     .arg(h->sectionSizeHint(c))
                     .arg(h->sectionSize(c));
      }
      continue;
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->title().isEmpty()) continue;
      text = g->title();
      need = look::TextWidth(g, text);
      room = g->width();
    } else {
      continue;
    }
    if (need > room || needHeight > roomHeight)
      cut << QStringLiteral("%1 \"%2\" (%3x%4 in %5x%6)")
                 .arg(look::Named(w), text)
                 .arg(need)
                 .arg(needHeight)
                 .arg(room)
                 .arg(roomHeight);
  }
  return cut;
}

// Captions drawn over another control: the text of a label, check box or
// option button that runs into a visible sibling.
inline QStringList OverlappingCaptions(QWidget& window) {
  QStringList over;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!look::Shown(w, window)) continue;
    const QRect caption = look::CaptionRect(w, window);
    if (caption.isEmpty() || !w->parentWidget()) continue;
    for (QObject* o : w->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(o);
      if (!other || other == w || !look::Shown(other, window)) continue;
      const QRect otherCaption = look::CaptionRect(other, window);
      const QRect body = otherCaption.isEmpty() ? look::InWindow(other, window) : otherCaption;
      if (caption.intersects(body))
        over << QStringLiteral("%1 \"%2\" over %3")
                    .arg(look::Named(w), qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                                  : static_cast<QAbstractButton*>(w)->text(),
                         look::Named(other));
    }
  }
  return over;
}

// The window's menu bar can be used: it is shown with room for its titles,
// no other control lies over it, a click at its first title reaches it (the
// hit test a real display makes) and opens that title's menu.
inline QStringList MenuBarFaults(QWidget& window) {
  QMenuBar* bar = nullptr;
  if (auto* main = qobject_cast<QMainWindow*>(&window)) bar = main->menuBar();
  if (!bar) bar = window.findChild<QMenuBar*>();
  if (!bar || !bar->isVisibleTo(&window)) return {QStringLiteral("no menu bar is shown")};
  QStringList faults;
  QAction* first = nullptr;
  for (QAction* a : bar->actions())
    if (a->isVisible() && !a->isSeparator()) {
      first = a;
      break;
    }
  if (!first) return {QStringLiteral("the menu bar has no title")};
  const QRect title = bar->actionGeometry(first);
  if (title.isEmpty() || title.bottom() >= bar->height() || title.height() < bar->fontMetrics().height())
    faults << QStringLiteral("the first title has no room in the bar (%1 high)").arg(bar->height());
  const QRect barRect = look::InWindow(bar, window);
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w == bar || bar->isAncestorOf(w) || w->isAncestorOf(bar) || !look::Shown(w, window)) continue;
    if (look::InWindow(w, window).intersects(barRect)) faults << look::Named(w) + QStringLiteral(" lies over the menu bar");
  }
  const QPoint centre = bar->mapTo(&window, title.center());
  QWidget* hit = window.childAt(centre);
  if (hit != bar) faults << QStringLiteral("a click at the first title reaches ") + (hit ? look::Named(hit) : QStringLiteral("nothing"));
  if (first->menu() && first->isEnabled()) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
    if (!first->menu()->isVisible())
      faults << QStringLiteral("a click at the first title opens no menu");
    else
      first->menu()->hide();
  }
  return faults;
}

// Whether a folder list shows its current folder, `name`: the row in view
// and the name from its start, as much of it as half the list's width. The
// list's model reads the folders in the background: this waits for the row
// (at most 20 s). Empty when it shows; else what is wrong.
inline QString FolderShownFault(QTreeView& tree, const QString& name) {
  const auto inView = [&] {
    const QRect row = tree.visualRect(tree.currentIndex());
    return tree.currentIndex().data().toString() == name && row.isValid() &&
           tree.viewport()->rect().contains(row.topLeft());
  };
  if (!QTest::qWaitFor(inView, 20000)) {
    return tree.currentIndex().data().toString() != name
               ? QStringLiteral("the current folder is ") + tree.currentIndex().data().toString()
               : QStringLiteral("the current folder's row is not in view");
  }
  const QRect row = tree.visualRect(tree.currentIndex());
  const int shown = std::min(tree.fontMetrics().horizontalAdvance(name), tree.viewport()->width() / 2);
  if (row.left() < 0 || row.left() + shown > tree.viewport()->width()) return QStringLiteral("the name is scrolled out of view");
  if (row.bottom() > tree.viewport()->height()) return QStringLiteral("the row is cut at the bottom");
  return {};
}

}  // namespace quorvane::testsupport
