#pragma once
// Room for a window's texts: where a control placed at its design size
// cannot show its text in the font it draws with, it grows.

#include <vector>

class QAbstractItemView;
class QListView;
class QModelIndex;
class QString;
class QWidget;

namespace quorvane::shell {

// The width `w` needs to show its whole text: a label's text, a box's value
// (or as many digits as it takes, whichever is wider), a button's caption
// with its frame; its present width for anything else.
int TextRoomWidth(const QWidget& w);

// A row of controls placed left to right: each one too narrow for its text
// grows, and the controls after it move right by as much. Returns the
// row's new right edge.
int GrowRow(const std::vector<QWidget*>& row);

// The width a row of a list or of a tree's column takes to show its whole
// text, with its icon and margins, as the view draws it.
int ItemRoomWidth(const QAbstractItemView& view, const QModelIndex& index);
// The same for a row holding `text` alone.
int ItemRoomWidth(const QAbstractItemView& view, const QString& text);

// The outer width a list needs to show a row holding `text` whole beside
// its vertical scroll bar.
int ListRoomWidth(const QListView& list, const QString& text);
// The outer height a list needs to show `rows` rows of one line whole.
int ListRoomHeight(const QListView& list, int rows);

}  // namespace quorvane::shell
