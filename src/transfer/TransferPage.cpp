#include "transfer/TransferPage.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "platform/drawing/TextFit.h"
#include "common/RuntimeError.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/EventPages.h"
#include "reports/PageParts.h"
#include "reports/ReportLogo.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "transfer/TransferAnalysis.h"
#include "transfer/TransferDataFile.h"
#include "transfer/TransferTexts.h"

namespace quorvane::transfer {
namespace {

using platform::OutputDevice;
using platform::PrintEnd;

constexpr int32_t kGridColor = 0x808000;    // colour 3 of the 16-colour palette: RGB 0, 128, 128
constexpr int32_t kSecondColor = 0x808080;  // colour 8: RGB 128, 128, 128
const QString kTimes = QStringLiteral("Times New Roman");

class TransferPage {
 public:
  TransferPage(shell::Workspace& ws, const GraphChoice& choice, TransferPageValues& v)
      : ws_(ws), choice_(choice), v_(v), d_(ws.printing.Device()) {}

  void Draw();

 private:
  QString T(int n) const { return ws_.Text(n); }
  static QString Num(double value, const char* pattern) { return reports::PageFormat(value, pattern); }
  void Font(double points, bool bold) {
    d_.SetFontSize(points * ws_.printing.FontScale);
    d_.SetFontBold(bold);
  }
  void Buffer(const QString& text) { ws_.events.Status.TextBuffer = text.toStdString(); }
  // `text` centred on `centre` at the current line.
  void Centred(double centre, const QString& text) {
    Buffer(text);
    d_.SetCurrentX(centre - d_.TextWidth(text) / 2);
    d_.Print(text);
  }
  void At(double x, double y, const QString& text) {
    d_.SetCurrentX(x);
    d_.SetCurrentY(y);
    d_.Print(text, PrintEnd::Stay);
  }
  // The channel groups' choices, checked.
  int Ground() const {
    if (choice_.groundChannel < 0 || choice_.groundChannel > 2) throw RuntimeError(kErrSubscript);
    return choice_.groundChannel + 1;
  }
  int Response() const {
    if (choice_.responseChannel < 0 || choice_.responseChannel > 2) throw RuntimeError(kErrSubscript);
    return choice_.responseChannel;
  }
  // The limit boxes as whole numbers, stored as the limits in force.
  void TakeLimits();
  void Yield() const { reports::YieldBetweenBlocks(ws_); }

  void ColumnHeader(double x, const QString& first, const QString& channel, double counts, double scale);
  void WavePanel(double left, double right, int last, int rate, const std::function<double(int)>& velocity);
  // The frequency labels under a panel, each centred on its line but kept
  // between `from` and `to`: clear of the frame's lines and of the labels
  // of the panel beside it.
  void FrequencyLabels(double left, double width, double bottom, double from, double to);
  void SpectrumPanel(bool ground);
  void TransferPanel();

  shell::Workspace& ws_;
  const GraphChoice& choice_;
  TransferPageValues& v_;
  OutputDevice& d_;
  double a_ = 0, h_ = 0;  // width and height of "A" in the panels' font
  double yb_ = 0;         // the frame's bottom line
  int low_ = 0, high_ = 0;
};

void TransferPage::TakeLimits() {
  const std::optional<double> low = shell::ScreenNumber(choice_.lowText);
  const std::optional<double> high = shell::ScreenNumber(choice_.highText);
  if (!low || !high) throw RuntimeError(kErrTypeMismatch);
  low_ = CInt(*low);
  high_ = CInt(*high);
  ws_.transfer.TransferLowFreq = static_cast<int16_t>(low_);
  ws_.transfer.TransferHighFreq = static_cast<int16_t>(high_);
}

void TransferPage::ColumnHeader(double x, const QString& first, const QString& channel, double counts, double scale) {
  d_.SetFontBold(true);
  d_.SetCurrentX(x);
  Buffer(first);
  d_.Print(first);
  const QString second = channel + QStringLiteral(": ") + Num(counts * scale / 100, "0.0000") +
                         QStringLiteral("in/s   ") + Num(25.4 * counts * scale / 100, "0.000") + QStringLiteral("mm/s");
  d_.SetCurrentX(x);
  Buffer(second);
  d_.Print(second);
  v_.y_1 = d_.CurrentY();
  d_.SetFontBold(false);
}

void TransferPage::WavePanel(double left, double right, int last, int rate,
                             const std::function<double(int)>& velocity) {
  const double y1 = v_.y_1;
  const double y2 = y1 + (yb_ - y1) / 4;
  const double ym = (y1 + y2) / 2;
  v_.y_2 = y2;
  ws_.PlotArea.PlotTop = static_cast<float>(y1);
  ws_.PlotArea.PlotBottom = static_cast<float>(y2);
  d_.SetDrawStyle(platform::kDot);
  for (int k = 0; k <= 6; ++k) {
    const double y = y1 + k * (y2 - y1) / 6;
    d_.Line(left, y, right, y, kGridColor);
  }
  d_.SetDrawStyle(platform::kSolid);
  d_.Line(left, y1, right, y2, std::nullopt, platform::LineShape::Box);

  // Half the band stands for 1.25 times the response channel's header peak.
  const TransferState& st = ws_.transfer;
  const double divisor = 1.25 * st.ResponsePeakCounts[static_cast<size_t>(Response())] * st.ResponseSeismicScale;
  const double width = right - left;
  const double step = Divide(width, last);
  const double half = (y2 - y1) / 2;
  d_.SetCurrentX(left);
  d_.SetCurrentY(ym);
  for (int i = 1; i <= last; ++i) d_.LineTo(left + i * step, ym - half * Divide(velocity(i), divisor));

  // A dotted line and its second at every whole second.
  if (rate > 0) {
    d_.SetDrawStyle(platform::kDot);
    for (int s = 1; static_cast<long long>(s) * rate <= last; ++s) {
      const double x = left + static_cast<double>(s) * rate * step;
      d_.Line(x, y2, x, y1, kSecondColor);
      // A second near the panel's right end ends clear of the panel's
      // line there, as the frequency labels end clear of the frame's.
      const QString label = Num(s, "0") + QStringLiteral("s");
      const double end = right - platform::FrameClearanceX(d_);
      At(std::min(x, end - d_.TextWidth(label)), y2 - h_, label);
    }
  }
  d_.SetDrawStyle(platform::kSolid);
}

void TransferPage::FrequencyLabels(double left, double width, double bottom, double from, double to) {
  const double span = high_ - low_;
  const double perHz = Divide(width, span);
  for (int k = 0; k <= 5; ++k) {
    const double f = low_ + k * span / 5;
    const double x = left + (f - low_) * perHz;
    const QString label = Num(f, kFrequencyTickForm);
    const double w = d_.TextWidth(label);
    At(std::max(from, std::min(x - w / 2, to - w)), bottom, label);
    d_.Line(x, bottom, x, bottom - h_ / 2);
  }
}

void TransferPage::SpectrumPanel(bool ground) {
  TakeLimits();
  const TransferState& st = ws_.transfer;
  const int c = ground ? Ground() - 1 : Response();
  const Row<float>& freq = ground ? st.GroundFrequencies : st.ResponseFrequencies;
  const Grid<float>& amp = ground ? st.GroundSpectrum : st.AuxAnalysisData;

  // The peak within the limits, both ends included, as the window's graph
  // finds it; the result keeps the analysis's own.
  const PeakWithin peak = SpectrumPeakWithin(amp, freq, c, low_, high_);
  const float peakFreq = peak.freq;
  const float power = peak.value * peak.value;
  const double peakPower = power;
  (ground ? v_.groundPeakFreq : v_.responsePeakFreq) = peakFreq;
  (ground ? v_.groundPeakPower : v_.responsePeakPower) = power;

  const double left = ground ? v_.x_L : v_.x_c + a_;
  const double right = ground ? v_.x_c : v_.x_R;
  const double centre = ground ? (v_.x_L + v_.x_c) / 2 : ((v_.x_c + a_) + (d_.ScaleWidth() - ws_.settings.Page.MarginRight)) / 2;
  const double y2 = v_.y_2;
  const double y3 = v_.y_1 + (yb_ - v_.y_1) / 2;
  v_.y_3 = y3;
  ws_.PlotArea.PlotTop = static_cast<float>(y2);
  ws_.PlotArea.PlotBottom = static_cast<float>(y3);

  d_.SetCurrentY(y2);
  d_.SetFontBold(true);
  Centred(centre, T(kTextPowerSpectrum));
  Centred(centre, T(kTextChannelRadial + c) + QStringLiteral(": ") + Num(peakFreq, "0.00") + QStringLiteral(" Hz"));
  d_.SetFontBold(false);
  d_.Line(left, y2, right, y3, std::nullopt, platform::LineShape::Box);

  const double width = right - left;
  // The two spectra's labels meet half way between the panels.
  const double frameLeft = ws_.settings.Page.MarginLeft + platform::FrameClearanceX(d_);
  const double frameRight = d_.ScaleWidth() - ws_.settings.Page.MarginRight - platform::FrameClearanceX(d_);
  const double between = v_.x_c + a_ / 2, blank = d_.TextWidth(u" ") / 2;
  FrequencyLabels(left, width, y3, ground ? frameLeft : between + blank, ground ? between - blank : frameRight);
  d_.SetFontBold(true);
  const QString title = T(ground ? kTextSpectrumFrequency : kTextFrequency) + QStringLiteral(" (Hz)");
  Buffer(title);
  At(centre - d_.TextWidth(u"Frequency (Hz)") / 2, y3 + h_, title);
  d_.SetFontBold(false);
  At(left, y2 + h_, Num(peakPower, "Scientific"));

  const double tall = (y3 - y2) - 2 * h_;
  for (int k = 1; k <= 5; ++k) {
    const double y = y3 - 0.2 * k * tall;
    d_.Line(left, y, left + h_ / 2, y);
  }
  // The power curve from the base line: lines below the lower limit are
  // left out, the first above the upper one ends it.
  const double perHz = Divide(width, high_ - low_);
  d_.SetCurrentX(left);
  d_.SetCurrentY(y3);
  for (int i = 1; i <= freq.Last(); ++i) {
    const double f = freq[i];
    if (f < low_) continue;
    if (f > high_) break;
    const double a = amp(c, i);
    d_.LineTo(left + (f - low_) * perHz, y3 - Divide(a * a * tall, peakPower));
  }
}

void TransferPage::TransferPanel() {
  TakeLimits();
  const TransferResultData& r = ws_.transfer.TransferResult;
  // Nothing computed at all ends the page; between the limits the title and
  // the scale state the largest value there, as the window's graph does.
  if (r.TransferMax == 0) throw RuntimeError(kErrDivisionByZero);
  const PeakWithin peak = TransferPeakWithin(r, low_, high_);
  v_.transferMax = peak.value;
  v_.transferMaxFreq = peak.freq;
  const double y4 = v_.y_3 + 2.5 * h_;
  const double y5 = yb_ - 2 * h_;
  v_.y_4 = y4;
  v_.y_5 = y5;
  ws_.PlotArea.PlotTop = static_cast<float>(y4);
  ws_.PlotArea.PlotBottom = static_cast<float>(y5);

  d_.SetCurrentY(y4);
  d_.SetFontBold(true);
  Centred(v_.x_c, T(kTextTransfer));
  Centred(v_.x_c, Num(peak.freq, "0.00") + QStringLiteral(" Hz"));
  // Under the frequency labels, clear of the frame's bottom line.
  d_.SetCurrentY(std::min(y5 + h_, yb_ - platform::FrameClearanceY(d_) - d_.TextHeight(u"A")));
  Centred(v_.x_c, T(kTextFrequency) + QStringLiteral(" (Hz)"));
  d_.SetFontBold(false);
  d_.Line(v_.x_L, y4, v_.x_R, y5, std::nullopt, platform::LineShape::Box);

  const double width = v_.x_R - v_.x_L;
  FrequencyLabels(v_.x_L, width, y5, ws_.settings.Page.MarginLeft + platform::FrameClearanceX(d_),
                  d_.ScaleWidth() - ws_.settings.Page.MarginRight - platform::FrameClearanceX(d_));
  At(v_.x_L, y4 + h_, Num(peak.value, "0.0"));
  for (int k = 1; k <= 5; ++k) {
    const double y = y5 - 0.2 * k * (y5 - y4);
    d_.Line(v_.x_L, y, v_.x_L + h_ / 2, y);
  }
  // The curve ends at the first line above the upper limit, or at the zero
  // tail beyond the computed lines (a 0-Hz line among the first ten is a
  // line of its own).
  const double perHz = Divide(width, high_ - low_);
  d_.SetCurrentX(v_.x_L);
  d_.SetCurrentY(y5);
  for (int i = 1; i <= r.TransferFreq.Last(); ++i) {
    const double f = r.TransferFreq[i];
    if (f > high_) break;
    if (f == 0 && i > 10) break;
    if (f < low_) continue;
    // Nothing above 0 between the limits: the curve runs on the base line.
    const double y = peak.value > 0 ? (y5 - y4) * r.TransferValue[i] / peak.value : 0.0;
    d_.LineTo(v_.x_L + (f - low_) * perHz, y5 - y);
  }
}

void TransferPage::Draw() {
  const platform::PageSetup& page = ws_.settings.Page;
  platform::SetPageScale(d_, page);
  const double W = d_.ScaleWidth(), H = d_.ScaleHeight();
  v_ = TransferPageValues{};
  v_.x_c = page.MarginLeft + (W - page.MarginRight - page.MarginLeft) / 2;
  reports::PaintLogo(ws_);
  d_.SetFontName(kTimes);
  Font(14, true);
  platform::SetBusyPointer(true);

  yb_ = H - page.MarginBottom;
  d_.SetDrawWidth(2);
  d_.Line(page.MarginLeft, page.MarginTop, W - page.MarginRight, yb_, std::nullopt, platform::LineShape::Box);
  d_.SetDrawWidth(1);
  // The first heading keeps clear of the frame's top line.
  d_.SetCurrentY(page.MarginTop + platform::FrameClearanceY(d_));
  for (const std::string& line : ws_.TransferHeadings) Centred(v_.x_c, shell::FromCodePage(line));
  v_.y_0 = d_.CurrentY();

  Font(10, false);
  a_ = d_.TextWidth(u"A");
  h_ = d_.TextHeight(u"A");
  v_.x_L = page.MarginLeft + a_;
  v_.x_R = W - page.MarginRight - a_;

  const TransferState& st = ws_.transfer;
  const eventfile::CurrentEvent& ev = ws_.events.Current;
  const int g = Ground(), r = Response();
  const QString gap = QStringLiteral("   ");

  // The ground column: its header, then the wave form.
  const CivilDate date = GroundEventDate(ev);
  ColumnHeader(v_.x_L,
               T(kTextGround) + gap + QString::fromStdString(st.TransferFileNames[1]) + gap +
                   shell::ShortDateText(date.year, date.month, date.day) + gap +
                   QString::fromStdString(ev.EventHour + ":" + ev.EventMinute),
               T(kTextChannelRadial + g - 1), ev.PeakCounts[static_cast<size_t>(g)], ev.SeismicScale);
  const int groundLast = ev.SampleBound - 50;
  if (ev.EventData.Bound() < groundLast) throw RuntimeError(kErrSubscript);
  WavePanel(v_.x_L, v_.x_c, groundLast, ev.SampleRate,
            [&](int i) { return static_cast<double>(ev.EventData(g, i)) * ev.SeismicScale; });
  Yield();
  SpectrumPanel(true);
  Yield();

  // The response column from the same top.
  d_.SetCurrentY(v_.y_0);
  ColumnHeader(v_.x_c + a_,
               T(kTextResponse) + gap + QString::fromStdString(st.TransferFileNames[0]) + gap +
                   QString::fromStdString(st.ResponseDateText) + gap + QString::fromStdString(st.ResponseTimeText),
               T(kTextChannelRadial + r), st.ResponsePeakCounts[static_cast<size_t>(r)], st.ResponseSeismicScale);
  WavePanel(v_.x_c + a_, v_.x_R, st.ResponseEventData.ColLast(), st.ResponseSampleRate,
            [&](int i) { return static_cast<double>(st.ResponseEventData(r, i)) * st.ResponseSeismicScale; });
  Yield();
  SpectrumPanel(false);
  Yield();

  TransferPanel();
  Yield();

  if (d_.IsPrinter()) d_.EndDoc();
  ws_.events.Status.ModeFlag.clear();
  platform::SetBusyPointer(false);
}

}  // namespace

bool PrintTransferFunction(shell::Workspace& ws, const GraphChoice& choice, TransferPageValues* values) {
  TransferPageValues kept;
  TransferPageValues& v = values ? *values : kept;
  return reports::RunRenderer(ws, [&] { TransferPage(ws, choice, v).Draw(); });
}

}  // namespace quorvane::transfer
