// Every analysis view after its time window changed, whichever way it
// changed: the view, its saved file, its worksheet and its printed page are
// those of a view entered over the new window, or the new window is refused
// in words and the old one comes back.
//
// The event is quiet until 0.5 s, then a burst decays to the end of its
// 2.5 s window. Each case enters a view over one window, changes the window,
// takes everything the view states, then leaves the view, enters it afresh
// over the window the change left and takes everything again: both must
// agree. The plot scale of the converted waves is the user's and survives a
// change of window, so the fresh view is given the same scale before its
// drawings and page are taken.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "analysisoutput/OutputCommands.h"
#include "analysisoutput/SaveInstall.h"
#include "analysiswindow/Standardwave.h"
#include "comparison/CompareViews.h"
#include "comparison/InstallComparisonViews.h"
#include "convertedviews/ConvertedViews.h"
#include "criteria/InstallCriteria.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "support/MemoryEvent.h"
#include "support/XlsxReader.h"
#include "waveviews/InstallWaveViews.h"
#include "AnalysisProgram.h"

// Texts in test output as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quorvane::program {
namespace {

using analysiswindow::Standardwave;

constexpr int kRate = 1024;
constexpr int kBound = 2610;  // a window of 0 to 2.5 s
constexpr double kPi = 3.14159265358979;

// Quiet until `start` seconds, then a burst at the frequencies of the
// acoustic, radial, vertical and transverse channels, decaying to the end.
template <typename T>
void FillBurst(eventfile::SampleArray<T>& data, int bound, int rate, double start, const std::array<double, 4>& hertz,
               const std::array<double, 4>& counts) {
  data.Reset(5, bound);
  for (int i = 0; i <= bound - 50; ++i) {
    const double u = static_cast<double>(i) / rate - start;
    if (u < 0) continue;
    for (int c = 0; c < 4; ++c)
      data(c, i) = static_cast<T>(std::lround(counts[static_cast<size_t>(c)] * std::exp(-u / 0.6) *
                                              std::sin(2 * kPi * hertz[static_cast<size_t>(c)] * u)));
  }
}

// The peaks the heading and the scales read, from the samples.
void SetPeaks(eventfile::CurrentEvent& ev) {
  ev.PeakCounts = {0, 0, 0, 0};
  double vectorSum = 0;
  for (int i = 0; i <= ev.SampleBound; ++i) {
    for (int c = 0; c < 4; ++c)
      ev.PeakCounts[static_cast<size_t>(c)] =
          static_cast<int16_t>(std::max<int>(ev.PeakCounts[static_cast<size_t>(c)], std::abs(ev.EventData(c, i))));
    const double r = ev.EventData(1, i), v = ev.EventData(2, i), t = ev.EventData(3, i);
    vectorSum = std::max(vectorSum, std::sqrt(r * r + v * v + t * t));
  }
  ev.VectorSumPeak = static_cast<float>(vectorSum);
}

// Everything a view states of its results.
struct Statement {
  int32_t left = 0, right = 0;
  QString leftBox, rightBox;
  std::map<std::string, std::vector<double>> results;
  QStringList heading, upper, lower;
  QByteArray saved;
  std::map<std::pair<int, int>, QString> workbook;
  QStringList printed;
  QStringList previewed;
  QStringList messages;  // what the outputs said
};

std::vector<double> Flat(const analysis::Grid<float>& g) {
  std::vector<double> out;
  if (g.Empty()) return out;
  out.push_back(g.RowFirst());
  out.push_back(g.RowLast());
  out.push_back(g.ColFirst());
  out.push_back(g.ColLast());
  for (int r = g.RowFirst(); r <= g.RowLast(); ++r)
    for (int c = g.ColFirst(); c <= g.ColLast(); ++c) out.push_back(g(r, c));
  return out;
}

std::vector<double> Flat(const analysis::Row<float>& row) {
  std::vector<double> out;
  for (int c = 0; c <= 3; ++c) out.push_back(row.Inside(c) ? row[c] : -1.0);
  return out;
}

// The results each view computes over its window.
std::map<std::string, std::vector<double>> ResultsOf(int mode, const analysis::AnalysisResult& r) {
  std::map<std::string, std::vector<double>> out;
  out["AnalysisData"] = Flat(r.AnalysisData);
  const auto maxima = [&] { out["ChannelMax"] = {r.ChannelMaxR, r.ChannelMaxV, r.ChannelMaxT}; };
  const auto peaks = [&] {
    out["AnalysisPeaks"] = Flat(r.AnalysisPeaks);
    out["AnalysisPeakFreqs"] = Flat(r.AnalysisPeakFreqs);
  };
  switch (mode) {
    case 1:
      peaks();
      out["FFTSize"] = {static_cast<double>(r.FFTSize)};
      break;
    case 2:
      out["CurvePeaks"] = Flat(r.CurvePeaks);
      break;
    case 3:
    case 4:
      maxima();
      out["VectorSumMax"] = {r.VectorSumMax};
      break;
    case 5:
      peaks();
      out["ResponseMax"] = {r.ResponseMax};
      break;
    case 10:
      maxima();
      out["VectorSumMax"] = {r.VectorSumMax};
      out["PonderationFreq"] = {r.PonderationFreqR, r.PonderationFreqV, r.PonderationFreqT};
      out["DisplayScale"] = {r.DisplayScale};
      break;
    case 31:
    case 41:
      maxima();
      peaks();
      out["ConvertSpectrum"] = Flat(r.ConvertSpectrum);
      out["FFTSize"] = {static_cast<double>(r.FFTSize)};
      break;
    case 32:
    case 42:
      maxima();
      out["ConvertCurveFrequencies"] = Flat(r.ConvertCurveFrequencies);
      out["ConvertCurvePeaks"] = Flat(r.ConvertCurvePeaks);
      break;
    case 51:
      peaks();
      out["VectorSumMax"] = {r.VectorSumMax};
      out["DisplayScale"] = {r.DisplayScale};
      break;
    case 61:
      peaks();
      out["FFTSize"] = {static_cast<double>(r.FFTSize), static_cast<double>(r.FFTSize2)};
      out["CompareData"] = Flat(r.CompareData);
      out["ComparePeaks"] = Flat(r.ComparePeaks);
      out["ComparePeakFreqs"] = Flat(r.ComparePeakFreqs);
      break;
    case 62:
      out["CurvePeaks"] = Flat(r.CurvePeaks);
      out["CompareData"] = Flat(r.CompareData);
      out["AuxAnalysisData"] = Flat(r.AuxAnalysisData);
      break;
    default:
      break;
  }
  return out;
}

QStringList TextsOf(const std::vector<std::string>& recording) {
  QStringList out;
  for (const std::string& line : recording)
    if (line.find("\"op\":\"text\"") != std::string::npos)
      out << QJsonDocument::fromJson(QByteArray::fromStdString(line)).object()["text"].toString();
  return out;
}

// Two lists of texts the same, or where they part.
void ExpectSameTexts(const QStringList& seen, const QStringList& expected, const char* what) {
  if (seen == expected) return;
  qsizetype i = 0;
  while (i < seen.size() && i < expected.size() && seen[i] == expected[i]) ++i;
  const auto at = [i](const QStringList& list) { return i < list.size() ? list[i].toStdString() : "(none)"; };
  ADD_FAILURE() << what << " part at text " << i << ": \"" << at(seen) << "\" where \"" << at(expected)
                << "\" was expected";
}

bool ConvertedScale(int mode) { return mode == 3 || mode == 4 || (mode >= 31 && mode <= 42); }
bool Compared(int mode) { return mode >= 60; }

class WindowChanges : public ::testing::Test {
 public:
  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    printers = std::make_shared<platform::FakePrinterSystem>();
    ASSERT_TRUE(SetUpAnalysisProgram(ws, dir, store, catalog, printers));
    ws.printing.CurrentPrinter.SetMonitor(page);
    MakeEvents(kBound, kRate, kBound);
  }

  // The loaded event and the second event of a comparison, `secondBound`
  // samples long (its burst earlier and at other frequencies).
  void MakeEvents(int bound, int rate, int secondBound) {
    eventfile::CurrentEvent& ev = ws.events.Current;
    testsupport::FillMemoryEvent(ev, bound, rate);
    ev.SeismicScale = 0.25f;
    FillBurst(ev.EventData, bound, rate, 0.5, {20, 10, 14, 6}, {300, 800, 600, 400});
    SetPeaks(ev);
    eventfile::CompareEvent& second = ws.events.Compare;
    second.EventNumber2 = "002";
    second.EventYear2 = "2003";
    second.EventMonth2 = " 5";
    second.EventDay2 = "29";
    second.EventHour2 = "10";
    second.EventMinute2 = "15";
    second.SerialNumber2 = "5001";
    second.RecordLength2 = static_cast<int16_t>(secondBound - 562);
    second.SampleRate2 = static_cast<int16_t>(rate);
    second.SampleBound2 = static_cast<int16_t>(secondBound);
    second.SeismicScale2 = 0.5f;
    FillBurst(second.EventData2, secondBound, rate, 0.3, {30, 8, 12, 16}, {200, 300, 500, 250});
    ws.CompareFileName = "EV002.DTB";
  }

  Standardwave& Open() {
    ws.ProcessType = 0;
    ws.CompareMode = 0;
    window.reset();
    window = std::make_unique<Standardwave>(ws, *store, catalog);
    // The preview draws its first page, as on showing, and is closed.
    window->showModal = [this](QDialog& d) {
      if (auto* preview = qobject_cast<printing::General_Preview*>(&d)) {
        preview->Form_Activate();
        previewed = TextsOf(preview->Picture2->Recording());
      }
      return 0;
    };
    window->yield = [] {};
    window->show();
    return *window;
  }

  void Click(const char* name) { ClickButton(*window, name); }
  void Menu(const char* name) { TriggerItem(*window, name); }
  static void Type(platform::ValidatedBox* box, double seconds) {
    box->setText(QString::number(seconds, 'f', 4));
    box->Leave();
  }

  // From the wave form view into the view of `mode`.
  void Enter(int mode) {
    switch (mode) {
      case 1:
        Click("Command_FFT");
        break;
      case 2:
        Click("Command_Curves");
        break;
      case 3:
        Menu("Menu_Analyses_Displacement");
        break;
      case 4:
        Menu("Menu_Analyses_Acceleration");
        break;
      case 5:
      case 51:
        Menu(mode == 5 ? "Menu_Analyses_Response" : "Menu_Analyses_ResponseWave");
        Click("Command_AcceptDamping");
        break;
      case 10:
        Menu("Menu_Analyses_Ponderation");
        break;
      case 31:
      case 32:
      case 41:
      case 42:
        Menu(mode < 40 ? "Menu_Analyses_Displacement" : "Menu_Analyses_Acceleration");
        Click(mode % 10 == 1 ? "Command_FFT" : "Command_Curves");
        break;
      case 60:
      case 65:
        comparison::CompareCommandSteps(*window);
        if (mode == 65) Menu("MenuComparePopUp_Overlay");
        break;
      case 61:
      case 62:
        comparison::CompareCommandSteps(*window);
        Click(mode == 61 ? "Command_FFT" : "Command_Curves");
        break;
      default:
        break;
    }
    ASSERT_EQ(ws.ProcessType, mode);
  }

  // The window of the time boxes in the wave form view, then the view.
  void EnterOver(int mode, double left, double right) {
    Open();
    Type(window->RightTime, right);
    Type(window->LeftTime, left);
    ASSERT_EQ(ws.events.Current.LeftSample, std::lround(left * kRate));
    ASSERT_EQ(ws.events.Current.RightSample, std::lround(right * kRate));
    Enter(mode);
  }

  // The messages shown (the offer to view a saved file aside).
  QStringList Messages() const {
    QStringList out;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message") && e.buttons == platform::MessageButtons::OK) out << e.text;
    return out;
  }

  // Each maximum the view states is the largest value of its own rows over
  // the window, and a derived wave has no empty row where the velocity
  // moves (its window's ends, which the conversions hold at 0, aside).
  void CheckOwnRows(int mode) {
    const analysis::AnalysisResult& r = ws.analysis;
    const eventfile::CurrentEvent& ev = ws.events.Current;
    const int32_t left = ev.LeftSample, right = ev.RightSample;
    const auto largest = [&](int row, int from, int to) {
      double m = 0;
      for (int i = from; i <= to; ++i) m = std::max(m, std::abs(static_cast<double>(r.AnalysisData(row, i))));
      return m;
    };
    const bool converted = mode == 3 || mode == 4 || (mode >= 31 && mode <= 42);
    if (converted || mode == 10) {
      const float maxima[] = {r.ChannelMaxR, r.ChannelMaxV, r.ChannelMaxT};
      for (int k = 0; k < 3; ++k) {
        const double own = largest(k, left, right);
        EXPECT_NEAR(maxima[k], own, 1e-6 * own) << "maximum of row " << k;
      }
    }
    if (mode == 51) {
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(r.AnalysisPeaks[k], largest(k, left, right)) << "peak of row " << k;
    }
    if (mode == 5) {
      const int low = window->LowHz->text().toInt(), high = window->UpHz->text().toInt();
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(r.AnalysisPeaks[k], largest(k, low, high)) << "peak of row " << k;
    }
    if (converted || mode == 10 || mode == 51) {
      // An acceleration is 0 where the velocity of each channel is the
      // same a sample before and after.
      const bool acceleration = mode == 4 || mode == 41 || mode == 42;
      int empty = 0;
      for (int i = left + 1; i < right; ++i) {
        bool moves = false;
        for (int c = 1; c <= 3; ++c)
          moves = moves || (acceleration ? ev.EventData(c, i + 1) != ev.EventData(c, i - 1) : ev.EventData(c, i) != 0);
        if (moves && r.AnalysisData(0, i) == 0 && r.AnalysisData(1, i) == 0 && r.AnalysisData(2, i) == 0) ++empty;
      }
      EXPECT_EQ(empty, 0) << "rows without a value where the velocity moves";
    }
  }

  // The workbook the last Excel command opened.
  std::map<std::pair<int, int>, QString> LastWorkbook() {
    QString path;
    for (const auto& r : desktop->Requests())
      if (r.kind == "file" && !r.args.isEmpty()) path = r.args.last();
    std::map<std::pair<int, int>, QString> cells;
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(path);
    EXPECT_TRUE(sheet.ok) << path.toStdString();
    for (const auto& [at, cell] : sheet.cells)
      if (!cell.blank) cells[at] = cell.isText ? cell.text : QString::number(cell.number, 'g', 9);
    return cells;
  }

  // The texts of the page printed since the page was last cleared.
  QStringList PrintedTexts() const {
    QStringList out;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* t = std::get_if<platform::TextOp>(&op.body)) out << t->text;
    return out;
  }

  Statement Take(int mode) {
    sink->ClearLog();
    Statement s;
    Standardwave& w = *window;
    const auto& ev = ws.events.Current;
    s.left = ev.LeftSample;
    s.right = ev.RightSample;
    s.leftBox = w.LeftTime->text();
    s.rightBox = w.RightTime->text();
    s.results = ResultsOf(mode, ws.analysis);
    s.heading = TextsOf(w.Picture_Headings->Recording());
    s.upper = TextsOf(w.Picture_WaveForm->Recording());
    s.lower = TextsOf(w.Picture_DataValues->Recording());
    if (!Compared(mode)) {
      const QString path = dir.filePath("view.out");
      QFile::remove(path);
      sink->Queue({"save:" + path, "no"});
      Click("Command_Save");
      QFile file(path);
      if (!file.exists()) {
        // The writer adds its extension.
        for (const char* extension : {".FFT", ".PVF", ".dis", ".acc", ".PRS", ".PRW", ".PON"})
          if (QFile::exists(path + extension)) file.setFileName(path + extension);
      }
      EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << mode;
      s.saved = file.readAll();
      file.close();
      file.remove();
      Click("Command_Excel");
      s.workbook = LastWorkbook();
    }
    page->Clear();
    sink->Queue("text:copies=1");
    Click("Command_Print");
    s.printed = PrintedTexts();
    previewed.clear();
    Click("Command_Preview");
    s.previewed = previewed;
    EXPECT_FALSE(s.previewed.isEmpty()) << "nothing previewed";
    s.messages = Messages();
    return s;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  analysiswindow::ViewCatalog catalog;
  std::unique_ptr<Standardwave> window;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  QStringList previewed;  // the texts of the page the last preview drew
  std::shared_ptr<platform::RecordingSurface> page = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
};

// One way of changing the window: the window the view is entered over, the
// change, and the window it leaves.
struct Change {
  const char* name;
  double left, right;  // entered over
  std::function<void(WindowChanges&, Standardwave&)> apply;
  double newLeft, newRight;
  // The modes that offer the change; every mode when empty.
  std::function<bool(int)> offered = nullptr;
};

// One mode a test, so that the modes run side by side.
class EveryView : public WindowChanges, public ::testing::WithParamInterface<int> {};

TEST_P(EveryView, StatesTheWindowItsBoxesShowAfterEveryChange) {
  const int mode = GetParam();
  const auto type = [](platform::ValidatedBox* box, double seconds) { Type(box, seconds); };
  const auto click = [](WindowChanges& t, const char* name) { t.Click(name); };
  const std::vector<Change> changes = {
      {"right box widened", 0, 1.0, [&](WindowChanges&, Standardwave& w) { type(w.RightTime, 2.0); }, 0, 2.0},
      {"right box narrowed", 0, 2.5, [&](WindowChanges&, Standardwave& w) { type(w.RightTime, 0.75); }, 0, 0.75},
      {"left box", 0, 2.5, [&](WindowChanges&, Standardwave& w) { type(w.LeftTime, 0.5); }, 0.5, 2.5},
      {"Zoom In twice", 0, 1.5,
       [&](WindowChanges& t, Standardwave&) {
         click(t, "Command_ZoomIn");
         click(t, "Command_ZoomIn");
       },
       0, 0.5},
      {"Zoom Out", 0, 1.0, [&](WindowChanges& t, Standardwave&) { click(t, "Command_ZoomOut"); }, 0, 1.5},
      {"ReDraw after the bar", 0, 2.5,
       [&](WindowChanges& t, Standardwave& w) {
         w.VScrollTime[1]->SetValue(1280);
         click(t, "Command_Redraw");
       },
       0, 1.25},
      {"Reset", 0.5, 1.5, [&](WindowChanges& t, Standardwave&) { click(t, "Command_Reset"); }, 0, 2.5},
      // The bar moves the boxes without a redraw; the printout takes them.
      {"bar, then Print", 0, 2.5,
       [&](WindowChanges& t, Standardwave& w) {
         w.VScrollTime[0]->SetValue(256);
         t.sink->Queue("text:copies=1");
         click(t, "Command_Print");
       },
       0.25, 2.5},
      {"bar, then Save", 0, 2.5,
       [&](WindowChanges& t, Standardwave& w) {
         w.VScrollTime[1]->SetValue(1536);
         t.sink->Queue({"save:" + t.dir.filePath("first.out"), "no"});
         click(t, "Command_Save");
       },
       0, 1.5, [](int m) { return !Compared(m); }},
      // A rectangle dragged over the wave plot, from 0.5 s to 1.5 s.
      {"zoom rectangle", 0, 2.5,
       [&](WindowChanges&, Standardwave& w) {
         const platform::OutputDevice& d = w.Picture_WaveForm->Device();
         const double low = std::min(d.ScaleTop(), d.ScaleTop() + d.ScaleHeight());
         const double high = std::max(d.ScaleTop(), d.ScaleTop() + d.ScaleHeight());
         const auto top = static_cast<float>(high - 0.1 * (high - low));
         const auto bottom = static_cast<float>(low + 0.1 * (high - low));
         w.Picture_WaveForm_MouseMove(0, 0, 512, top);
         w.Picture_WaveForm_MouseMove(1, 0, 1536, bottom);
         w.Picture_WaveForm_MouseUp(1, 0, 1536, bottom);
       },
       0.5, 1.5, [](int m) { return m < 31 || m == 51; }},
  };
  for (const Change& change : changes) {
    if (change.offered && !change.offered(mode)) continue;
    const std::string label = "mode " + std::to_string(mode) + ", " + change.name;
    SCOPED_TRACE(label);
    EnterOver(mode, change.left, change.right);
    if (HasFatalFailure()) return;
    sink->ClearLog();
    change.apply(*this, *window);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(" | ").toStdString();
    ASSERT_EQ(ws.ProcessType, mode);
    ASSERT_EQ(ws.events.Current.LeftSample, std::lround(change.newLeft * kRate));
    ASSERT_EQ(ws.events.Current.RightSample, std::lround(change.newRight * kRate));
    const float scale = ws.analysis.DisplayScale;
    const Statement changed = Take(mode);

    // Every heading maximum is the maximum of its own rows, and no row of
    // the derived waves is empty where the velocity moves.
    CheckOwnRows(mode);

    // The same view entered afresh over that window.
    Click("Command_Basic");
    if (ws.ProcessType != 0) Click("Command_Basic");
    ASSERT_EQ(ws.ProcessType, 0);
    Enter(mode);
    if (HasFatalFailure()) return;
    if (ConvertedScale(mode) && ws.analysis.DisplayScale != scale) {
      ws.analysis.DisplayScale = scale;
      window->Picture_DataValues->Device().Cls();
      window->Picture_DataValues_Paint();
    }
    const Statement fresh = Take(mode);
    EXPECT_EQ(changed.left, fresh.left);
    EXPECT_EQ(changed.right, fresh.right);
    EXPECT_EQ(changed.leftBox, fresh.leftBox);
    EXPECT_EQ(changed.rightBox, fresh.rightBox);
    for (const auto& [name, values] : fresh.results) {
      const auto it = changed.results.find(name);
      ASSERT_NE(it, changed.results.end()) << name;
      EXPECT_TRUE(it->second == values) << name << " differs from a fresh computation";
    }
    ExpectSameTexts(changed.heading, fresh.heading, "heading");
    ExpectSameTexts(changed.upper, fresh.upper, "upper picture");
    ExpectSameTexts(changed.lower, fresh.lower, "lower picture");
    EXPECT_TRUE(changed.saved == fresh.saved) << "saved file differs";
    EXPECT_TRUE(changed.workbook == fresh.workbook) << "workbook differs";
    ExpectSameTexts(changed.printed, fresh.printed, "printed page");
    ExpectSameTexts(changed.previewed, fresh.previewed, "previewed page");
    ExpectSameTexts(changed.messages, fresh.messages, "messages");
  }
}

// The views whose results depend on the window, and the spectrum and
// criteria views, which always computed again, beside them.
INSTANTIATE_TEST_SUITE_P(Modes, EveryView, ::testing::Values(1, 2, 3, 4, 5, 10, 31, 32, 41, 42, 51, 61, 62),
                         [](const ::testing::TestParamInfo<int>& info) { return "Mode" + std::to_string(info.param); });

// The window a printed page states ("0.293s To: 1.168s"), in the page's
// own three decimals; empty when the page states none.
QStringList PrintedWindow(const QStringList& texts) {
  static const QRegularExpression window(QStringLiteral("^(\\d+\\.\\d{3})s To: (\\d+\\.\\d{3})s$"));
  for (const QString& t : texts)
    if (const QRegularExpressionMatch m = window.match(t); m.hasMatch()) return {m.captured(1), m.captured(2)};
  return {};
}

QString Seconds3(int32_t sample) { return QString::number(static_cast<double>(sample) / kRate, 'f', 3); }

// The window bars moved without a redraw, then a command: the command takes
// the window the boxes show (a zoom narrows or widens that window), or
// refuses it in words and the window in force stays. No window taken ever
// ends before it starts, and no run-time text reaches the user.
class BarsMovedWithoutRedraw : public WindowChanges, public ::testing::WithParamInterface<int> {
 protected:
  // A fresh sink for each case: replies left over from an earlier case
  // answer nothing here.
  void FreshMessages() {
    sink = std::make_shared<platform::QueuedMessageSink>();
    ws.messages = sink;
  }
  // A tool button, or else a menu entry, the user can reach.
  bool Available(const char* name) {
    if (auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) return b->isEnabled();
    QAction* a = window->MenuItem(QString::fromLatin1(name));
    return a && a->isEnabled();
  }
  void Run(const char* name) {
    if (window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
      Click(name);
    else
      Menu(name);
  }
  // The texts of the cross-correlation's message, the last one shown.
  QString CorrelationText() const {
    QString text;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message") && e.title == QLatin1String("Cross Correlation")) text = e.text;
    return text;
  }
};

TEST_P(BarsMovedWithoutRedraw, EveryCommandTakesTheBoxesWindowOrRefusesItInWords) {
  const int mode = GetParam();
  using Window = std::pair<int32_t, int32_t>;
  const int32_t half = kRate / 2;
  const int32_t end = kBound - 50;
  struct Move {
    const char* name;
    std::function<void(Standardwave&)> apply;
  };
  // Entered over 0 to 1.5 s, as the standard view of a 1.5 s record opens.
  const std::vector<Move> moves = {
      {"left past the middle", [](Standardwave& w) { w.VScrollTime[0]->ScrollTo(1230); }},
      {"both inward",
       [](Standardwave& w) {
         w.VScrollTime[1]->ScrollTo(1196);
         w.VScrollTime[0]->ScrollTo(300);
       }},
      {"right to the end", [end](Standardwave& w) { w.VScrollTime[1]->ScrollTo(end); }},
  };
  struct Command {
    const char* name;
    const char* control;
    // The window the command takes from the boxes' window; none when it
    // leaves the window in force as it is.
    std::function<std::optional<Window>(Window)> takes;
  };
  const auto boxes = [](Window w) { return std::optional<Window>(w); };
  const std::vector<Command> commands = {
      {"Zoom In", "Command_ZoomIn",
       [half](Window w) {
         return half + 300 < w.second - w.first ? std::optional<Window>({w.first, w.second - half}) : std::nullopt;
       }},
      {"Zoom Out", "Command_ZoomOut",
       [half, end](Window w) {
         return w.second + half <= end ? std::optional<Window>({w.first, w.second + half}) : std::nullopt;
       }},
      {"Excel", "Command_Excel", boxes},
      {"Save", "Command_Save", boxes},
      {"Print", "Command_Print", boxes},
      {"Word", "Command_Word", boxes},
      {"FFT", "Command_FFT", boxes},
      {"Curves", "Command_Curves", boxes},
      {"Cross Correlation", "MenuComparePopUp_CrossCorrelate", boxes},
      {"Overlay", "MenuComparePopUp_Overlay", boxes},
  };
  int taken = 0;
  for (const Move& move : moves) {
    for (const Command& command : commands) {
      const std::string label = "mode " + std::to_string(mode) + ", " + move.name + ", " + command.name;
      SCOPED_TRACE(label);
      const bool popUp = QByteArray(command.control).startsWith("MenuComparePopUp");
      // The comparison's pop-up opens over the wave forms, the overlay and
      // the compared points (the compared spectra have none).
      if (popUp && mode != 60 && mode != 62 && mode != 65) continue;
      EnterOver(mode, 0, 1.5);
      if (HasFatalFailure()) return;
      Standardwave& w = *window;
      move.apply(w);
      // The bars' handler has set the commands of the view shown.
      if (!Available(command.control)) continue;
      const auto& ev = ws.events.Current;
      const Window before{ev.LeftSample, ev.RightSample};
      const std::optional<Window> shown = w.BoxWindow();
      ASSERT_TRUE(shown);
      ASSERT_NE(*shown, before) << "the bars did not move";
      FreshMessages();
      const QString name = QString::fromLatin1(command.control);
      if (name == QLatin1String("Command_Save")) sink->Queue({"save:" + dir.filePath("view.out"), "no"});
      // Print, and Excel's check of the workbook against Print.
      if (name == QLatin1String("Command_Print") || name == QLatin1String("Command_Excel")) sink->Queue("text:copies=1");
      page->Clear();
      Run(command.control);
      if (HasFatalFailure()) return;

      EXPECT_LT(ev.LeftSample, ev.RightSample);
      std::vector<int> refusals;
      for (const auto& e : sink->Log()) {
        EXPECT_EQ(e.error, 0) << "a run-time text: " << e.text.toStdString();
        if (e.kind == QLatin1String("message") && e.buttons == platform::MessageButtons::OK && e.number > 0) {
          EXPECT_FALSE(e.text.isEmpty());
          refusals.push_back(e.number);
        }
      }
      const Window now{ev.LeftSample, ev.RightSample};
      if (!refusals.empty()) {
        // Refused in words: the window in force stays.
        EXPECT_EQ(now, before) << "refused with text " << refusals.front();
        continue;
      }
      const std::optional<Window> expected = command.takes(*shown);
      if (!expected) {
        EXPECT_EQ(now, before) << "the window changed";
        EXPECT_EQ(w.BoxWindow(), shown) << "the boxes changed";
        continue;
      }
      ++taken;
      EXPECT_EQ(now, *expected);
      EXPECT_EQ(w.BoxWindow(), *expected) << "the boxes state another window than the one taken";
      if (name == QLatin1String("Command_Print")) {
        const QStringList printed = PrintedWindow(PrintedTexts());
        if (!printed.isEmpty()) {
          EXPECT_EQ(printed, (QStringList{Seconds3(now.first), Seconds3(now.second)}));
        }
      }
      if (name == QLatin1String("Command_Excel") && mode == 0) {
        // The workbook's sample rows run over the window Print states.
        const auto cells = LastWorkbook();
        const auto first = cells.find({25, 1});
        const auto last = cells.find({24 + now.second - now.first, 1});
        ASSERT_TRUE(first != cells.end() && last != cells.end());
        EXPECT_EQ(cells.count({25 + now.second - now.first, 1}), 0u) << "rows past the window";
        page->Clear();
        Click("Command_Print");
        const QStringList printed = PrintedWindow(PrintedTexts());
        ASSERT_EQ(printed.size(), 2);
        EXPECT_EQ(QString::number(first->second.toDouble(), 'f', 3), printed[0]);
        EXPECT_EQ(QString::number(last->second.toDouble() + 1.0 / kRate, 'f', 3), printed[1]);
      }
      if (name == QLatin1String("MenuComparePopUp_CrossCorrelate")) {
        // The same as after a ReDraw over the same boxes.
        const QString correlated = CorrelationText();
        EXPECT_FALSE(correlated.isEmpty());
        Click("Command_Redraw");
        FreshMessages();
        Run(command.control);
        EXPECT_EQ(correlated, CorrelationText());
      }
      if (name == QLatin1String("MenuComparePopUp_Overlay")) {
        EXPECT_EQ(ws.ProcessType, 65);
      }
    }
  }
  EXPECT_GT(taken, 0) << "no command took a window";
}

INSTANTIATE_TEST_SUITE_P(Modes, BarsMovedWithoutRedraw,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 10, 31, 32, 41, 42, 51, 60, 61, 62, 65),
                         [](const ::testing::TestParamInfo<int>& info) { return "Mode" + std::to_string(info.param); });

// A view entered from a view whose window changed (the FFT and Curves
// commands of the converted, weighted and response views) is computed over
// the new window, as the same view entered from the wave forms.
TEST_F(WindowChanges, AViewEnteredFromAChangedViewIsOfTheNewWindow) {
  struct Case {
    int from;
    const char* command;
    int to;
    double left, right;  // entered over
    bool zoom;           // Zoom In twice, else the right box typed
    double newRight;
  };
  const std::vector<Case> cases = {
      {3, "Command_FFT", 31, 0, 0.75, false, 1.5},   {3, "Command_Curves", 32, 0, 1.5, true, 0.5},
      {4, "Command_FFT", 41, 0, 1.5, true, 0.5},     {4, "Command_Curves", 42, 0, 0.75, false, 1.5},
      {32, "Command_FFT", 31, 0, 1.5, true, 0.5},    {41, "Command_Curves", 42, 0, 0.75, false, 1.5},
      {10, "Command_FFT", 1, 0, 0.75, false, 1.5},   {51, "Command_Curves", 2, 0, 1.5, true, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.from) + " to " + std::to_string(c.to));
    EnterOver(c.from, c.left, c.right);
    if (HasFatalFailure()) return;
    if (c.zoom) {
      Click("Command_ZoomIn");
      Click("Command_ZoomIn");
    } else {
      Type(window->RightTime, c.newRight);
    }
    ASSERT_EQ(ws.events.Current.RightSample, std::lround(c.newRight * kRate));
    Click(c.command);
    ASSERT_EQ(ws.ProcessType, c.to);
    const float scale = ws.analysis.DisplayScale;
    const Statement changed = Take(c.to);
    CheckOwnRows(c.to);

    EnterOver(c.to, c.left, c.newRight);
    if (HasFatalFailure()) return;
    if (ConvertedScale(c.to) && ws.analysis.DisplayScale != scale) {
      ws.analysis.DisplayScale = scale;
      window->Picture_DataValues->Device().Cls();
      window->Picture_DataValues_Paint();
    }
    const Statement fresh = Take(c.to);
    for (const auto& [name, values] : fresh.results) {
      const auto it = changed.results.find(name);
      ASSERT_NE(it, changed.results.end()) << name;
      EXPECT_TRUE(it->second == values) << name << " differs from a fresh computation";
    }
    ExpectSameTexts(changed.heading, fresh.heading, "heading");
    ExpectSameTexts(changed.lower, fresh.lower, "lower picture");
    EXPECT_TRUE(changed.saved == fresh.saved) << "saved file differs";
    EXPECT_TRUE(changed.workbook == fresh.workbook) << "workbook differs";
    ExpectSameTexts(changed.printed, fresh.printed, "printed page");
    ExpectSameTexts(changed.previewed, fresh.previewed, "previewed page");
  }
}

// A window the view cannot be computed over is refused with the words its
// command uses, and the window, its boxes and everything the view states
// stay those of the window before.
TEST_F(WindowChanges, AWindowTheViewCannotTakeIsRefusedInWordsAndTheOldOneStays) {
  struct Case {
    const char* name;
    int mode;
    int bound, rate, secondBound;
    double left, right;  // entered over
    std::function<void(WindowChanges&, Standardwave&)> apply;
    int message;
  };
  const auto right = [](double seconds) {
    return [seconds](WindowChanges&, Standardwave& w) { Type(w.RightTime, seconds); };
  };
  const auto reset = [](WindowChanges& t, Standardwave&) { t.Click("Command_Reset"); };
  // 17,408 samples of a record of 17,500, more than the transform and the
  // zero-line filter take; a weighting of 819 samples at
  // 4096 a second, which needs 1025; points past a second event of 1.56 s.
  const std::vector<Case> cases = {
      {"spectra past the transform", 1, 17500, kRate, 17500, 0, 2.0, right(17.0), 4733},
      {"spectra reset past the transform", 1, 17500, kRate, 17500, 0, 2.0, reset, 4733},
      {"weighting past the transform", 10, 17500, kRate, 17500, 0, 2.0, right(17.0), 4733},
      {"converted spectra past the transform", 31, 17500, kRate, 17500, 0, 2.0, right(17.0), 4733},
      {"converted spectra reset past the transform", 41, 17500, kRate, 17500, 0, 2.0, reset, 4733},
      {"compared spectra past the transform", 61, 17500, kRate, 17500, 0, 2.0, right(17.0), 4733},
      {"displacement past the filters", 3, 17500, kRate, 17500, 0, 2.0, right(17.0), 4211},
      {"converted points reset past the filters", 32, 17500, kRate, 17500, 0, 2.0, reset, 4211},
      {"weighting too short", 10, 6706, 4096, 6706, 0, 1.0, right(0.2), 4732},
      {"compared points past the second event", 62, kBound, kRate, 1600, 0, 1.0, right(2.0), 4734},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + ", " + c.name);
    MakeEvents(c.bound, c.rate, c.secondBound);
    Open();
    Type(window->RightTime, c.right);
    Type(window->LeftTime, c.left);
    Enter(c.mode);
    if (HasFatalFailure()) return;
    const Statement before = Take(c.mode);
    sink->ClearLog();
    c.apply(*this, *window);
    std::vector<int> numbers;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message") && e.buttons == platform::MessageButtons::OK) numbers.push_back(e.number);
    EXPECT_EQ(numbers, std::vector<int>{c.message});
    EXPECT_FALSE(Messages().isEmpty() || Messages().front().isEmpty());
    ASSERT_EQ(ws.ProcessType, c.mode);
    EXPECT_EQ(window->VScrollTime[0]->Value(), before.left);
    EXPECT_EQ(window->VScrollTime[1]->Value(), before.right);
    sink->ClearLog();
    const Statement after = Take(c.mode);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.leftBox, before.leftBox);
    EXPECT_EQ(after.rightBox, before.rightBox);
    EXPECT_TRUE(after.results == before.results) << "the results changed";
    ExpectSameTexts(after.heading, before.heading, "heading");
    ExpectSameTexts(after.lower, before.lower, "lower picture");
    EXPECT_TRUE(after.saved == before.saved) << "saved file differs";
    EXPECT_TRUE(after.workbook == before.workbook) << "workbook differs";
    ExpectSameTexts(after.printed, before.printed, "printed page");
    ExpectSameTexts(after.previewed, before.previewed, "previewed page");
    ExpectSameTexts(after.messages, before.messages, "messages");
  }
}

}  // namespace
}  // namespace quorvane::program
