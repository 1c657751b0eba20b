// A damaged file among the marked ones is never passed over in silence:
// each command on the marked files either shows the page of what was read
// with the damage mark, or says so with the words the list gives the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "batch/AutomaticProcessing.h"
#include "batch/Savewave.h"
#include "common/NumberFormat.h"
#include "eventfile/EventVerdict.h"
#include "platform/DrawingTestSupport.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "printing/GeneralPreview.h"
#include "program/ProgramParts.h"
#include "shell/Environments.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
#include "summary/Reviewsummary.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "transfer/TranscriptionPages.h"

namespace quorvane {
namespace {

// What a command showed of the damaged file: the texts of its page (none
// when it drew none) and the messages it gave.
struct Shown {
  QStringList page;
  int traces = 0;  // the lines of samples the page drew
  QStringList said;
};

// The host that the transcription case passes to PrintTranscription. Its overrides answer with a
// fixed false or an empty string and ignore what they are told, so the page's texts owe nothing to
// it.
struct NoHost : transfer::TranscriptionHost {
  bool FixedAmplitude() const override { return false; }
  QString HeadingLine(int) const override { return {}; }
  void SetStatus(const QString&) override {}
  void PrintedDocumentEnded() override {}
};

// Sets up one folder with a whole event file and a cut one, both marked in the same workspace. The
// cases run one after another in a single test, so they share this workspace, the sink and the
// files written by earlier cases.
class DamagedFiles : public ::testing::Test {
 public:
  void SetUp() override {
    // Fixes the default locale, so that text formatted through it does not vary with the machine
    // the test runs on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [] {};
    ws.printing.CurrentPrinter.SetSystem(std::make_shared<platform::FakePrinterSystem>());
    ws.settings.Startup.DataType = QStringLiteral("Wave Form");
    ws.settings.AutoProcess.ScaleType = QStringLiteral("Variable");
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    program::InstallProgramParts(ws, *store);
    folder = QDir(dir.path()).filePath("events");
    QDir().mkpath(folder);
    ws.CurrentFolder = folder + "/";
    testsupport::SynthOptions o;
    o.recordLength = 1024;
    const std::string whole = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    testsupport::WriteFile(QDir(folder).filePath("EV001.DTB").toStdString(), whole);
    // The same bytes cut at half their length, rounded down: 5001 bytes would leave the first
    // 2500.
    testsupport::WriteFile(QDir(folder).filePath("EV020.DTB").toStdString(), whole.substr(0, whole.size() / 2));
    // The order matters: the cases find EV020.DTB as the second file, at BatchLog[2] and at
    // layout.blocks[1].
    ws.SelectedFiles = ws.MarkedFiles = {"EV001.DTB", "EV020.DTB"};
    ws.FilesSelected = true;
    const eventfile::FileJudgement j = eventfile::JudgeEventFile(QDir(folder).filePath("EV020.DTB").toStdString(),
                                                                 "EV020.DTB", shell::ReaderEnvironmentOf(ws));
    // The cases mean nothing unless the reader really judges the cut file damaged. A fatal failure
    // in SetUp keeps the test body from running.
    ASSERT_EQ(j.verdict, eventfile::FileVerdict::Damaged);
    // The time at which the readable samples end, which the tests look for in the texts. The cast
    // keeps the fraction of a second: 512 samples at 1024 a second give "0.50 s".
    end = QString::fromStdString(FormatNumber(static_cast<double>(j.event.WaveDataEnd) / j.event.SampleRate, "0.00")) +
          " s";
  }
  // The batch window with the standard page ticked, to `output` (0
  // printer, 1 screen), errors shown (0) or logged (1).
  std::unique_ptr<batch::AutomaticProcessing> Batch(int output, int errors) {
    auto w = std::make_unique<batch::AutomaticProcessing>(ws, *store);
    w->show();
    for (size_t k = 0; k < w->Auto_Option.size(); ++k) w->Auto_Option[k]->setChecked(k == 0);
    for (QCheckBox* b : {w->IncludeAcoustic, w->IncludeRadial, w->IncludeVertical, w->IncludeTransverse})
      b->setChecked(true);
    w->Print_Option[static_cast<size_t>(output)]->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand with the same
    // index.
    w->Print_Option_Click(output);
    w->Error_Option[static_cast<size_t>(errors)]->setChecked(true);
    return w;
  }
  // Each line of a recording is one JSON object whose "op" names the drawing step. Texts are
  // appended and polylines counted; a line that does not parse gives an empty object and adds
  // nothing.
  static void Read(const std::vector<std::string>& recording, Shown& shown) {
    for (const std::string& line : recording) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (o["op"].toString() == "text") shown.page << o["text"].toString();
      if (o["op"].toString() == "polyline") ++shown.traces;
    }
  }
  // Gathers the messages logged since the log was last cleared, and leaves out entries of other
  // kinds.
  QStringList Said() const {
    QStringList said;
    for (const auto& e : sink->Log())
      if (e.kind == "message") said << e.text;
    return said;
  }

  // Declared first and so destroyed last: the folder is removed after the store and the workspace
  // are gone.
  QTemporaryDir dir;
  QString folder;
  QString end;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
};

TEST_F(DamagedFiles, EachCommandOnTheMarkedFilesShowsItsPageWithTheMarkOrSaysSo) {
  // Page cases must show the mark in a text of the page and draw at least one trace; Said cases
  // must name the damage in a message or a row's text.
  enum class Way { Page, Said };
  struct Case {
    const char* command;
    Way way;
    std::function<Shown(DamagedFiles&)> run;
  };
  const Case cases[] = {
      {"Automatic Processing to the screen: the page list's row", Way::Page,
       [](DamagedFiles& t) {
         Shown shown;
         auto w = t.Batch(1, 1);
         t.ws.printing.ReportName = "AutoProcess";
         bool listed = false;
         // Queued before Command_Begin_Click, so that it runs from an event loop turning inside
         // that call, while the preview is visible. Code placed after the call would come too late
         // to use the preview.
         QTimer::singleShot(0, [&] {
           for (QWidget* top : QApplication::topLevelWidgets())
             if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
               auto* model = qobject_cast<QStandardItemModel*>(p->MSFlexGrid1->model());
               for (int row = 1; model && row < model->rowCount(); ++row)
                 if (model->item(row, 0)->text() == "EV020.DTB") {
                   listed = true;
                   // Emits the signal a user's double click on the row would give, so the page is
                   // drawn through the window's own handler. The flush that follows comes before
                   // the recording is read.
                   emit p->MSFlexGrid1->doubleClicked(model->index(row, 1));
                   p->Picture2->Device().Flush();
                   Read(p->Picture2->Recording(), shown);
                 }
               p->reject();
             }
         });
         w->Command_Begin_Click();
         // Tells a file missing from the list apart from one that is listed but whose page lacks
         // the mark.
         EXPECT_TRUE(listed) << "the page list offers the damaged file";
         shown.said = t.Said();
         return shown;
       }},
      {"Automatic Processing to the printer, errors shown", Way::Said,
       [](DamagedFiles& t) {
         t.sink->Queue("ok");  // the print dialog
         auto w = t.Batch(0, 0);
         w->Command_Begin_Click();
         return Shown{{}, 0, t.Said()};
       }},
      {"Automatic Processing to the printer, errors logged", Way::Said,
       [](DamagedFiles& t) {
         t.sink->Queue("ok");
         auto w = t.Batch(0, 1);
         w->Command_Begin_Click();
         // Log entries count from 1 in the order of the marked files, so the second file is entry
         // 2.
         Shown shown{{}, 0, t.Said()};
         // The status report's row of the file.
         shown.said << QString::fromStdString(t.ws.events.BatchLog[2].BatchLogComment);
         return shown;
       }},
      {"Convert to Text Files", Way::Said,
       [](DamagedFiles& t) {
         t.sink->Queue("yes");  // go on after it
         batch::Savewave w(t.ws);
         w.Command_Begin_Click();
         // The whole file's output proves the conversion ran, without which the absence of
         // EV020.txt would prove nothing.
         EXPECT_TRUE(QFileInfo::exists(QDir(t.folder).filePath("EV001.txt")));
         EXPECT_FALSE(QFileInfo::exists(QDir(t.folder).filePath("EV020.txt"))) << "nothing written from it";
         return Shown{{}, 0, t.Said()};
       }},
      {"Create Summary: the review", Way::Said,
       [](DamagedFiles& t) {
         NullProgress progress;
         // The summary has to be generated before the review window is made, and a damaged file
         // among the marked ones must not stop it from being built.
         EXPECT_EQ(summary::GenerateSummary(t.ws, {}, progress, nullptr), summary::BuildOutcome::Built);
         summary::Reviewsummary review(t.ws, *t.store);
         // The second entry's second row.
         Shown shown{{}, 0, t.Said()};
         // An index outside the model yields an empty string, so a missing row fails the check
         // below and does not crash the test.
         shown.said << review.MSFlexGrid1->model()->index(4, 1).data().toString();
         return shown;
       }},
      {"Transcribe: its page", Way::Page,
       [](DamagedFiles& t) {
         platform::testing::RecordedDevice page;
         // The transcription draws on the workspace's output device, so the recorder is put there
         // before the call.
         t.ws.printing.OutputDevice = &page.device;
         t.ws.printing.PagingState.PageNumber = 1;
         NoHost host;
         transfer::TranscriptionLayout layout;
         transfer::PrintTranscription(t.ws, host, 1, &layout);
         Shown shown;
         Read(page.Json(), shown);
         EXPECT_EQ(layout.blocks.size(), 2u);
         // The lambda returns a value, which rules out gtest's ASSERT macros; this condition
         // guards the index when the count is wrong.
         if (layout.blocks.size() == 2) {
           EXPECT_GT(layout.blocks[1].SampleBound, 0) << "what was read is drawn";
         }
         shown.said = t.Said();
         return shown;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Without this, messages from an earlier case could satisfy the check for this one.
    sink->ClearLog();
    const Shown shown = c.run(*this);
    // The end time and the word must stand in the same text. Leaving off the first letter matches
    // both "Damaged" and "damaged".
    const auto names = [&](const QStringList& texts) {
      for (const QString& t : texts)
        if (t.contains(end) && t.contains("amaged")) return true;
      return false;
    };
    if (c.way == Way::Page) {
      EXPECT_TRUE(names(shown.page)) << "the page carries no damage mark: " << shown.page.join(" | ").toStdString();
      // The mark alone is not enough: what was read of the file must be drawn too.
      EXPECT_GT(shown.traces, 0) << "a blank page";
    } else {
      EXPECT_TRUE(names(shown.said)) << "nothing said of the damaged file: " << shown.said.join(" | ").toStdString();
    }
  }
}

}  // namespace
}  // namespace quorvane
