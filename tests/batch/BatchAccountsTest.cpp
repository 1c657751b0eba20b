// Every file of a batch run ends in its pages or in words: records a run
// meets in the field (calibration records longer than 50 samples, a record
// triggered by air alone, one without any motion, units recording at 128,
// 64 and 32 samples a second, records longer than the largest transform,
// damaged events, whole and cut bar graphs) under both error modes, drawn
// by the program's own pages; the page list's words for the same records;
// and where the status report goes.

#include <QFile>
#include <QRegularExpression>
#include <set>

#include "BatchRunTestSupport.h"
#include "common/RuntimeError.h"
#include "graphs/CriteriaStore.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "reports/ConvertPages.h"
#include "reports/EventPages.h"
#include "shell/Databases.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SineEvents.h"

namespace quorvane::batch {
namespace {

// The analysis boxes the table ticks, one at a time.
enum Box : int {
  kStandard = kAnalysisStandard,
  kFFT = kAnalysisFFT,
  kCurves = kAnalysisFirstCriterion,
  kAcceleration = kAnalysisAcceleration,
  kDisplacement = kAnalysisDisplacement,
  kResponse = kAnalysisResponse,
};

const char* KindOf(int box) {
  switch (box) {
    case kStandard: return "Auto Standard";
    case kFFT: return "Auto FFT";
    case kCurves: return "Auto VF";
    case kResponse: return "Auto Response";
    default: return "Auto Convert";
  }
}

// What a file of the run ends in for one analysis: its page, or the box a
// run under "Display Error, Wait for User" shows and the row's comment.
struct Ending {
  int box = 0;          // 0: the page is drawn
  const char* row = "";  // the start of the row's comment
};
const Ending kPage{0, "Processing okay."};
const Ending kCalibration{4730, "Calibration event."};
const Ending kTooLong{4733, "Too many samples to transform."};
const Ending kAboveHalfRate{1617, "Band above half the sample rate."};
const Ending kDamaged{4370, "Damaged: wave data ends at "};

class BatchAccountsTest : public BatchRunTest {
 protected:
  void SetUp() override {
    BatchRunTest::SetUp();
    // The program's event and converted-wave pages; the bar pages stay
    // stand-ins.
    reports::RegisterEventPages(ws.printing.Catalog, std::make_shared<reports::EventPages>(ws));
    reports::RegisterConvertedPages(ws.printing.Catalog, std::make_shared<reports::ConvertPages>(ws));
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(graphs::CriteriaStore::PathIn(ws.ProgramFolder)).ok);
    ws.settings.Startup.VFIndex = {0, -1, -1};
    Sine("CAL50.DTB", 1024, 50, {{10, 30}});
    Sine("CAL60.DTB", 1024, 60, {{10, 30}});
    testsupport::SineEventOptions air;
    air.recordLength = 2048;
    air.channels[0] = {{5, 30}};
    Write("AIR.DTB", air);
    Sine("ZERO.DTB", 1024, 2048);
    Sine("MOTION.DTB", 1024, 2048, {{10, 40}}, {{20, 30}}, {{15, 20}});
    for (const int rate : {128, 64, 32}) Sine(QStringLiteral("R%1.DTB").arg(rate), rate, 1024, {{3, 40}}, {{2, 30}});
    Sine("L16K.DTB", 1024, 16000, {{10, 40}});
    Sine("L30K.DTB", 2048, 30000, {{10, 40}});
    // A bar graph cut short inside its bars.
    QFile whole(folder + "/BG001.BAR");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    testsupport::WriteFile((folder + "/CUT.BAR").toStdString(), bytes.left(bytes.size() * 2 / 3).toStdString());
  }
  void Write(const QString& name, const testsupport::SineEventOptions& o) {
    testsupport::WriteFile((folder + "/" + name).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeSineEvent(o)));
  }
  // Radial, vertical and transverse sines (hertz, counts) at `rate`.
  using Terms = std::vector<testsupport::SineTerm>;
  void Sine(const QString& name, int rate, int length, Terms radial = {}, Terms vertical = {}, Terms transverse = {}) {
    testsupport::SineEventOptions o;
    o.rate = rate;
    o.recordLength = length;
    o.channels[1] = std::move(radial);
    o.channels[2] = std::move(vertical);
    o.channels[3] = std::move(transverse);
    Write(name, o);
  }

  // The run's boxes and jobs, checked for what no run may show: a bare
  // number, or a run-time error's name standing alone.
  void ExpectWordsOnly(const std::string& what) const {
    static const std::set<std::string> runtime = [] {
      std::set<std::string> names;
      for (int n : {kErrInvalidArgument, kErrOverflow, kErrSubscript, kErrDivisionByZero, kErrTypeMismatch,
                    kErrPathAccess, kErrNoObject, kErrPrinter})
        names.insert(ErrorDescription(n));
      return names;
    }();
    for (const auto& e : sink->Log()) {
      if (e.kind != "message") continue;
      EXPECT_FALSE(QRegularExpression("^\\s*-?\\d+\\s*$").match(e.text).hasMatch()) << what << ": " << Said();
      EXPECT_EQ(runtime.count(e.text.trimmed().toStdString()), 0u) << what << ": " << Said();
    }
  }
};

// Each record, then an ordinary event, with one analysis ticked, under both
// error modes: the record's page, or its reason in a box (under "Display
// Error, Wait for User" only) and in its row with its number, date and time;
// never "Processing okay." without the page; the event after it processed;
// the status report printed with a row for each.
TEST_F(BatchAccountsTest, EveryFileEndsInItsPagesOrInWords) {
  struct Case {
    const char* file;
    std::vector<std::pair<int, Ending>> analyses;
  };
  const std::vector<std::pair<int, Ending>> allPages = {{kStandard, kPage},     {kFFT, kPage},
                                                        {kCurves, kPage},       {kResponse, kPage},
                                                        {kDisplacement, kPage}, {kAcceleration, kPage}};
  const std::vector<std::pair<int, Ending>> lowRate = {{kFFT, kAboveHalfRate}, {kCurves, kPage}, {kResponse, kPage}};
  const std::vector<std::pair<int, Ending>> longRecord = {
      {kStandard, kPage}, {kFFT, kTooLong}, {kDisplacement, kTooLong}, {kAcceleration, kPage}};
  const Case cases[] = {
      {"CAL50.DTB", {{kStandard, kCalibration}, {kFFT, kCalibration}, {kDisplacement, kCalibration}}},
      {"CAL60.DTB", {{kStandard, kCalibration}, {kFFT, kCalibration}, {kDisplacement, kCalibration}}},
      {"AIR.DTB", allPages},
      {"ZERO.DTB", allPages},
      {"R128.DTB", lowRate},
      {"R64.DTB", lowRate},
      {"R32.DTB", lowRate},
      {"L16K.DTB", longRecord},
      {"L30K.DTB", longRecord},
      {"EV020.DTB", {{kStandard, kDamaged}, {kFFT, kDamaged}}},
  };
  const QString next = F("EV001");
  for (const Case& c : cases)
    for (const auto& [box, ending] : c.analyses)
      for (const int mode : {0, 1}) {
        const std::string what = std::string(c.file) + " " + KindOf(box) + " mode " + std::to_string(mode);
        sink->ClearLog();
        AutomaticProcessing& w = OpenWith({QString::fromLatin1(c.file), next}, 1 << box);
        w.Error_Option[static_cast<size_t>(mode)]->setChecked(true);
        w.Print_Status->setChecked(true);
        QStringList report;
        printers->onJob = [&](const platform::PrintJob& job) {
          report.clear();
          for (const auto& page : job.pages)
            for (const platform::DrawOp& op : page)
              if (const auto* t = std::get_if<platform::TextOp>(&op.body)) report << t->text.trimmed();
        };
        w.Command_Begin_Click();
        printers->onJob = nullptr;
        ASSERT_EQ(w.Outcome, AutomaticProcessing::RunOutcome::Ended) << what << ": " << Said();
        EXPECT_EQ(w.FilesReached(), 2) << what;
        const QStringList pages = Kinds(w);
        const QString page = QString::fromLatin1(c.file) + ":" + KindOf(box) + ":";
        const auto& log = ws.events.BatchLog;
        const std::string row = log[1].BatchLogComment;
        if (ending.box == 0) {
          EXPECT_TRUE(pages.filter(page).size() == 1) << what << ": " << pages.join(", ").toStdString() << Said();
        } else {
          EXPECT_TRUE(pages.filter(page).isEmpty()) << what << ": a page not drawable was kept";
          EXPECT_NE(log[1].BatchLogNumber.find_first_not_of(' '), std::string::npos) << what;
          EXPECT_FALSE(log[1].BatchLogDate.empty()) << what;
          EXPECT_NE(log[1].BatchLogTime.find(':'), std::string::npos) << what;
        }
        EXPECT_EQ(row.substr(0, std::string(ending.row).size()), ending.row) << what << ": " << row;
        // The box of the reason, naming the file, under "Display Error" only.
        std::vector<int> boxes;
        for (const auto& e : sink->Log())
          if (e.kind == "message") {
            boxes.push_back(e.number);
            EXPECT_TRUE(e.text.contains(QString::fromLatin1(c.file))) << what << ": " << Said();
          }
        EXPECT_EQ(boxes, (mode == 0 && ending.box ? std::vector<int>{ending.box} : std::vector<int>{}))
            << what << ": " << Said();
        ExpectWordsOnly(what);
        // The event after it: its page and its row.
        EXPECT_EQ(pages.filter(next + ":" + KindOf(box) + ":").size(), 1) << what << ": " << pages.join(", ").toStdString();
        EXPECT_EQ(log[2].BatchLogComment.substr(0, 16), "Processing okay.") << what;
        // The status report came last, with both rows.
        EXPECT_TRUE(report.contains("Automatic Processing Report")) << what;
        EXPECT_TRUE(report.contains(QString::fromStdString(row).trimmed())) << what << ": " << report.join("|").toStdString();
      }
}

// Bar graphs, whole or cut short, get their graph and list pages under both
// error modes; a cut one's row says where its bars end. An event's
// acceleration and displacement over a window of one millisecond are drawn
// at the smallest scale, as a record without motion is.
TEST_F(BatchAccountsTest, BarGraphsAndAMillisecondWindowGetTheirPages) {
  for (const int mode : {0, 1}) {
    sink->ClearLog();
    AutomaticProcessing& w = OpenWith({"BG001.BAR", "CUT.BAR", F("EV001")}, 1 << kStandard);
    w.Error_Option[static_cast<size_t>(mode)]->setChecked(true);
    for (size_t k : {0u, 1u}) {
      w.Check1[k]->setChecked(true);
      w.Check1_Click(static_cast<int>(k));
    }
    w.Command_Begin_Click();
    const QStringList pages = Kinds(w);
    for (const QString file : {"BG001.BAR", "CUT.BAR"})
      for (const char* kind : {"Auto Bar Graph", "Auto Bar Graph List"})
        EXPECT_EQ(pages.filter(file + ":" + kind + ":").size(), 1) << file.toStdString() << kind << " mode " << mode;
    const auto& log = ws.events.BatchLog;
    EXPECT_TRUE(log[1].BatchLogComment.empty()) << "a whole bar graph writes no row";
    EXPECT_EQ(log[2].BatchLogComment.substr(0, 26), "Damaged: bar data ends at ") << log[2].BatchLogComment;
    EXPECT_EQ(log[3].BatchLogComment.substr(0, 16), "Processing okay.");
    ExpectWordsOnly("bars");
  }
  for (const int box : {kAcceleration, kDisplacement}) {
    sink->ClearLog();
    AutomaticProcessing& w = OpenWith({"MOTION.DTB", "ZERO.DTB"}, 1 << box);
    w.StartTime->setText("1.000");
    w.EndTime->setText("1.001");
    QStringList scales;
    printers->onJob = [&](const platform::PrintJob& job) {
      for (const auto& page : job.pages)
        for (const platform::DrawOp& op : page)
          if (const auto* t = std::get_if<platform::TextOp>(&op.body); t && t->text.startsWith("Scale:"))
            scales << t->text;
    };
    w.Command_Begin_Click();
    printers->onJob = nullptr;
    EXPECT_EQ(Kinds(w).size(), 2) << Said();
    for (const QString& scale : scales) EXPECT_FALSE(scale.startsWith("Scale:0.000000")) << scale.toStdString();
    EXPECT_EQ(scales.size(), 2);
    ExpectWordsOnly("window of one millisecond");
  }
}

// The page list says what the run says: a double-click on a page the run
// would not draw gives its words and draws nothing; a record without
// motion draws its acceleration page.
TEST_F(BatchAccountsTest, ThePageListSaysWhyAPageIsNotDrawn) {
  AutomaticProcessing& w = OpenWith({"CAL60.DTB", "R32.DTB", "L30K.DTB", "ZERO.DTB"},
                                    (1 << kFFT) | (1 << kDisplacement) | (1 << kAcceleration), "Screen");
  ws.printing.ReportName = "AutoProcess";
  struct Row {
    const char* file;
    const char* analysis;
    int box;  // 0: drawn
  };
  const Row rows[] = {{"CAL60.DTB", "Fast Fourier Transform", 4730}, {"R32.DTB", "Fast Fourier Transform", 1617},
                      {"L30K.DTB", "Fast Fourier Transform", 4733},  {"L30K.DTB", "Displacement Conversion", 4733},
                      {"L30K.DTB", "Acceleration Conversion", 0},    {"ZERO.DTB", "Acceleration Conversion", 0}};
  QStringList seen;
  ASSERT_TRUE(WithPageList(w, [&](printing::General_Preview& p, QStandardItemModel& model) {
    for (const Row& r : rows) {
      int index = -1;
      for (int k = 1; k < model.rowCount(); ++k)
        if (model.item(k, 0)->text() == r.file && model.item(k, 1)->text() == r.analysis) index = k;
      ASSERT_GT(index, 0) << r.file << " " << r.analysis;
      sink->ClearLog();
      emit p.MSFlexGrid1->doubleClicked(model.index(index, 1));
      std::vector<int> boxes;
      for (const auto& e : sink->Log())
        if (e.kind == "message") boxes.push_back(e.number);
      EXPECT_EQ(boxes, (r.box ? std::vector<int>{r.box} : std::vector<int>{})) << r.file << " " << r.analysis << ": "
                                                                                << Said();
      ExpectWordsOnly(std::string(r.file) + " " + r.analysis);
      QString drawn;
      for (const std::string& op : p.Picture2->Recording()) drawn += QString::fromStdString(op);
      EXPECT_EQ(drawn.contains("Scale:"), r.box == 0) << r.file << " " << r.analysis << ": drawn or not";
      seen << r.file;
    }
  }));
  EXPECT_EQ(seen.size(), 6);
}

// The status report goes only where the user chooses for it: after a
// printer run, into the printout of the run (its printer, or the PDF file
// chosen in its dialog); after a word-processor run, where the print
// dialog it shows is answered. A PDF file printed earlier is never written
// over without being chosen, and a report that cannot be printed says why.
TEST_F(BatchAccountsTest, TheStatusReportGoesOnlyWhereTheUserChose) {
  const QString earlier = dir.filePath("Spectrum.pdf");
  const QString chosen = dir.filePath("Report.pdf");
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  struct Case {
    bool printedEarlier;  // a spectrum page printed to a PDF file before the run
    const char* output;
    const char* answer;  // what the report's file is: the run's for a printer run
  };
  const Case cases[] = {{true, "Printer", "save"}, {false, "Printer", "save"}, {true, "Word", "save"},
                        {false, "Word", "save"},   {true, "Word", "cancel"},   {false, "Word", "unwritable"}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.output) + (c.printedEarlier ? " after an earlier PDF " : " ") + c.answer;
    // No printer installed: every print offers a PDF file.
    printers->printers.clear();
    ws.printing.PrinterDialog.reset();
    ws.printing.CurrentPrinter.OutputFile.clear();
    ws.printing.CurrentPrinter.SetSystem(printers);
    QFile::remove(earlier);
    QFile::remove(chosen);
    sink->ClearLog();
    if (c.printedEarlier) {
      sink->Queue({"ok", "save:" + earlier});
      platform::PrintCommand print(shell::Printing(ws, *store, "FFT"), nullptr);
      ASSERT_EQ(print.Run({}, [&] { ws.printing.Catalog.PrintFFT(); }), platform::PrintOutcome::Printed) << Said();
      ASSERT_FALSE(bytes(earlier).isEmpty());
    }
    const QByteArray before = bytes(earlier);
    const QString target = QString::fromLatin1(c.answer) == "unwritable" ? dir.filePath("gone/Report.pdf") : chosen;
    AutomaticProcessing& w = OpenWith({F("EV001"), "CAL60.DTB"}, 1 << kStandard, c.output);
    if (QString::fromLatin1(c.output) == "Word") sink->Queue("ok");
    sink->Queue(QString::fromLatin1(c.answer) == "cancel" ? QString("cancel") : "save:" + target);
    w.Print_Status->setChecked(true);
    auto monitor = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    ws.printing.CurrentPrinter.SetMonitor(monitor);
    w.Command_Begin_Click();
    EXPECT_EQ(w.Outcome, AutomaticProcessing::RunOutcome::Ended) << what << ": " << Said();
    EXPECT_EQ(bytes(earlier), before) << what << ": the earlier file was written over";
    bool reported = false;
    for (const std::string& line : monitor->JsonLines())
      if (line.find("Automatic Processing Report") != std::string::npos) reported = true;
    // Every print, the report's included, asked where it goes.
    QStringList asked;
    for (const auto& e : sink->Log())
      if (e.kind == "save") asked << e.reply;
    const QString answer = QString::fromLatin1(c.answer);
    EXPECT_EQ(asked.size(), c.printedEarlier ? 2 : 1) << what << ": " << Said();
    std::vector<int> boxes;
    for (const auto& e : sink->Log())
      if (e.kind == "message") boxes.push_back(e.number);
    if (answer == "save") {
      EXPECT_TRUE(reported) << what;
      EXPECT_TRUE(bytes(chosen).startsWith("%PDF")) << what << ": " << Said();
      EXPECT_TRUE(boxes.empty()) << what << ": " << Said();
    } else if (answer == "cancel") {
      EXPECT_FALSE(QFile::exists(chosen)) << what;
      EXPECT_TRUE(boxes.empty()) << what << ": " << Said();
    } else {
      // The file chosen cannot be written: a box says so in words.
      ASSERT_EQ(boxes.size(), 1u) << what << ": " << Said();
      const QString said = sink->Log().back().text;
      EXPECT_TRUE(said.contains("Report.pdf")) << what << ": " << Said();
      ExpectWordsOnly(what);
    }
    ws.printing.CurrentPrinter.SetMonitor(nullptr);
  }
  // With a printer installed, a word-processor run's report goes to the
  // printer chosen in its dialog.
  printers->printers = {{"Office", "Quorvane PDF", "FILE:", {}}, {"Site hut", "Quorvane PDF", "FILE:", {}}};
  ws.printing.PrinterDialog.reset();
  ws.printing.CurrentPrinter.SetSystem(printers);
  sink->ClearLog();
  AutomaticProcessing& w = OpenWith({F("EV001")}, 1 << kStandard, "Word");
  sink->Queue("text:printer=Site hut");
  w.Print_Status->setChecked(true);
  w.Command_Begin_Click();
  ASSERT_FALSE(printers->Commands().empty()) << Said();
  EXPECT_EQ(printers->Commands().back().device, "Site hut");
  EXPECT_EQ(printers->Commands().back().jobs, 1);
}

}  // namespace
}  // namespace quorvane::batch
