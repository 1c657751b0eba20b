/*
 * Draws the wave traces, the power spectra and the transfer curve of an analysed pair of events on
 * an output device. The waves go through DrawWave and return a heading for the caller, while the
 * frequency graphs share DrawFrame and DrawCurve, which plot in a unit square with margins for the
 * labels. Each frequency graph first takes the typed limits into the transfer state and then finds
 * the peak between them, so title, scale and curve agree. It also puts its title into TextBuffer,
 * the field GraphsMayDraw tests for "F", so that test has to come before the drawing.
 */
#include "transfer/TransferGraphs.h"

#include <cmath>
#include <functional>
#include <optional>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "transfer/TransferAnalysis.h"
#include "transfer/TransferTexts.h"

namespace quorvane::transfer {
namespace {

using analysis::Grid;
using analysis::Row;
using platform::OutputDevice;
using platform::PrintEnd;
using shell::TransferResultData;
using shell::TransferState;

// Indexed by the button number 0..2, not by the current event's channel number 1..3.
const char* const kLetters[3] = {"R: ", "V: ", "T: "};

// Passes a button number through only when it can index the three channels; the drawing functions
// call it before they use the number as a subscript.
int ChannelOf(int c) {
  if (c < 0 || c > 2) throw RuntimeError(kErrSubscript);
  return c;
}

QString Format(double value, const char* pattern) { return shell::ScreenFormat(value, pattern); }

// The hourglass for the length of one drawing.
struct Hourglass {
  // The destructor also runs when a drawing throws, for example on a bad channel, so the pointer
  // does not stay busy.
  Hourglass() { platform::SetBusyPointer(true); }
  ~Hourglass() { platform::SetBusyPointer(false); }
};

void PrintAt(OutputDevice& d, double x, double y, const QString& text) {
  d.SetCurrentX(x);
  d.SetCurrentY(y);
  d.Print(text, PrintEnd::Stay);
}

void PrintCentred(OutputDevice& d, double x, double y, const QString& text) {
  // The width is in the units of the current scale, so Scale must be set before this is called. A
  // text 0.2 wide centred on 0.5 starts at 0.4.
  PrintAt(d, x - d.TextWidth(text) / 2, y, text);
}

// The wave of one column: scale 0..N by 1..-1, the trace of v(i)/D from the
// origin, the readout at the top left.
void DrawWave(OutputDevice& d, int last, double divisor, const std::function<double(int)>& velocity,
              const QString& readout) {
  d.Scale(0, 1, last, -1);
  // A peak or scale of 0 makes the divisor 0; the trace is then left out and only the readout is
  // printed.
  if (divisor != 0) {
    // The pen at the origin, then every sample 1..N.
    d.Line(0, 0, 0, 0);
    for (int i = 1; i <= last; ++i) d.LineTo(i, velocity(i) / divisor);
  }
  PrintAt(d, 0.1, 1, readout);
}

// Positions and heights are in the units of the frequency graphs, where the plot itself runs from
// 0 to 1 both ways.
struct Frame {
  double left;      // X0
  double tick;      // height of the label ticks
  double scaleTop;  // top of the scale-top label
};

// The frame of the frequency graphs: the picture cleared, the title, the
// base line with five labels and their ticks, the vertical axis with "0",
// the scale-top label and five ticks.
void DrawFrame(OutputDevice& d, const Frame& f, int low, int high, const QString& title, const QString& top) {
  // The span divides below, so high must be above low; TakeLimits stores no pair that breaks this.
  const double span = high - low;
  d.Cls();
  d.Scale(f.left, 1.25, 1.05, -0.25);
  PrintCentred(d, 0.5, 1.2, title);
  d.Line(0, 0, 1, 0);
  // The labels stand at the quarters of the range: limits of 20 and 60 give 20, 30, 40, 50 and 60
  // Hz at x = 0, 0.25, 0.5, 0.75 and 1.
  for (int k = 0; k <= 4; ++k) {
    const double hz = low + k * span / 4;
    const double x = (hz - low) / span;
    PrintCentred(d, x, 0, Format(hz, kFrequencyTickForm));
    d.Line(x, 0, x, f.tick);
  }
  d.Line(1, 0, 1, 0.05);
  d.Line(0, 0, 0, 1);
  const QString zero = QStringLiteral("0");
  PrintAt(d, -d.TextWidth(zero), 0.1, zero);
  PrintCentred(d, 0, f.scaleTop, top);
  for (int k = 1; k <= 5; ++k) d.Line(0, 0.2 * k, 0.01, 0.2 * k);
}

// The curve from the origin through every point low < f <= high, in array
// order.
template <typename Value>
void DrawCurve(OutputDevice& d, const Row<float>& frequencies, int low, int high, int32_t color, Value value) {
  if (frequencies.Empty()) return;
  const double span = high - low;
  d.SetCurrentX(0);
  d.SetCurrentY(0);
  for (int i = 1; i <= frequencies.Last(); ++i) {
    const double f = frequencies[i];
    // The strict lower test also skips entries whose frequency is 0 when the lower limit is 0.
    // With limits 0 and 100 a line at 25 Hz lands at x = 0.25.
    if (low < f && f <= high) d.LineTo((f - low) / span, value(i), color);
  }
}

QString GroundDate(const eventfile::CurrentEvent& ev) {
  const CivilDate date = DateSerial(static_cast<int>(LeadingNumber(ev.EventYear)),
                                    static_cast<int>(LeadingNumber(ev.EventMonth)),
                                    static_cast<int>(LeadingNumber(ev.EventDay)));
  return shell::ShortDateText(date.year, date.month, date.day);
}

QString Heading(const shell::Workspace& ws, int title, const std::string& file, const QString& date,
                const QString& time) {
  const QString gap = QStringLiteral("   ");
  return ws.Text(title) + QStringLiteral("/FFT") + gap + shell::FromCodePage(file) + gap + date + gap + time;
}

void DrawSpectrum(OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice, bool ground) {
  // Must come before the peak search and the frame: `st` refers to the same state and reads the
  // limits stored here.
  TakeLimits(ws, choice);
  const TransferState& st = ws.transfer;
  const int c = ChannelOf(ground ? choice.groundChannel : choice.responseChannel);
  const Grid<float>& a = ground ? st.GroundSpectrum : st.AuxAnalysisData;
  const Row<float>& frequencies = ground ? st.GroundFrequencies : st.ResponseFrequencies;
  // The title and the scale top state the peak between the limits drawn.
  const PeakWithin peak = SpectrumPeakWithin(a, frequencies, c, st.TransferLowFreq, st.TransferHighFreq);
  // The spectra hold amplitudes, so power is the square. Dividing by the peak's power puts the
  // tallest line at 1: with a peak amplitude of 4, a line of 2 is drawn at 4 / 16 = 0.25.
  const float peakPower = peak.value * peak.value;
  const QString title = ws.Text(kTextPowerSpectrum) + QStringLiteral(", ") + QString::fromLatin1(kLetters[c]) +
                        Format(peak.freq, "0.00") + QStringLiteral(" Hz");
  ws.events.Status.TextBuffer = title.toStdString();
  DrawFrame(d, {-0.1, 0.05, 1.2}, st.TransferLowFreq, st.TransferHighFreq, title, Format(peakPower, "Scientific"));
  // Without power between the limits the empty frame stays, and the division by the peak is never
  // reached.
  if (peakPower <= 0) return;
  DrawCurve(d, frequencies, st.TransferLowFreq, st.TransferHighFreq, ground ? kGroundCurveColor : kResponseCurveColor,
            [&](int i) {
              const double v = a(c, i);
              return v * v / peakPower;
            });
}

}  // namespace

bool GraphsMayDraw(const shell::Workspace& ws) {
  // "F" is the mark a failed analysis leaves in TextBuffer.
  return ws.events.Status.ModeFlag != "Setup" && ws.events.Status.TextBuffer != "F";
}

void TakeLimits(shell::Workspace& ws, const GraphChoice& choice) {
  const std::optional<double> low = shell::ScreenNumber(choice.lowText);
  const std::optional<double> high = shell::ScreenNumber(choice.highText);
  // Both limits change or neither does; a text that is no number leaves the earlier pair in force.
  if (!low || !high) return;
  const int16_t l = RoundI(*low), h = RoundI(*high);
  // Compared after rounding, so 20 and 20.4 are refused as equal and a stored pair is at least 1
  // Hz apart.
  if (h <= l) return;
  ws.transfer.TransferLowFreq = l;
  ws.transfer.TransferHighFreq = h;
}

QString DrawGroundWave(OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice) {
  const Hourglass busy;
  const TransferState& st = ws.transfer;
  const eventfile::CurrentEvent& ev = ws.events.Current;
  // The current event's channels start at 1, the response copy's at 0, hence the 1 added for the
  // ground only.
  const int g = ChannelOf(choice.groundChannel) + 1;
  const int r = ChannelOf(choice.responseChannel);
  const QString heading =
      Heading(ws, kTextGroundVibration, st.TransferFileNames[1], GroundDate(ev),
              QString::fromStdString(ev.EventHour + ":" + ev.EventMinute));
  // The ground trace is divided by the response's peak, not its own, so the two waves compare at
  // one velocity scale. With a response peak of 200 and both scales 1 the divisor is 250, and a
  // ground sample of 100 is drawn at 0.4. The division by 100 is left out of samples and divisor
  // alike, as it cancels.
  const double divisor = st.ResponsePeakCounts[static_cast<size_t>(r)] * 1.25 * st.ResponseSeismicScale;
  const double peak = ev.PeakCounts[static_cast<size_t>(g)];
  const QString readout = QString::fromLatin1(kLetters[g - 1]) + Format(peak * ev.SeismicScale / 100, "0.00##") +
                          QStringLiteral(" in/s   ") + Format(peak * 25.4 * ev.SeismicScale / 100, "0.00#") +
                          QStringLiteral(" mm/s");
  const int last = ev.SampleBound - 50;
  // Checked before anything is drawn, since the trace reads every sample up to `last`.
  if (ev.EventData.Bound() < last) throw RuntimeError(kErrSubscript);
  DrawWave(d, last, divisor, [&](int i) { return static_cast<double>(ev.EventData(g, i)) * ev.SeismicScale; },
           readout);
  return heading;
}

QString DrawResponseWave(OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice) {
  const Hourglass busy;
  const TransferState& st = ws.transfer;
  const int r = ChannelOf(choice.responseChannel);
  const QString heading =
      Heading(ws, kTextResponseVibration, st.TransferFileNames[0], QString::fromStdString(st.ResponseDateText),
              QString::fromStdString(st.ResponseTimeText));
  const double peak = st.ResponsePeakCounts[static_cast<size_t>(r)];
  // The factor 1.25 leaves headroom: a sample equal to the peak reaches 1 / 1.25 = 0.8 of the half
  // height.
  const double divisor = peak * 1.25 * st.ResponseSeismicScale;
  const QString readout = QString::fromLatin1(kLetters[r]) + Format(peak / 100 * st.ResponseSeismicScale, "0.00##") +
                          QStringLiteral(" in/s   ") +
                          Format(peak * 25.4 / 100 * st.ResponseSeismicScale, "0.00") + QStringLiteral(" mm/s");
  DrawWave(d, st.ResponseEventData.ColLast(), divisor,
           [&](int i) { return static_cast<double>(st.ResponseEventData(r, i)) * st.ResponseSeismicScale; },
           readout);
  return heading;
}

void DrawGroundSpectrum(OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice) {
  const Hourglass busy;
  DrawSpectrum(d, ws, choice, true);
}

void DrawResponseSpectrum(OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice) {
  const Hourglass busy;
  DrawSpectrum(d, ws, choice, false);
}

void DrawTransferGraph(OutputDevice& d, shell::Workspace& ws, const GraphChoice& choice) {
  const Hourglass busy;
  // Stores the limits before they are copied into `low` and `high`; in the other order the graph
  // would use the previous pair.
  TakeLimits(ws, choice);
  const TransferState& st = ws.transfer;
  const TransferResultData& r = st.TransferResult;
  const int low = st.TransferLowFreq, high = st.TransferHighFreq;
  // The title and the scale top state the largest value between the limits.
  const PeakWithin peak = TransferPeakWithin(r, low, high);
  const QString title =
      ws.Text(kTextTransferFunction) + QStringLiteral(": ") + Format(peak.freq, "0.00") + QStringLiteral(" Hz");
  ws.events.Status.TextBuffer = title.toStdString();
  DrawFrame(d, {-0.05, 0.1, 1.15}, low, high, title, Format(peak.value, "0.0"));
  // With no positive maximum in the result only the frame is drawn. A positive one outside the
  // limits still gets a curve, flat at 0.
  if (r.TransferMax <= 0) return;
  // Nothing above 0 between the limits: the curve runs on the base line.
  DrawCurve(d, r.TransferFreq, low, high, kTransferCurveColor, [&](int i) {
    // Scaled by the peak between the limits: with a peak of 8, a value of 6 is drawn at 0.75.
    return peak.value > 0 ? static_cast<double>(r.TransferValue[i]) / peak.value : 0.0;
  });
}

}  // namespace quorvane::transfer
