// The Save command on the shared workspace: the dialog's proposal, Cancel,
// the second question when the extension names another file, the failure
// message and the offer to view the file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "analysisoutput/OutputFixture.h"
#include "analysisoutput/SaveCommand.h"
#include "shell/Workspace.h"

namespace quorvane::analysisoutput {
namespace {

// Answers from a queue and keeps the last file request.
class Sink final : public platform::MessageSink {
 public:
  platform::QueuedMessageSink queue;
  std::optional<platform::FileRequest> request;

  platform::MessageReply Show(const platform::Message& m) override { return queue.Show(m); }
  std::optional<QString> OpenFileName(const platform::FileRequest& r) override { return queue.OpenFileName(r); }
  std::optional<QString> SaveFileName(const platform::FileRequest& r) override {
    // Kept before the queue answers, so a test can read the proposal whatever the answer is. Only
    // the last request survives: a second run overwrites the first.
    request = r;
    return queue.SaveFileName(r);
  }
  std::optional<int32_t> ChooseColor(int32_t c, QWidget* o) override { return queue.ChooseColor(c, o); }
  std::optional<QString> InputText(const platform::InputRequest& r) override { return queue.InputText(r); }
  platform::DialogOutcome ShowDialog(QDialog& d) override { return queue.ShowDialog(d); }
};

// A workspace whose dialogs and desktop are recorders, so `Run` goes from the file dialog to the
// offer to view without a user. The answers must be queued before `Run`, in the order the
// questions come; the files land in a temporary folder of each test.
class Save : public ::testing::Test {
 protected:
  Save() {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.CurrentFolder = dir.path() + "/";
    ws.events.Current = IdentifiedEvent(60);
    ws.analysis.AnalysisData.Reset(1, 3, 0, 2);
    ws.analysis.CurvePeaks.Reset(1, 3, 0, 2);
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // A missing file reads like an empty one, so a `startsWith` check fails cleanly when nothing was
  // written.
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  OutputInputs Inputs(int mode) const {
    OutputInputs in;
    in.ProcessType = static_cast<int16_t>(mode);
    return in;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<Sink> sink = std::make_shared<Sink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  SaveCommand command;
};

TEST_F(Save, ProposesTheEventsNameWithTheExtensionAndOffersTheFile) {
  // The first answer goes to the file dialog, the second to the question whether to view the file;
  // a "yes" there is what makes the desktop request checked at the end.
  sink->queue.Queue({"save:" + Path("x.pvf"), "yes"});
  command.Run(ws, Inputs(2));
  ASSERT_TRUE(sink->request);
  EXPECT_EQ(sink->request->folder, ws.CurrentFolder);
  EXPECT_EQ(sink->request->fileName, "x.pvf");
  EXPECT_EQ(sink->request->filter, "Curves (*.pvf)");
  EXPECT_TRUE(Read("x.pvf").startsWith("Particle Velocity and Frequency Data File\r\n"));
  EXPECT_EQ(command.FileName(), Path("x.pvf"));
  const auto& log = sink->queue.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].text, "The file is stored as " + Path("x.pvf") + ".  Do you want to view it?");
  EXPECT_EQ(log[1].number, 1626);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].kind, "file");
  EXPECT_EQ(desktop->Requests()[0].args.value(0), Path("x.pvf"));
}

TEST_F(Save, CancelWritesNothingAndModesWithoutAWriterDoNothing) {
  sink->queue.Queue("cancel");
  command.Run(ws, Inputs(0));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_EQ(sink->queue.Log().size(), 1u);

  // Modes 60 to 65 have a dispatch row without a writer, and 7 has no row. The log staying at one
  // entry shows that `Run` returns before it opens a dialog.
  for (int mode : {60, 61, 62, 65, 7}) {
    EXPECT_FALSE(command.Enabled(mode)) << mode;
    command.Run(ws, Inputs(mode));
  }
  EXPECT_EQ(sink->queue.Log().size(), 1u);

  // The weighted velocity's and the converted waves' writers are there.
  for (int mode : {10, 31, 32, 41, 42}) EXPECT_TRUE(command.Enabled(mode)) << mode;
  // Mode 32 takes its points from the converted grids, whose channels count from 0, not from the
  // grids the fixture sizes. The typed name "p" has no extension, so the file becomes p.PVF, in
  // upper case.
  ws.analysis.ConvertCurveFrequencies.Reset(0, 2, 0, 2);
  ws.analysis.ConvertCurvePeaks.Reset(0, 2, 0, 2);
  sink->queue.Queue({"save:" + Path("p"), "no"});
  command.Run(ws, Inputs(32));
  EXPECT_EQ(sink->request->filter, "Curves (*.pvf)");
  EXPECT_EQ(sink->request->fileName, "x.pvf");
  EXPECT_EQ(command.FileName(), Path("p.PVF"));
  EXPECT_TRUE(Read("p.PVF").startsWith("Particle Velocity and Frequency Data File - Displacement\r\n"));
}

TEST_F(Save, AsksAgainWhenTheExtensionNamesAnotherExistingFile) {
  {
    QFile f(Path("report.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  // The dialog is answered with "report", which does not exist; the extension then turns it into
  // report.txt, which does. Message 490 is therefore the command's own question, and "no" must
  // leave the old content alone.
  sink->queue.Queue({"save:" + Path("report"), "no"});
  command.Run(ws, Inputs(0));
  EXPECT_EQ(Read("report.txt"), "kept");
  EXPECT_EQ(sink->queue.Log().back().number, 490);

  // One answer more than before: the path, "yes" to replacing report.txt, "no" to viewing it.
  // Without the last one the offer would find the queue empty.
  sink->queue.Queue({"save:" + Path("report"), "yes", "no"});
  command.Run(ws, Inputs(0));
  EXPECT_TRUE(Read("report.txt").startsWith("File          " + Path("report.txt").toUtf8()));
  EXPECT_TRUE(desktop->Requests().empty());
}

TEST_F(Save, RefusalsAreShownAndTheViewerFailureNamed) {
  OutputInputs in = Inputs(5);
  // The grid below ends at index 50, so a band up to 60 cannot be written. The run must end in an
  // error message with number 9 and leave no r.PRS behind.
  in.UpHz = "60";  // the response spectra end at 50 Hz
  ws.analysis.AnalysisData.Reset(0, 2, 0, 50);
  sink->queue.Queue("save:" + Path("r"));
  command.Run(ws, in);
  EXPECT_FALSE(QFile::exists(Path("r.PRS")));
  EXPECT_EQ(sink->queue.Log().back().error, 9);

  // A desktop that refuses to open the file comes after the writing: r.PRS stays on disk and only
  // message 1628 reports the refusal.
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  in.UpHz = "50";
  sink->queue.Queue({"save:" + Path("r"), "yes"});
  command.Run(ws, in);
  EXPECT_TRUE(QFile::exists(Path("r.PRS")));
  EXPECT_EQ(sink->queue.Log().back().number, 1628);
}

}  // namespace
}  // namespace quorvane::analysisoutput
