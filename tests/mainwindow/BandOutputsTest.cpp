// One band everywhere: in every view with band boxes, however a band gets
// into the boxes (typed and left with Tab, typed and left pending when a
// command acts, typed with a fraction, typed and then ReDraw, the bars
// moved, or left with Tab before new default bands are chosen in
// Preferences), the graphs are drawn with it, and Save (the range line and
// the rows), Excel (the rows), Print and Preview (the band the pages read)
// state and use that band; the compared spectra's peaks lie within it.
//
// The whole program on two blast events of 1024 samples a second whose
// motion peaks at 12 Hz, below the band 20 to 60 Hz every case enters (5
// to 45 Hz for the response spectra, whose bars run from 1 to 10 and 25 to
// 50 Hz), so a value of the band drawn before stands out.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <algorithm>
#include <functional>
#include <ostream>
#include <optional>

#include "analysiswindow/Standardwave.h"
#include "comparison/Get_Wave2.h"
#include "mainwindow/MainForm.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/XlsxReader.h"

namespace quorvane::mainwindow {
namespace {

using analysiswindow::Standardwave;

constexpr int kFileStoredQuestion = 1626;

// A view with band boxes and how the window gets there from the wave form.
struct Mode {
  const char* name;
  int16_t mode;
  int16_t compareMode;
  std::vector<const char*> steps;  // commands, in order
  const char* extension;           // of its data file; none: no Save or Excel
  int low, high;                   // the band every entry of the case puts in
  const char* before;              // the upper end label of the band drawn before
};

const Mode kModes[] = {
    {"spectrum", 1, 0, {"Command_FFT"}, ".fft", 20, 60, "100"},
    {"criteria", 2, 0, {"Command_Curves"}, ".pvf", 20, 60, "100"},
    {"response spectra", 5, 0, {"Menu_Analyses_Response", "Command_AcceptDamping"}, ".prs", 5, 45, "25"},
    {"displacement spectra", 31, 0, {"Menu_Analyses_Displacement", "Command_FFT"}, ".fft", 20, 60, "100"},
    {"displacement criteria", 32, 0, {"Menu_Analyses_Displacement", "Command_Curves"}, ".pvf", 20, 60, "100"},
    {"acceleration spectra", 41, 0, {"Menu_Analyses_Acceleration", "Command_FFT"}, ".fft", 20, 60, "100"},
    {"acceleration criteria", 42, 0, {"Menu_Analyses_Acceleration", "Command_Curves"}, ".pvf", 20, 60, "100"},
    {"compared spectra", 61, 0, {"Menu_Analyses_Compare", "Command_FFT"}, nullptr, 20, 60, "100"},
    {"compared criteria", 62, 0, {"Menu_Analyses_Compare", "Command_Curves"}, nullptr, 20, 60, "100"},
    {"overlaid spectra", 61, -1, {"Menu_Analyses_Compare", "MenuComparePopUp_Overlay", "Command_FFT"}, nullptr, 20, 60,
     "100"},
    {"overlaid criteria", 62, -1, {"Menu_Analyses_Compare", "MenuComparePopUp_Overlay", "Command_Curves"}, nullptr, 20, 60,
     "100"},
};

void PrintTo(const Mode& m, std::ostream* out) { *out << m.name; }

// How the band gets into the boxes.
enum class Entry { Tab, Pending, Fraction, Redraw, Bars, Preferences };

const char* Name(Entry e) {
  switch (e) {
    case Entry::Tab: return "left with Tab";
    case Entry::Pending: return "pending when a command acts";
    case Entry::Fraction: return "typed with a fraction";
    case Entry::Redraw: return "then ReDraw";
    case Entry::Bars: return "the bars moved";
    case Entry::Preferences: return "then new default bands in Preferences";
  }
  return "";
}

// What a page was drawn with: the band fields the pages read, and the
// frequencies the page states in "0.00 Hz".
struct Page {
  int fftLow = -1, fftHigh = -1, curvesLow = -1, curvesHigh = -1, responseLow = -1, responseHigh = -1;
  std::vector<double> statedHz;
};

class BandOutputs : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    const QString events = dir.filePath("events");
    ASSERT_TRUE(QDir().mkpath(events));
    for (int number : {1, 2}) {
      testsupport::SynthOptions o;
      o.eventNo = number;
      o.seed = static_cast<unsigned>(number);
      o.recordLength = 2048;
      testsupport::WriteFile(QDir(events).filePath(QStringLiteral("EV00%1.DTB").arg(number)).toStdString(),
                             testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
    }
    ws.messages = sink;
    ws.desktop = desktop;
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
    ws.printing.CurrentPrinter.SetSystem(printers);
    printers->onJob = [this](const platform::PrintJob& job) {
      Page page = Fields();
      static const QRegularExpression stated(QStringLiteral("^(\\d+\\.\\d\\d) Hz$"));
      for (const auto& p : job.pages)
        for (const auto& op : p)
          if (const auto* t = std::get_if<platform::TextOp>(&op.body))
            if (const auto m = stated.match(t->text.trimmed()); m.hasMatch()) page.statedHz.push_back(m.captured(1).toDouble());
      printed.push_back(page);
    };
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    store = std::make_unique<shell::SettingsStore>(dir.filePath("fresh.ini"));
    store->SaveSetting("Startup", "DefaultPath", events);
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    form = std::make_unique<MainForm>(ws, *store);
    program::InstallProgramParts(ws, *store, form.get());
    ws.SpreadsheetFolder = dir.filePath("Exports");
    form->showModal = [this](QDialog& d) {
      if (auto* picker = qobject_cast<comparison::Get_Wave2*>(&d)) {
        picker->MSFlexGrid1_DblClick(1);  // EV002.DTB
        return 0;
      }
      if (qobject_cast<printing::General_Preview*>(&d)) {
        previewed.push_back(Fields());
        return 0;
      }
      if (qobject_cast<shell::Preferences*>(&d)) {
        // New default bands, as the dialog's OK leaves them.
        auto& a = ws.settings.Analysis;
        a.FFTLowFreq = a.CurvesLowFreq = 3;
        a.FFTHighFreq = a.CurvesHighFreq = 80;
        return 0;
      }
      if (auto* w = qobject_cast<Standardwave*>(&d)) {
        w->yield = [] {};
        w->show();
        if (inside) inside(*w);
        w->hide();
      }
      return 0;
    };
    form->show();
    QTableView* grid = form->findChild<QTableView*>("MSFlexGrid1");
    ASSERT_EQ(form->ReviewList().Count(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 1));
  }

  Page Fields() const {
    Page page;
    const auto& a = ws.settings.Analysis;
    page.fftLow = a.FFTLowFreq;
    page.fftHigh = a.FFTHighFreq;
    page.curvesLow = a.CurvesLowFreq;
    page.curvesHigh = a.CurvesHighFreq;
    page.responseLow = ws.ResponseLowFreq;
    page.responseHigh = ws.ResponseHighFreq;
    return page;
  }

  // Opens the window on EV001 and runs `body` in it.
  void Open(const std::function<void(Standardwave&)>& body) {
    inside = body;
    form->Command_DisplayWaveForm_Click();
    inside = nullptr;
  }

  // The message boxes shown, but the question after a file is written.
  std::vector<int> Said() const {
    std::vector<int> said;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message") && e.number != kFileStoredQuestion) said.push_back(e.number);
    return said;
  }

  void RunCase(const Mode& m, Entry entry);

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  std::function<void(Standardwave&)> inside;
  std::vector<Page> printed;
  std::vector<Page> previewed;
};

void Click(Standardwave& w, const char* name) {
  if (QAction* a = w.MenuItem(QString::fromLatin1(name))) {
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    return;
  }
  auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(b, nullptr) << name;
  ASSERT_TRUE(b->isEnabled()) << name;
  b->click();
}

// Typing as the user types: the box takes the focus, its text selected,
// and the keys go in.
void Type(QLineEdit& box, const QString& text) {
  box.setFocus(Qt::MouseFocusReason);
  box.selectAll();
  QTest::keyClicks(&box, text);
}

QStringList PictureTexts(platform::PictureBox* box) {
  QStringList out;
  for (const std::string& line : box->Recording())
    if (line.find("\"op\":\"text\"") != std::string::npos) {
      const auto at = line.find("\"text\":\"");
      const auto end = line.find('"', at + 8);
      out << QString::fromStdString(line.substr(at + 8, end - at - 8));
    }
  return out;
}

// The frequencies a data file lists after its range line (the first field
// of every row that starts with a number), and the numbers of that line.
struct SavedRows {
  std::vector<double> range;
  std::vector<double> rows;
};
SavedRows ReadSaved(const QString& path) {
  SavedRows saved;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return saved;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  bool after = false;
  static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("Frequency Range"))) {
      for (auto it = number.globalMatch(line); it.hasNext();) saved.range.push_back(it.next().captured().toDouble());
      after = true;
      continue;
    }
    if (!after) continue;
    const QString first = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    bool ok = false;
    const double f = first.toDouble(&ok);
    if (ok) saved.rows.push_back(f);
  }
  return saved;
}

// The numbers under the last row of "Frequency" headings of a workbook.
std::vector<double> SheetFrequencies(const testsupport::XlsxSheet& sheet) {
  int headingRow = 0;
  std::vector<int> columns;
  for (const auto& [at, cell] : sheet.cells)
    if (cell.isText && cell.text == QLatin1String("Frequency")) headingRow = std::max(headingRow, at.first);
  for (const auto& [at, cell] : sheet.cells)
    if (at.first == headingRow && cell.isText && cell.text == QLatin1String("Frequency")) columns.push_back(at.second);
  std::vector<double> out;
  for (const auto& [at, cell] : sheet.cells)
    if (at.first > headingRow && !cell.isText && !cell.blank &&
        std::find(columns.begin(), columns.end(), at.second) != columns.end())
      out.push_back(cell.number);
  return out;
}

void BandOutputs::RunCase(const Mode& m, Entry entry) {
  const std::string what = std::string(m.name) + ", " + Name(entry);
  SCOPED_TRACE(what);
  const QString lowText = entry == Entry::Fraction ? QString::number(m.low + 0.4) : QString::number(m.low);
  const QString highText = entry == Entry::Fraction ? QString::number(m.high - 0.4) : QString::number(m.high);
  // The band of the view: the one entered, but where Preferences gives the
  // view new defaults, which the spectrum and criteria views (modes 1 and
  // 2) are set up with again when the window is active again.
  const bool newDefaults = entry == Entry::Preferences && (m.mode == 1 || m.mode == 2);
  const int low = newDefaults ? 3 : m.low, high = newDefaults ? 80 : m.high;
  // What the boxes show once the band is drawn: its whole hertz, or as
  // typed in the converted criteria graph.
  const bool typedAxis = m.mode == 32 || m.mode == 42;
  const QString lowShown = typedAxis ? lowText : QString::number(low);
  const QString highShown = typedAxis ? highText : QString::number(high);
  const bool separate = m.mode >= 61 && m.compareMode == 0;
  printed.clear();
  previewed.clear();

  const auto expectDrawn = [&](Standardwave& w, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(w.LowHz->text(), lowShown);
    EXPECT_EQ(w.UpHz->text(), highShown);
    std::vector<platform::PictureBox*> pictures = {w.Picture_DataValues};
    if (separate) pictures.push_back(w.Picture_WaveForm);
    for (platform::PictureBox* picture : pictures) {
      const QStringList texts = PictureTexts(picture);
      EXPECT_TRUE(texts.contains(QString::number(low))) << picture->objectName().toStdString();
      EXPECT_TRUE(texts.contains(QString::number(high))) << picture->objectName().toStdString();
      EXPECT_FALSE(texts.contains(QString::fromLatin1(m.before))) << picture->objectName().toStdString();
    }
    if (m.mode == 61) {
      // The peaks the view marks are those of the band.
      for (int c = 1; c <= 3; ++c) {
        EXPECT_GE(ws.analysis.AnalysisPeakFreqs[c], low) << c;
        EXPECT_LE(ws.analysis.AnalysisPeakFreqs[c], high) << c;
        EXPECT_GE(ws.analysis.ComparePeakFreqs[c], low) << c;
        EXPECT_LE(ws.analysis.ComparePeakFreqs[c], high) << c;
      }
    }
  };
  const auto expectPage = [&](const Page& page, const char* which) {
    SCOPED_TRACE(which);
    if (m.mode == 1 || m.mode == 31 || m.mode == 41 || m.mode == 61) {
      EXPECT_EQ(page.fftLow, low);
      EXPECT_EQ(page.fftHigh, high);
    } else if (m.mode == 5) {
      EXPECT_EQ(page.responseLow, low);
      EXPECT_EQ(page.responseHigh, high);
    } else {
      EXPECT_EQ(page.curvesLow, low);
      EXPECT_EQ(page.curvesHigh, high);
    }
    for (double f : page.statedHz) {
      EXPECT_GE(f, low);
      EXPECT_LE(f, high);
    }
  };

  Open([&](Standardwave& w) {
    for (const char* step : m.steps) Click(w, step);
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.DrawingPending(); }, 20000));
    ASSERT_EQ(ws.ProcessType, m.mode);
    ASSERT_EQ(ws.CompareMode, m.compareMode);
    ASSERT_TRUE(Said().empty()) << Said().front();
    ASSERT_NE(w.UpHz->text(), QString::number(m.high));

    // The band into the boxes.
    if (entry == Entry::Bars) {
      w.VscrollFrequency[0]->ScrollTo(m.low);
      w.VscrollFrequency[1]->ScrollTo(m.high);
      ASSERT_EQ(w.UpHz->text(), QString::number(m.high));
    } else {
      Type(*w.LowHz, lowText);
      Type(*w.UpHz, highText);
      if (entry != Entry::Pending) {
        QTest::keyClick(w.UpHz, Qt::Key_Tab);
        ASSERT_NE(w.focusWidget(), w.UpHz);
      }
    }
    if (entry == Entry::Redraw) Click(w, "Command_Redraw");
    if (entry == Entry::Preferences) Click(w, "Menu_PopUpColors");
    // Drawn at once, or when the first command acts.
    if (entry != Entry::Pending && entry != Entry::Bars) expectDrawn(w, "entered");

    // Save: its range line and its rows.
    if (m.extension) {
      const QString path = dir.filePath(QStringLiteral("saved") + QString::fromLatin1(m.extension));
      QFile::remove(path);
      sink->Queue({"save:" + path, "no"});
      Click(w, "Command_Save");
      const SavedRows saved = ReadSaved(path);
      EXPECT_EQ(saved.range, (std::vector<double>{static_cast<double>(low), static_cast<double>(high)}));
      ASSERT_FALSE(saved.rows.empty());
      const auto [least, most] = std::minmax_element(saved.rows.begin(), saved.rows.end());
      EXPECT_GE(*least, low);
      EXPECT_LE(*most, high);
      if (std::string(m.extension) != ".pvf") {
        EXPECT_EQ(*least, low);
        EXPECT_EQ(*most, high);
      }

      // Excel: the rows of the workbook.
      const size_t opened = desktop->Requests().size();
      Click(w, "Command_Excel");
      ASSERT_GT(desktop->Requests().size(), opened);
      ASSERT_FALSE(desktop->Requests().back().args.isEmpty());
      const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(desktop->Requests().back().args.last());
      ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
      const std::vector<double> rows = SheetFrequencies(sheet);
      ASSERT_FALSE(rows.empty());
      const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
      EXPECT_GE(*first, low);
      EXPECT_LE(*last, high);
      if (std::string(m.extension) != ".pvf") {
        EXPECT_EQ(*first, low);
        EXPECT_EQ(*last, high);
      }
    }

    // Print and Preview: the band their pages read and the peaks they state.
    sink->Queue("text:copies=1");
    Click(w, "Command_Print");
    ASSERT_EQ(printed.size(), 1u);
    expectPage(printed[0], "printed");
    Click(w, "Command_Preview");
    ASSERT_EQ(previewed.size(), 1u);
    expectPage(previewed[0], "previewed");

    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.DrawingPending(); }, 20000));
    expectDrawn(w, "after the outputs");
    EXPECT_TRUE(Said().empty()) << Said().front();
  });
}

TEST_P(BandOutputs, OneBandIsDrawnPrintedAndSavedHoweverItIsEntered) {
  for (const Entry entry :
       {Entry::Tab, Entry::Pending, Entry::Fraction, Entry::Redraw, Entry::Bars, Entry::Preferences}) {
    sink->ClearLog();
    // Each case starts from the views' first band.
    auto& a = ws.settings.Analysis;
    a.FFTLowFreq = a.CurvesLowFreq = 1;
    a.FFTHighFreq = a.CurvesHighFreq = 100;
    RunCase(GetParam(), entry);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryViewWithBandBoxes, BandOutputs, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           QString name = QString::fromLatin1(info.param.name);
                           name.replace(QLatin1Char(' '), QLatin1Char('_'));
                           return name.toStdString();
                         });

}  // namespace
}  // namespace quorvane::mainwindow
