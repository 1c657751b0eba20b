// The wave form transcription: its pages (blocks, paging, status texts,
// scales, cancel) and its window (scale boxes and spin bars, the settings
// they save, the button states, closing).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <optional>

#include "../platform/DrawingTestSupport.h"
#include "common/StringTable.h"
#include "platform/drawing/Recording.h"
#include "platform/widgets/VbScrollBar.h"
#include "program/ProgramParts.h"
#include "shell/ScaleBoxes.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/ListMessageSink.h"
#include "support/SineEvents.h"
#include "transfer/Transcribe.h"
#include "transfer/TranscriptionPages.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quorvane::transfer {
namespace {

using platform::TextOp;
using testsupport::SineEventOptions;

struct TestHost : TranscriptionHost {
  bool fixed = true;
  std::array<QString, 6> headings{QStringLiteral("Quarry north")};
  QString status;
  int ended = 0;
  std::function<void(const QString&)> onStatus;
  bool FixedAmplitude() const override { return fixed; }
  QString HeadingLine(int i) const override { return headings[static_cast<size_t>(i)]; }
  void SetStatus(const QString& text) override {
    status = text;
    if (onStatus) onStatus(text);
  }
  void PrintedDocumentEnded() override { ++ended; }
};

struct Folder {
  QTemporaryDir dir;
  static SineEventOptions Sine(int length = 2048) {
    SineEventOptions o;
    o.recordLength = length;
    o.lead = 100;
    for (size_t c = 0; c <= 3; ++c) o.channels[c] = {{10, 40.0 + 10 * c}};
    o.year = 2026, o.month = 5, o.day = 7, o.hour = 9, o.minute = 5;
    return o;
  }
  void Write(const QString& name, const SineEventOptions& o = Sine(), bool overwritten = false) {
    testsupport::EventFileSpec spec = testsupport::MakeSineEvent(o);
    spec.overwritten = overwritten;
    testsupport::WriteFile(dir.filePath(name).toStdString(), testsupport::WriteBinaryEvent(spec));
  }
};

struct PagesTest : ::testing::Test, Folder {
  platform::testing::RecordedDevice preview{QSizeF(12240, 15840), false};
  platform::testing::RecordedDevice printer{QSizeF(12240, 15840), true};
  shell::Workspace ws;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();
  TestHost host;
  TranscriptionLayout layout;

  void SetUp() override {
    ws.messages = sink;
    ws.CurrentFolder = dir.path() + "/";
    ws.settings.Startup.DataType = QStringLiteral("Wave Form");
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    ws.printing.EventLoopYield = [] {};
    ws.transcription.TranscribeSeisScale = 1;
    ws.transcription.TranscribeAirScale = 120;
  }
  void Files(int n, const QString& stem = QStringLiteral("ev")) {
    for (int k = 1; k <= n; ++k) {
      const QString name = stem + QStringLiteral("%1.dtb").arg(k, 3, 10, QLatin1Char('0'));
      Write(name);
      ws.SelectedFiles << name;
    }
  }
  void Draw(int32_t first, bool onPrinter) {
    layout = {};
    ws.printing.OutputDevice = onPrinter ? &printer.device : &preview.device;
    ws.printing.PagingState.PageNumber = onPrinter ? 1 : (first - 1) / kFilesPerPage + 1;
    PrintTranscription(ws, host, first, &layout);
  }
  int Marks(platform::Mark mark, bool onPrinter) {
    int n = 0;
    for (const auto& op : (onPrinter ? printer : preview).Ops())
      if (const auto* m = std::get_if<platform::MarkOp>(&op.body); m && m->mark == mark) ++n;
    return n;
  }
  bool Drew(const QString& text, bool onPrinter) {
    for (const TextOp& t : (onPrinter ? printer : preview).OpsOf<TextOp>())
      if (t.text == text) return true;
    return false;
  }
};

// Fifteen files fill one page; a sixteenth goes alone on a second printed
// page under page number 2, and on the preview starts the next page.
TEST_F(PagesTest, FifteenFilesAPage) {
  struct Case {
    int files;
    bool onPrinter;
    int first;
    int blocks, lastPage, newPages;
    QString firstFile;
  };
  const Case cases[] = {
      {15, true, 1, 15, 1, 0, "EV001.DTB"},  {16, true, 1, 16, 2, 1, "EV001.DTB"},
      {16, false, 1, 15, 1, 0, "EV001.DTB"}, {16, false, 16, 1, 2, 0, "EV016.DTB"},
      {16, true, 17, 0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.files << " files from " << c.first << (c.onPrinter ? " printed" : " previewed"));
    ws.SelectedFiles.clear();
    Files(c.files);
    const int newPagesBefore = Marks(platform::Mark::NewPage, c.onPrinter);
    const int endsBefore = Marks(platform::Mark::EndDoc, true);
    Draw(c.first, c.onPrinter);
    ASSERT_EQ(static_cast<int>(layout.blocks.size()), c.blocks);
    if (c.blocks) {
      EXPECT_EQ(layout.blocks.front().file, c.firstFile);
      EXPECT_EQ(layout.blocks.back().page, c.lastPage);
    }
    EXPECT_EQ(Marks(platform::Mark::NewPage, c.onPrinter) - newPagesBefore, c.newPages);
    EXPECT_EQ(Marks(platform::Mark::EndDoc, true) - endsBefore, c.onPrinter ? 1 : 0);
    EXPECT_EQ(ws.printing.PagingState.PageNumber, c.onPrinter ? c.lastPage : (c.first - 1) / kFilesPerPage + 1);
    EXPECT_EQ(host.status, c.onPrinter ? ws.Text(kPageTextFinished)
                                       : ws.Text(kPageTextProcessing) +
                                             QStringLiteral(" EV%1.DTB").arg(c.first + c.blocks - 1, 3, 10, QLatin1Char('0')))
        << "the status line";
  }
  // Three blocks a row, seven row units apart; u from the band under the
  // first heading.
  Draw(1, true);
  const auto& b = layout.blocks;
  EXPECT_NEAR(layout.u, (ws.PlotArea.PlotBottom - ws.PlotArea.PlotTop) / 32.5, 1e-3);
  EXPECT_DOUBLE_EQ(b[1].x - b[0].x, layout.c);
  EXPECT_DOUBLE_EQ(b[3].x, b[0].x);
  EXPECT_NEAR(b[3].b - b[0].b, 7 * layout.u, 1e-6);
  EXPECT_EQ(ws.events.ErrorMode, 0) << "the readers get their error mode back";
}

// A name of more than 20 characters before its extension shows its first
// 15, "... " and its last 5; the name is read as it is on disk.
TEST_F(PagesTest, LongNamesAreShortened) {
  Write("abcdefghijklmnopqrstu.dtb");
  Write("ABCDEFGHIJKLMNOPQRST.DTB");
  ws.SelectedFiles = {"abcdefghijklmnopqrstu.dtb", "ABCDEFGHIJKLMNOPQRST.DTB"};
  Draw(1, false);
  EXPECT_TRUE(Drew("ABCDEFGHIJKLMNO... QRSTU", false));
  EXPECT_TRUE(Drew("ABCDEFGHIJKLMNOPQRST", false));
  ASSERT_EQ(layout.blocks.size(), 2u);
  EXPECT_EQ(layout.blocks[0].status, "") << "read by its name on disk";
}

TEST(TranscriptionStatus, TheFirstRuleThatFitsDecides) {
  struct Case {
    bool bar, overwritten, failed;
    int bound;
    int text, drawn;
  };
  const Case cases[] = {
      {false, true, false, 2000, kPageTextDataOverwritten, 0},
      {false, false, false, 41, kPageTextCalibration, 40},
      {false, false, false, 109, kPageTextCalibration, 40},
      {false, false, true, 50, kPageTextCalibration, 40},
      {false, false, false, 110, 0, 60},
      {false, false, false, 151, kPageTextNoWaveForm, 0},
      {false, false, false, 249, kPageTextNoWaveForm, 0},
      {false, false, false, 250, 0, 200},
      {false, false, true, 2000, kPageTextDecompressFailed, 0},
      {false, false, false, 40, 0, -10},
      {false, false, false, 2000, 0, 1950},
      {true, false, false, 60, 0, 10},
  };
  for (const Case& c : cases) {
    const BlockStatus s = StatusOfBlock(c.bar, c.overwritten, c.failed, c.bound);
    EXPECT_EQ(s.text, c.text) << c.bound;
    EXPECT_EQ(s.sampleBound, c.drawn) << c.bound;
  }
}

// Each status on the page: overwritten, calibration, failed (a missing
// file) and none; only the calibration record and the good event get traces.
TEST_F(PagesTest, EachStatusOnItsBlock) {
  Write("good.dtb");
  Write("over.dtb", Sine(), true);
  Write("cal.dtb", Sine(50));
  ws.SelectedFiles = {"good.dtb", "over.dtb", "cal.dtb", "gone.dtb"};
  Draw(1, false);
  ASSERT_EQ(layout.blocks.size(), 4u);
  const QString expected[] = {"", ws.Text(kPageTextDataOverwritten), ws.Text(kPageTextCalibration),
                              ws.Text(kPageTextDecompressFailed)};
  const int bounds[] = {2048 + 562 - 50, 0, 40, 0};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(layout.blocks[k].status, expected[k]) << k;
    EXPECT_EQ(layout.blocks[k].SampleBound, bounds[k]) << k;
  }
  EXPECT_TRUE(sink->messages.isEmpty()) << "no message box during a run";
  EXPECT_EQ(ws.events.ErrorMode, 0);
}

// Fixed scales put the window's in/s and dB at u/1.4 from the zero line;
// variable ones each file's own peaks.
TEST_F(PagesTest, ScalesFixedAndVariable) {
  Files(1);
  ws.transcription.TranscribeSeisScale = 2;
  ws.transcription.TranscribeAirScale = 140;
  Draw(1, false);
  const auto& ev = ws.events.Current;
  ASSERT_EQ(layout.blocks.size(), 1u);
  EXPECT_NEAR(layout.blocks[0].Ks, 1.4 * 2 / ev.SeismicScale, 1e-9);
  EXPECT_NEAR(layout.blocks[0].Ka, 1.4 * 2e-7 * std::pow(10.0, 7), 1e-9);
  EXPECT_TRUE(Drew(ws.Text(kPageTextScalesFixed) + ": 2.00in/s  50.80mm/s  140 dB   " + ws.Text(kPageTextTimeLines),
                   false));
  host.fixed = false;
  Draw(1, false);
  const int s = std::max({ev.PeakCounts[1], ev.PeakCounts[2], ev.PeakCounts[3]});
  EXPECT_NEAR(layout.blocks[0].Ks, std::max(0.1, 1.4 * s / 100), 1e-9);
  EXPECT_NEAR(layout.blocks[0].Ka, std::max(0.1, 1.4 * ev.PeakCounts[0] / 100), 1e-9);
}

// The scales line states the scale each kind of block on the page is drawn
// at: in fixed amplitude event files at the window's seismic box and bar-graph
// files at the bar-graph display's scale, each under its kind's name when the
// list holds both; in variable amplitude every file at its own peaks.
TEST_F(PagesTest, TheScalesLineStatesEachKindsOwnScale) {
  SineEventOptions event = Sine();
  event.gainCode = 1;  // 0.5 in/s per 100 counts
  Write("ev1.dtb", event);
  testsupport::BarSynthOptions barOptions;
  barOptions.bars = 60;
  barOptions.gainByte = 64;  // 0.25 in/s per 100 counts
  testsupport::WriteFile(dir.filePath("bg1.bar").toStdString(),
                         testsupport::WriteBarFile(testsupport::MakeBarRecord(barOptions)));
  const double eventScale = 0.5, barScale = testsupport::BarSeismicScale(64);
  struct Kind {
    const char* dataType;
    QStringList files;
  } kinds[] = {{"Wave Form", {"ev1.dtb"}}, {"Bar Graph", {"bg1.bar"}}, {"Wave Bar", {"ev1.dtb", "bg1.bar"}}};
  const QString fixedLine = ws.Text(kPageTextScalesFixed), variableLine = ws.Text(kPageTextScalesVariable);
  const QRegularExpression stated(QStringLiteral("(?:(%1|%2) )?(\\d+\\.\\d\\d)in/s  (\\d+\\.\\d\\d)mm/s")
                                      .arg(QRegularExpression::escape(ws.Text(kPageTextWaveForm)),
                                           QRegularExpression::escape(ws.Text(kPageTextBarGraph))));
  for (const Kind& kind : kinds) {
    for (const bool fixed : {true, false}) {
      for (const std::optional<float> barWindow : {std::optional<float>(), std::optional<float>(30)}) {
        for (const double box : {1.0, 2.0}) {
          SCOPED_TRACE(testing::Message() << kind.dataType << (fixed ? ", fixed" : ", variable") << ", bar window "
                                          << (barWindow ? *barWindow : -1) << ", box " << box);
          ws.settings.Startup.DataType = QString::fromLatin1(kind.dataType);
          ws.SelectedFiles = kind.files;
          host.fixed = fixed;
          ws.BarReport = shell::BarReportInputs{};
          if (barWindow) ws.BarReport.BarSeisScale = *barWindow;
          ws.transcription.TranscribeSeisScale = static_cast<float>(box);
          Draw(1, false);
          ASSERT_EQ(layout.blocks.size(), static_cast<size_t>(kind.files.size()));
          QString line;
          for (const TextOp& t : preview.OpsOf<TextOp>())
            if (t.text.startsWith(fixedLine) || t.text.startsWith(variableLine)) line = t.text;
          ASSERT_FALSE(line.isEmpty());
          if (!fixed) {
            EXPECT_TRUE(line.startsWith(variableLine)) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("in/s"))) << line.toStdString();
            continue;
          }
          // Each kind's stated in/s, under its name or alone.
          std::map<QString, double> scales;
          for (auto it = stated.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            scales[m.captured(1)] = m.captured(2).toDouble();
            EXPECT_NEAR(m.captured(3).toDouble(), m.captured(2).toDouble() * 25.4, 0.006) << line.toStdString();
          }
          EXPECT_EQ(scales.size(), static_cast<size_t>(kind.files.size())) << line.toStdString();
          for (const TranscriptionBlock& b : layout.blocks) {
            const bool bar = b.file.endsWith(QLatin1String(".BAR"));
            const QString name = kind.files.size() == 1 ? QString() : ws.Text(bar ? kPageTextBarGraph : kPageTextWaveForm);
            ASSERT_TRUE(scales.count(name)) << b.file.toStdString() << ": " << line.toStdString();
            // The in/s at which a block's seismic traces or bars reach u / 1.4.
            const double drawn = b.Ks * (bar ? barScale : eventScale) / 1.4;
            EXPECT_NEAR(scales[name], drawn, 0.005) << b.file.toStdString() << ": " << line.toStdString();
            EXPECT_NEAR(b.Ka, 1.4 * 2e-7 * std::pow(10.0, 120 / 20.0), 1e-9) << "120 dB";
          }
        }
      }
    }
  }
}

// A page of both kinds of file keeps every word within its margins (the
// frame of the page: the blocks start on the left one, the page number
// ends on the right one), and its centred heading lines, the scales line
// the longest (each kind's scale under its name), at least a point inside
// them, in every language, fixed and variable, with the fonts' own widths
// and with the synthetic ones; each line is printed whole.
TEST_F(PagesTest, EveryHeadingWordStaysInsideTheFrameInEveryLanguage) {
  Write("ev1.dtb");
  testsupport::BarSynthOptions barOptions;
  barOptions.bars = 60;
  barOptions.gainByte = 128;
  testsupport::WriteFile(dir.filePath("bg1.bar").toStdString(),
                         testsupport::WriteBarFile(testsupport::MakeBarRecord(barOptions)));
  ws.settings.Startup.DataType = QStringLiteral("Wave Bar");
  ws.SelectedFiles = {"ev1.dtb", "bg1.bar"};
  ws.transcription.TranscribeSeisScale = 40;
  ws.transcription.TranscribeAirScale = 160;
  ws.BarReport.BarSeisScale = 0.39f;  // 0.0039 in/s
  const double left = ws.settings.Page.MarginLeft, right = 12240 - ws.settings.Page.MarginRight;
  const double point = 20;
  for (const bool real : {true, false}) {
    for (const Language language : {Language::English, Language::French, Language::Spanish, Language::Italian}) {
      for (const bool fixed : {true, false}) {
        SCOPED_TRACE(testing::Message() << (real ? "real" : "synthetic") << " metrics, language "
                                        << static_cast<int>(language) << (fixed ? ", fixed" : ", variable"));
        ws.strings.SetLanguageOffset(LanguageOffsetOf(language));
        auto recording = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
        platform::OutputDevice device(recording, real ? platform::TextMetrics::Real() : platform::TextMetrics::Synthetic(),
                                      true);
        ws.printing.OutputDevice = &device;
        ws.printing.PagingState.PageNumber = 1;
        host.fixed = fixed;
        layout = {};
        PrintTranscription(ws, host, 1, &layout);
        device.Flush();
        ASSERT_EQ(layout.blocks.size(), 2u);
        const QString scalesLine = ws.Text(fixed ? kPageTextScalesFixed : kPageTextScalesVariable);
        bool scales = false;
        for (const platform::DrawOp& op : recording->Ops()) {
          const auto* t = std::get_if<TextOp>(&op.body);
          if (!t) continue;
          EXPECT_GE(t->x, left - 1e-6) << t->text.toStdString();
          EXPECT_LE(t->x + t->w, right + 1e-6) << t->text.toStdString();
          const bool centred = std::abs(t->x + t->w / 2 - (left + right) / 2) < 1;
          if (centred) {
            EXPECT_GE(t->x, left + point) << t->text.toStdString();
            EXPECT_LE(t->x + t->w, right - point) << t->text.toStdString();
          }
          if (t->text.startsWith(scalesLine)) {
            EXPECT_TRUE(centred) << t->text.toStdString();
            scales = true;
            if (fixed) {
              EXPECT_TRUE(t->text.endsWith(ws.Text(kPageTextTimeLines))) << t->text.toStdString();
            }
          }
        }
        EXPECT_TRUE(scales);
        ws.printing.OutputDevice = nullptr;
      }
    }
  }
  ws.strings.SetLanguageOffset(0);
}

// Cancel pressed while the third file is processed on the printer: the
// page with the first two blocks is printed and the status reads Finished.
// A call while the cancel word is still set prints the heading alone.
TEST_F(PagesTest, CancelOnTheThirdFile) {
  Files(5);
  host.onStatus = [this](const QString& text) {
    if (text.endsWith(QLatin1String("EV003.DTB"))) ws.transcription.TranscribeCancel = 1;
  };
  Draw(1, true);
  EXPECT_EQ(layout.blocks.size(), 2u);
  EXPECT_EQ(host.status, ws.Text(kPageTextFinished));
  EXPECT_EQ(host.ended, 1);
  EXPECT_EQ(Marks(platform::Mark::EndDoc, true), 1);
  EXPECT_EQ(Marks(platform::Mark::KillDoc, true), 0);
  Draw(1, true);
  EXPECT_TRUE(layout.blocks.empty());
  EXPECT_EQ(Marks(platform::Mark::EndDoc, true), 2) << "a page with the heading alone";
}

// ---- The window ----

struct WindowTest : ::testing::Test, Folder {
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.CurrentFolder = dir.path() + "/";
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
  }
  QString Saved(const char* key) const {
    return store->GetSetting(QStringLiteral("AutoProcess"), QString::fromLatin1(key), QStringLiteral("none"));
  }
};

// F1 opens the window's own page in the browser; no "Browser Error".
TEST_F(WindowTest, F1OpensTheWindowsHelpPage) {
  auto desktop = std::make_shared<platform::RecordingDesktop>();
  ws.desktop = desktop;
  Transcribe w(ws, *store);
  QTest::keyClick(&w, Qt::Key_F1);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].kind, "help");
  EXPECT_EQ(desktop->Requests()[0].context, kHelpTranscribe);
  ASSERT_EQ(desktop->Requests()[0].args.size(), 1);
  EXPECT_TRUE(desktop->Requests()[0].args[0].endsWith(QStringLiteral("/%1.html").arg(kHelpTranscribe)));
  EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(WindowTest, ScaleBoxesCheckWhatTheyAreGiven) {
  struct Case {
    const char* box;
    QString typed;
    bool accepted;
    QString inches, millimetres, decibels, seisSaved, airSaved;
  };
  const Case cases[] = {
      {"SeismicScale", "0.04", false, "1.00", "25.40", "120", "none", "none"},
      {"SeismicScale", "40", true, "40.00", "1016.00", "120", "40.00", "none"},
      {"SeismicScale", "41", false, "1.00", "25.40", "120", "none", "none"},
      {"SeismicScale", "abc", false, "1.00", "25.40", "120", "none", "none"},
      {"MetricScale", "100", true, "3.94", "100.08", "120", "3.94", "none"},
      {"MetricScale", "1016", true, "40.00", "1016.00", "120", "40.00", "none"},
      {"MetricScale", "1017", false, "1.00", "25.40", "120", "none", "none"},
      {"MetricScale", "1.2", false, "1.00", "25.40", "120", "none", "none"},
      {"AcousticScale", "119", false, "1.00", "25.40", "120", "none", "none"},
      {"AcousticScale", "161", false, "1.00", "25.40", "120", "none", "none"},
      {"AcousticScale", "135", true, "1.00", "25.40", "135", "none", "135"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " " << c.typed.toStdString());
    ws.settings.AutoProcess.FixedSeisScale = 1;
    ws.settings.AutoProcess.FixedAirScale = 120;
    ws.settings.Analysis.VariableScale = true;
    store->SaveSetting("AutoProcess", "FixedSeisScale", "none");
    store->SaveSetting("AutoProcess", "FixedAirScale", "none");
    Transcribe fresh(ws, *store);
    // Opening moved both bars and saved nothing; what follows is the box's.
    EXPECT_EQ(Saved("FixedSeisScale"), "none");
    EXPECT_EQ(Saved("FixedAirScale"), "none");
    auto* box = fresh.findChild<platform::ValidatedBox*>(QString::fromLatin1(c.box));
    ASSERT_TRUE(box);
    box->setText(c.typed);
    box->Leave();
    EXPECT_EQ(fresh.SeismicScale->text(), c.inches);
    EXPECT_EQ(fresh.MetricScale->text(), c.millimetres);
    EXPECT_EQ(fresh.AcousticScale->text(), c.decibels);
    EXPECT_EQ(fresh.VScroll1->Value(), std::lround(c.inches.toDouble() * 100));
    EXPECT_EQ(fresh.VScroll2->Value(), c.decibels.toInt());
    EXPECT_EQ(Saved("FixedSeisScale"), c.seisSaved);
    EXPECT_EQ(Saved("FixedAirScale"), c.airSaved);
    EXPECT_FALSE(fresh.VScroll1->isEnabled()) << "Variable Amplitude disables the spin bars, not the boxes";
    // A seismic scale refused is refused in words; the acoustic box refuses
    // without a message.
    const bool seismic = QString::fromLatin1(c.box) != QLatin1String("AcousticScale");
    EXPECT_EQ(sink->messages.size(), seismic && !c.accepted ? 1 : 0) << sink->messages.join("|").toStdString();
    sink->messages.clear();
  }
}

// The seismic scale typed in either box is the one in force, on the bar's
// grid of 0.01 in/s, and both boxes show it; leaving a box as it is, or
// typing there the value it shows, changes nothing.
TEST_F(WindowTest, PairedSeismicBoxesShowAndKeepTheScaleTyped) {
  struct Case {
    bool metric;
    QString typed;
    int bar;
    QString inches, millimetres;
  };
  const Case cases[] = {{false, "0.86", 86, "0.86", "21.84"},   {false, "3.93", 393, "3.93", "99.82"},
                        {false, "4.55", 455, "4.55", "115.57"}, {false, "7.87", 787, "7.87", "199.90"},
                        {false, "10", 1000, "10.00", "254.00"}, {true, "5", 20, "0.20", "5.08"}};
  ws.settings.AutoProcess.FixedSeisScale = 1;
  ws.settings.Analysis.VariableScale = false;
  Transcribe w(ws, *store);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    platform::ValidatedBox* typedBox = c.metric ? w.MetricScale : w.SeismicScale;
    platform::ValidatedBox* other = c.metric ? w.SeismicScale : w.MetricScale;
    auto check = [&](const char* step) {
      EXPECT_EQ(w.VScroll1->Value(), c.bar) << step;
      EXPECT_EQ(w.SeismicScale->text(), c.inches) << step;
      EXPECT_EQ(w.MetricScale->text(), c.millimetres) << step;
      EXPECT_FLOAT_EQ(ws.settings.AutoProcess.FixedSeisScale, c.bar / 100.0f) << step;
      EXPECT_EQ(Saved("FixedSeisScale"), c.inches) << step;
    };
    typedBox->setText(c.typed);
    typedBox->Leave();
    check("typed");
    other->Leave();
    typedBox->Leave();
    check("both left as shown");
    other->setText(other->text() + "0");
    other->Leave();
    check("the other's value typed there");
  }
}

// A scale typed in either seismic box below what the window draws at (0.05
// in/s) is refused in words, whatever the gain of the records: the boxes
// keep the scale in force, which the pages draw and state. A bar-graph
// record of any gain is drawn at the scale the bar-graph display took for
// it, with the digits that scale needs, never at 0.
TEST_F(WindowTest, ASmallTypedScaleIsRefusedOrDrawnAndStatedAsTyped) {
  const struct Typed {
    bool metric;
    const char* text;
  } typedScales[] = {{true, "0.1"}, {true, "0.12"}, {false, "0.004"}, {true, "0,12"}};
  platform::testing::RecordedDevice page{QSizeF(12240, 15840), false};
  ws.printing.EventLoopYield = [] {};
  ws.settings.Startup.DataType = QStringLiteral("Wave Bar");
  ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
  Write("ev1.dtb");
  for (const uint8_t gain : {uint8_t{0}, uint8_t{32}, uint8_t{64}, uint8_t{96}, uint8_t{128}}) {
    testsupport::BarSynthOptions barOptions;
    barOptions.bars = 60;
    barOptions.gainByte = gain;
    testsupport::WriteFile(dir.filePath("bg1.bar").toStdString(),
                           testsupport::WriteBarFile(testsupport::MakeBarRecord(barOptions)));
    const double barScale = testsupport::BarSeismicScale(gain);
    const shell::ScaleLimits barLimits{barScale * 0.05, barScale * 25, 0};
    for (const Typed& t : typedScales) {
      SCOPED_TRACE(testing::Message() << "gain byte " << int{gain} << ", " << t.text << (t.metric ? " mm/s" : " in/s"));
      const shell::ScaleUnit unit = t.metric ? shell::ScaleUnit::Millimetres : shell::ScaleUnit::Inches;
      ws.settings.AutoProcess.FixedSeisScale = 1;
      ws.settings.Analysis.VariableScale = false;
      sink->messages.clear();
      Transcribe w(ws, *store);
      platform::ValidatedBox* box = t.metric ? w.MetricScale : w.SeismicScale;
      box->setText(QString::fromLatin1(t.text));
      box->Leave();
      ASSERT_EQ(sink->messages.size(), 1);
      EXPECT_TRUE(sink->messages[0].startsWith(
          QStringLiteral("A seismic scale of %1 %2 cannot be drawn here: the scale must lie between 0.05 and 40.00 in/s")
              .arg(QLatin1String(t.text), t.metric ? "mm/s" : "in/s")))
          << sink->messages[0].toStdString();
      EXPECT_EQ(w.SeismicScale->text(), "1.00");
      EXPECT_EQ(w.MetricScale->text(), "25.40");
      EXPECT_FLOAT_EQ(ws.settings.AutoProcess.FixedSeisScale, 1.0f);

      // The bar-graph display's scale for this record, as its boxes take
      // the same entry.
      ws.BarReport = shell::BarReportInputs{};
      const shell::ScaleEntry entry = shell::ReadScaleEntry(QString::fromLatin1(t.text), unit, barLimits);
      if (entry.verdict == shell::ScaleEntry::Verdict::Taken)
        ws.BarReport.BarSeisScale = static_cast<float>(entry.inches * 100);
      const double barInForce = ws.BarReport.BarSeisScale / 100.0;
      ASSERT_GT(barInForce, 0);

      // The pages: each kind drawn at, and stated with, its scale in force.
      ws.SelectedFiles = {"ev1.dtb", "bg1.bar"};
      ws.printing.OutputDevice = &page.device;
      ws.transcription.TranscribeCancel = 0;
      ws.transcription.TranscribeSeisScale = static_cast<float>(w.SeismicScale->text().toDouble());
      ws.transcription.TranscribeAirScale = 120;
      TestHost host;
      TranscriptionLayout layout;
      page.recording->Clear();
      PrintTranscription(ws, host, 1, &layout);
      ws.printing.OutputDevice = nullptr;
      ASSERT_EQ(layout.blocks.size(), 2u);
      const double eventScale = 1.0;  // gain code 0
      EXPECT_NEAR(layout.blocks[0].Ks * eventScale / 1.4, 1.0, 1e-9);
      EXPECT_NEAR(layout.blocks[1].Ks * barScale / 1.4, barInForce, 1e-6);
      const auto scaleText = [](double v) { return shell::ScreenFormat(v, ScaleForm(v).c_str()); };
      const QString barStated = scaleText(barInForce) + QStringLiteral("in/s  ") + scaleText(barInForce * 25.4) +
                                QStringLiteral("mm/s");
      EXPECT_FALSE(barStated.startsWith(QLatin1String("0.00in/s"))) << "never a scale of 0";
      bool stated = false;
      for (const TextOp& op : page.OpsOf<TextOp>())
        stated |= op.text.contains(ws.Text(kPageTextWaveForm) + QStringLiteral(" 1.00in/s  25.40mm/s")) &&
                  op.text.contains(ws.Text(kPageTextBarGraph) + QLatin1Char(' ') + barStated);
      EXPECT_TRUE(stated) << "Bar Graph " << barStated.toStdString();
    }
  }
}

// The stored scales as the window opens: one within the bars' range is
// shown from the bar, one outside it as stored; opening stores and saves
// nothing, so a scale between the bar's steps stays as it was.
TEST_F(WindowTest, OpeningShowsTheStoredScales) {
  struct Case {
    float seis, air;
    QString inches, millimetres, decibels, seisSaved, airSaved;
    int v1, v2;
  };
  const Case cases[] = {
      {1.234f, 135, "1.23", "31.24", "135", "none", "none", 123, 135},
      {0.05f, 160, "0.05", "1.27", "160", "none", "none", 5, 160},
      {45, 108, "45.00", "1143.00", "108", "none", "none", 4000, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seis);
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("open%1.ini").arg(c.v1)));
    ws.settings.AutoProcess.FixedSeisScale = c.seis;
    ws.settings.AutoProcess.FixedAirScale = c.air;
    ws.settings.Analysis.VariableScale = false;
    Transcribe w(ws, *store);
    EXPECT_EQ(w.SeismicScale->text(), c.inches);
    EXPECT_EQ(w.MetricScale->text(), c.millimetres);
    EXPECT_EQ(w.AcousticScale->text(), c.decibels);
    EXPECT_EQ(w.VScroll1->Value(), c.v1);
    EXPECT_EQ(w.VScroll2->Value(), c.v2);
    EXPECT_EQ(Saved("FixedSeisScale"), c.seisSaved);
    EXPECT_EQ(Saved("FixedAirScale"), c.airSaved);
    EXPECT_FLOAT_EQ(ws.settings.AutoProcess.FixedSeisScale, c.seis);
    EXPECT_FLOAT_EQ(ws.settings.AutoProcess.FixedAirScale, c.air);
    EXPECT_TRUE(w.Option1->isChecked());
    EXPECT_TRUE(w.VScroll1->isEnabled());
  }
  // The bars stop at their ends.
  store = std::make_unique<shell::SettingsStore>(dir.filePath("ends.ini"));
  ws.settings.AutoProcess.FixedSeisScale = 1;
  ws.settings.AutoProcess.FixedAirScale = 121;
  Transcribe w(ws, *store);
  w.VScroll1->ScrollTo(5000);
  EXPECT_EQ(w.VScroll1->Value(), 4000);
  EXPECT_EQ(w.SeismicScale->text(), "40.00");
  w.VScroll2->ScrollTo(100);
  EXPECT_EQ(w.VScroll2->Value(), 120);
  EXPECT_EQ(Saved("FixedAirScale"), "120");
}

// Cancel Transcription sets the cancel word and leads to the idle state;
// closing empties CurrentFileName; heading lines are the user's own, kept
// in the settings when the window closes after a change.
TEST_F(WindowTest, CancelHeadingsAndClosing) {
  // The user's own heading lines, not those of the event read last.
  ws.UserHeadings = {"one", "two", "", "", "", ""};
  ws.events.Current.EventComments = {"From a file", "", "", "", "", ""};
  ws.events.Current.CurrentFileName = "EV001.DTB";
  Transcribe w(ws, *store);
  EXPECT_EQ(w.Text1[1]->text(), "two");
  EXPECT_TRUE(w.Command_Cancel->isEnabled()) << "opened";
  EXPECT_TRUE(w.Command_Print->isEnabled());
  w.Text1[2]->setText("three");
  EXPECT_EQ(ws.UserHeadings[2], "three");
  w.Command_Cancel_Click();
  EXPECT_EQ(ws.transcription.TranscribeCancel, 1);
  EXPECT_FALSE(w.Command_Cancel->isEnabled()) << "idle";
  for (QPushButton* b : {w.Command_Print, w.Command_Preview, w.Command_Headings, w.Command_Word})
    EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(ws.printing.Catalog.PrintTranscription ? 1 : 0, 1) << "the preview reaches the pages";
  w.reject();
  EXPECT_TRUE(ws.events.Current.CurrentFileName.empty());
  EXPECT_EQ(store->GetSetting("Startup", "Heading3", QString()), "three");
  EXPECT_EQ(store->GetSetting("Startup", "Heading1", QString()), "one");
}

TEST_F(WindowTest, TheMainWindowsCommandsFindTheWindow) {
  program::InstallProgramParts(ws, *store);
  ASSERT_TRUE(ws.tools.Has(QStringLiteral("Transcribe")));
  auto w = ws.tools.Make(QStringLiteral("Transcribe"), nullptr);
  EXPECT_EQ(w->windowTitle(), ws.Text(kWindowTextWaveFormTranscription));
  EXPECT_EQ(w->findChild<QLabel*>("Label6")->text(), "");
}

}  // namespace
}  // namespace quorvane::transfer
