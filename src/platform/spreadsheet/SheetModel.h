#pragma once
// The worksheet the spreadsheet exports fill: cells by row and column
// (counted from 1, column 1 is A), a cell's font size and bold, range
// formats (bold, horizontal alignment, number format) that style every cell
// of the range, empty ones too, and column widths that the writers read
// back. Write() saves the one sheet as an .xlsx workbook.
//
// Like the spreadsheet program's own object model, a later setting of a
// property wins over an earlier one for every cell it covers. Text is kept
// as QString and becomes UTF-8 only when the file is written; numbers stay
// numbers (a single-precision value is stored as double(float)). A number
// that is not finite is refused with a run-time error (overflow) before it
// can reach the file.

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/WriteFailure.h"

namespace quorvane::platform {

// Horizontal alignment codes as the exports give them.
enum SheetAlignment : int {
  kAlignGeneral = 1,
  kAlignLeft = 2,
  kAlignCentre = 3,
  kAlignRight = 4,
  kAlignCentreAcross = 7,  // centred across the selection
};

// The width of a column nobody has set, in characters.
inline constexpr double kStandardColumnWidth = 8.43;
// The height in points of a row in the default 11-point font.
inline constexpr double kStandardRowHeight = 15;
// The height a row needs for a font of `points`: the line of the
// spreadsheet's default font scaled, in whole steps of 0.75 points (a
// screen pixel), never below the standard height.
double RowHeightFor(double points);

// A block of cells, rows and columns from 1.
struct SheetRange {
  int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
  bool Holds(int row, int col) const { return row >= row1 && row <= row2 && col >= col1 && col <= col2; }
};

// "A23:K24", "A1:A" + row or one cell "B7"; none when the text is no range.
std::optional<SheetRange> ParseSheetRange(const QString& text);
// "A" for 1, "Z" for 26, "AA" for 27.
QString ColumnLetters(int column);

// A date as the spreadsheet keeps it: days from its day 0, 30 December
// 1899 (months and days outside their range roll over).
double SheetDate(int year, int month, int day);
// A time of day as the fraction of a day the spreadsheet keeps.
double SheetTime(int hour, int minute);

class SheetModel {
 public:
  using Value = std::variant<QString, double>;

  struct Style {
    double size = 0;  // points; 0: the workbook's default font size
    bool bold = false;
    int alignment = 0;     // 0: as the cell's kind (general)
    QString numberFormat;  // empty: general
    bool operator<(const Style& o) const;
    bool operator==(const Style& o) const = default;
  };

  // Cells. Row and column from 1; outside the sheet's limits a run-time
  // error (subscript out of range).
  void SetText(int row, int column, const QString& text);
  void SetNumber(int row, int column, double value);
  void SetNumber(int row, int column, float value) { SetNumber(row, column, static_cast<double>(value)); }
  template <typename T>
    requires std::is_integral_v<T>
  void SetNumber(int row, int column, T value) {
    SetNumber(row, column, static_cast<double>(value));
  }
  void Clear(int row, int column);
  // The cell's font: size in points and bold.
  void SetFont(int row, int column, double points, bool bold);

  // Range formats, by range text or range. The text forms raise a run-time
  // error (invalid argument) for a text that is no range.
  void SetBold(const QString& range, bool bold = true);
  void SetAlignment(const QString& range, int alignment);
  void SetNumberFormat(const QString& range, const QString& format);
  void SetBold(const SheetRange& range, bool bold = true);
  void SetAlignment(const SheetRange& range, int alignment);
  void SetNumberFormat(const SheetRange& range, const QString& format);

  // Column widths in characters; kStandardColumnWidth until set.
  double ColumnWidth(int column) const;
  void SetColumnWidth(int column, double width);
  // The width rule of the exports: when the length of the text of cell
  // (row, column) exceeds the column's width, the width becomes that length
  // plus 2. A column is never narrowed; an empty cell changes nothing.
  void FitColumnWidth(int column, int row);

  // The height row `row` is written with: the standard one, or the height
  // its largest cell font needs.
  double RowHeight(int row) const;

  std::optional<Value> Cell(int row, int column) const;
  // The cell's text as the spreadsheet shows it unformatted: the text
  // itself, a number in its shortest form, empty for an empty cell.
  QString CellText(int row, int column) const;
  Style StyleOf(int row, int column) const;
  int LastRow() const;
  int LastColumn() const;
  std::size_t CellCount() const { return cells_.size(); }
  // Distinct styles the written file holds (the default one not counted).
  std::size_t FormatCount() const;

  // Writes the workbook with this one sheet to `path`, through a temporary
  // file beside it that replaces `path` only once complete. False when it
  // could not be written, with the message naming the file and the cause in
  // `error` and the cause itself in `failure`; nothing is left behind.
  bool Write(const QString& path, QString* error = nullptr, WriteFailure* failure = nullptr) const;

 private:
  enum class Property : uint8_t { Bold, Alignment, NumberFormat };
  struct Format {
    SheetRange range;
    Property property;
    bool bold = false;
    int alignment = 0;
    QString numberFormat;
    uint64_t order = 0;
  };
  struct Cell_ {
    std::optional<Value> value;
    double size = 0;
    bool bold = false;
    uint64_t fontOrder = 0;  // 0: no font set on the cell
  };
  static void CheckCell(int row, int column);
  Cell_& At(int row, int column);
  void AddFormat(Format format);
  // Each row in order, each of its cells (set or inside a formatted range)
  // in column order, with its style.
  template <typename F>
  void ForEachCell(F&& visit) const;

  std::map<std::pair<int, int>, Cell_> cells_;
  std::vector<Format> formats_;
  std::map<int, double> widths_;
  uint64_t order_ = 0;
};

}  // namespace quorvane::platform
