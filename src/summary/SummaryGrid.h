#pragma once
// The summary review grid, without widgets: its shape, captions, cell texts,
// column widths and a failed flag per entry. The review window shows it, the
// summary pages print it and the preview counts its entries.
//
// Wave layout (the main window lists event files, or event and bar-graph
// files): caption rows 0 and 1; entry i in rows 3i - 1 and 3i, row 3i + 1
// an empty separator; 13 columns, 14 with IncludeOtherPeaks (the
// displacement column 9). Bar layout (bar-graph files listed): caption row
// 0; entry i in row 2i - 1, row 2i empty; 10 columns. A caption with a unit
// is its text, a line break (character 13) and the unit. Column widths are
// in twips: "X", the text and "X" in the window's font, rounded to whole
// twips; a fill only ever widens a column past its caption's width.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "platform/drawing/TextMetrics.h"
#include "shell/Workspace.h"

namespace quorvane::summary {

// The sort orders; an order's number is that of its option button.
enum SortOrder : int {
  kSortNumber = 0,
  kSortDateTimeNumber = 1,
  kSortPeakVelocity = 2,
  kSortPeakAirblast = 3,
  kSortOriginal = 4,
};

// What a fill reads besides the grid: the table, the layout, the setting,
// the texts and the number and date forms.
struct GridInputs {
  const std::vector<shell::SummaryRow>* table = nullptr;
  const QStringList* names = nullptr;
  // By table row, a damaged event's note (none: no notes).
  const QStringList* notes = nullptr;
  // By table row, a bar row without a name that says so (none: names
  // alone tell the kinds).
  const std::vector<bool>* barRows = nullptr;
  int rowCount = 0;  // SummaryRowCount: the rows shown, from row 1
  bool barLayout = false;
  bool includeOtherPeaks = false;
  const StringTable* strings = nullptr;
  NumberLocale numbers;
  DateLocale dates;
  platform::TextMetrics metrics;
  // The width of a text in the font the grid draws it in, in the window's
  // design twips. Without a grid on screen (pages, tools) the text is
  // measured with `metrics` in the 8-point font the design twips are made
  // for.
  std::function<double(const QString&)> textWidth;
  double TextWidth(const QString& text) const;
};

// The inputs as the review window has them: the workspace's table with its
// extent, the main window's data type ("Bar Graph" gives the bar layout),
// the setting, the texts, the screen's forms and the run's metrics.
GridInputs GridInputsOf(const shell::Workspace& ws);

class SummaryGrid {
 public:
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  int FixedRows() const { return fixedRows_; }
  bool BarLayout() const { return bar_; }
  bool IncludeOtherPeaks() const { return otherPeaks_; }
  // The cell's text; empty outside the grid.
  QString Text(int row, int col) const;
  // The column's width in twips (0 outside the grid).
  int32_t ColWidth(int col) const;
  const std::vector<int32_t>& ColWidths() const { return widths_; }
  // The entries: their number (wave: (Rows - 2) / 3 rounded, bar: Rows / 2),
  // whether entry `entry` (from 1, in the order shown) is a row whose read
  // failed, and the table row each shows.
  int EntryCount() const;
  bool Failed(int entry) const;
  // The note of entry `entry` (from 1, in the order shown): what a damaged
  // event says of itself; empty for any other. The wave layout writes it
  // into the entry's second row from column 1, across the columns that row
  // leaves empty (number, date and time), without widening them.
  QString Note(int entry) const;
  // The entry (from 1) that grid row `row` belongs to; 0 for a caption or
  // separator row.
  int EntryOfRow(int row) const;
  const std::vector<int>& Order() const { return order_; }

  // The shape for `in`: rows, fixed rows, columns, captions and the
  // starting widths from the captions. Every cell below the captions is
  // emptied.
  void SetSummaryColumns(const GridInputs& in);
  // The first fill: the shape, then every row of the table in table order.
  // A run-time error (a division by a gain divisor of 0, a value that
  // overflows) ends the fill and is thrown; the rows written stay.
  void LoadSummaryGrid(const GridInputs& in);
  // Clears the grid, sets its shape again and writes the rows in `order`:
  // ascending, equal keys in table order, every row once. The refill writes
  // whole names, four-decimal wave velocities and the fixed "Bad".
  void SortSummary(const GridInputs& in, int order);

  // The table rows 1..rowCount in `order`.
  static std::vector<int> SortedRows(const GridInputs& in, int order);

 private:
  struct Writer;
  void Resize(int rows, int cols);
  void SetCell(int row, int col, const QString& text);
  void Fit(int col, const QString& text, const GridInputs& in);

  int rows_ = 0, cols_ = 0, fixedRows_ = 0;
  bool bar_ = false, otherPeaks_ = false;
  std::vector<QStringList> cells_;
  std::vector<int32_t> widths_;
  std::vector<int> order_;
  std::vector<bool> failed_;
  std::vector<QString> notes_;
};

}  // namespace quorvane::summary
