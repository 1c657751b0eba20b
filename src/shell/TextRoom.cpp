/*
 * Measures how much room texts take in the font and style a widget draws with, and widens controls
 * that are too narrow. TextRoomWidth judges one control, and GrowRow applies it along a row,
 * passing the growth on to the right. For item views, RowOption builds the drawing options from
 * which both the delegate and the style work out row sizes, and the list functions add frame and
 * scroll bar.
 */
#include "shell/TextRoom.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>

namespace quorvane::shell {

namespace {

// A row's drawing options as the view gives them to its delegate.
QStyleOptionViewItem RowOption(const QAbstractItemView& view) {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  option.fontMetrics = view.fontMetrics();
  const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
  // A view with no icon size of its own falls back to the style's small icon size, used for both
  // sides.
  option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.decorationAlignment = Qt::AlignCenter;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = view.textElideMode();
  return option;
}

// Lines are measured one by one, as a label breaks them: "ab\nabcd" gives the width of "abcd".
int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

int TextRoomWidth(const QWidget& w) {
  if (auto* l = qobject_cast<const QLabel*>(&w)) {
    // A wrapping label can break its text and an empty one has nothing to show, so both report
    // their present width and GrowRow leaves them alone.
    if (l->wordWrap() || l->text().isEmpty()) return l->width();
    const QMargins m = l->contentsMargins();
    return WidestLine(l->fontMetrics(), l->text()) + m.left() + m.right() + 2 * l->margin() + 2;
  }
  if (auto* e = qobject_cast<const QLineEdit*>(&w)) {
    const QFontMetrics metrics = e->fontMetrics();
    int text = metrics.horizontalAdvance(e->text());
    // Only boxes limited to fewer than 32 characters reserve their full length: a limit of 5
    // measures "00000". Qt's default limit is far above that, so an ordinary box is measured by
    // its text alone.
    if (e->maxLength() > 0 && e->maxLength() < 32)
      text = std::max(text, metrics.horizontalAdvance(QString(e->maxLength(), QLatin1Char('0'))));
    QStyleOptionFrame option;
    option.initFrom(e);
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    const QMargins m = e->textMargins();
    // The box's own margin is 2 pixels a side inside its frame.
    return text + 2 * frame + m.left() + m.right() + 4 + 1;
  }
  if (auto* b = qobject_cast<const QAbstractButton*>(&w)) {
    if (b->text().isEmpty()) return b->width();
    return std::max(b->width(), b->sizeHint().width());
  }
  return w.width();
}

// Controls never shrink, and null entries are skipped. With controls at x 0 (width 50) and x 60
// (width 40), a first one needing 70 grows by 20, the second moves to x 80, and the result is 120.
int GrowRow(const std::vector<QWidget*>& row) {
  int shift = 0, right = 0;
  for (QWidget* w : row) {
    if (!w) continue;
    QRect r = w->geometry().translated(shift, 0);
    const int grow = std::max(0, TextRoomWidth(*w) - r.width());
    r.setWidth(r.width() + grow);
    w->setGeometry(r);
    shift += grow;
    // QRect::right() is the last pixel inside, one less than left plus width.
    right = std::max(right, r.right() + 1);
  }
  return right;
}

int ItemRoomWidth(const QAbstractItemView& view, const QModelIndex& index) {
  const QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
  return delegate ? delegate->sizeHint(RowOption(view), index).width() : 0;
}

namespace {

// The size a row holding `text` alone takes.
QSize ItemRoom(const QAbstractItemView& view, const QString& text) {
  QStyleOptionViewItem option = RowOption(view);
  // The style counts the text only when this flag is set; no icon flag is set, so no icon is
  // counted.
  option.features |= QStyleOptionViewItem::HasDisplay;
  option.text = text;
  return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view);
}

}  // namespace

int ItemRoomWidth(const QAbstractItemView& view, const QString& text) { return ItemRoom(view, text).width(); }

int ListRoomWidth(const QListView& list, const QString& text) {
  return ItemRoomWidth(list, text) + 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width();
}

int ListRoomHeight(const QListView& list, int rows) {
  // "Xg" covers a capital and a descender. A row 18 high with spacing 1 takes 20, so five rows in
  // a frame of 1 need 102.
  const int row = ItemRoom(list, QStringLiteral("Xg")).height() + 2 * list.spacing();
  return rows * row + 2 * list.frameWidth();
}

}  // namespace quorvane::shell
