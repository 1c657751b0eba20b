/*
 * Draws the predictions report from a calculated table, either whole on the printer or as one page
 * picture. PrintPredictions builds a Page and runs its Draw inside RunRenderer; Draw sets the
 * scale and the print area, paints the logo, then lets Heading and the row loop fill the page. The
 * helpers pass position and font to each other through the device, and they need width_, centre_
 * and bottom_, which Draw sets first. The page number and the rows per page live in the
 * workspace's PagingState, so they outlast the call.
 */
#include "regression/PredictionsPage.h"

#include "common/NumberFormat.h"
#include "platform/drawing/TextFit.h"
#include "common/RuntimeError.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/PredictionsTable.h"
#include "regression/RegressionPages.h"
#include "reports/EventPages.h"
#include "reports/ReportLogo.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

constexpr int kTextWordTo = 935;  // "to", between the ends of a range

using platform::OutputDevice;
using platform::PrintEnd;

const QString kTimes = QStringLiteral("Times New Roman");
// Fractions of the print width, not of the sheet: with a left margin of 1 and a width of 10, the
// third column is centred at 1 + 0.4 x 10 = 5.
constexpr double kColumnCentres[PredictionsTable::kColumns] = {0.1, 0.25, 0.4, 0.55, 0.7, 0.85};

class Page {
 public:
  Page(shell::Workspace& ws, const PredictionsTable& table)
      : ws_(ws), table_(table), d_(ws.printing.Device()), numbers_(shell::ScreenNumbers()) {}

  // `first` is a table row, and row 0 is the table's own header, so data starts at 1. A table
  // without rows skips the loop and still gives one page with its heading.
  void Draw(int32_t first, PredictionsDrawn& drawn) {
    const platform::PageSetup& page = ws_.settings.Page;
    platform::SetPageScale(d_, page);
    width_ = d_.ScaleWidth() - page.MarginRight - page.MarginLeft;
    centre_ = page.MarginLeft + width_ / 2;
    bottom_ = d_.ScaleHeight() - page.MarginBottom;
    // Once per call: on the printer only the first page carries the logo.
    reports::PaintLogo(ws_);
    d_.SetFontName(kTimes);
    platform::SetBusyPointer(true);
    const bool printer = ws_.printing.OnPrinter();
    platform::PagingState& paging = ws_.printing.PagingState;
    drawn.pages = 1;
    Heading();

    const int32_t last = table_.Rows() - 1;
    // Runs on over page breaks without going back to 0. Only its value at the first break, or at
    // the end of a single page, is stored, because PageRowCount is no longer 0 after that.
    int32_t onPage = 0;
    for (int32_t r = first; r <= last; ++r) {
      ++onPage;
      ++drawn.rows;
      for (int c = 0; c < PredictionsTable::kColumns; ++c)
        Centred(Column(c), table_.Text(r, c), c < PredictionsTable::kColumns - 1 ? PrintEnd::Stay : PrintEnd::NewLine);
      // Tested after the row is printed, when CurrentY is already on the next line: with bottom_
      // at 10 and a text height of 0.2 the page is full from 9.8 on. The last row is exempt, so a
      // table that just fills a page is not followed by a page with a heading and no rows.
      if (r != last && d_.CurrentY() >= bottom_ - d_.TextHeight(u"A")) {
        if (paging.PageRowCount == 0) paging.PageRowCount = onPage;
        PageNumber(T(kTextPage) + QStringLiteral(": "));
        // A page picture stops here; first + drawn.rows is then the first row not yet drawn.
        if (!printer) {
          platform::SetBusyPointer(false);
          return;
        }
        d_.NewPage();
        ++paging.PageNumber;
        ++drawn.pages;
        // Besides repeating the heading, this sets the Y position and the row font for the new
        // page.
        Heading();
      }
    }
    if (paging.PageRowCount == 0) paging.PageRowCount = onPage;
    if (d_.CurrentY() < bottom_) PageNumber(T(kTextPage) + QStringLiteral(": "));
    if (printer) d_.EndDoc();
    platform::SetBusyPointer(false);
  }

 private:
  QString T(int n) const { return ws_.Text(n); }
  QString F(double v, const char* pattern) const { return QString::fromStdString(FormatNumber(v, pattern, numbers_)); }
  void Font(double points, bool bold) {
    d_.SetFontSize(points * ws_.printing.FontScale);
    d_.SetFontBold(bold);
  }
  double Column(int c) const { return ws_.settings.Page.MarginLeft + kColumnCentres[c] * width_; }
  // The width is measured in the font set at the moment, so Font has to come before it. With
  // PrintEnd::Stay the next column lands on the same line; the last column ends the line.
  void Centred(double x, const QString& text, PrintEnd end = PrintEnd::NewLine) {
    d_.SetCurrentX(x - d_.TextWidth(text) / 2);
    d_.Print(text, end);
  }
  // The page number under the bottom line (clear of it), ending at 0.9 of
  // the print width.
  void PageNumber(const QString& label) {
    // Takes the number as it stands now, which is why Draw calls this before it raises PageNumber.
    const QString text = label + QString::number(ws_.printing.PagingState.PageNumber);
    d_.SetCurrentY(bottom_ + platform::FrameClearanceY(d_));
    d_.SetCurrentX(ws_.settings.Page.MarginLeft + 0.9 * width_ - d_.TextWidth(text));
    d_.Print(text);
  }

  // Leaves the device at 10 points, not bold, on the line where the first row goes; Draw prints
  // the rows without setting a font of its own.
  void Heading() {
    const platform::PageSetup& page = ws_.settings.Page;
    Font(12, true);
    d_.SetDrawWidth(2);
    d_.Line(page.MarginLeft, page.MarginTop, d_.ScaleWidth() - page.MarginRight, bottom_, 0, platform::LineShape::Box);
    d_.SetDrawWidth(1);
    // The first line keeps clear of the frame's top line.
    d_.SetCurrentY(page.MarginTop + platform::FrameClearanceY(d_));
    const shell::RegressionState& r = ws_.regression;
    std::array<QString, 6> lines;
    // Without a GraphInformation function the six lines stay empty and are skipped, so the heading
    // starts with the title.
    if (r.GraphInformation) lines = r.GraphInformation();
    for (const QString& line : lines) {
      if (line.isEmpty()) continue;
      // Centred by its width without the blanks at its ends, printed as typed.
      d_.SetCurrentX(centre_ - d_.TextWidth(line.trimmed()) / 2);
      d_.Print(line);
    }
    d_.Print();

    Font(11, true);
    Centred(centre_, T(CoverTitle(r.GraphKind)));
    d_.SetFontBold(false);
    const shell::RegressionFit& fit = IsAirblastKind(r.GraphKind) ? r.AirblastFit : r.SeismicFit;
    // The order must follow the texts from kTextEquationFirst on: index 2 pairs Upper95 with text
    // 4302. A sixth entry would run into 4305, the X range text.
    const float coefficients[5] = {fit.Intercept, fit.Lower95, fit.Upper95, fit.Lower99, fit.Upper99};
    for (int i = 0; i < 5; ++i)
      Centred(centre_, T(kTextEquationFirst + i) + QStringLiteral(": Y = ") + F(coefficients[i], "0.0") +
                           QStringLiteral("(X)^") + F(fit.Slope, "0.000"));
    Centred(centre_, T(kTextCorrelation) + QStringLiteral(": ") + F(fit.Correlation, "0.0%"));
    d_.Print();

    // The range of the rows below, in the X column's form.
    Font(10, true);
    // Range().last is the last X written, not the end typed: 10 to 20 in steps of 3 gives 10, 13,
    // 16 and 19, so the line reads 10.0 to 19.0.
    const PredictionsRange& range = table_.Range();
    Centred(centre_, T(kTextXAxisRange) + QStringLiteral(": ") + F(range.first, "0.0") + QLatin1Char(' ') +
                         T(kTextWordTo) + QLatin1Char(' ') + F(range.last, "0.0") + QLatin1Char(' ') + T(kTextStepsOf) +
                         QLatin1Char(' ') + F(range.step, "0.0"));
    d_.Print();
    const QString first[PredictionsTable::kColumns] = {T(kTextHeadXAxis), T(kTextHeadYAxis), T(kTextHeadYAxis),
                                                       T(kTextHeadYAxis), T(kTextHeadYAxis), T(kTextHeadYAxis)};
    const QString minimum = T(kTextHeadMinimum), maximum = T(kTextHeadMaximum);
    const QString second[PredictionsTable::kColumns] = {
        T(kTextHeadValue),           T(kTextHeadAverage),         minimum + QStringLiteral(" (95%)"),
        maximum + QStringLiteral(" (95%)"), minimum + QStringLiteral(" (99%)"), maximum + QStringLiteral(" (99%)")};
    for (const QString* row : {first, second})
      for (int c = 0; c < PredictionsTable::kColumns; ++c)
        Centred(Column(c), row[c], c < PredictionsTable::kColumns - 1 ? PrintEnd::Stay : PrintEnd::NewLine);
    d_.SetFontBold(false);
  }

  shell::Workspace& ws_;
  const PredictionsTable& table_;
  OutputDevice& d_;
  NumberLocale numbers_;
  double width_ = 0, centre_ = 0, bottom_ = 0;
};

}  // namespace

// `drawn` is filled by reference while the page is drawn, so after a failure it still tells the
// rows and pages reached, with ok false.
PredictionsDrawn PrintPredictions(shell::Workspace& ws, const PredictionsTable& table, int32_t first) {
  PredictionsDrawn drawn;
  drawn.ok = reports::RunRenderer(ws, [&] { Page(ws, table).Draw(first, drawn); });
  return drawn;
}

}  // namespace quorvane::regression
