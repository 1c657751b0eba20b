#pragma once
// Room for a window's texts: where a control placed at its design size
// cannot show its text in the font it draws with, it grows.

#include <vector>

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

}  // namespace quorvane::shell
