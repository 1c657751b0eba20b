#pragma once
// What the user typed into a window's grids is never dropped.
//
// - TakeCellEntry hands the entry still open in a cell's editor to the
//   grid's model, as leaving the cell does, and closes the editor; the
//   model's answer (taken or refused after its own message) comes back.
// - GridEntries holds a window's editing grids, each with the store of
//   the row it keeps unsaved. Store() takes every open entry and stores
//   every waiting row; the first refusal stops it (its message shown) and
//   leaves the user on it.
// - EntryDialog runs Store() before it closes, whichever way it closes
//   (close box, Escape, Exit, a button that ends it): a refused entry or
//   row keeps the window open on it.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractItemView;

namespace quorvane::platform {

// The entry open in a cell's editor of `view`, handed to the model; true
// when it was taken or no editor was open, false when the model refused it.
bool TakeCellEntry(QAbstractItemView& view);
// Whether a cell's editor of `view` is open.
bool CellEditorOpen(const QAbstractItemView& view);

class GridEntries {
 public:
  // `storeWaiting` stores the row the grid keeps unsaved (true when stored
  // or when none waits); none for a grid whose model stores each entry.
  void Watch(QAbstractItemView& view, std::function<bool()> storeWaiting = {});
  // Every open entry taken and every waiting row stored; false at the
  // first refusal.
  bool Store();

 private:
  struct Grid {
    QPointer<QAbstractItemView> view;
    std::function<bool()> storeWaiting;
  };
  std::vector<Grid> grids_;
};

class EntryDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;
  GridEntries& Entries() { return entries_; }
  void done(int result) override;

 private:
  GridEntries entries_;
};

}  // namespace quorvane::platform
