#include "shell/TextRoom.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>

namespace quorvane::shell {

namespace {

int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

int TextRoomWidth(const QWidget& w) {
  if (auto* l = qobject_cast<const QLabel*>(&w)) {
    if (l->wordWrap() || l->text().isEmpty()) return l->width();
    const QMargins m = l->contentsMargins();
    return WidestLine(l->fontMetrics(), l->text()) + m.left() + m.right() + 2 * l->margin() + 2;
  }
  if (auto* e = qobject_cast<const QLineEdit*>(&w)) {
    const QFontMetrics metrics = e->fontMetrics();
    int text = metrics.horizontalAdvance(e->text());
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

int GrowRow(const std::vector<QWidget*>& row) {
  int shift = 0, right = 0;
  for (QWidget* w : row) {
    if (!w) continue;
    QRect r = w->geometry().translated(shift, 0);
    const int grow = std::max(0, TextRoomWidth(*w) - r.width());
    r.setWidth(r.width() + grow);
    w->setGeometry(r);
    shift += grow;
    right = std::max(right, r.right() + 1);
  }
  return right;
}

}  // namespace quorvane::shell
