// The five graphs of the transfer function window, drawn on recordings.
#include "transfer/TransferGraphs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Workspace.h"
#include "transfer/TransferTexts.h"

namespace quorvane::transfer {
namespace {

using platform::LineOp;
using platform::OutputDevice;
using platform::PolylineOp;
using platform::RecordingSurface;
using platform::TextOp;
using shell::kTransferEntries;
using shell::TransferResultData;
using shell::TransferState;
using ::testing::ElementsAre;

struct Picture {
  std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>(QSizeF(4515, 1515));
  OutputDevice device{surface, platform::TextMetrics::Synthetic()};

  template <typename T>
  std::vector<T> Ops() {
    device.Flush();
    std::vector<T> out;
    for (const auto& op : surface->Ops())
      if (const T* t = std::get_if<T>(&op.body)) out.push_back(*t);
    return out;
  }
  QStringList Texts() {
    QStringList out;
    for (const TextOp& t : Ops<TextOp>()) out << t.text;
    return out;
  }
  // The texts printed with their top on the base line: the frequency labels.
  QStringList Labels() {
    QStringList out;
    for (const TextOp& t : Ops<TextOp>())
      if (t.y == 0) out << t.text;
    return out;
  }
  // The curves in `color`: polylines, and a single segment as one of two points.
  std::vector<PolylineOp> Curves(int32_t color) {
    device.Flush();
    std::vector<PolylineOp> out;
    for (const auto& op : surface->Ops()) {
      if (const auto* p = std::get_if<PolylineOp>(&op.body); p && p->pen.color == color) out.push_back(*p);
      if (const auto* l = std::get_if<LineOp>(&op.body); l && l->pen.color == color)
        out.push_back({{QPointF(l->x1, l->y1), QPointF(l->x2, l->y2)}, l->pen});
    }
    return out;
  }
};

struct Graphs : ::testing::Test {
  shell::Workspace ws;
  GraphChoice choice;

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.strings.AddLanguage(Language::English,
                           "3600\tTransfer Function\n3609\tGround Vibration\n3611\tPower Spectrum\n"
                           "3612\tResponse Vibration\n");
    TransferState& st = ws.transfer;
    st.TransferFileNames = {"resp.dtb", "gnd.dtb"};
    // Transfer lines at 10, 12, 20, 30 and 31 Hz.
    TransferResultData& r = st.TransferResult;
    r.TransferFreq.Reset(0, kTransferEntries);
    r.TransferValue.Reset(0, kTransferEntries);
    const float f[] = {10, 12, 20, 30, 31}, v[] = {4, 1, 2, 2, 8};
    for (int k = 1; k <= 5; ++k) {
      r.TransferFreq[k] = f[k - 1];
      r.TransferValue[k] = v[k - 1];
    }
    r.K = 5;
    r.TransferMax = 8;
    r.TransferMaxFreq = 31;
    // Both spectra: lines every 2 Hz, amplitude 10 at 20 Hz, 1 elsewhere.
    for (auto [freqs, amps] : {std::pair{&st.GroundFrequencies, &st.GroundSpectrum},
                               std::pair{&st.ResponseFrequencies, &st.AuxAnalysisData}}) {
      freqs->Reset(0, 100);
      amps->Reset(0, 2, 0, 100);
      for (int i = 1; i <= 50; ++i) {
        (*freqs)[i] = 2.0f * i;
        for (int c = 0; c < 3; ++c) (*amps)(c, i) = i == 10 ? 10.0f : 1.0f;
      }
    }
    r.GroundPeakPower = 100;
    r.GroundPeakFreq = 20;
    r.ResponsePeakPower = 100;
    r.ResponsePeakFreq = 20;
  }
  void Limits(const char* low, const char* high) {
    choice.lowText = QString::fromLatin1(low);
    choice.highText = QString::fromLatin1(high);
  }
};

TEST_F(Graphs, FrequencyLabelsStepByAQuarterOfTheSpanStateTheirTicksAndTheLimitsAreStored) {
  struct Case {
    const char *low, *high;
    QStringList labels;
  } cases[] = {
      {"0", "40", {"0", "10", "20", "30", "40"}},
      {"10", "20", {"10", "12.5", "15", "17.5", "20"}},
      {"5", "30", {"5", "11.25", "17.5", "23.75", "30"}},
      {"10", "30", {"10", "15", "20", "25", "30"}},
      {"2.5", "40", {"2", "11.5", "21", "30.5", "40"}},  // 2.5 takes the even neighbour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low + std::string(" to ") + c.high);
    Limits(c.low, c.high);
    for (int graph = 0; graph < 2; ++graph) {
      Picture p;
      if (graph == 0)
        DrawTransferGraph(p.device, ws, choice);
      else
        DrawGroundSpectrum(p.device, ws, choice);
      EXPECT_EQ(p.Labels(), c.labels);
      // Each label is centred on a tick rising from the base line, and
      // states the frequency of the tick's place between the limits.
      const double low = ws.transfer.TransferLowFreq, span = ws.transfer.TransferHighFreq - low;
      std::vector<double> ticks;
      for (const LineOp& l : p.Ops<LineOp>())
        if (l.x1 == l.x2 && l.y1 == 0 && l.y2 > 0 && l.y2 < 1) ticks.push_back(l.x1);
      for (const TextOp& t : p.Ops<TextOp>()) {
        if (t.y != 0) continue;
        const double centre = t.x + t.w / 2;
        const auto tick =
            std::find_if(ticks.begin(), ticks.end(), [&](double x) { return std::abs(x - centre) < 1e-9; });
        ASSERT_NE(tick, ticks.end()) << t.text.toStdString();
        EXPECT_NEAR(t.text.toDouble(), low + *tick * span, 1e-9) << t.text.toStdString();
      }
    }
    EXPECT_EQ(QString::number(ws.transfer.TransferLowFreq), c.labels.front());
    EXPECT_EQ(QString::number(ws.transfer.TransferHighFreq), c.labels.back());
  }
}

TEST_F(Graphs, CurvesLeaveOutTheLowerLimitAndTakeTheUpperOne) {
  Limits("10", "30");
  Picture transfer;
  DrawTransferGraph(transfer.device, ws, choice);
  const auto curves = transfer.Curves(kTransferCurveColor);
  ASSERT_EQ(curves.size(), 1u);
  // From the origin through 12, 20 and 30 Hz; 10 and 31 Hz are not drawn.
  // The scale top is the largest value within the limits, 4 at 10 Hz.
  EXPECT_THAT(curves[0].points, ElementsAre(QPointF(0, 0), QPointF(0.1, 1.0 / 4), QPointF(0.5, 2.0 / 4),
                                            QPointF(1, 2.0 / 4)));
  Picture spectrum;
  DrawResponseSpectrum(spectrum.device, ws, choice);
  const auto power = spectrum.Curves(kResponseCurveColor);
  ASSERT_EQ(power.size(), 1u);
  // 12, 14 .. 30 Hz: ten points after the origin; 20 Hz at the scale top.
  ASSERT_EQ(power[0].points.size(), 11u);
  EXPECT_EQ(power[0].points[1], QPointF(0.1, 0.01));
  EXPECT_EQ(power[0].points[5], QPointF(0.5, 1.0));
  EXPECT_EQ(power[0].points[10], QPointF(1.0, 0.01));
}

// Each frequency graph states the peak, or the largest value, within the
// limits it draws, both limits included, the first of equal values; nothing
// that the result kept from the analysis or a page enters it, and it leaves
// the result as it was.
TEST_F(Graphs, TitlesAndScaleTopsStateThePeaksWithinTheLimitsDrawn) {
  // Spectra: 10 at 20 Hz, 1 elsewhere, every 2 Hz; one more peak of 5 at
  // 30 Hz in the response. Transfer: 4 at 10, 1 at 12, 2 at 20 and 30, 8 at
  // 31 Hz.
  for (int c = 0; c < 3; ++c) ws.transfer.AuxAnalysisData(c, 15) = 5;
  TransferResultData& r = ws.transfer.TransferResult;
  r.GroundPeakFreq = r.ResponsePeakFreq = r.TransferMaxFreq = 99;  // kept from elsewhere
  r.GroundPeakPower = r.ResponsePeakPower = 1e6f;
  const TransferResultData kept = r;
  struct Case {
    const char *low, *high;
    const char *ground, *groundTop, *response, *responseTop, *transfer, *transferTop;
  } cases[] = {
      {"0", "40", "20.00", "1.00E+02", "20.00", "1.00E+02", "31.00", "8.0"},
      {"22", "40", "22.00", "1.00E+00", "30.00", "2.50E+01", "31.00", "8.0"},
      {"15", "30", "20.00", "1.00E+02", "20.00", "1.00E+02", "20.00", "2.0"},  // 20 and 30 Hz both hold 2
      {"10", "18", "10.00", "1.00E+00", "10.00", "1.00E+00", "10.00", "4.0"},  // lines at the lower limit count
      {"32", "40", "32.00", "1.00E+00", "32.00", "1.00E+00", "32.00", "0.0"},  // no transfer line: the lower limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low + std::string(" to ") + c.high);
    Limits(c.low, c.high);
    Picture ground, response, transfer;
    DrawGroundSpectrum(ground.device, ws, choice);
    DrawResponseSpectrum(response.device, ws, choice);
    DrawTransferGraph(transfer.device, ws, choice);
    EXPECT_EQ(ground.Texts().front(), QStringLiteral("Power Spectrum, R: %1 Hz").arg(c.ground));
    EXPECT_EQ(ground.Texts().back(), c.groundTop);
    EXPECT_EQ(response.Texts().front(), QStringLiteral("Power Spectrum, R: %1 Hz").arg(c.response));
    EXPECT_EQ(response.Texts().back(), c.responseTop);
    EXPECT_EQ(transfer.Texts().front(), QStringLiteral("Transfer Function: %1 Hz").arg(c.transfer));
    EXPECT_EQ(transfer.Texts().back(), c.transferTop);
    EXPECT_EQ(ws.events.Status.TextBuffer, "Transfer Function: " + std::string(c.transfer) + " Hz");
    // The peak reaches the scale top: no point of a curve lies above it.
    for (auto [picture, color] : {std::pair{&ground, kGroundCurveColor}, std::pair{&response, kResponseCurveColor},
                                  std::pair{&transfer, kTransferCurveColor}})
      for (const PolylineOp& curve : picture->Curves(color))
        for (const QPointF& point : curve.points) EXPECT_LE(point.y(), 1.0);
    EXPECT_EQ(r.GroundPeakFreq, kept.GroundPeakFreq);
    EXPECT_EQ(r.ResponsePeakPower, kept.ResponsePeakPower);
    EXPECT_EQ(r.TransferMaxFreq, kept.TransferMaxFreq);
    EXPECT_EQ(r.TransferMax, kept.TransferMax);
  }
}

TEST_F(Graphs, NothingAboveZeroWithinTheLimitsStatesTheFirstLineAndDrawsOnTheBaseLine) {
  // No transfer value above 0 within 0..9 Hz: the first line there, 5 Hz.
  Limits("0", "9");
  ws.transfer.TransferResult.TransferValue[1] = 0;
  ws.transfer.TransferResult.TransferFreq[1] = 5;
  Picture quiet;
  DrawTransferGraph(quiet.device, ws, choice);
  EXPECT_EQ(ws.events.Status.TextBuffer, "Transfer Function: 5.00 Hz");
  const auto curves = quiet.Curves(kTransferCurveColor);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_THAT(curves[0].points, ElementsAre(QPointF(0, 0), QPointF(5.0 / 9, 0)));
  EXPECT_EQ(quiet.Texts().back(), "0.0");
}

TEST_F(Graphs, ZeroPowerDrawsNoCurve) {
  choice.groundChannel = 1;
  Picture ground;
  DrawGroundSpectrum(ground.device, ws, choice);
  EXPECT_EQ(ws.events.Status.TextBuffer, "Power Spectrum, V: 20.00 Hz");
  EXPECT_THAT(ground.Texts(), ::testing::IsSupersetOf({QStringLiteral("1.00E+02"), QStringLiteral("0")}));
  EXPECT_EQ(ground.Curves(kGroundCurveColor).size(), 1u);

  // A response spectrum of zeros, and so no transfer value anywhere.
  ws.transfer.AuxAnalysisData.Reset(0, 2, 0, 100);
  ws.transfer.TransferResult.TransferMax = 0;
  ws.transfer.TransferResult.TransferValue.Reset(0, kTransferEntries);
  Picture response, transfer;
  DrawResponseSpectrum(response.device, ws, choice);
  DrawTransferGraph(transfer.device, ws, choice);
  EXPECT_TRUE(response.Curves(kResponseCurveColor).empty());
  EXPECT_TRUE(transfer.Curves(kTransferCurveColor).empty());
  // Frame, labels and titles all the same; the first line within the limits.
  EXPECT_EQ(response.Labels(), QStringList({"0", "10", "20", "30", "40"}));
  EXPECT_EQ(response.Texts().front(), "Power Spectrum, R: 2.00 Hz");
  EXPECT_THAT(transfer.Texts(), ::testing::Contains(QStringLiteral("0.0")));
}

struct WaveGraphs : Graphs {
  void SetUp() override {
    Graphs::SetUp();
    eventfile::CurrentEvent& ev = ws.events.Current;
    ev.SampleBound = 150;
    ev.SeismicScale = 1;
    ev.EventData.Reset(5, ev.SampleBound);
    ev.PeakCounts = {0, 10, 37, 5};
    ev.EventData(2, 3) = 125;  // 1.25 times the response peak velocity
    ev.EventYear = "2026";
    ev.EventMonth = "5";
    ev.EventDay = "7";
    ev.EventHour = "09";
    ev.EventMinute = "05";
    TransferState& st = ws.transfer;
    st.ResponseEventData.Reset(0, 2, 0, 100);
    st.ResponseEventData(1, 2) = 100;  // the response header peak
    st.ResponsePeakCounts = {10, 100, 5};
    st.ResponseSeismicScale = 1;
    st.ResponseDateText = "5/6/2026";
    st.ResponseTimeText = "08:30";
    choice.groundChannel = 1;
    choice.responseChannel = 1;
  }
};

TEST_F(WaveGraphs, BothTracesAreOnTheResponseScaleWithTheirReadoutsAndHeadings) {
  Picture ground, response;
  EXPECT_EQ(DrawGroundWave(ground.device, ws, choice),
            QStringLiteral("Ground Vibration/FFT   gnd.dtb   5/7/2026   09:05"));
  EXPECT_EQ(DrawResponseWave(response.device, ws, choice),
            QStringLiteral("Response Vibration/FFT   resp.dtb   5/6/2026   08:30"));
  // Ground: 37 counts at 1 in/s per 100 counts; mm/s with up to three decimals.
  EXPECT_THAT(ground.Texts(), ElementsAre(QStringLiteral("V: 0.37 in/s   9.398 mm/s")));
  EXPECT_THAT(response.Texts(), ElementsAre(QStringLiteral("V: 1.00 in/s   25.40 mm/s")));
  const auto g = ground.Ops<PolylineOp>(), r = response.Ops<PolylineOp>();
  ASSERT_EQ(g.size(), 1u);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(g[0].points.size(), 101u);  // the origin and samples 1..SampleBound-50
  EXPECT_EQ(r[0].points.size(), 101u);
  EXPECT_DOUBLE_EQ(g[0].points[3].y(), 1.0);  // touches the edge
  EXPECT_DOUBLE_EQ(r[0].points[2].y(), 0.8);  // the response peak reaches 0.8
}

TEST_F(WaveGraphs, AZeroResponsePeakDrawsReadoutsWithoutTraces) {
  ws.transfer.ResponsePeakCounts = {0, 0, 0};
  Picture ground, response;
  DrawGroundWave(ground.device, ws, choice);
  DrawResponseWave(response.device, ws, choice);
  EXPECT_TRUE(ground.Ops<PolylineOp>().empty());
  EXPECT_TRUE(response.Ops<PolylineOp>().empty());
  EXPECT_EQ(ground.Texts().size(), 1);
  EXPECT_EQ(response.Texts(), QStringList({"V: 0.00 in/s   0.00 mm/s"}));
}

TEST_F(Graphs, StatusWordsStopEveryGraph) {
  EXPECT_TRUE(GraphsMayDraw(ws));
  ws.events.Status.ModeFlag = "Setup";
  EXPECT_FALSE(GraphsMayDraw(ws));
  ws.events.Status.ModeFlag.clear();
  ws.events.Status.TextBuffer = "F";
  EXPECT_FALSE(GraphsMayDraw(ws));
}

TEST_F(Graphs, ALimitBoxWithoutANumberKeepsTheLimitsDrawnLast) {
  Limits("10", "30");
  Picture a;
  DrawTransferGraph(a.device, ws, choice);
  Limits("", "30");
  Picture b;
  DrawTransferGraph(b.device, ws, choice);
  EXPECT_EQ(ws.transfer.TransferLowFreq, 10);
  EXPECT_EQ(b.Labels(), QStringList({"10", "15", "20", "25", "30"}));
}

}  // namespace
}  // namespace quorvane::transfer
