#pragma once
// The read-only list grids of the list windows: a grid without header
// sections, whose row 0 holds the column titles as the list fills it, and
// whose cells are picked one at a time (a click on a title selects no
// column).

class QTableWidget;
class QWidget;

namespace quorvane::platform {

// A new list grid named `name` in `parent`.
QTableWidget* NewListGrid(const char* name, QWidget* parent);

}  // namespace quorvane::platform
