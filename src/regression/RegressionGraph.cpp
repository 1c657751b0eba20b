#include "regression/RegressionGraph.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/TextFit.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionFit.h"
#include "reports/EventPages.h"
#include "reports/ReportLogo.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

using platform::OutputDevice;

const QString kTimes = QStringLiteral("Times New Roman");
constexpr int32_t kGrey = 0x808080;  // RGB(128, 128, 128)

QString Pattern(double v, const char* pattern) { return shell::ScreenFormat(v, pattern); }
// A value printed as a number: its plain single-precision form, a blank
// before it for the sign and one after it.
QString Plain(double v) { return QString::fromStdString(Str(static_cast<float>(v))) + QLatin1Char(' '); }

const shell::RegressionFit& FitOfKind(const shell::Workspace& ws) {
  const shell::RegressionState& r = ws.regression;
  return r.GraphKind == QLatin1String("Acoustic") ? r.AirblastFit : r.SeismicFit;
}

// The number of passes of `for v = low to high step step` counted over a
// whole-number index, with a tolerance of 1e-6 of the step; in double, so a
// count too large for any loop is still counted right.
double PassCount(double low, double high, double step) {
  if (!(step > 0) || !(high + 1e-6 * step >= low)) return 0;
  return std::floor((high - low) / step + 1e-6) + 1;
}
// The same for a loop the checks of the settings keep short.
long long Passes(double low, double high, double step) { return static_cast<long long>(PassCount(low, high, step)); }

// The tic marks one linear axis draws (see AxisTicsProblem).
double TicMarks(double low, double high, double major, double minor) {
  const double majors = PassCount(low, high - major, major);
  return majors * (1 + PassCount(0, major, minor));
}

// Axes the graph cannot draw end the drawing in words before it starts.
void RefuseAxesItCannotDraw(const shell::Workspace& ws) {
  const shell::RegressionGraphSettings& g = ws.regression.Graph;
  int problem = AxisLimitsProblem(g);
  if (problem == 0 && g.GraphType != 0) problem = AxisTicsProblem(g);
  if (problem != 0) throw RuntimeError(kErrInvalidPropertyValue, ws.Text(problem).toStdString());
}

// The smallest whole k in [from, to] at which `holds` is true, for a test
// that changes at most once over the range (as a comparison of a power of
// x with a limit does, x moving with k): a halving search, so the tests
// stay under 200 whatever the span; none when it holds at neither end.
std::optional<double> FirstHolding(double from, double to, const std::function<bool(double)>& holds) {
  if (!(from <= to)) return std::nullopt;
  if (holds(from)) return from;
  if (!holds(to)) return std::nullopt;
  double fails = from, passes = to;
  while (passes - fails > 1) {
    const double middle = std::floor(fails + (passes - fails) / 2);
    if (middle <= fails || middle >= passes) break;  // beyond whole-number precision
    (holds(middle) ? passes : fails) = middle;
  }
  return passes;
}

// The markers of a kind: field and letter.
QStringList Markers(const QString& kind) {
  if (kind == QLatin1String("Radial")) return {QStringLiteral("R")};
  if (kind == QLatin1String("Vertical")) return {QStringLiteral("V")};
  if (kind == QLatin1String("Transverse")) return {QStringLiteral("T")};
  if (kind == QLatin1String("RVT")) return {QStringLiteral("R"), QStringLiteral("V"), QStringLiteral("T")};
  return {QStringLiteral("x")};
}

// What the window and the page share: the axis mapping onto the device,
// the axes, the fitted lines and the markers.
class GraphPainter {
 public:
  // The plot's left edge and width, its bottom edge and its signed height
  // (negative on the page, where y grows downward).
  GraphPainter(shell::Workspace& ws, OutputDevice& d, int formula, bool page)
      : ws_(ws), g_(ws.regression.Graph), d_(d), formula_(formula), page_(page) {}

  void Place(double left, double width, double bottom, double height) {
    left_ = left;
    width_ = width;
    bottom_ = bottom;
    height_ = height;
  }

  double PX(double u) const { return left_ + u * width_; }
  double PY(double v) const { return bottom_ + v * height_; }
  double U(double x) const {
    if (g_.GraphType != 0) return Divide(x - g_.XAxisLow, static_cast<double>(g_.XAxisHigh) - g_.XAxisLow);
    return Divide(Log10(x) - Log10(g_.XAxisLow), Log10(g_.XAxisHigh) - Log10(g_.XAxisLow));
  }
  double V(double y) const {
    if (g_.GraphType != 0) return Divide(y - g_.YAxisLow, static_cast<double>(g_.YAxisHigh) - g_.YAxisLow);
    return Divide(Log10(y) - Log10(g_.YAxisLow), Log10(g_.YAxisHigh) - Log10(g_.YAxisLow));
  }

  void Axes() {
    if (g_.GraphType != 0)
      LinearAxes();
    else if (page_)
      PageDecades();
    else
      WindowDecades();
  }

  void FittedLines(GraphOutcome& out) {
    const shell::RegressionFit& fit = FitOfKind(ws_);
    const float constants[] = {fit.Intercept, fit.Lower95, fit.Upper95};
    for (int i = 0; i < 3; ++i) {
      if (i == 1) d_.SetDrawStyle(1);
      out.lines[static_cast<size_t>(i)] = FittedLine(constants[i], fit.Slope);
    }
  }

  int Points() {
    if (!ws_.SharedRecordset) throw RuntimeError(kErrNoObject);
    shell::Recordset& rs = *ws_.SharedRecordset;
    const QString& kind = ws_.regression.GraphKind;
    const QStringList fields = KindFields(kind), markers = Markers(kind);
    const bool airblast = kind == QLatin1String("Acoustic");
    int drawn = 0;
    if (rs.RecordCount() > 0) rs.MoveFirst();
    while (!rs.Eof()) {
      if (const std::optional<double> X = RecordX(rs, formula_, g_)) {
        const double x = *X;
        for (int c = 0; c < fields.size(); ++c) {
          const QVariant value = rs.Field(fields[c]);
          if (!value.isValid() || value.isNull()) continue;
          const double y = value.toDouble();
          const bool inside = airblast ? (y > 0 && x > g_.XAxisLow && y > g_.YAxisLow)
                                       : (y > 0 && x > g_.XAxisLow && x < g_.XAxisHigh && y > g_.YAxisLow &&
                                          y < g_.YAxisHigh);
          if (!inside) continue;
          const QString& letter = markers[c < markers.size() ? c : 0];
          d_.SetCurrentX(PX(U(x)) - d_.TextWidth(letter) / 2);
          d_.SetCurrentY(PY(V(y)) - d_.TextHeight(letter) / 2);
          d_.Print(letter);
          ++drawn;
        }
      }
      rs.MoveNext();
    }
    return drawn;
  }

 private:
  void Grid(double u1, double v1, double u2, double v2) { d_.Line(PX(u1), PY(v1), PX(u2), PY(v2), kGrey); }
  // The length of a minor tic: 0.01 of the axis in the window, half the
  // width of an "A" on the page.
  double TicX() const { return page_ ? -d_.TextWidth(u"A") / 2 : 0.01; }
  double TicY() const { return page_ ? d_.TextWidth(u"A") / 2 : 0.01; }

  void XLabel(double u, const QString& text) {
    d_.SetCurrentX(PX(u) - d_.TextWidth(text.trimmed()) / 2);
    d_.SetCurrentY(PY(0));
    d_.Print(text);
  }
  void YLabel(double v, const QString& text) {
    d_.SetCurrentX(PX(0) - d_.TextWidth(text));
    d_.SetCurrentY(PY(v) - d_.TextHeight(text) / 2);
    d_.Print(text);
  }

  void LinearAxes() {
    const double xLow = g_.XAxisLow, xHigh = g_.XAxisHigh, xMajor = g_.XMajorTic, xMinor = g_.XMinorTic;
    if (xMajor > 0) {
      const long long n = Passes(xLow, xHigh - xMajor, xMajor);
      for (long long k = 0; k < n; ++k) {
        const double x = xLow + static_cast<double>(k) * xMajor;
        const double u = U(x);
        Grid(u, 0, u, 1);
        XLabel(u, Plain(x));
        const long long minors = Passes(x, x + xMajor, xMinor);
        for (long long m = 0; m < minors; ++m) {
          const double px = PX(U(x + static_cast<double>(m) * xMinor));
          d_.Line(px, PY(0), px, PY(0) + TicX(), kGrey);
        }
      }
      XLabel(1, Plain(xLow + static_cast<double>(n) * xMajor));
    }
    const double yLow = g_.YAxisLow, yHigh = g_.YAxisHigh, yMajor = g_.YMajorTic, yMinor = g_.YMinorTic;
    if (yMajor > 0) {
      const long long n = Passes(yLow, yHigh - yMajor, yMajor);
      for (long long k = 0; k < n; ++k) {
        const double y = yLow + static_cast<double>(k) * yMajor;
        const double v = V(y);
        Grid(0, v, 1, v);
        YLabel(v, Pattern(y, "0.000#"));
        const long long minors = Passes(y, y + yMajor, yMinor);
        for (long long m = 0; m < minors; ++m) {
          const double py = PY(V(y + static_cast<double>(m) * yMinor));
          d_.Line(PX(0), py, PX(0) + TicY(), py, kGrey);
        }
      }
      YLabel(1, Pattern(yLow + static_cast<double>(n) * yMajor, "0.000#"));
    }
  }

  // One decade of a logarithmic axis at 10^exponent: the grey line across
  // the plot, its label and the lines at 1 to 10 times the power.
  void Decade(bool xAxis, double exponent) {
    const double power = std::pow(10.0, exponent);
    if (xAxis) {
      Grid(U(power), 0, U(power), 1);
      XLabel(U(power), Plain(power));
    } else {
      Grid(0, V(power), 1, V(power));
      YLabel(V(power), Pattern(power, "0.000#"));
    }
    for (int m = 1; m <= 10; ++m) {
      if (xAxis)
        Grid(U(m * power), 0, U(m * power), 1);
      else
        Grid(0, V(m * power), 1, V(m * power));
    }
  }

  // The window's decades: from the unrounded exponent of each lower limit in
  // steps of 1, up to the upper limit's exponent plus 0.1.
  void WindowDecades() {
    for (const bool xAxis : {true, false}) {
      const double low = Log10(xAxis ? g_.XAxisLow : g_.YAxisLow), high = Log10(xAxis ? g_.XAxisHigh : g_.YAxisHigh);
      const long long n = Passes(low, high + 0.1, 1);
      for (long long k = 0; k < n; ++k) Decade(xAxis, low + static_cast<double>(k));
    }
  }

  // The page's decades: whole exponents from the nearest to the lower
  // limit's up to one below the nearest to the upper limit's; then the label
  // of the exponent the loop stopped at.
  void PageDecades() {
    for (const bool xAxis : {true, false}) {
      const double low = std::nearbyint(Log10(xAxis ? g_.XAxisLow : g_.YAxisLow));
      const double high = std::nearbyint(Log10(xAxis ? g_.XAxisHigh : g_.YAxisHigh));
      double i = low;
      for (; i <= high - 1; i += 1) Decade(xAxis, i);
      const double power = std::pow(10.0, i);
      if (xAxis)
        XLabel(U(power), Plain(power));
      else
        YLabel(V(power), Pattern(power, "0.000#"));
    }
  }

  // y = c x^s from where it enters the plot to where it leaves it, at the
  // whole units of x from each end of the X axis: the first x = low + k
  // above zero with c x^s below the upper limit, and the last x = high - k
  // above zero (and not below low) with c x^s above the lower limit. A
  // power of x is monotonic in x, so each end is found by halving.
  std::optional<GraphLine> FittedLine(float c, float s) {
    const double low = g_.XAxisLow, high = g_.XAxisHigh;
    auto value = [&](double x) { return Finite(static_cast<double>(c) * std::pow(x, static_cast<double>(s))); };
    const double units = PassCount(low, high, 1);  // x = low + k for k < units
    if (units < 1) return std::nullopt;
    const double firstAbove = low > 0 ? 0 : std::floor(-low) + 1;  // the first k with low + k > 0
    const std::optional<double> enters = FirstHolding(
        firstAbove, units - 1, [&](double k) { return value(low + k) < static_cast<double>(g_.YAxisHigh); });
    const double lastAbove = std::min(units - 1, std::ceil(high) - 1);  // the last k with high - k > 0
    // On an axis too long for whole units in a double, high - k may come
    // to 0: the least x above zero of the axis stands for it.
    auto fromHigh = [&](double k) { return high - k > 0 ? high - k : low + firstAbove; };
    const std::optional<double> leaves = FirstHolding(
        0, lastAbove, [&](double k) { return value(fromHigh(k)) > static_cast<double>(g_.YAxisLow); });
    if (!enters || !leaves) return std::nullopt;
    const double first = low + *enters, last = fromHigh(*leaves);
    if (g_.GraphType != 0) {
      d_.PSet(PX(U(first)), PY(V(value(first))));
      // A vertex at each unit of x, or equal segments on a long line.
      const double vertices = PassCount(first, last, 1);
      if (vertices <= static_cast<double>(kMostLineSegments) + 1) {
        for (long long k = 0; k < static_cast<long long>(vertices); ++k) {
          const double x = first + static_cast<double>(k);
          d_.LineTo(PX(U(x)), PY(V(value(x))));
        }
      } else {
        for (long long j = 0; j <= kMostLineSegments; ++j) {
          const double x = first + (last - first) * static_cast<double>(j) / static_cast<double>(kMostLineSegments);
          d_.LineTo(PX(U(x)), PY(V(value(x))));
        }
      }
    } else {
      d_.Line(PX(U(first)), PY(V(value(first))), PX(U(last)), PY(V(value(last))));
    }
    return GraphLine{c, first, last};
  }

  shell::Workspace& ws_;
  const shell::RegressionGraphSettings& g_;
  OutputDevice& d_;
  int formula_;
  bool page_;
  double left_ = 0, width_ = 1, bottom_ = 0, height_ = 1;
};

// The five statistics lines, as the window's labels and the page show them.
std::array<QString, 5> StatisticsLines(const shell::Workspace& ws) {
  const shell::RegressionFit& fit = FitOfKind(ws);
  const QString eq = QStringLiteral(" = ");
  return {ws.Text(kTextAverageIntercept) + eq + Pattern(fit.Intercept, "#,##0.00"),
          ws.Text(kTextSlopeCaption) + eq + Pattern(fit.Slope, "0.000"),
          ws.Text(kTextLower95) + eq + Pattern(fit.Lower95, "#,##0.00"),
          ws.Text(kTextUpper95) + eq + Pattern(fit.Upper95, "#,##0.00"),
          ws.Text(kTextCorrelationCaption) + eq + Pattern(fit.Correlation, "0.0%")};
}

std::array<QString, 6> HeadingLines(const shell::Workspace& ws) {
  if (ws.regression.GraphInformation) return ws.regression.GraphInformation();
  if (ws.SharedDatabase) return CompanyLines(*ws.SharedDatabase);
  return {};
}

void GraphPage(shell::Workspace& ws, GraphOutcome& out) {
  RefuseAxesItCannotDraw(ws);
  shell::RegressionState& r = ws.regression;
  // The page reads the whole table on a connection of its own.
  ws.SharedDatabase = shell::Database::Open(r.RegressionDatabasePath, true);
  ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable);

  OutputDevice& d = ws.printing.Device();
  const platform::PageSetup& page = ws.settings.Page;
  const double L = std::nearbyint(page.MarginLeft + 576.0);
  platform::SetPageScale(d, page);
  const double C = L + (d.ScaleWidth() - page.MarginRight - L) / 2;
  reports::PaintLogo(ws);
  d.SetFontName(kTimes);
  d.SetFontBold(true);
  d.SetFontSize(14 * ws.printing.FontScale);
  d.SetDrawStyle(0);
  d.SetCurrentY(page.MarginTop);
  for (const QString& line : HeadingLines(ws)) {
    d.SetCurrentX(C - d.TextWidth(line) / 2);
    d.Print(line);
  }
  shell::PlotArea& plot = ws.PlotArea;
  plot.PlotTop = static_cast<float>(d.CurrentY());
  plot.PlotBottom = static_cast<float>(d.ScaleHeight() - page.MarginBottom);
  const double W = d.ScaleWidth() - page.MarginRight - L;
  const double H = static_cast<double>(plot.PlotBottom) - plot.PlotTop;
  out.L = L;
  out.C = C;
  out.W = W;
  out.H = H;
  d.SetFontSize(8 * ws.printing.FontScale);

  GraphPainter painter(ws, d, r.Graph.DSFormula, true);
  painter.Place(L, W, plot.PlotBottom, -H);
  painter.Axes();

  const shell::RegressionGraphSettings& g = r.Graph;
  d.SetCurrentY(plot.PlotBottom - H / 1.6);
  d.SetCurrentX(L - d.TextWidth(ws.Text(kTextTransverseTitle)));
  d.Print(PageKindTitle(ws, r.GraphKind));
  d.SetCurrentX(L - d.TextWidth(u"Transverse"));
  d.Print(g.YUnitsLabel);
  d.SetCurrentX(C - d.TextWidth(g.XUnitsLabel) / 2);
  d.SetCurrentY(plot.PlotBottom + d.TextHeight(u"A"));
  d.Print(g.XUnitsLabel);

  // The statistics keep inside the frame, on white: the grid's lines stop
  // at their block (the fitted lines and the markers, drawn after it, stay
  // in sight over it). Each line ends clear of the plot's right line, as
  // the texts in a page's frame end clear of its lines.
  const std::array<QString, 5> statistics = StatisticsLines(ws);
  const double statisticsEnd = L + W - platform::FrameClearanceX(d);
  // A blank of white before the lines, so no grid line ends on a letter.
  d.Line(L + 0.7 * W - d.TextWidth(u" "), plot.PlotTop, L + W, plot.PlotTop + statistics.size() * d.TextHeight(u"A"),
         0xFFFFFF, platform::LineShape::FilledBox);
  d.SetCurrentY(plot.PlotTop);
  for (const QString& line : statistics) {
    d.SetCurrentX(L + 0.7 * W);
    platform::PrintFitted(d, line, ws.printing.FontScale, platform::RoomTo(d.CurrentX(), statisticsEnd));
  }
  painter.FittedLines(out);
  out.markers = painter.Points();

  d.SetDrawStyle(0);
  d.SetDrawWidth(3);
  d.Line(L, plot.PlotBottom, L + W, plot.PlotTop, std::nullopt, platform::LineShape::Box);
  d.SetDrawWidth(1);
  if (d.IsPrinter()) d.EndDoc();
  platform::SetBusyPointer(false);
}

}  // namespace

int AxisLimitsProblem(const shell::RegressionGraphSettings& g) {
  const bool logarithmic = g.GraphType == 0;
  // The bounds as a Single holds them, as it holds the limits.
  const float largest = static_cast<float>(kLargestAxisLimit), smallest = static_cast<float>(kSmallestLogLimit);
  for (const float limit : {g.XAxisLow, g.XAxisHigh, g.YAxisLow, g.YAxisHigh})
    if (!(std::fabs(limit) <= largest) || (logarithmic && !(limit >= smallest))) return kTextAxisLimitsRange;
  if (!(g.XAxisLow < g.XAxisHigh) || !(g.YAxisLow < g.YAxisHigh)) return kTextLimitsOrder;
  return 0;
}

int AxisTicsProblem(const shell::RegressionGraphSettings& g) {
  for (const float step : {g.XMajorTic, g.XMinorTic, g.YMajorTic, g.YMinorTic})
    if (!(std::fabs(step) <= static_cast<float>(kLargestAxisLimit))) return kTextAxisLimitsRange;
  if (TicMarks(g.XAxisLow, g.XAxisHigh, g.XMajorTic, g.XMinorTic) > kMostAxisTics ||
      TicMarks(g.YAxisLow, g.YAxisHigh, g.YMajorTic, g.YMinorTic) > kMostAxisTics)
    return kTextTicsTooClose;
  return 0;
}

QString PageKindTitle(const shell::Workspace& ws, const QString& graphKind) {
  if (graphKind == QLatin1String("Acoustic")) return ws.Text(kTextAcousticTitle);
  if (graphKind == QLatin1String("Seismic")) return ws.Text(kTextSeismicTitle);
  if (graphKind == QLatin1String("Radial")) return ws.Text(kTextAcousticTitle + 1);
  if (graphKind == QLatin1String("Vertical")) return ws.Text(kTextAcousticTitle + 2);
  if (graphKind == QLatin1String("Transverse")) return ws.Text(kTextTransverseTitle);
  if (graphKind == QLatin1String("VS")) return ws.Text(kTextVectorSumTitle);
  return QStringLiteral("R, V, T");
}

GraphCaptions RegressionCaptions(const shell::Workspace& ws) {
  const shell::RegressionState& r = ws.regression;
  GraphCaptions c;
  c.XUnits = r.Graph.XUnitsLabel;
  c.YUnits = r.Graph.YUnitsLabel;
  static const char* const kKinds[] = {"Acoustic", "Seismic", "Radial", "Vertical", "Transverse", "VS"};
  for (int i = 0; i < 6; ++i)
    if (r.GraphKind == QLatin1String(kKinds[i])) c.YLabel2 = ws.Text(kTextKindAirblast + i);
  if (r.GraphKind == QLatin1String("RVT")) c.YLabel2 = QStringLiteral("R, V, T");
  const std::array<QString, 5> stats = StatisticsLines(ws);
  c.InterceptLabel = stats[0];
  c.SlopeLabel = stats[1];
  c.Lower95Label = stats[2];
  c.Upper95Label = stats[3];
  c.CorrelationLabel = stats[4];
  return c;
}

GraphOutcome DrawRegressionGraph(shell::Workspace& ws, OutputDevice& d, int formula, double fontScale) {
  RefuseAxesItCannotDraw(ws);
  GraphOutcome out;
  d.Cls();
  d.SetFontName(kTimes);
  const double grow = std::max(1.0, fontScale);
  d.SetFontSize(7 * grow);
  d.SetDrawStyle(0);
  // The room around the plot for the labels grows with them.
  d.Scale(-0.08 * grow, 1.05, 1 + 0.05 * grow, -0.05 * grow);
  GraphPainter painter(ws, d, formula, false);
  painter.Axes();
  d.Line(0, 1, 1, 0, std::nullopt, platform::LineShape::Box);
  painter.FittedLines(out);
  out.markers = painter.Points();
  return out;
}

bool PrintRegressionGraph(shell::Workspace& ws, GraphOutcome* outcome) {
  GraphOutcome out;
  const bool ok = reports::RunRenderer(ws, [&] { GraphPage(ws, out); });
  if (outcome) *outcome = out;
  return ok;
}

}  // namespace quorvane::regression
