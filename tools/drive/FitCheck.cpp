// The `fit` verb: what a user of the current window cannot read or reach.
//
//   {"fit":{"window":NAME,"findings":[...]}}
//
// Each finding is one of
//   {"kind":"clipped","control":NAME,"text":T,"needs":PX,"has":PX}   a text wider or taller than its control
//   {"kind":"clipped","control":NAME,"row":R,"column":C,"text":T,"needs":PX,"has":PX}   a grid's header (row -1) or
//   cell (a cell too narrow for its text but with the whole text in its tool tip is not reported)
//   {"kind":"overlap","controls":[A,B]}                               two visible sibling controls over each other
//   {"kind":"covers","control":NAME,"bar":BAR}                        a control over the menu bar, a toolbar or the
//   status bar
//   {"kind":"clipped","control":NAME,"row":R,"column":C,"text":T,"needs":PX,"has":PX}   a list's row wider than the
//   list
//   {"kind":"clipped","control":NAME,"text":T,"needs":PX,"has":PX}   a tree's current row, or a row on the way to
//   it, cut where the tree could show it whole
//   {"kind":"rows","control":NAME,"rows":N,"needs":PX,"has":PX}      a list of a set number of entries lower than
//   its rows
//   {"kind":"frame","frame":[X,Y,W,H],"area":[X,Y,W,H]}             the window's frame past the screen's available
//   area
//   {"kind":"minimum","minimum":[W,H],"frameExtra":[W,H],"area":[W,H]}   a minimum size that, with the frame, the
//   area cannot hold
//   {"kind":"outside","control":NAME,"parent":NAME,"by":[W,H]}      a visible control partly outside its visible
//   parent, where the parent neither scrolls it into sight nor shows it
//
// Texts are measured in the font the control draws them in; the room is
// what the style leaves inside the control for its text.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <vector>

#include "drive/Drive.h"
#include "mainwindow/MainForm.h"
#include "shell/ScreenForms.h"
#include "shell/TextRoom.h"

namespace quorvane::drive {

namespace {

using tools::JsonObject;

// The most two controls may share along an edge, in pixels.
constexpr int kSharedBorder = 2;

// A control the user sees: shown and inside a shown window.
bool Seen(const QWidget* w) { return w->isVisible() && w->width() > 0 && w->height() > 0; }

// Controls of our own carry names; Qt's inner parts are named qt_… or not
// at all.
bool Named(const QWidget* w) { return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")); }

QString Name(const QWidget* w) {
  if (Named(w)) return w->objectName();
  for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (Named(up)) return up->objectName() + QStringLiteral("/") + QString::fromLatin1(w->metaObject()->className());
  return QString::fromLatin1(w->metaObject()->className());
}

// A caption's text as drawn: the mnemonic marks go.
QString Shown(QString text) {
  text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

QSize TextSize(const QFontMetrics& m, const QString& text) {
  const QRect r = m.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text);
  return {
      m.horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0)) > r.width() ? m.horizontalAdvance(text) : r.width(),
      r.height()};
}

class Check {
 public:
  // `sized`: a window whose size the run gave (the main window, which the
  // program opens maximised and --size sizes as asked), not checked
  // against the screen.
  Check(QWidget& window, bool sized) : window_(window), sized_(sized) {}

  std::vector<std::string> Run() {
    if (!sized_) Screen();
    Walk(&window_);
    Bars();
    return findings_;
  }

 private:
  void Clipped(const QWidget* w, const QString& text, int needs, int has, int row = -2, int column = -1) {
    JsonObject f;
    f.Text("kind", "clipped");
    f.Text("control", Name(w).toStdString());
    if (row > -2) {
      f.Integer("row", row);
      f.Integer("column", column);
    }
    f.Text("text", text.toStdString());
    f.Integer("needs", needs);
    f.Integer("has", has);
    findings_.push_back(f.Str());
  }

  void Walk(QWidget* parent) {
    std::vector<QWidget*> siblings;
    for (QObject* o : parent->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || !Seen(w)) continue;
      Text(w);
      Outside(w);
      siblings.push_back(w);
      Walk(w);
    }
    Overlaps(siblings);
  }

  // A control that lies partly outside its parent, which cuts it off: a
  // scroll area's content scrolls into sight, and a parent the window
  // floats or stacks its pages on keeps its own rules.
  void Outside(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent || !Named(w) || Bar(w)) return;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()); area && area->viewport() == parent)
      return;
    const QRect g = w->geometry();
    const int across = std::max(0, std::max(-g.left(), g.right() - (parent->width() - 1)));
    const int down = std::max(0, std::max(-g.top(), g.bottom() - (parent->height() - 1)));
    // A border line shared with the parent's edge is no cut.
    if (across <= kSharedBorder && down <= kSharedBorder) return;
    JsonObject f;
    f.Text("kind", "outside");
    f.Text("control", Name(w).toStdString());
    f.Text("parent", Name(parent).toStdString());
    f.Raw("by", tools::JsonIntArray(std::vector<int>{across, down}));
    findings_.push_back(f.Str());
  }

  // What of a control can cover another: a one-line label's text as
  // aligned, a check box's or option button's indicator and text, else the
  // whole control; in its parent's coordinates.
  static QRect Body(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull()) {
      const QRect inside = l->contentsRect().translated(l->pos());
      return QStyle::alignedRect(l->layoutDirection(), l->alignment(), TextSize(l->fontMetrics(), l->text()), inside) &
             l->geometry();
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
      return QRect(w->pos(), QSize(std::min(w->width(), w->sizeHint().width()), w->height()));
    return w->geometry();
  }

  void Overlaps(const std::vector<QWidget*>& siblings) {
    for (size_t i = 0; i < siblings.size(); ++i) {
      if (!Named(siblings[i]) || Bar(siblings[i])) continue;
      for (size_t j = i + 1; j < siblings.size(); ++j) {
        if (!Named(siblings[j]) || Bar(siblings[j])) continue;
        // Controls that share a border line (a row of tool buttons) do
        // not cover each other.
        // A panel the window floats over its pictures while it is shown
        // (property "floating") covers them by design.
        if (siblings[i]->property("floating").toBool() || siblings[j]->property("floating").toBool()) continue;
        // Pages stacked on one rectangle show one at a time, the one on top.
        if (siblings[i]->geometry() == siblings[j]->geometry() && !siblings[i]->children().isEmpty() &&
            !siblings[j]->children().isEmpty())
          continue;
        const QRect both = Body(siblings[i]) & Body(siblings[j]);
        if (both.width() <= kSharedBorder || both.height() <= kSharedBorder) continue;
        JsonObject f;
        f.Text("kind", "overlap");
        f.Raw("controls",
              tools::JsonTextArray({siblings[i]->objectName().toStdString(), siblings[j]->objectName().toStdString()}));
        f.Raw("by", tools::JsonIntArray(std::vector<int>{both.width(), both.height()}));
        findings_.push_back(f.Str());
      }
    }
  }

  // The window on its screen: the frame, title bar included, lies inside
  // the screen's available area, and the window's minimum size leaves room
  // in it for the frame. The frame is the one the window manager put round
  // the window (offscreen, the platform's margins); a window not framed yet
  // counts with none.
  void Screen() {
    const QScreen* screen = window_.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window_.frameGeometry();
    auto rect = [](const QRect& r) { return tools::JsonIntArray(std::vector<int>{r.x(), r.y(), r.width(), r.height()}); };
    auto size = [](const QSize& s) { return tools::JsonIntArray(std::vector<int>{s.width(), s.height()}); };
    if (!area.contains(frame)) {
      JsonObject f;
      f.Text("kind", "frame");
      f.Raw("frame", rect(frame));
      f.Raw("area", rect(area));
      findings_.push_back(f.Str());
    }
    const QSize extra = shell::FrameExtra(window_);
    const QSize minimum = window_.minimumSize();
    if (minimum.width() + extra.width() > area.width() || minimum.height() + extra.height() > area.height()) {
      JsonObject f;
      f.Text("kind", "minimum");
      f.Raw("minimum", size(minimum));
      f.Raw("frameExtra", size(extra));
      f.Raw("area", size(area.size()));
      findings_.push_back(f.Str());
    }
  }

  static bool Bar(const QWidget* w) {
    return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) || qobject_cast<const QStatusBar*>(w);
  }

  // Every visible control that stands over a bar of the window, a bar's own
  // parts and the bar's ancestors aside.
  void Bars() {
    std::vector<QWidget*> bars;
    for (QWidget* w : window_.findChildren<QWidget*>())
      if (Bar(w) && Seen(w) && w->window() == &window_) bars.push_back(w);
    for (QWidget* bar : bars) {
      const QRect barRect(bar->mapTo(&window_, QPoint(0, 0)), bar->size());
      for (QWidget* w : window_.findChildren<QWidget*>()) {
        if (w == bar || !Seen(w) || !Named(w) || w->window() != &window_) continue;
        if (bar->isAncestorOf(w) || w->isAncestorOf(bar) || Bar(w)) continue;
        // A control counts once: where its container already covers the
        // bar, the container is the finding.
        bool inner = false;
        for (QWidget* up = w->parentWidget(); up && up != &window_; up = up->parentWidget())
          if (Named(up) && !up->isAncestorOf(bar) &&
              QRect(up->mapTo(&window_, QPoint(0, 0)), up->size()).intersects(barRect))
            inner = true;
        if (inner) continue;
        const QRect r(w->mapTo(&window_, QPoint(0, 0)), w->size());
        if (!r.intersects(barRect)) continue;
        JsonObject f;
        f.Text("kind", "covers");
        f.Text("control", Name(w).toStdString());
        f.Text("bar", Name(bar).toStdString());
        findings_.push_back(f.Str());
      }
    }
  }

  void Text(QWidget* w) {
    QStyle* style = w->style();
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())) return;
      const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
      const QString text = l->hasSelectedText() || l->buddy() ? Shown(l->text()) : l->text();
      if (l->wordWrap()) {
        const int needs = l->heightForWidth(l->width());
        if (needs > l->height()) Clipped(l, text, needs, l->height());
        return;
      }
      const QSize size = TextSize(l->fontMetrics(), text);
      if (size.width() > room.width())
        Clipped(l, text, size.width(), room.width());
      else if (size.height() > room.height() + 2)
        Clipped(l, text, size.height(), room.height());
      return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty() || !Named(b) || qobject_cast<QToolButton*>(b)) return;
      const QString text = Shown(b->text());
      const QFontMetrics m = b->fontMetrics();
      int needs = m.horizontalAdvance(text);
      if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
        needs = b->sizeHint().width();
      } else {
        // The frame and margins the style draws around a button's text.
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = QStringLiteral("x");
        needs += style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(1000, 10), b).width() - 1000;
        if (!b->icon().isNull()) needs += b->iconSize().width() + 4;
      }
      if (needs > b->width())
        Clipped(b, text, needs, b->width());
      else if (m.height() > b->height())
        Clipped(b, text, m.height(), b->height());
      return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->title().isEmpty()) return;
      QStyleOptionGroupBox option;
      option.initFrom(g);
      option.text = g->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      if (g->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
      option.lineWidth = 1;
      const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
      const int needs = g->fontMetrics().horizontalAdvance(Shown(g->title()));
      const int has = std::min(label.right(), g->width() - 1) - label.left() + 1;
      if (needs > has) Clipped(g, Shown(g->title()), needs, has);
      return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->text().isEmpty() || !Named(e)) return;
      const QString text = e->echoMode() == QLineEdit::Normal ? e->text() : e->displayText();
      QStyleOptionFrame option;
      option.initFrom(e);
      option.lineWidth = e->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
      const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &option, e) - e->textMargins();
      const int has = room.width() - 4;  // the box's own margin, 2 pixels a side
      const int needs = e->fontMetrics().horizontalAdvance(text);
      if (needs > has) Clipped(e, text, needs, has);
      return;
    }
    if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i)) continue;
        const QString text = Shown(t->tabText(i));
        const QRect r = t->tabRect(i);
        const int needs = t->fontMetrics().horizontalAdvance(text);
        const int has = std::min(r.right(), t->width() - 1) - std::max(r.left(), 0) + 1;
        if (needs > has) Clipped(t, text, needs, has, -1, i);
      }
      return;
    }
    if (auto* v = qobject_cast<QTableView*>(w)) Grid(v);
    if (auto* v = qobject_cast<QListView*>(w)) List(v);
    if (auto* v = qobject_cast<QTreeView*>(w)) Tree(v);
  }

  // The rows of a list, each against the list's width; and a list made to
  // show all of its rows that shows fewer.
  void List(QListView* v) {
    const QAbstractItemModel* model = v->model();
    if (!model || !Named(v) || v->viewMode() != QListView::ListMode || v->isWrapping()) return;
    const int rows = std::min(model->rowCount(v->rootIndex()), 500);
    int height = 0;
    for (int r = 0; r < rows; ++r) {
      if (v->isRowHidden(r)) continue;
      const QModelIndex index = model->index(r, v->modelColumn(), v->rootIndex());
      height += v->sizeHintForRow(r);
      const int needs = shell::ItemRoomWidth(*v, index);
      if (needs > v->viewport()->width())
        Clipped(v, index.data(Qt::DisplayRole).toString(), needs, v->viewport()->width(), r, v->modelColumn());
    }
    // A list of a set number of entries (property "allRows") shows all of
    // them.
    const int has = v->viewport()->height();
    if (v->property("allRows").toBool() && height > has) {
      JsonObject f;
      f.Text("kind", "rows");
      f.Text("control", Name(v).toStdString());
      f.Integer("rows", rows);
      f.Integer("needs", height);
      f.Integer("has", has);
      findings_.push_back(f.Str());
    }
  }

  // The tree's current row and the rows on the way to it (a folder list's
  // chosen folder and the folders above it). A current row that starts in
  // the left half of the unscrolled tree: the tree unscrolled across, so
  // no name loses its start (a long name may end at the tree's edge); a row
  // on the way scrolled out at its start is reported. A deeper one: its
  // name whole, and each one above it whole where it fits in the tree
  // beside the current one and the whole ones between them.
  void Tree(QTreeView* v) {
    const QModelIndex current = v->currentIndex();
    if (!current.isValid() || !Named(v)) return;
    const QRect currentRow = v->visualRect(current);
    if (!currentRow.isValid() || currentRow.bottom() < 0 || currentRow.top() >= v->viewport()->height()) return;
    const int width = v->viewport()->width();
    const int scrolled = v->horizontalScrollBar()->value();
    if (currentRow.left() + scrolled <= width / 2) {
      for (QModelIndex index = current; index.isValid(); index = index.parent()) {
        const QRect row = v->visualRect(index);
        if (!row.isValid() || row.left() >= 0) continue;
        const int needs = shell::ItemRoomWidth(*v, index);
        Clipped(v, index.data(Qt::DisplayRole).toString(), needs, std::max(0, needs + row.left()));
      }
      return;
    }
    // The scroll offsets that would show all of the rows so far.
    int low = 0, high = v->horizontalScrollBar()->maximum();
    for (QModelIndex index = current; index.isValid(); index = index.parent()) {
      const QRect row = v->visualRect(index);
      if (!row.isValid()) continue;
      const int needs = shell::ItemRoomWidth(*v, index);
      const int from = std::max(low, row.left() + scrolled + needs - width);
      const int to = std::min(high, row.left() + scrolled);
      if (from > to && index != current) continue;  // it cannot show beside them
      low = from;
      high = to;
      if (row.left() >= 0 && row.left() + needs <= width) continue;
      Clipped(v, index.data(Qt::DisplayRole).toString(), needs, std::min(needs, width - row.left()));
    }
  }

  // The headings and cells of a grid, each against its column (or the
  // columns it spans) and its row.
  void Grid(QTableView* v) {
    const QAbstractItemModel* model = v->model();
    if (!model || !Named(v)) return;
    QStyle* style = v->style();
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    const QHeaderView* header = v->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
      if (v->isColumnHidden(c) || v->columnWidth(c) <= 0) continue;
      if (!header->isHidden()) {
        const QString text = model->headerData(c, Qt::Horizontal).toString();
        if (!text.isEmpty() && header->sectionSizeHint(c) > header->sectionSize(c))
          Clipped(v, text, header->sectionSizeHint(c), header->sectionSize(c), -1, c);
        else if (!text.isEmpty() && TextSize(header->fontMetrics(), text).height() > header->height())
          Clipped(v, text, TextSize(header->fontMetrics(), text).height(), header->height(), -1, c);
      }
      const int rows = std::min(model->rowCount(), 500);
      for (int r = 0; r < rows; ++r) {
        if (v->isRowHidden(r)) continue;
        const QModelIndex index = model->index(r, c);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        QFont font = v->font();
        const QVariant f = index.data(Qt::FontRole);
        if (f.isValid()) font = f.value<QFont>();
        int width = 0;
        const int span = std::max(1, v->columnSpan(r, c));
        for (int k = 0; k < span; ++k) width += v->isColumnHidden(c + k) ? 0 : v->columnWidth(c + k);
        const QSize size = TextSize(QFontMetrics(font, v), text);
        // A cell cut on purpose whose tool tip holds its whole text can be read.
        const bool wholeInToolTip = index.data(Qt::ToolTipRole).toString().remove('\n') == text;
        if (size.width() + cellMargin > width && !wholeInToolTip)
          Clipped(v, text, size.width() + cellMargin, width, r, c);
        else if (size.height() > v->rowHeight(r) * std::max(1, v->rowSpan(r, c)))
          Clipped(v, text, size.height(), v->rowHeight(r), r, c);
      }
    }
  }

  QWidget& window_;
  bool sized_ = false;
  std::vector<std::string> findings_;
};

void Fit(Session& s, const QStringList&) {
  QWidget* window = s.Target();
  if (!window) return s.Fail(QStringLiteral("no window to check"));
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QApplication::processEvents();
  std::string list = "[";
  bool first = true;
  for (const std::string& f : Check(*window, window == static_cast<QWidget*>(s.Main())).Run()) {
    if (!first) list += ",";
    list += f;
    first = false;
  }
  JsonObject result;
  result.Text("window", window->objectName().toStdString());
  result.Number("scale", shell::DesignScale(*window));
  result.Raw("findings", list + "]");
  JsonObject line;
  line.Raw("fit", result.Str());
  s.Emit(line.Str());
}

}  // namespace

void RegisterFitCheck(Registry& r) {
  r.AddVerb({"fit", "fit                    what of the window's text, bars or frame cannot be read or reached", Fit, false, 0});
}

}  // namespace quorvane::drive
