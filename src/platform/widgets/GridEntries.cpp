#include "platform/widgets/GridEntries.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QMetaProperty>

namespace quorvane::platform {

namespace {

// The open editor of `view` and the cell it edits: the current cell's, or
// one the viewport shows elsewhere.
QWidget* OpenEditor(const QAbstractItemView& view, QModelIndex& cell) {
  cell = view.currentIndex();
  if (cell.isValid())
    if (QWidget* editor = view.indexWidget(cell)) return editor;
  for (QWidget* child : view.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isHidden()) continue;
    const QModelIndex at = view.indexAt(child->geometry().center());
    if (at.isValid() && view.indexWidget(at) == child) {
      cell = at;
      return child;
    }
  }
  cell = {};
  return nullptr;
}

}  // namespace

bool CellEditorOpen(const QAbstractItemView& view) {
  QModelIndex cell;
  return OpenEditor(view, cell) != nullptr;
}

bool TakeCellEntry(QAbstractItemView& view) {
  QModelIndex cell;
  QWidget* editor = OpenEditor(view, cell);
  if (!editor || !view.model()) return true;
  QAbstractItemDelegate* delegate = view.itemDelegateForIndex(cell);
  const QMetaProperty property = editor->metaObject()->userProperty();
  const QVariant entry = property.isValid() ? property.read(editor) : QVariant();
  // The editor closes before the model judges the entry: a message the
  // model shows takes the focus from no editor, so nothing is judged twice.
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (!property.isValid()) return true;
  const QPersistentModelIndex target(cell);
  return view.model()->setData(target, entry, Qt::EditRole);
}

void GridEntries::Watch(QAbstractItemView& view, std::function<bool()> storeWaiting) {
  grids_.push_back({&view, std::move(storeWaiting)});
}

bool GridEntries::Store() {
  for (const Grid& grid : grids_) {
    if (!grid.view) continue;
    if (!TakeCellEntry(*grid.view)) return false;
    if (grid.storeWaiting && !grid.storeWaiting()) return false;
  }
  return true;
}

void EntryDialog::done(int result) {
  if (!entries_.Store()) return;
  QDialog::done(result);
}

}  // namespace quorvane::platform
