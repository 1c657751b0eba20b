/*
 * Turns the rows of the summary table into a grid of finished texts with column widths, in a wave
 * or a bar layout, and works out the order the rows appear in. Each fill begins with the captions
 * step, which empties the cells, the order, the failed flags and the notes. A Writer then puts one
 * table row at each position and appends to those lists, so entries have to be written in position
 * order from 1. The first fill and the sort's refill share the Writer and differ by its refill
 * flag. Table rows and entries count from 1, grid rows and columns from 0.
 */
#include "summary/SummaryGrid.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "common/Checked.h"
#include "shell/ScreenForms.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"

namespace quorvane::summary {
namespace {

const QString kVelocityUnit = QStringLiteral("(in/s)/(mm/s)");
const QChar kLineBreak = QLatin1Char('\r');

// The peak channel of a wave row: the larger of radial and vertical (the
// vertical on a tie), then the transverse only when strictly larger; its
// frequency column goes with it. Without every peak neither is known
// (kNoValue, frequency column 0).
struct PeakChannel {
  int32_t peak;
  int frequencyColumn;
};
// Peaks of 50, 50 and 60 first give c[13] with column 18 on the tie, then 60 > 50 moves the result
// to c[14] with column 19. Column 0 serves as the "none" mark, which Frequency turns into a blank.
PeakChannel PeakOf(const shell::SummaryRow& c) {
  if (c[12] == kNoValue || c[13] == kNoValue || c[14] == kNoValue) return {kNoValue, 0};
  PeakChannel p = c[12] > c[13] ? PeakChannel{c[12], 17} : PeakChannel{c[13], 18};
  if (c[14] > p.peak) p = {c[14], 19};
  return p;
}

// The sound level in dB of an acoustic peak in hundredths of a millibar.
double SoundLevel(int32_t c11) { return 20 * Log(c11 / 100.0 / 2e-7) / std::log(10.0); }

}  // namespace

// The pointers lead into the workspace, so the result must not outlive it. textWidth stays unset
// here, so texts are measured with the metrics unless the caller supplies a function.
GridInputs GridInputsOf(const shell::Workspace& ws) {
  GridInputs in;
  in.table = &ws.SummaryTable;
  in.names = &ws.SummaryFileNames;
  in.notes = &ws.SummaryNotes;
  in.barRows = &ws.SummaryBarRows;
  in.rowCount = SummaryExtent(ws);
  // Any data type other than this exact text gives the wave layout.
  in.barLayout = ws.settings.Startup.DataType == QLatin1String("Bar Graph");
  in.includeOtherPeaks = ws.settings.Startup.IncludeOtherPeaks;
  in.strings = &ws.strings;
  in.numbers = shell::ScreenNumbers();
  in.dates = DateLocale{shell::ShortDatePattern().toStdString()};
  in.metrics = ws.metrics;
  return in;
}

double GridInputs::TextWidth(const QString& text) const {
  if (textWidth) return textWidth(text);
  platform::FontSpec design;
  design.name = QStringLiteral("MS Sans Serif");
  design.size = 8;
  return metrics.Width(design, text);
}

QString SummaryGrid::Text(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return {};
  return cells_[static_cast<size_t>(row)][col];
}

int32_t SummaryGrid::ColWidth(int col) const {
  return col >= 0 && col < cols_ ? widths_[static_cast<size_t>(col)] : 0;
}

// Undoes the row counts of SetSummaryColumns. Three wave entries take 10 rows, and (10 - 2) / 3 =
// 2.67 rounds to 3. An empty bar grid still has its caption row, which the integer division 1 / 2
// drops.
int SummaryGrid::EntryCount() const {
  if (bar_) return rows_ / 2;
  return std::max(0, static_cast<int>(std::nearbyint((rows_ - 2) / 3.0)));
}

// An entry the fill did not reach, as after an error that ended it, answers false instead of
// reading past the list.
bool SummaryGrid::Failed(int entry) const {
  return entry >= 1 && entry <= static_cast<int>(failed_.size()) && failed_[static_cast<size_t>(entry - 1)];
}

QString SummaryGrid::Note(int entry) const {
  return entry >= 1 && entry <= static_cast<int>(notes_.size()) ? notes_[static_cast<size_t>(entry - 1)] : QString();
}

// Goes by position alone. Wave rows 2 and 3 give 3 / 3 and 4 / 3, both 1; row 4 is a separator
// since 4 % 3 is 1; rows 5 and 6 give 2. In the bar layout row 3 gives 4 / 2 = 2 and row 2 gives
// 0.
int SummaryGrid::EntryOfRow(int row) const {
  if (row < fixedRows_ || row >= rows_) return 0;
  if (bar_) return row % 2 == 1 ? (row + 1) / 2 : 0;
  return row % 3 == 1 ? 0 : (row + 1) / 3;
}

void SummaryGrid::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // Each row gets its full number of empty strings below, because Text and SetCell check a column
  // against cols_ and not against the row's own length.
  cells_.assign(static_cast<size_t>(rows), QStringList());
  for (QStringList& row : cells_) {
    row.reserve(cols);
    for (int c = 0; c < cols; ++c) row << QString();
  }
  widths_.assign(static_cast<size_t>(cols), 0);
}

// Stricter than Text: a write outside the grid throws and so ends the fill, where a read gives an
// empty string.
void SummaryGrid::SetCell(int row, int col, const QString& text) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw RuntimeError(kErrSubscript);
  cells_[static_cast<size_t>(row)][col] = text;
}

void SummaryGrid::Fit(int col, const QString& text, const GridInputs& in) {
  const QString padded = QStringLiteral("X") + text + QStringLiteral("X");
  const auto width = static_cast<int32_t>(std::nearbyint(in.TextWidth(padded)));
  // The column is not checked here. Put calls SetCell first, which throws for a column outside the
  // grid.
  int32_t& current = widths_[static_cast<size_t>(col)];
  if (width > current) current = width;
}

// Has to run before a Writer is used, since Writer::Row relies on the layout flags, the grid size
// and the emptied lists set here.
void SummaryGrid::SetSummaryColumns(const GridInputs& in) {
  const StringTable& s = *in.strings;
  auto t = [&](int number) { return QString::fromStdString(s.Text(number)); };
  auto unit = [&](int number, const QString& u) { return t(number) + kLineBreak + u; };
  bar_ = in.barLayout;
  otherPeaks_ = in.includeOtherPeaks;
  const int n = std::max(0, in.rowCount);
  // Writer::Row appends to these three lists, so leftovers of an earlier fill would shift every
  // entry after them.
  order_.clear();
  failed_.clear();
  notes_.clear();
  QStringList row0, row1;
  if (bar_) {
    fixedRows_ = 1;
    // Two entries give 4 rows: the caption, entry 1 in row 1, an empty row and entry 2 in row 3.
    // Without entries the caption row remains.
    Resize(std::max(2 * n, fixedRows_), 10);
    row0 = {t(kTextFileName),
            t(kTextJob),
            t(kTextDate),
            t(kTextTime),
            unit(kTextPeak, kVelocityUnit),
            unit(kTextVectorSum, kVelocityUnit),
            unit(kTextAcoustic, QStringLiteral("dB/Mb/PSI/kPa")),
            t(kTextBattery),
            t(kTextSerialNumber),
            t(kTextSensorGain)};
  } else {
    fixedRows_ = 2;
    // Two entries give 7 rows: captions in 0 and 1, entry 1 in 2 and 3, a separator in 4, entry 2
    // in 5 and 6. The last entry has no separator after it.
    Resize(std::max(3 * n + 1, fixedRows_), otherPeaks_ ? 14 : 13);
    const QString hz = QStringLiteral("Hz.");
    row0 = {t(kTextFileName), t(kTextNumber), t(kTextDate), t(kTextTime)};
    row1 = {QString(), QString(), QString(), QString()};
    for (int k : {kTextPeak, kTextRadial, kTextVertical, kTextTransverse}) {
      row0 << unit(k, kVelocityUnit);
      row1 << hz;
    }
    row0 << unit(kTextVectorSum, kVelocityUnit);
    row1 << QString();
    // This pair lands at column 9 and moves the later columns up by one. The offset d in
    // WaveRecord and BarRecord has to match it.
    if (otherPeaks_) {
      row0 << QStringLiteral("Disp.") + kLineBreak + QStringLiteral("(in)/(mm)");
      row1 << QStringLiteral("Acc. (g's)");
    }
    row0 << unit(kTextAcoustic, QStringLiteral("Mb/PSI/kPa")) << unit(kTextAcousticLevel, QStringLiteral("dB"))
         << unit(kTextSeismicTrigger, kVelocityUnit) << unit(kTextAcousticTrigger, QStringLiteral("dB"));
    row1 << hz << t(kTextBattery) << t(kTextSerialNumber) << t(kTextSensorGain);
  }
  for (int c = 0; c < cols_; ++c) {
    SetCell(0, c, row0.value(c));
    if (!bar_) SetCell(1, c, row1.value(c));
    // The wider line of the caption, with an "X" either side.
    int32_t width = 0;
    // The lines of a caption stand one above the other, so each is measured by itself. Captions of
    // row 1 do not count towards the width.
    for (const QString& line : row0.value(c).split(kLineBreak)) {
      const QString padded = QStringLiteral("X") + line + QStringLiteral("X");
      width = std::max(width, static_cast<int32_t>(std::nearbyint(in.TextWidth(padded))));
    }
    widths_[static_cast<size_t>(c)] = width;
  }
}

// Writes one table row at one grid position.
struct SummaryGrid::Writer {
  SummaryGrid& g;
  const GridInputs& in;
  bool refill;  // the sort's refill, else the first fill

  QString T(int number) const { return QString::fromStdString(in.strings->Text(number)); }
  QString F(double value, const char* pattern) const {
    return QString::fromStdString(FormatNumber(value, pattern, in.numbers));
  }
  // A date or time the row holds none of is blank.
  QString Date(int year, int month, int day) const {
    const std::optional<CivilDate> date = RowDate(year, month, day);
    return date ? QString::fromStdString(ShortDate(*date, in.dates)) : QString();
  }
  // Hour 7 and minute 5 give "07:05".
  QString Clock(int32_t hour, int32_t minute) const {
    return RowTime(hour, minute) ? F(hour, "00") + QLatin1Char(':') + F(minute, "00") : QString();
  }
  // Velocity texts of a count: in/s and mm/s in one pattern each; blank
  // without the count or the divisor.
  QString Pair(int32_t counts, int32_t divisor, const char* inches, const char* millimetres) const {
    if (counts == kNoValue || divisor == kNoValue) return {};
    return F(Divide(counts * 0.01, divisor), inches) + QLatin1Char('/') +
           F(Divide(counts * 0.254, divisor), millimetres);
  }
  // The refill's forms: 0.01 and 0.254 times the count, then divided.
  QString RefillPair(int32_t counts, int32_t divisor, const char* inches, const char* millimetres) const {
    if (counts == kNoValue || divisor == kNoValue) return {};
    return F(Divide(0.01 * counts, divisor), inches) + QLatin1Char('/') +
           F(Divide(0.254 * counts, divisor), millimetres);
  }
  // The peak is in hundredths of a millibar: 200 gives "2.00/0.0290/0.200" in millibar, PSI and
  // kPa.
  QString WavePressure(int32_t c11) const {
    if (c11 == kNoValue) return {};
    return F(c11 / 100.0, "0.00") + QLatin1Char('/') + F(refill ? 0.0145 * c11 / 100 : c11 * 0.0145 / 100, "0.0000") +
           QLatin1Char('/') + F(c11 / 1000.0, "0.000");
  }
  // In a bar row c[11] is already a level in dB, so the pressure is worked back from it, the
  // reverse of SoundLevel. 120 dB gives 2e-7 * 10^6 = 0.2 millibar, shown as "0.20/0.0029/0.020".
  QString BarPressure(int32_t c11) const {
    if (c11 == kNoValue) return {};
    const double p = 2e-7 * std::pow(10.0, c11 / 20.0);
    return F(p, "0.00") + QLatin1Char('/') + F(p * 0.0145, "0.0000") + QLatin1Char('/') + F(p / 10, "0.000");
  }
  QString BarLevel(int32_t c11) const { return c11 == kNoValue ? QString() : F(c11, "0"); }
  QString Level(int32_t c11) const {
    if (c11 == kNoValue) return {};
    // A count below 1 has to be caught first, as the logarithm needs a positive value. A count of
    // 200 is 2 millibar, and 20 * log10(2 / 2e-7) gives "140".
    return c11 < 1 ? QStringLiteral("<100") : F(SoundLevel(c11), "0");
  }
  // The voltage is stored in tenths: 63 shows as "6.3V".
  QString Battery(int32_t c6) const { return F(c6 / 10.0, "0.0") + QLatin1Char('V'); }
  QString Gain(int32_t c22) const { return c22 == kNoValue ? QString() : QLatin1Char('x') + F(c22, "0"); }
  QString Frequency(int column, const shell::SummaryRow& c) const {
    return column == 0 ? QString() : F(c[static_cast<size_t>(column)] / 10.0, "0.0");
  }

  // SetCell goes first because it checks the column that Fit then uses as an index. With fit false
  // the text is written but the column keeps its width.
  void Put(int row, int col, const QString& text, bool fit = true) {
    g.SetCell(row, col, text);
    if (fit) g.Fit(col, text, in);
  }

  QString Name(const QString& stored) const {
    if (refill) return stored.toUpper();
    // Drops the last 4 characters, such as a dot and a three-letter extension. The lower limit of
    // 0 matters for shorter names, as left() with a negative length returns the whole string.
    const QString base = stored.left(std::max<qsizetype>(0, stored.size() - 4));
    // A longer base becomes 5 + 5 + 7 = 17 characters, keeping its start and its end.
    if (base.size() > 20) return (base.left(5) + QStringLiteral(". . .") + base.right(7)).toUpper();
    return base.toUpper();
  }

  // Entry `position` (from 1) shows table row `r`.
  void Row(int r, int position) {
    const shell::SummaryRow& c = (*in.table)[static_cast<size_t>(r)];
    const QString name = in.names->value(r);
    const bool barRow = IsBarRow(*in.names, in.barRows, r);
    // Position 2 gives wave rows 5 and 6, or bar row 3. In the bar layout an entry has one row, so
    // writes to `second` have to stay behind a layout check.
    const int first = g.bar_ ? 2 * position - 1 : 3 * position - 1;
    const int second = 3 * position;
    // A c[1] of -1 marks a row whose read failed; in other rows it is the serial number. The three
    // lists grow together before any cell is written, so an entry that throws halfway still has
    // its flag, table row and note.
    g.failed_.push_back(c[1] == -1);
    g.order_.push_back(r);
    const QString note = c[1] == -1 || !in.notes ? QString() : in.notes->value(r);
    g.notes_.push_back(note);
    Put(first, 0, Name(name));
    if (c[1] == -1) {
      Put(first, 1, refill ? QStringLiteral("Bad") : T(kTextBad), false);
      for (int col = 2; col < g.cols_; ++col) {
        g.SetCell(first, col, QString());
        if (!g.bar_) g.SetCell(second, col, QString());
      }
      return;
    }
    // Bar rows have one method for both layouts, which asks for the layout itself; wave rows have
    // one method per layout.
    if (barRow)
      BarRecord(c, first, second);
    else if (g.bar_)
      WaveRecordInBarLayout(c, first);
    else
      WaveRecord(c, first, second);
    // Bar-layout entries have no second row for the note, so there it can be read through Note
    // alone.
    if (!note.isEmpty() && !g.bar_) g.SetCell(second, 1, note);
  }

  QString Number(const shell::SummaryRow& c) const {
    // Record 7 shows as "007", or "*007" for a calibration. The summary pages search this cell for
    // the star to decide on their calibration note.
    return (IsCalibrationRow(c) ? QStringLiteral("*") : QString()) + F(c[2], "000");
  }

  void WaveRecord(const shell::SummaryRow& c, int first, int second) {
    // Every column after the vector sum is counted with this offset, which is 1 when the
    // displacement column is present.
    const int d = g.otherPeaks_ ? 1 : 0;
    const PeakChannel peak = PeakOf(c);
    Put(first, 1, Number(c));
    Put(first, 2, Date(c[5], c[3], c[4]));
    Put(first, 3, Clock(c[20], c[21]));
    if (refill) {
      Put(first, 4, Pair(peak.peak, c[22], "0.0000", "0.000"));
      for (int k = 0; k < 3; ++k) Put(first, 5 + k, RefillPair(c[12 + k], c[22], "0.0000", "0.000"));
      Put(first, 8, c[23] < 1 ? QString() : RefillPair(c[23], c[22], "0.0000", "0.0000"));
    } else {
      Put(first, 4, Pair(peak.peak, c[22], "0.00##", "0.00##"));
      for (int k = 0; k < 3; ++k) Put(first, 5 + k, Pair(c[12 + k], c[22], "0.00##", "0.00##"));
      Put(first, 8, c[23] <= 0 ? QString() : Pair(c[23], c[22], "0.00##", "0.00##"));
    }
    if (d) {
      // Both values are in millionths: a c[0] of 1500 shows as "0.001500/0.038100", in inches and
      // millimetres. A 0 leaves the cell blank, as Resize made it.
      if (c[0] != 0) Put(first, 9, F(c[0] / 1000000.0, "0.000000") + QLatin1Char('/') + F(c[0] * 25.4 / 1000000, "0.000000"));
      if (c[15] != 0) Put(second, 9, F(c[15] / 1000000.0, "0.000000"));
    }
    Put(first, 9 + d, WavePressure(c[11]));
    Put(first, 10 + d, Level(c[11]));
    Put(first, 11 + d,
        refill ? RefillPair(c[7], c[22], "#0.00#", "#0.00#") : Pair(c[7], c[22], "#0.00#", "#0.00#"));
    // The first fill lets this text widen its column, the refill does not.
    Put(first, 12 + d, F(c[8], "0"), !refill);
    Put(second, 4, Frequency(peak.frequencyColumn, c));
    for (int k = 0; k < 3; ++k) Put(second, 5 + k, F(c[17 + k] / 10.0, "0.0"));
    Put(second, 9 + d, F(c[16] / 10.0, "0.0"));
    Put(second, 10 + d, Battery(c[6]));
    Put(second, 11 + d, F(c[1], "0"));
    Put(second, 12 + d, Gain(c[22]), false);
  }

  // In a bar row c[15] to c[19] hold the end date and end time, where a wave row keeps an
  // acceleration and frequencies. The kind of a row must therefore be known before these columns
  // are read.
  void BarRecord(const shell::SummaryRow& c, int first, int second) {
    Put(first, 1, F(c[2], "000"));
    Put(first, 2, SpanText(Date(c[5], c[3], c[4]), Date(c[17], c[15], c[16])));
    Put(first, 3, SpanText(Clock(c[20], c[21]), Clock(c[18], c[19])));
    Put(first, 4, Pair(c[12], c[22], "0.00##", "0.00##"));
    const QString vectorSum = Pair(c[23], c[22], "0.00##", "0.00##");
    if (g.bar_) {
      Put(first, 5, vectorSum);
      // A level of 120 gives "120/0.20/0.0029/0.020".
      Put(first, 6, c[11] == kNoValue ? QString() : BarLevel(c[11]) + QLatin1Char('/') + BarPressure(c[11]));
      Put(first, 7, Battery(c[6]));
      Put(first, 8, F(c[1], "0"));
      Put(first, 9, Gain(c[22]), false);
      return;
    }
    // In the wave layout a bar record leaves the radial, vertical, transverse, trigger and
    // frequency cells blank.
    const int d = g.otherPeaks_ ? 1 : 0;
    Put(first, 8, vectorSum);
    Put(first, 9 + d, BarPressure(c[11]));
    Put(first, 10 + d, BarLevel(c[11]));
    Put(second, 10 + d, Battery(c[6]));
    Put(second, 11 + d, F(c[1], "0"));
    Put(second, 12 + d, Gain(c[22]), false);
  }

  // A wave record in the bar layout (a stored summary file opened while
  // bar-graph files are listed): the same quantities under the bar
  // layout's captions, on its one row.
  void WaveRecordInBarLayout(const shell::SummaryRow& c, int first) {
    const PeakChannel peak = PeakOf(c);
    const char* inches = refill ? "0.0000" : "0.00##";
    const char* millimetres = refill ? "0.000" : "0.00##";
    Put(first, 1, Number(c));
    Put(first, 2, Date(c[5], c[3], c[4]));
    Put(first, 3, Clock(c[20], c[21]));
    Put(first, 4, Pair(peak.peak, c[22], inches, millimetres));
    Put(first, 5, c[23] < 1 ? QString() : Pair(c[23], c[22], inches, refill ? "0.0000" : "0.00##"));
    // The level is worked out from the pressure here: 200 gives "140/2.00/0.0290/0.200".
    Put(first, 6, c[11] == kNoValue ? QString() : Level(c[11]) + QLatin1Char('/') + WavePressure(c[11]));
    Put(first, 7, Battery(c[6]));
    Put(first, 8, F(c[1], "0"));
    Put(first, 9, Gain(c[22]), false);
  }
};

void SummaryGrid::LoadSummaryGrid(const GridInputs& in) {
  SetSummaryColumns(in);
  Writer w{*this, in, false};
  // Position and table row are the same number here, so Order gives 1, 2, 3 and so on.
  for (int i = 1; i <= in.rowCount; ++i) w.Row(i, i);
}

std::vector<int> SummaryGrid::SortedRows(const GridInputs& in, int order) {
  const int n = std::max(0, in.rowCount);
  std::vector<int> rows(static_cast<size_t>(n));
  std::iota(rows.begin(), rows.end(), 1);
  // kSortOriginal, like any number outside 0 to 3, keeps the table order.
  if (order < kSortNumber || order > kSortPeakAirblast) return rows;
  // The keys of every row, formed once.
  struct Key {
    double first = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, number = 0;
  };
  // One element more than there are rows, so that a key is found by its table row, as in the table
  // itself.
  std::vector<Key> keys(static_cast<size_t>(n) + 1);
  for (int r = 1; r <= n; ++r) {
    const shell::SummaryRow& c = (*in.table)[static_cast<size_t>(r)];
    const bool barRow = IsBarRow(*in.names, in.barRows, r);
    // A date or time the row holds none of sorts before every one it holds.
    const CivilDate date = RowDate(c[5], c[3], c[4]).value_or(CivilDate{0, 0, 0});
    // Hour -1 puts a row without a time ahead of one at midnight.
    const TimeOfDay time = RowTime(c[20], c[21]).value_or(TimeOfDay{-1, -1});
    Key& k = keys[static_cast<size_t>(r)];
    k.year = date.year;
    k.month = date.month;
    k.day = date.day;
    k.hour = time.hour;
    k.minute = time.minute;
    k.number = c[2];
    // A value a row does not hold sorts as 0.
    if (order == kSortPeakVelocity) {
      const int32_t peak = barRow ? c[12] : PeakOf(c).peak;
      // Counts are comparable only after division by their own gain divisor: 300 with divisor 4 is
      // 0.75 and sorts before 100 with divisor 1, which is 1.00. A divisor of 0 gives the key 0
      // here instead of an error.
      k.first = c[22] == 0 || c[22] == kNoValue || peak == kNoValue ? 0 : peak * 0.01 / c[22];
    } else if (order == kSortPeakAirblast) {
      // Both kinds are compared in dB: a bar row holds the level itself, a wave row a pressure
      // that SoundLevel converts. A wave peak below 1 becomes 0 and stays out of the logarithm.
      k.first = c[11] == kNoValue ? 0 : barRow ? c[11] : c[11] < 1 ? 0 : SoundLevel(c[11]);
    }
  }
  auto when = [](const Key& k) { return std::tie(k.year, k.month, k.day, k.hour, k.minute); };
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    const Key& x = keys[static_cast<size_t>(a)];
    const Key& y = keys[static_cast<size_t>(b)];
    switch (order) {
      case kSortNumber:
        return std::tie(x.number, x.year, x.month, x.day, x.hour, x.minute) <
               std::tie(y.number, y.year, y.month, y.day, y.hour, y.minute);
      case kSortDateTimeNumber:
        return std::tuple_cat(when(x), std::tie(x.number)) < std::tuple_cat(when(y), std::tie(y.number));
      // Equal velocities or levels fall back on date and time, then on the number. Rows alike in
      // all of these keep their table order through the stable sort.
      default:
        return std::tuple_cat(std::tie(x.first), when(x), std::tie(x.number)) <
               std::tuple_cat(std::tie(y.first), when(y), std::tie(y.number));
    }
  });
  return rows;
}

void SummaryGrid::SortSummary(const GridInputs& in, int order) {
  // The order comes from the table and not from the grid's texts, so clearing the grid next loses
  // nothing the sort needs.
  const std::vector<int> rows = SortedRows(in, order);
  SetSummaryColumns(in);
  Writer w{*this, in, true};
  for (size_t p = 0; p < rows.size(); ++p) w.Row(rows[p], static_cast<int>(p) + 1);
}

}  // namespace quorvane::summary
