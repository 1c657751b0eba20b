/*
 * Draws two regression reports on the print state's device: a cover page of centred lines and a
 * listing of the records in columns. The cover runs its own queries for the count and the ranges
 * and takes its statistics from the fits stored in the workspace, while the listing walks the
 * shared recordset from wherever it stands. Page number, rows per page and whether a page was
 * filled live in the shared paging state, which outlasts a single drawing.
 * RegisterRegressionReports puts both reports, and the recordset moves that go with them, into the
 * report catalog.
 */
#include "regression/RegressionPages.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/drawing/TextFit.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/RegressionFile.h"
#include "regression/Selection.h"
#include "reports/EventPages.h"
#include "reports/ReportLogo.h"
#include "shell/DateInput.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

constexpr int kTextWordTo = 935;  // "to", between the ends of a range

using platform::OutputDevice;
using platform::PrintEnd;

const QString kTimes = QStringLiteral("Times New Roman");

QString Plain(double v) { return QString::fromStdString(Str(v)); }
// Rounds to single precision first, so digits a float cannot hold do not reach Str.
QString PlainSingle(double v) { return QString::fromStdString(Str(static_cast<float>(v))); }
QString Pattern(double v, const char* pattern) {
  return QString::fromStdString(FormatNumber(v, pattern, shell::ScreenNumbers()));
}
QString ShortDate(const QDateTime& t) { return shell::ShortDateText(t.date().year(), t.date().month(), t.date().day()); }
QString ShortTime(const QDateTime& t) { return shell::ShortTimeText(t.time()); }

// Turns a missing recordset into kErrNoObject, so the drawing code can use the reference without a
// test of its own.
shell::Recordset& Records(shell::Workspace& ws) {
  if (!ws.SharedRecordset) throw RuntimeError(kErrNoObject);
  return *ws.SharedRecordset;
}

// What both pages share: the device, the scaled font and centred lines.
class PageWriter {
 protected:
  // The device is fetched once, here, so it must have been chosen before a writer is built.
  explicit PageWriter(shell::Workspace& ws) : ws_(ws), d_(ws.printing.Device()) {}
  void Font(double points, bool bold) {
    d_.SetFontSize(points * ws_.printing.FontScale);
    d_.SetFontBold(bold);
  }
  // A line too wide for the page (a long database path, a longer
  // language) takes a smaller font, inside the margins and clear of a
  // frame's lines.
  void Centred(const QString& text) {
    const platform::PageSetup& page = ws_.settings.Page;
    // The clearance is taken off at both sides, so fitted text stops short of the frame lines that
    // Cover draws on the margins.
    const double clearance = platform::FrameClearanceX(d_);
    platform::PrintCentredFitted(
        d_, text, centre_, ws_.printing.FontScale,
        platform::CentredRoom(centre_, page.MarginLeft + clearance, d_.ScaleWidth() - page.MarginRight - clearance),
        PrintEnd::NewLine);
  }

  shell::Workspace& ws_;
  OutputDevice& d_;
  // The x that Centred writes around. It is 0 until Draw works it out from the page scale, which
  // must happen before the first Centred call.
  double centre_ = 0;
};

// The cover page, written in one pass from top to bottom: each printed line moves the device's y
// on, so the order of the calls is the layout.
class Cover : PageWriter {
 public:
  explicit Cover(shell::Workspace& ws) : PageWriter(ws) {}

  void Draw(int ShowRanges) {
    const platform::PageSetup& page = ws_.settings.Page;
    platform::SetPageScale(d_, page);
    // The middle of the space between the margins, not of the paper: a width of 8.5 with margins
    // of 1 left and 0.5 right gives 1 + 7 / 2 = 4.5. SetPageScale has to run first, since
    // ScaleWidth depends on it.
    centre_ = page.MarginLeft + (d_.ScaleWidth() - page.MarginLeft - page.MarginRight) / 2;
    reports::PaintLogo(ws_);
    d_.SetFontName(kTimes);
    d_.SetDrawWidth(3);
    d_.Line(page.MarginLeft, page.MarginTop, d_.ScaleWidth() - page.MarginRight, d_.ScaleHeight() - page.MarginBottom,
            std::nullopt, platform::LineShape::Box);
    d_.SetDrawWidth(1);
    Font(16, true);
    // Starts one line below the frame's top edge; the title font is set beforehand because
    // TextHeight measures in the current font.
    d_.SetCurrentY(page.MarginTop + d_.TextHeight(u"A"));

    const shell::RegressionState& r = ws_.regression;
    Centred(T(CoverTitle(r.GraphKind)));
    Font(12, true);
    Centred(r.RegressionDatabasePath);
    d_.Print();
    Centred(T(kTextInformationFields));
    Font(12, false);
    for (const QString& info : InformationLines())
      if (!info.isEmpty()) Centred(info);
    d_.Print();

    // The database report covers the selection in force; the graph report
    // the whole table, which its fit and its graph take.
    const shell::FilterSortChoices none;
    const shell::SqlClause whole;
    // With the empty choices and the empty clause the code below serves both reports unchanged: no
    // sort field and no used row print as none, and an empty clause text leaves the queries
    // without a condition.
    const bool selection = ShowRanges != 0;
    const shell::FilterSortChoices& c = selection ? r.Filtersort : none;
    const shell::SqlClause& filter = selection ? r.FilterClause : whole;
    Bold(T(kTextSortFields));
    if (c.SortFields.isEmpty()) {
      Centred(T(kTextNone));
    } else {
      for (const QString& f : c.SortFields) Centred(f);
      Centred(QLatin1Char('[') + T(c.Ascending ? kTextAscending : kTextDescending) + QLatin1Char(']'));
    }
    d_.Print();
    Bold(T(kTextFilters));
    bool any = false;
    for (int i = 0; i < kFilterRows; ++i) {
      const shell::FilterRowChoice& row = c.Rows[static_cast<size_t>(i)];
      // A row switched on but left without a value is skipped, and does not keep the word for none
      // from being printed.
      if (!row.Used || row.Value.isEmpty()) continue;
      Centred(T(RowCaption(i)) + QLatin1Char(' ') + OperatorText(row.Operator) + QLatin1Char(' ') + row.Value);
      any = true;
    }
    if (any)
      Centred(T(kTextComparison) + (c.JoinAnd ? QStringLiteral(" = AND") : QStringLiteral(" = OR")));
    else
      Centred(T(kTextNone));
    d_.Print();

    // The count, like the ranges, of the records the lines above select.
    shell::Recordset& records = Records(ws_);
    const long long count = Selected(filter);
    // An empty selection ends the report here, before statistics or ranges are attempted.
    if (count == 0) throw RuntimeError(kErrNoCurrentRecord);
    Bold(T(kTextRecordsSelected) + QLatin1Char(' ') + Plain(static_cast<double>(count)));
    d_.Print();
    if (ShowRanges == 0)
      Statistics();
    else
      Ranges(filter);

    // Leaves the shared recordset on its first record, since the listing starts at the current
    // one. An empty set has no first record to move to.
    if (records.RecordCount() > 0) records.MoveFirst();
    if (d_.IsPrinter()) d_.EndDoc();
  }

 private:
  QString T(int n) const { return ws_.Text(n); }
  void Bold(const QString& text) {
    d_.SetFontBold(true);
    Centred(text);
    d_.SetFontBold(false);
  }

  // Counts in the database and not in the recordset, so the number follows the clause passed in
  // whatever the recordset holds. The clause text is appended right after the table name and has
  // to bring its own WHERE; its values are bound separately.
  long long Selected(const shell::SqlClause& filter) const {
    if (!ws_.SharedDatabase) throw RuntimeError(kErrNoObject);
    QSqlQuery q = ws_.SharedDatabase->Run(QStringLiteral("SELECT COUNT(*) FROM %1").arg(shell::Quoted(kDataTable)) +
                                              filter.text,
                                          filter.values);
    return q.next() ? q.value(0).toLongLong() : 0;
  }

  // A GraphInformation callback, when set, takes precedence; the company record is read only
  // without one, and only then is an open database needed.
  std::array<QString, 6> InformationLines() const {
    const shell::RegressionState& r = ws_.regression;
    if (r.GraphInformation) return r.GraphInformation();
    if (!ws_.SharedDatabase) throw RuntimeError(kErrNoObject);
    return CompanyLines(*ws_.SharedDatabase);
  }

  // Prints a fit that was computed beforehand. "Acoustic" takes AirblastFit; every other kind
  // shares SeismicFit, and only those kinds get the point count and the X-axis formula.
  void Statistics() {
    const shell::RegressionState& r = ws_.regression;
    const bool airblast = r.GraphKind == QLatin1String("Acoustic");
    const shell::RegressionFit& fit = airblast ? r.AirblastFit : r.SeismicFit;
    Bold(T(kTextStatistics));
    if (!airblast) {
      QString points = T(kTextDataPoints) + QLatin1Char(':') + Plain(r.SeismicPointCount);
      if (r.GraphKind == QLatin1String("RVT"))
        points += QStringLiteral(" [R:%1 V:%2 T:%3]")
                      .arg(r.RadialPointCount)
                      .arg(r.VerticalPointCount)
                      .arg(r.TransversePointCount);
      Centred(points);
    }
    Centred(T(kTextSlope) + QStringLiteral(": ") + Pattern(fit.Slope, airblast ? "0.000" : "0.00"));
    Centred(T(kTextIntercept) + QStringLiteral(": ") + Pattern(fit.Intercept, "#,##0.00"));
    if (fit.Intercept <= 0) throw RuntimeError(kErrInvalidArgument);  // the logarithm below
    // StdDev is a distance in natural logarithms, so the range is the intercept divided and
    // multiplied by exp(StdDev): an intercept of 100 with a deviation of 0.5 prints 60.65 to
    // 164.87, not evenly spaced around 100. The 95% and 99% limits are already plain values and
    // need no exp.
    const double lnA = std::log(static_cast<double>(fit.Intercept));
    auto range = [this](double low, double high) {
      return Pattern(low, "#,##0.00") + QLatin1Char(' ') + T(kTextWordTo) + QLatin1Char(' ') + Pattern(high, "#,##0.00");
    };
    Centred(T(kTextStandardDeviation) + QStringLiteral(": ") + range(std::exp(lnA - fit.StdDev), std::exp(lnA + fit.StdDev)));
    Centred(T(kTextConfidence95) + QStringLiteral(": ") + range(fit.Lower95, fit.Upper95));
    Centred(T(kTextConfidence99) + QStringLiteral(": ") + range(fit.Lower99, fit.Upper99));
    Centred(T(kTextCorrelation) + QStringLiteral(": ") + Pattern(fit.Correlation, "0.0%"));
    if (airblast) return;
    d_.Print();
    const shell::RegressionGraphSettings& g = r.Graph;
    // The captions of formulas 0 to 4 are consecutive texts, so formula 2 shows kTextXAxisFirst +
    // 2. Any other number is spelled out from the three powers, for example D^1.00/(T^0.00 x
    // W^0.50), with a legend line below it.
    if (g.DSFormula >= 0 && g.DSFormula <= 4) {
      Centred(T(kTextXAxisFirst + g.DSFormula));
    } else {
      Centred(T(kTextXAxisCustom) + QStringLiteral("D^") + Pattern(g.DistancePower, "0.00") + QStringLiteral("/(T^") +
           Pattern(g.TotalPower, "0.00") + QStringLiteral(" x W^") + Pattern(g.ChargePower, "0.00") +
           QLatin1Char(')'));
      Centred(T(kTextXAxisLegend));
    }
  }

  // One query and at most one line per field, under the same clause as the count, so both describe
  // the same records.
  void Ranges(const shell::SqlClause& filter) {
    Bold(T(kTextDataRanges));
    enum class Form { Plain, PlainSingle, Date, Time, Four, Three };
    struct RangeRow {
      const char* field;
      int label;
      Form form;
    };
    static const RangeRow kRanges[] = {
        {"Shot Number", kTextShotNumberRange, Form::Plain},  {"Shot Date", kTextShotDateRange, Form::Date},
        {"Shot Time", kTextShotTimeRange, Form::Time},       {"Charge Size", kTextChargeWeightRange, Form::PlainSingle},
        {"Distance", kTextDistanceRange, Form::PlainSingle}, {"Peak Velocity", kTextPeakRange, Form::Four},
        {"Airblast", kTextAirblastRange, Form::Three}};
    const shell::Database& db = *ws_.SharedDatabase;
    for (const RangeRow& row : kRanges) {
      const QString field = shell::Quoted(QString::fromLatin1(row.field));
      QSqlQuery q = db.Run(QStringLiteral("SELECT MIN(%1) AS MinNumber, MAX(%1) AS MaxNumber FROM %2")
                                   .arg(field, shell::Quoted(kDataTable)) +
                               filter.text,
                           filter.values);
      // MIN and MAX pass over nulls and are null themselves when no selected record has a value in
      // the field; that field's line is then left out.
      if (!q.next() || q.value(0).isNull() || q.value(1).isNull()) continue;
      const QVariant low = q.value(0), high = q.value(1);
      // SQLite gives the result of an aggregate no declared column type, so a date comes back as
      // its stored text and is parsed here in kDateTimeFormat.
      auto moment = [](const QVariant& v) { return QDateTime::fromString(v.toString(), QString::fromLatin1(shell::kDateTimeFormat)); };
      QString line = T(row.label);
      switch (row.form) {
        // The forms built with Str are joined without a blank after the colon and the dash, the
        // others with one; a new form has to follow the pairing of its number function.
        case Form::Plain: line += QLatin1Char(':') + Plain(low.toDouble()) + QStringLiteral(" -") + Plain(high.toDouble()); break;
        case Form::PlainSingle:
          line += QLatin1Char(':') + PlainSingle(low.toDouble()) + QStringLiteral(" -") + PlainSingle(high.toDouble());
          break;
        case Form::Date: line += QStringLiteral(": ") + ShortDate(moment(low)) + QStringLiteral(" - ") + ShortDate(moment(high)); break;
        case Form::Time: line += QStringLiteral(": ") + ShortTime(moment(low)) + QStringLiteral(" - ") + ShortTime(moment(high)); break;
        case Form::Four:
          line += QStringLiteral(": ") + Pattern(low.toDouble(), "0.0000") + QStringLiteral(" - ") + Pattern(high.toDouble(), "0.0000");
          break;
        case Form::Three:
          line += QStringLiteral(": ") + Pattern(low.toDouble(), "0.000") + QStringLiteral(" - ") + Pattern(high.toDouble(), "0.000");
          break;
      }
      Centred(line);
    }
  }
};

// The listing's thirteen columns.
enum class Cell { Whole, Date, Time, Text, OneDecimal, FourDecimals };
// The position is a fraction of the width between the margins: 0.49 on a width of 10 with a left
// margin of 1 is x = 5.9. It marks the left edge of a text column and the right edge of the
// others.
struct ListColumn {
  const char* field;
  double at;
  int heading1, heading2;  // 0: none; -1: "VS"
  Cell cell;
};
// Kept in order from left to right, because Line finds a cell's room from the cells before and
// after it. Station starts at 0.19, just right of where Shot Time ends, and shares the stretch up
// to 0.49 with the Total Charge figures.
constexpr ListColumn kColumns[] = {{"Shot Number", 0.06, 4291, 4295, Cell::Whole},
                                   {"Shot Date", 0.13, 4291, 1229, Cell::Date},
                                   {"Shot Time", 0.17, 4291, 1230, Cell::Time},
                                   {"Station", 0.19, 4292, 4296, Cell::Text},
                                   {"Total Charge", 0.49, 4293, 4297, Cell::OneDecimal},
                                   {"Charge Size", 0.56, 4294, 4297, Cell::OneDecimal},
                                   {"Distance", 0.63, 0, 4298, Cell::OneDecimal},
                                   {"Peak Velocity", 0.69, 0, 4299, Cell::FourDecimals},
                                   {"Radial PPV", 0.75, 0, 1233, Cell::FourDecimals},
                                   {"Vertical PPV", 0.81, 0, 1234, Cell::FourDecimals},
                                   {"Transverse PPV", 0.89, 0, 1235, Cell::FourDecimals},
                                   {"Vector Sum", 0.94, 0, -1, Cell::FourDecimals},
                                   // The same form as the velocities: a
                                   // leading 0 and four decimals.
                                   {"airblast", 1.0, 0, 1232, Cell::FourDecimals}};

// The listing, begun at the recordset's current record. On a printer it runs through to the last
// record over as many pages as that takes; elsewhere it returns after one full page, with the
// recordset still on the last record drawn.
class Listing : PageWriter {
 public:
  Listing(shell::Workspace& ws, const QDateTime& now) : PageWriter(ws), now_(now) {}

  void Draw() {
    const platform::PageSetup& page = ws_.settings.Page;
    if (ws_.printing.OnPrinter()) ws_.printing.CurrentPrinter.Set(platform::PrinterSetting::Orientation, 2);
    // Height and width change places so that the page lies on its side: 8.5 by 11 becomes 11
    // across and 8.5 down. The width, centre and limit below are measured in this scale, so it
    // must be set before them.
    d_.Scale(0, 0, page.PageHeight, page.PageWidth);
    left_ = page.MarginLeft;
    width_ = d_.ScaleWidth() - page.MarginLeft - page.MarginRight;
    centre_ = left_ + width_ / 2;
    limit_ = d_.ScaleHeight() - page.MarginBottom;
    reports::PaintLogo(ws_);
    d_.SetFontName(kTimes);
    Heading();

    platform::PagingState& paging = ws_.printing.PagingState;
    shell::Recordset& records = Records(ws_);
    int32_t counter = 0;
    while (!records.Eof()) {
      ++counter;
      std::vector<std::pair<const ListColumn*, QString>> cells;
      for (const ListColumn& column : kColumns) {
        const QVariant value = records.Field(QString::fromLatin1(column.field));
        // A null leaves its column blank. Each cell carries its own column, so the others keep
        // their places, and a neighbour may spread into the free room.
        if (!value.isValid() || value.isNull()) continue;
        cells.emplace_back(&column, CellText(column.cell, value));
      }
      Line(cells);
      d_.Print();
      // The page breaks once y has passed the limit, but only if a record follows. With positions
      // counted from 0, the last of 40 records stands at 39, and 39 + 1 < 40 is false, so no page
      // of bare headings is added.
      if (d_.CurrentY() > limit_ && records.AbsolutePosition() + 1 < records.RecordCount()) {
        // Set by the first page that ends while it is 0 and then kept, so a shorter last page does
        // not change the rows per page.
        if (paging.PageRowCount == 0) paging.PageRowCount = counter;
        PageLine(limit_ + d_.TextHeight(u"A"));
        if (!d_.IsPrinter()) {
          paging.PageFilled = true;
          return;
        }
        // Pages are counted up here only while printing; on a screen PageNumber stays as it was on
        // entry.
        ++paging.PageNumber;
        d_.NewPage();
        Heading();
      }
      records.MoveNext();
    }
    if (paging.PageRowCount == 0) paging.PageRowCount = counter;
    // Tells the paging that the records ran out on this page, as opposed to the full page that
    // returns above.
    paging.PageFilled = false;
    PageLine(limit_);
    if (d_.IsPrinter()) d_.EndDoc();
    platform::SetBusyPointer(false);
  }

 private:
  QString T(int n) const { return n == -1 ? QStringLiteral("VS") : ws_.Text(n); }
  // Runs for the first page and again after each NewPage. It ends in the plain 9-point font, in
  // which the rows are then measured and drawn.
  void Heading() {
    Font(16, true);
    d_.SetCurrentY(ws_.settings.Page.MarginTop);
    Centred(T(kTextDatabaseTitle));
    Font(14, true);
    Centred(ws_.regression.RegressionDatabasePath);
    d_.Print();
    Font(9, true);
    for (int line = 0; line < 2; ++line) {
      std::vector<std::pair<const ListColumn*, QString>> cells;
      for (const ListColumn& column : kColumns) {
        const int number = line == 0 ? column.heading1 : column.heading2;
        if (number != 0) cells.emplace_back(&column, T(number));
      }
      Line(cells);
      d_.Print();
    }
    Font(9, false);
  }
  // One line of cells, each at its column: a text column starts there, the
  // others end there. Each cell keeps a blank clear of its neighbours and
  // inside the frame.
  void Line(const std::vector<std::pair<const ListColumn*, QString>>& cells) {
    const double gap = d_.TextWidth(u" ");
    const double scale = ws_.printing.FontScale;
    // One blank left of the margin, so that the room of a first cell, previous + gap, begins
    // exactly at the margin.
    double previous = left_ - gap;  // where the cell before ends
    for (size_t k = 0; k < cells.size(); ++k) {
      const auto& [column, text] = cells[k];
      const double x = left_ + column->at * width_;
      if (column->cell == Cell::Text) {
        double bound = left_ + width_;
        if (k + 1 < cells.size()) {
          const auto& [next, nextText] = cells[k + 1];
          const double nextX = left_ + next->at * width_;
          // A text cell on the right begins at its column, but any other kind reaches leftwards by
          // its own width: one ending at 5.9 and 0.5 wide, with a blank of 0.1, leaves this text
          // room up to 5.3.
          bound = (next->cell == Cell::Text ? nextX : nextX - d_.TextWidth(nextText)) - gap;
        }
        d_.SetCurrentX(x);
        platform::PrintFitted(d_, text, scale, platform::RoomTo(x, bound), PrintEnd::Stay);
        // Read back from the device, since a text that was fitted in a smaller font ends earlier
        // than its full width suggests.
        previous = d_.CurrentX();
      } else {
        platform::PrintEndingFitted(d_, text, x, scale, platform::RoomTo(previous + gap, x));
        previous = x;
      }
    }
  }
  QString CellText(Cell cell, const QVariant& v) const {
    switch (cell) {
      case Cell::Whole: return QString::number(v.toLongLong());
      case Cell::Date: return ShortDate(v.toDateTime());
      case Cell::Time: return ShortTime(v.toDateTime());
      case Cell::Text: return v.toString();
      case Cell::OneDecimal: return Pattern(v.toDouble(), "0.0");
      case Cell::FourDecimals: return Pattern(v.toDouble(), "0.0000");
    }
    return {};
  }
  // The text is measured before it is placed, so that it ends at the right margin however long the
  // page number or the date is.
  void PageLine(double top) {
    const QString text = T(kTextPage) + QStringLiteral(": ") + QString::number(ws_.printing.PagingState.PageNumber) +
                         QLatin1Char(' ') + ShortDate(now_) + QLatin1Char(' ') + now_.toString(QStringLiteral("HH:mm:ss"));
    d_.SetCurrentY(top);
    d_.SetCurrentX(left_ + width_ - d_.TextWidth(text));
    d_.Print(text);
  }

  // Fixed when the listing is built, so all pages of one run carry the same date and time.
  QDateTime now_;
  double left_ = 0, width_ = 0, limit_ = 0;
};

}  // namespace

// The titles are consecutive texts in the order of kKinds, after the database title that an empty
// kind gets: "Vertical", at index 2, gives kTextDatabaseTitle + 3. A kind not in the list, such as
// "Acoustic", gets + 7. The array's order must match the texts.
int CoverTitle(const QString& graphKind) {
  static const char* const kKinds[] = {"Seismic", "Radial", "Vertical", "Transverse", "VS", "RVT"};
  if (graphKind.isEmpty()) return kTextDatabaseTitle;
  for (int i = 0; i < 6; ++i)
    if (graphKind == QLatin1String(kKinds[i])) return kTextDatabaseTitle + 1 + i;
  return kTextDatabaseTitle + 7;
}

// A ShowRanges of 0 gives the graph report's cover, with the fit statistics over the whole table;
// any other value gives the database report's, with the data ranges of the current selection.
void PrintRegressionCover(shell::Workspace& ws, int ShowRanges) {
  reports::RunRenderer(ws, [&] { Cover(ws).Draw(ShowRanges); });
}

void PrintRegressionData(shell::Workspace& ws, const QDateTime& now) {
  reports::RunRenderer(ws, [&] { Listing(ws, now).Draw(); });
}

// The callbacks hold the workspace by reference, so it must outlive every copy of them, while the
// clock is copied in.
void RegisterRegressionReports(shell::Workspace& ws, std::function<QDateTime()> clock) {
  platform::ReportCatalog& c = ws.printing.Catalog;
  c.PrintRegressionCover = [&ws](int ShowRanges) { PrintRegressionCover(ws, ShowRanges); };
  // The clock is read at each print and not at registration; without one the system time is used.
  c.PrintRegressionData = [&ws, clock] { PrintRegressionData(ws, clock ? clock() : QDateTime::currentDateTime()); };
  // Without a recordset this answers 0 and the moves below do nothing, unlike Records, which
  // throws.
  c.SharedRecordset.RecordCount = [&ws] { return ws.SharedRecordset ? ws.SharedRecordset->RecordCount() : 0; };
  c.SharedRecordset.MoveFirst = [&ws] {
    if (ws.SharedRecordset && ws.SharedRecordset->RecordCount() > 0) ws.SharedRecordset->MoveFirst();
  };
  c.SharedRecordset.Move = [&ws](int rows) {
    if (ws.SharedRecordset && ws.SharedRecordset->RecordCount() > 0) ws.SharedRecordset->Move(rows);
  };
}

}  // namespace quorvane::regression
