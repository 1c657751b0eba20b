// An entry still being typed when a command of the analysis window acts:
// the tool buttons and menu entries take no focus from the box, so the
// command commits the entry first with the check that leaving the box
// runs. A refused entry gets its worded message and the command does not
// act (no view change, no computation, no file, no page); a taken one is
// what the command computes over. No run-time error reaches the user.
//
// The table picks representative rows of (event: 512, 1024, 2048 samples a
// second, a calibration record, a damaged file, a comparison) x (view) x
// (box) x (text: in range, past the record, left past right, 0, letters,
// with a comma) x (command: tool button, menu, another view, Print,
// Preview, Save, Excel, ReDraw, Zoom, closing): every command and every
// kind of text at least once, each box with a refusal and an entry taken,
// rather than the whole product. The desktop writes decimals with a
// comma (German), as where the faults were seen; a comma on a desktop that
// does not is a text like any other that is not a number.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>

#include "analysis/Spectrum.h"
#include "analysis/ZeroLineFilter.h"
#include "analysiswindow/Standardwave.h"
#include "comparison/Get_Wave2.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/Environments.h"
#include "shell/ProgramSettings.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/DesktopLocale.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

using analysiswindow::Standardwave;

// The message texts the window's checks give.
enum : int {
  kLeftNotNumber = 1278,
  kLeftAboveRight = 1281,
  kRightAboveRecord = 1298,
  kScaleNotNumber = 1268,
  kSeismicNotNumber = 1610,
  kHighNotNumber = 1615,
  kLowAboveHigh = 1616,
  kHighAboveHalfRate = 1617,
  kDamagedFileQuestion = 4375,
  kFileStoredQuestion = 1626,
};

// What a command did.
enum class Outcome {
  Refused,   // the entry's message, nothing else happens
  Computed,  // the spectra are those of the window the boxes show
  Saved,     // the text file written with its rows, band of the boxes
  Workbook,  // the workbook written
  Printed,   // a print job
  Previewed, // the preview shown
  Switched,  // the other view shown
  Redrawn,   // the window of the boxes taken
  Closed,    // the window closed
};

struct Case {
  const char* event;
  const char* view;     // how the window is taken to the view first
  const char* box;
  const char* text;     // typed, no Tab
  const char* command;  // a control or menu entry, or "close"
  Outcome outcome;
  int message = 0;      // the refusal's text
  int mode = -1;        // the view afterwards where it changes
};

const Case kCases[] = {
    // The wave form of a 1024 samples/s event.
    {"EV001.DTB", "wave", "LeftTime", "1,49", "Command_FFT", Outcome::Computed},
    {"EV001.DTB", "wave", "LeftTime", "1,6", "Menu_Analyses_FFT", Outcome::Refused, kLeftAboveRight},
    {"EV001.DTB", "wave", "LeftTime", "1,6", "Menu_Analyses_Ponderation", Outcome::Refused, kLeftAboveRight},
    {"EV001.DTB", "wave", "LeftTime", "0,5", "Menu_Analyses_Ponderation", Outcome::Switched, 0, 10},
    {"EV001.DTB", "wave", "LeftTime", "abc", "Command_Redraw", Outcome::Refused, kLeftNotNumber},
    {"EV001.DTB", "wave", "LeftTime", "1,4", "Command_ZoomIn", Outcome::Redrawn},
    {"EV001.DTB", "wave", "RightTime", "9", "Command_FFT", Outcome::Refused, kRightAboveRecord},
    {"EV001.DTB", "wave", "RightTime", "1.2", "Command_Print", Outcome::Printed},
    {"EV001.DTB", "wave", "Seis_Scale", "0", "Command_Redraw", Outcome::Refused, kSeismicNotNumber},
    {"EV001.DTB", "wave", "Seis_Scale", "0.2s", "Menu_Options_Redraw", Outcome::Refused, kSeismicNotNumber},
    {"EV001.DTB", "wave", "Air_Scale", "abc", "Command_Preview", Outcome::Refused, kScaleNotNumber},
    {"EV001.DTB", "wave", "LeftTime", "0,25", "Command_Excel", Outcome::Workbook},
    {"EV001.DTB", "wave", "LeftTime", "abc", "close", Outcome::Refused, kLeftNotNumber},
    {"EV001.DTB", "wave", "RightTime", "1,0", "close", Outcome::Closed},
    // The other sample rates.
    {"EV002.DTB", "wave", "RightTime", "9", "Command_Curves", Outcome::Refused, kRightAboveRecord},
    {"EV002.DTB", "wave", "LeftTime", "0,5", "Menu_Analyses_FFT", Outcome::Computed},
    {"EV003.DTB", "wave", "LeftTime", "0,25", "Command_FFT", Outcome::Computed},
    {"EV003.DTB", "wave", "Seis_Scale_Metric", "abc", "Command_ZoomIn", Outcome::Redrawn, kSeismicNotNumber},
    // A calibration record: only the outputs are there.
    {"EV004.DTB", "wave", "Air_Scale", "abc", "Command_Excel", Outcome::Refused, kScaleNotNumber},
    {"EV004.DTB", "wave", "Seis_Scale", "1,5", "Command_Preview", Outcome::Previewed},
    // A damaged file.
    {"EV005.DTB", "wave", "RightTime", "9", "Command_Save", Outcome::Refused, kRightAboveRecord},
    {"EV005.DTB", "wave", "LeftTime", "0,1", "Command_FFT", Outcome::Computed},
    // The spectrum's band.
    {"EV001.DTB", "FFT", "UpHz", "80", "Menu_Analyses_Curves", Outcome::Switched, 0, 2},
    // The damping frame opens over the spectrum drawn with the band typed.
    {"EV001.DTB", "FFT", "UpHz", "80", "Menu_Analyses_Response", Outcome::Redrawn},
    {"EV001.DTB", "FFT", "UpHz", "80", "Command_Save", Outcome::Saved},
    {"EV001.DTB", "FFT", "UpHz", "600", "Command_Save", Outcome::Refused, kHighAboveHalfRate},
    {"EV001.DTB", "FFT", "UpHz", "600", "Menu_Options_Excel", Outcome::Refused, kHighAboveHalfRate},
    {"EV001.DTB", "FFT", "LowHz", "300", "Command_Save", Outcome::Refused, kLowAboveHigh},
    {"EV001.DTB", "FFT", "UpHz", "abc", "Command_Redraw", Outcome::Refused, kHighNotNumber},
    {"EV002.DTB", "FFT", "UpHz", "300", "Command_Print", Outcome::Refused, kHighAboveHalfRate},
    {"EV003.DTB", "FFT", "UpHz", "300", "Command_Basic", Outcome::Switched, 0, 0},
    // The response spectra bring a higher band down to 50 Hz themselves.
    {"EV001.DTB", "response", "UpHz", "80", "Command_Excel", Outcome::Workbook},
    {"EV001.DTB", "response", "LowHz", "abc", "Menu_Options_Print", Outcome::Refused, 1614},
    // The criteria graph.
    {"EV001.DTB", "Curves", "LowHz", "300", "Command_Preview", Outcome::Refused, kLowAboveHigh},
    // A comparison.
    {"EV001.DTB", "compare", "LeftTime", "1,6", "Command_FFT", Outcome::Refused, kLeftAboveRight},
    {"EV001.DTB", "compare FFT", "UpHz", "600", "Command_Excel", Outcome::Refused, kHighAboveHalfRate},
};

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Refused: return "refused";
    case Outcome::Computed: return "computed";
    case Outcome::Saved: return "saved";
    case Outcome::Workbook: return "workbook";
    case Outcome::Printed: return "printed";
    case Outcome::Previewed: return "previewed";
    case Outcome::Switched: return "switched";
    case Outcome::Redrawn: return "redrawn";
    case Outcome::Closed: return "closed";
  }
  return "";
}

class PendingEdits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    const auto write = [](const char* name, const testsupport::SynthOptions& o, bool cut = false) {
      std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
      // The header reads; the wave data ends at about a third of the record.
      if (cut) bytes.resize(bytes.size() / 3);
      testsupport::WriteFile(QDir(folder->path()).filePath(QString::fromLatin1(name)).toStdString(), bytes);
    };
    testsupport::SynthOptions o;  // 1024 samples/s, 1.5 s in the window
    write("EV001.DTB", o);
    o.eventNo = 2;
    o.seed = 2;
    o.doubleRate = false;  // 512 samples/s
    write("EV002.DTB", o);
    o.eventNo = 3;
    o.seed = 3;
    o.rateDivisor = 1;  // 2048 samples/s
    o.doubleRate = true;
    o.recordLength = 2048;
    write("EV003.DTB", o);
    testsupport::SynthOptions calibration;
    calibration.eventNo = 4;
    calibration.recordLength = 50;
    write("EV004.DTB", calibration);
    testsupport::SynthOptions damaged;
    damaged.eventNo = 5;
    damaged.seed = 5;
    damaged.recordLength = 2048;
    write("EV005.DTB", damaged, true);
    testsupport::SynthOptions second;
    second.eventNo = 6;
    second.seed = 6;
    write("EV006.DTB", second);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  void SetUp() override {
    desktopLocale.emplace("de_DE.UTF-8");
    ws.messages = sink;
    ws.desktop = desktop;
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    store = std::make_unique<shell::SettingsStore>(dir.filePath("fresh.ini"));
    store->SaveSetting("Startup", "DefaultPath", folder->path());
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    form = std::make_unique<MainForm>(ws, *store);
    program::InstallProgramParts(ws, *store, form.get());
    ws.SpreadsheetFolder = dir.filePath("Exports");
    form->showModal = [this](QDialog& d) {
      if (auto* picker = qobject_cast<comparison::Get_Wave2*>(&d)) {
        picker->MSFlexGrid1_DblClick(Row("EV006.DTB"));
        return 0;
      }
      if (auto* w = qobject_cast<Standardwave*>(&d)) {
        w->yield = [] {};
        w->showModal = [this](QDialog& child) {
          modals << child.objectName();
          return 0;
        };
        w->show();
        if (inside) inside(*w);
        w->hide();
      }
      return 0;
    };
    form->show();
  }

  int Row(const QString& name) const {
    for (int i = 0; i < form->ReviewList().Count(); ++i)
      if (form->ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) return i;
    return -1;
  }

  // Opens the window on `event` from the main window and runs `body` in it.
  void OpenOn(const QString& event, const std::function<void(Standardwave&)>& body) {
    auto* grid = form->findChild<QTableView*>("MSFlexGrid1");
    const int row = Row(event);
    ASSERT_GE(row, 0) << event.toStdString();
    grid->setCurrentIndex(grid->model()->index(row, 1));
    if (event == QLatin1String("EV005.DTB")) sink->Queue("yes");  // show what was read of the damaged file
    inside = body;
    form->Command_DisplayWaveForm_Click();
    inside = nullptr;
  }

  // The files a command wrote into the event folder or the exports.
  QStringList Written() const {
    QStringList files = QDir(folder->path()).entryList({"*.fft", "*.txt", "*.pvf", "*.rsp", "*.pdt"}, QDir::Files);
    files += QDir(ws.SpreadsheetFolder).entryList({"*.xlsx"}, QDir::Files);
    return files;
  }

  static QTemporaryDir* folder;
  std::optional<testsupport::DesktopLocale> desktopLocale;
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  std::function<void(Standardwave&)> inside;
  QStringList modals;
};
QTemporaryDir* PendingEdits::folder = nullptr;

void Click(Standardwave& w, const QString& name) {
  if (QAction* a = w.MenuItem(name)) {
    ASSERT_TRUE(a->isEnabled()) << name.toStdString();
    a->trigger();
    return;
  }
  auto* b = w.findChild<QAbstractButton*>(name);
  ASSERT_NE(b, nullptr) << name.toStdString();
  ASSERT_TRUE(b->isEnabled()) << name.toStdString();
  b->click();
}

void GoTo(Standardwave& w, const QString& view) {
  if (view == QLatin1String("FFT")) Click(w, QStringLiteral("Command_FFT"));
  if (view == QLatin1String("Curves")) Click(w, QStringLiteral("Command_Curves"));
  if (view == QLatin1String("response")) {
    Click(w, QStringLiteral("Menu_Analyses_Response"));
    Click(w, QStringLiteral("Command_AcceptDamping"));
  }
  if (view.startsWith(QLatin1String("compare"))) Click(w, QStringLiteral("Menu_Analyses_Compare"));
  if (view == QLatin1String("compare FFT")) Click(w, QStringLiteral("Command_FFT"));
}

// Typing as the user types: the box takes the focus, its text selected,
// and the keys go in; nobody leaves the box.
void Type(QLineEdit& box, const QString& text) {
  box.setFocus(Qt::MouseFocusReason);
  box.selectAll();
  QTest::keyClicks(&box, text);
}

// The box's number as the window reads it.
double Number(const QLineEdit* box) { return shell::ScreenNumber(box->text()).value_or(NAN); }

int32_t SampleOf(const QLineEdit* box, int rate) {
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(Number(box)) * static_cast<float>(rate)));
}

class PendingEditsTable : public PendingEdits {
 protected:
  void Run(const Case& c);
};

TEST_F(PendingEditsTable, ACommandActsOnWhatTheBoxesShowOrNotAtAll) {
  for (const Case& c : kCases) Run(c);
}

// The same entry on other desktops: a comma is read as the desktop reads
// it (a decimal in French; elsewhere not the decimal 1.49), and whatever
// the check makes of it, the spectra are those of the window the boxes show.
TEST_F(PendingEditsTable, ACommaIsReadAsTheDesktopReadsIt) {
  {
    testsupport::DesktopLocale french("fr_FR.UTF-8");
    Run({"EV001.DTB", "wave", "LeftTime", "1,49", "Command_FFT", Outcome::Computed});
  }
  testsupport::DesktopLocale c("C");
  Run({"EV001.DTB", "wave", "LeftTime", "1,49", "Command_FFT", Outcome::Computed});
  Run({"EV001.DTB", "wave", "LeftTime", "1.49", "Menu_Analyses_FFT", Outcome::Computed});
}

void PendingEditsTable::Run(const Case& c) {
  {
    const std::string label = std::string(c.event) + " " + c.view + " " + c.box + " \"" + c.text + "\" " + c.command;
    SCOPED_TRACE(label);
    for (const QString& f : Written()) {
      QFile::remove(QDir(folder->path()).filePath(f));
      QFile::remove(QDir(ws.SpreadsheetFolder).filePath(f));
    }
    modals.clear();
    const size_t printed = printers->Commands().size();
    bool closed = false;
    OpenOn(QString::fromLatin1(c.event), [&](Standardwave& w) {
      GoTo(w, QString::fromLatin1(c.view));
      ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.DrawingPending(); }, 20000));
      modals.clear();  // the comparison's picker
      auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(c.box));
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(box->isVisible());
      const int modeBefore = ws.ProcessType;
      const QString before = box->text();
      Type(*box, QString::fromLatin1(c.text));
      ASSERT_EQ(w.focusWidget(), box);
      ASSERT_EQ(box->text(), QString::fromLatin1(c.text));
      sink->ClearLog();
      const QString command = QString::fromLatin1(c.command);
      if (c.outcome == Outcome::Saved) sink->Queue({"save:" + dir.filePath("saved.fft"), "no"});
      if (c.outcome == Outcome::Printed) sink->Queue("text:copies=1");
      if (command == QLatin1String("close"))
        w.close();  // the close box
      else
        Click(w, command);
      closed = w.result() == QDialog::Rejected && !w.isVisible();

      // No run-time error text, whatever the case.
      for (const auto& e : sink->Log()) EXPECT_EQ(e.error, 0) << e.text.toStdString();
      std::vector<int> said;
      for (const auto& e : sink->Log())
        if (e.kind == QLatin1String("message") && e.number != kFileStoredQuestion) said.push_back(e.number);
      EXPECT_EQ(said, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << Name(c.outcome);

      const auto& ev = ws.events.Current;
      if (c.outcome == Outcome::Refused) {
        EXPECT_EQ(ws.ProcessType, modeBefore);
        EXPECT_TRUE(Written().isEmpty()) << Written().join(' ').toStdString();
        EXPECT_TRUE(modals.isEmpty()) << modals.join(' ').toStdString();
        EXPECT_EQ(printers->Commands().size(), printed);
        EXPECT_TRUE(w.isVisible());
        // A window or scale box shows its value again; a band box keeps
        // the text for the user to correct. The box keeps the focus.
        if (!QString::fromLatin1(c.box).endsWith(QLatin1String("Hz"))) {
          EXPECT_EQ(box->text(), before);
        } else {
          EXPECT_EQ(box->text(), QString::fromLatin1(c.text));
        }
        EXPECT_EQ(w.focusWidget(), box);
        return;
      }
      // The window the analysis took is the one the time boxes show.
      if (ev.SampleBound > 50 && c.outcome != Outcome::Closed && ws.ProcessType < 60) {
        EXPECT_EQ(ev.LeftSample, SampleOf(w.LeftTime, ev.SampleRate));
        EXPECT_EQ(ev.RightSample, SampleOf(w.RightTime, ev.SampleRate));
        EXPECT_LE(ev.LeftSample, ev.RightSample);
      }
      switch (c.outcome) {
        case Outcome::Computed: {
          ASSERT_EQ(ws.ProcessType, analysiswindow::ptFFT);
          // The spectra of the window the boxes show, as the library
          // computes them for that window.
          eventfile::CurrentEvent copy = ev;
          copy.RightSample = analysis::LastSampleRead(copy, copy.RightSample);
          analysis::AnalysisResult expected;
          ASSERT_TRUE(analysis::ComputeFFT(copy, expected, shell::AnalysisEnvironmentOf(ws)).ok);
          EXPECT_EQ(expected.FFTSize, ws.analysis.FFTSize);
          const auto& got = ws.analysis.AnalysisData;
          const auto& want = expected.AnalysisData;
          ASSERT_EQ(got.RowLast(), want.RowLast());
          ASSERT_EQ(got.ColLast(), want.ColLast());
          int differing = 0;
          for (int r = want.RowFirst(); r <= want.RowLast(); ++r)
            for (int k = want.ColFirst(); k <= want.ColLast(); ++k) differing += got(r, k) != want(r, k);
          EXPECT_EQ(differing, 0);
          break;
        }
        case Outcome::Saved: {
          QFile file(dir.filePath("saved.fft"));
          ASSERT_TRUE(file.open(QIODevice::ReadOnly));
          const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
          // The band of the boxes, every line of it, up to 80 Hz.
          EXPECT_EQ(Number(w.UpHz), 80);
          const qsizetype rows = std::count_if(lines.begin(), lines.end(), [](const QString& l) {
            return !l.isEmpty() && (l[0].isDigit());
          });
          const double perHz = static_cast<float>(ws.analysis.FFTSize) / static_cast<float>(ev.SampleRate);
          EXPECT_EQ(rows, std::lround(80 * perHz) - std::lround(Number(w.LowHz) * perHz) + 1);
          EXPECT_EQ(ws.settings.Analysis.FFTHighFreq, 80);
          break;
        }
        case Outcome::Workbook: EXPECT_EQ(QDir(ws.SpreadsheetFolder).entryList({"*.xlsx"}, QDir::Files).size(), 1); break;
        case Outcome::Printed: EXPECT_GT(printers->Commands().size(), printed); break;
        case Outcome::Previewed: EXPECT_EQ(modals.size(), 1); break;
        case Outcome::Switched: EXPECT_EQ(ws.ProcessType, c.mode); break;
        case Outcome::Redrawn: EXPECT_EQ(ws.ProcessType, modeBefore); break;
        case Outcome::Closed: EXPECT_TRUE(closed); break;
        case Outcome::Refused: break;
      }
    });
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
