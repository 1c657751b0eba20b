/*
 * Holds one worksheet in memory and saves it as an .xlsx file through libxlsxwriter. Values and
 * cell fonts sit in a map sorted by row, then column, while range formats are appended to a list.
 * Fonts and formats draw their numbers from one shared counter, which lets StyleOf settle which
 * setting came last. ForEachCell merges the map and the list into one ordered walk, used both to
 * count styles and to write cells. Write fills a temporary file, syncs it and renames it over the
 * target. Rows and columns count from 1 until they are handed to the library, which counts from 0.
 */
#include "platform/spreadsheet/SheetModel.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include "common/RuntimeError.h"
#include "platform/files/WholeFile.h"

namespace quorvane::platform {
namespace {

// The largest sheet the file format holds, and the longest text of a cell.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxTextLength = 32767;

// Reads the letters as base 26 with digits 1 to 26: "AB" is 1 * 26 + 2 = 28. Past the last column,
// "XFD" = 16384, it returns 0, which the range check in ParseSheetRange refuses. The letters must
// be upper case A to Z.
int ColumnNumber(const QString& letters) {
  int c = 0;
  for (QChar ch : letters) {
    c = c * 26 + (ch.unicode() - 'A' + 1);
    if (c > kMaxColumns) return 0;
  }
  return c;
}

}  // namespace

double SheetDate(int year, int month, int day) {
  // Starting from 1 January keeps the month step from being cut at a short month's end. Day 0 of
  // March 2024 goes to 1 March, then back one day to 29 February.
  const QDate first = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
  return static_cast<double>(QDate(1899, 12, 30).daysTo(first));
}

// 18:00 gives 1080 / 1440 = 0.75.
double SheetTime(int hour, int minute) { return (hour * 60 + minute) / 1440.0; }

std::optional<SheetRange> ParseSheetRange(const QString& text) {
  // At most seven digits per row, so toInt() cannot overflow before the limits are checked.
  static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,3})([0-9]{1,7})(?::([A-Z]{1,3})([0-9]{1,7}))?$"));
  const auto m = pattern.match(text.trimmed().toUpper());
  if (!m.hasMatch()) return std::nullopt;
  SheetRange r;
  r.col1 = ColumnNumber(m.captured(1));
  r.row1 = m.captured(2).toInt();
  // Without a second corner the range is the one cell: "B7" becomes B7:B7.
  r.col2 = m.captured(3).isEmpty() ? r.col1 : ColumnNumber(m.captured(3));
  r.row2 = m.captured(4).isEmpty() ? r.row1 : m.captured(4).toInt();
  // The spreadsheet program accepts the corners in either order.
  if (r.row2 < r.row1) std::swap(r.row1, r.row2);
  if (r.col2 < r.col1) std::swap(r.col1, r.col2);
  // With the corners in order, two lower and two upper bounds cover all four numbers. A column
  // past the limit came back as 0, so the swap moved it to col1, where it fails here.
  if (r.row1 < 1 || r.col1 < 1 || r.row2 > kMaxRows || r.col2 > kMaxColumns) return std::nullopt;
  return r;
}

QString ColumnLetters(int column) {
  QString letters;
  // There is no zero digit, hence the c - 1: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", so
  // "AB". Zero or less gives an empty text.
  for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
  return letters;
}

// Orders styles as map keys. Every field of Style has to take part, or two different styles would
// count as one and share a format in the written file.
bool SheetModel::Style::operator<(const Style& o) const {
  if (size != o.size) return size < o.size;
  if (bold != o.bold) return bold < o.bold;
  if (alignment != o.alignment) return alignment < o.alignment;
  return numberFormat < o.numberFormat;
}

void SheetModel::CheckCell(int row, int column) {
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) throw RuntimeError(kErrSubscript);
}

SheetModel::Cell_& SheetModel::At(int row, int column) {
  CheckCell(row, column);
  // Creates the cell when it is missing, so a cell that only got a font is in the map without a
  // value.
  return cells_[{row, column}];
}

void SheetModel::SetText(int row, int column, const QString& text) {
  // Checked before the length, so a position off the sheet is reported as such even when the text
  // is too long as well.
  CheckCell(row, column);
  if (text.size() > kMaxTextLength) throw RuntimeError(kErrInvalidArgument);
  At(row, column).value = text;
}

void SheetModel::SetNumber(int row, int column, double value) {
  CheckCell(row, column);
  // The file format has no such number: the workbook would be unreadable.
  if (!std::isfinite(value)) throw RuntimeError(kErrOverflow);
  At(row, column).value = value;
}

void SheetModel::Clear(int row, int column) {
  const auto it = cells_.find({row, column});
  // Only the value goes. The entry keeps its font, still counts in CellCount() and still raises
  // its row's height.
  if (it != cells_.end()) it->second.value.reset();
}

void SheetModel::SetFont(int row, int column, double points, bool bold) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(points >= 1 && points <= 409)) throw RuntimeError(kErrInvalidPropertyValue);
  Cell_& cell = At(row, column);
  cell.size = points;
  cell.bold = bold;
  // Incremented first, so the first order is 1 and 0 stays free to mean that no font was set.
  cell.fontOrder = ++order_;
}

void SheetModel::AddFormat(Format format) {
  // Replaces the 0 the setters pass. Appending in this order keeps the list sorted by age, which
  // StyleOf relies on.
  format.order = ++order_;
  formats_.push_back(std::move(format));
}

namespace {
SheetRange RangeOf(const QString& text) {
  const auto r = ParseSheetRange(text);
  if (!r) throw RuntimeError(kErrInvalidArgument);
  return *r;
}
}  // namespace

void SheetModel::SetBold(const QString& range, bool bold) { SetBold(RangeOf(range), bold); }
void SheetModel::SetAlignment(const QString& range, int alignment) { SetAlignment(RangeOf(range), alignment); }
void SheetModel::SetNumberFormat(const QString& range, const QString& format) {
  SetNumberFormat(RangeOf(range), format);
}

void SheetModel::SetBold(const SheetRange& range, bool bold) {
  AddFormat({range, Property::Bold, bold, 0, {}, 0});
}

void SheetModel::SetAlignment(const SheetRange& range, int alignment) {
  switch (alignment) {
    case kAlignGeneral:
    case kAlignLeft:
    case kAlignCentre:
    case kAlignRight:
    case kAlignCentreAcross:
      break;
    default:
      throw RuntimeError(kErrInvalidPropertyValue);
  }
  AddFormat({range, Property::Alignment, false, alignment, {}, 0});
}

void SheetModel::SetNumberFormat(const SheetRange& range, const QString& format) {
  AddFormat({range, Property::NumberFormat, false, 0, format, 0});
}

double RowHeightFor(double points) {
  // 14 points need 19.09, which is 25.45 steps, rounded up to 26, or 19.5 points. The small
  // subtraction stops a rounding error from adding a step when the result is already whole, as for
  // 22 points: 40 steps, 30 points.
  const double steps = std::ceil(points * (kStandardRowHeight / 11.0) / 0.75 - 1e-9);
  return std::max(kStandardRowHeight, steps * 0.75);
}

double SheetModel::RowHeight(int row) const {
  double largest = 0;
  // Columns start at 1, so {row, 0} sorts just before the row's first cell and the loop reads that
  // row alone.
  for (auto it = cells_.lower_bound({row, 0}); it != cells_.end() && it->first.first == row; ++it)
    largest = std::max(largest, it->second.size);
  return RowHeightFor(largest);
}

double SheetModel::ColumnWidth(int column) const {
  const auto it = widths_.find(column);
  return it == widths_.end() ? kStandardColumnWidth : it->second;
}

void SheetModel::SetColumnWidth(int column, double width) {
  CheckCell(1, column);
  if (!(width >= 0 && width <= 255)) throw RuntimeError(kErrInvalidPropertyValue);
  widths_[column] = width;
}

void SheetModel::FitColumnWidth(int column, int row) {
  const auto length = static_cast<double>(CellText(row, column).size());
  // Nine characters exceed the standard 8.43 and give a width of 11; eight leave it alone.
  if (length > ColumnWidth(column)) SetColumnWidth(column, length + 2);
}

std::optional<SheetModel::Value> SheetModel::Cell(int row, int column) const {
  const auto it = cells_.find({row, column});
  if (it == cells_.end()) return std::nullopt;
  return it->second.value;
}

QString SheetModel::CellText(int row, int column) const {
  const auto value = Cell(row, column);
  if (!value) return {};
  if (const auto* text = std::get_if<QString>(&*value)) return *text;
  // Fifteen significant digits hide the binary rest of a double: 0.1 + 0.2 reads "0.3".
  return QString::number(std::get<double>(*value), 'g', 15);
}

// Starts from the cell's own font, then applies the covering formats from oldest to newest, so the
// last alignment and number format win by plain assignment.
SheetModel::Style SheetModel::StyleOf(int row, int column) const {
  Style s;
  uint64_t boldOrder = 0;
  if (const auto it = cells_.find({row, column}); it != cells_.end() && it->second.fontOrder) {
    s.size = it->second.size;
    s.bold = it->second.bold;
    boldOrder = it->second.fontOrder;
  }
  for (const Format& f : formats_) {
    if (!f.range.Holds(row, column)) continue;
    switch (f.property) {
      case Property::Bold:
        // The font lives outside the list, so its age has to be compared. With a bold font set as
        // order 5, a SetBold(range, false) of order 3 changes nothing, while one of order 6 does.
        if (f.order > boldOrder) s.bold = f.bold;
        break;
      case Property::Alignment:
        s.alignment = f.alignment;
        break;
      case Property::NumberFormat:
        s.numberFormat = f.numberFormat;
        break;
    }
  }
  return s;
}

int SheetModel::LastRow() const {
  int last = 0;
  // The map is sorted by row, so the first cell with a value from the end is in the last row.
  // Cells with only a font are passed over.
  for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
    if (it->second.value) return it->first.first;
  return last;
}

int SheetModel::LastColumn() const {
  int last = 0;
  // Columns are not in order across rows, so every cell has to be looked at.
  for (const auto& [rc, cell] : cells_)
    if (cell.value) last = std::max(last, rc.second);
  return last;
}

template <typename F>
void SheetModel::ForEachCell(F&& visit) const {
  int lastRow = cells_.empty() ? 0 : cells_.rbegin()->first.first;
  for (const Format& f : formats_) lastRow = std::max(lastRow, f.range.row2);
  std::vector<int> columns;
  auto cell = cells_.begin();
  for (int row = 1; row <= lastRow; ++row) {
    columns.clear();
    // The iterator only moves forward, so the whole walk passes over the map once.
    for (; cell != cells_.end() && cell->first.first == row; ++cell) columns.push_back(cell->first.second);
    const std::size_t set = columns.size();
    for (const Format& f : formats_)
      if (f.range.row1 <= row && row <= f.range.row2)
        for (int c = f.range.col1; c <= f.range.col2; ++c) columns.push_back(c);
    if (columns.empty()) continue;
    // The map's columns are already sorted and distinct; only columns added by formats need
    // merging. Cells in 2 and 5 with a range over 1 to 3 give 2, 5, 1, 2, 3, then 1, 2, 3, 5.
    if (columns.size() != set) {
      std::sort(columns.begin(), columns.end());
      columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    }
    for (int c : columns) visit(row, c, StyleOf(row, c));
  }
}

std::size_t SheetModel::FormatCount() const {
  std::map<Style, bool> styles;
  ForEachCell([&](int, int, const Style& s) {
    if (!(s == Style{})) styles.emplace(s, true);
  });
  return styles.size();
}

namespace {

// The library writes the numbers of the sheet (values, column widths, row
// heights) with the C library's printf, which follows the desktop's
// LC_NUMERIC: on a desktop that writes "0,95" the file would hold commas no
// reader takes. While it writes, this thread uses the C locale.
class ClassicNumbers {
 public:
  ClassicNumbers() : classic_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    // uselocale() changes this thread only; other threads keep their number format.
    if (classic_) previous_ = uselocale(classic_);
  }
  ~ClassicNumbers() {
    if (!classic_) return;
    // The old locale must be back in place before the C one is freed, since a locale in use may
    // not be freed.
    uselocale(previous_);
    freelocale(classic_);
  }
  // A copy would free the same locale twice.
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t classic_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

}  // namespace

bool SheetModel::Write(const QString& path, QString* error, WriteFailure* failure) const {
  // Has to live until the function returns, because the library writes most of its numbers only in
  // workbook_close().
  const ClassicNumbers classicNumbers;
  const QString partial = path + QStringLiteral(".part");
  const QByteArray file = QFile::encodeName(partial);
  // Every failure after this point leaves through here: it removes the partial file, but names the
  // real target in the message.
  auto fail = [&](int systemError, const QString& detail = {}) {
    QFile::remove(partial);
    const WriteFailure why = DiagnoseWrite(path, systemError, detail);
    if (error) *error = FailureText(why);
    if (failure) *failure = why;
    return false;
  };
  // A read-only file is refused, never replaced; any other keeps its mode.
  if (ReadOnlyFile(QFile::encodeName(path).toStdString())) return fail(EACCES);
  lxw_workbook* book = workbook_new(file.constData());
  lxw_worksheet* sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
  if (!sheet) {
    // Closing is also what frees the workbook. Any file it leaves is removed by fail().
    if (book) workbook_close(book);
    return fail(ENOMEM);
  }
  // One format per distinct style; the workbook owns them.
  std::map<Style, lxw_format*> formats;
  auto formatFor = [&](const Style& s) -> lxw_format* {
    // No format stands for the default style, so such cells add nothing to the file's styles.
    if (s == Style{}) return nullptr;
    if (auto it = formats.find(s); it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(book);
    if (s.size > 0) format_set_font_size(f, s.size);
    if (s.bold) format_set_bold(f);
    switch (s.alignment) {
      case kAlignLeft: format_set_align(f, LXW_ALIGN_LEFT); break;
      case kAlignCentre: format_set_align(f, LXW_ALIGN_CENTER); break;
      case kAlignRight: format_set_align(f, LXW_ALIGN_RIGHT); break;
      case kAlignCentreAcross: format_set_align(f, LXW_ALIGN_CENTER_ACROSS); break;
      default: break;
    }
    if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
    formats.emplace(s, f);
    return f;
  };
  lxw_error status = LXW_NO_ERROR;
  for (const auto& [column, width] : widths_) {
    const auto c = static_cast<lxw_col_t>(column - 1);
    status = worksheet_set_column(sheet, c, c, width, nullptr);
    if (status != LXW_NO_ERROR) break;
  }
  // A row with a font larger than the default one is as high as it needs,
  // so the program that opens the file neither cuts nor crowds its text.
  int lastHeightRow = 0;
  for (const auto& [rc, c] : cells_) {
    if (status != LXW_NO_ERROR) break;
    // One call per row is enough: the first font above 11 points triggers it, and RowHeight
    // already takes the largest font of the whole row.
    if (rc.first == lastHeightRow || !(c.size > 11)) continue;
    lastHeightRow = rc.first;
    const double height = RowHeight(rc.first);
    if (height > kStandardRowHeight)
      status = worksheet_set_row(sheet, static_cast<lxw_row_t>(rc.first - 1), height, nullptr);
  }
  // Rows in order; inside a formatted range an empty cell is written blank
  // so that it carries the range's format.
  auto cell = cells_.begin();
  if (status == LXW_NO_ERROR)
    ForEachCell([&](int row, int column, const Style& style) {
      // ForEachCell cannot be stopped, so after an error the remaining visits do nothing and the
      // first status is kept.
      if (status != LXW_NO_ERROR) return;
      const auto r = static_cast<lxw_row_t>(row - 1);
      const auto c = static_cast<lxw_col_t>(column - 1);
      lxw_format* f = formatFor(style);
      while (cell != cells_.end() && cell->first < std::pair{row, column}) ++cell;
      // The visits come in the map's own order, so the iterator is now at this position or beyond
      // it. Beyond it means the cell exists only through a range format.
      const bool hasValue = cell != cells_.end() && cell->first == std::pair{row, column} && cell->second.value;
      if (!hasValue) {
        if (f) status = worksheet_write_blank(sheet, r, c, f);
      } else if (const auto* text = std::get_if<QString>(&*cell->second.value)) {
        status = worksheet_write_string(sheet, r, c, text->toUtf8().constData(), f);
      } else {
        status = worksheet_write_number(sheet, r, c, std::get<double>(*cell->second.value), f);
      }
    });
  // Cleared so that an older error is not taken for the reason the close failed, and read right
  // after it, before another call can change it.
  errno = 0;
  // Needed even when a cell failed, since it frees the workbook and its formats. An earlier error
  // still takes precedence over the result of closing.
  const lxw_error closed = workbook_close(book);
  const int closeError = errno;
  if (status == LXW_NO_ERROR) status = closed;
  if (status != LXW_NO_ERROR) {
    // A file the library could not write or read back fails for the
    // system's reason; any other failure is the library's own, in its words.
    const bool ofFiles = status == LXW_ERROR_CREATING_XLSX_FILE || status == LXW_ERROR_CREATING_TMPFILE ||
                         status == LXW_ERROR_READING_TMPFILE || status == LXW_ERROR_ZIP_FILE_OPERATION ||
                         status == LXW_ERROR_ZIP_FILE_ADD || status == LXW_ERROR_ZIP_CLOSE;
    return ofFiles ? fail(closeError != 0 ? closeError : 0)
                   : fail(0, QString::fromUtf8(lxw_strerror(status)));
  }
  // On the disk before it takes the target's name.
  if (const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    // The error is saved before close() can overwrite it.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // EINVAL and EROFS mean that the file does not support syncing, not that data was lost, so the
    // save goes on.
    if (synced != 0 && synced != EINVAL && synced != EROFS) return fail(synced);
  }
  // Must come before the rename, while the old file and the new one still exist under separate
  // names.
  KeepMode(QFile::encodeName(path).toStdString(), file.toStdString());
  // Both names are in the same folder, so the rename replaces the target in one step and readers
  // see either the old workbook or the complete new one.
  if (std::rename(file.constData(), QFile::encodeName(path).constData()) != 0) return fail(errno);
  return true;
}

}  // namespace quorvane::platform
