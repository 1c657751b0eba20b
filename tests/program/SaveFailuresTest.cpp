// Every way the programs save a file, on a full disk, in a read-only folder
// and in someone else's folder: the message names the file and the cause in
// plain words, and the earlier file stays as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>
#include <unistd.h>

#include "analysisoutput/OutputFixture.h"
#include "analysisoutput/TextDataFiles.h"
#include "bargraph/SaveBar.h"
#include "communications/PhoneBook.h"
#include "eventfile/MemoryImage.h"
#include "mainwindow/MainForm.h"
#include "platform/drawing/PrintJob.h"
#include "platform/files/FileSystem.h"
#include "platform/odt/WordDocument.h"
#include "platform/spreadsheet/SheetModel.h"
#include "shell/DatabaseFiles.h"
#include "shell/ProgramSettings.h"
#include "shell/Recordsets.h"
#include "shell/SettingsStore.h"
#include "shell/Workbooks.h"
#include "shell/Workspace.h"
#include "support/BarRecordInMemory.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/TroubledFolder.h"

namespace quorvane {
namespace {

using testsupport::Trouble;
using testsupport::TroubledFolder;
using ::testing::HasSubstr;
using ::testing::Not;

// SavePath names the fixture before it is defined. The declaration is enough, since its function
// type takes only a reference.
class SaveFailures;

// One way of saving: the file it replaces (or an unrelated file of the
// folder, for a save under a new name), and the save itself, which returns
// the message the user is shown and the path that message must name.
struct SavePath {
  const char* name;
  const char* earlier;
  // A save that reports nothing leaves `message` empty. The test then fails when it looks for the
  // path in it, so a save that wrongly succeeds is caught too.
  std::function<void(SaveFailures&, const TroubledFolder&, QString& message, QString& names)> save;
};

// The parameter pairs an index into Paths() with a trouble. Each pair gets a new fixture, so no
// log, workspace or scratch folder carries over from one save to the next.
class SaveFailures : public ::testing::TestWithParam<std::tuple<int, Trouble>> {
 protected:
  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.printing.EventLoopYield = [] {};
    store = std::make_unique<shell::SettingsStore>(scratch.filePath("home/Quorvane2003.ini"));
    // Both folders must be there before the event file and the settings are written into them.
    QDir().mkpath(scratch.filePath("home"));
    QDir().mkpath(scratch.filePath("events"));
    testsupport::WriteFile(scratch.filePath("events/EV001.DTB").toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent({})));
    // The default path goes into the store before LoadProgramSettings reads from it, so that the
    // main window of the SaveList row has the event file to mark.
    store->SaveSetting("Startup", "DefaultPath", scratch.filePath("events"));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, scratch.filePath("home"));
  }
  // The newest entry of the log, or an empty string when nothing was said; back() on an empty log
  // would be undefined.
  QString LastMessage() const { return sink->Log().empty() ? QString() : sink->Log().back().text; }

 public:
  // Declared first and so destroyed last, after the store and the workspace that work with files
  // in it. The members are public because the lambdas in Paths() are not part of the class.
  QTemporaryDir scratch;
  shell::Workspace ws;
  // The workspace shares this object. The fixture keeps its own pointer of the concrete type to
  // queue answers and read the log.
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  // Gives the lambdas in Paths() a public way to the protected LastMessage().
  QString Last() const { return LastMessage(); }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A small database with one table, as the earlier file of the database rows.
std::string DatabaseBytes(const QString& folder) {
  // The seed is built in the caller's folder under a name of its own. Only its bytes are handed
  // on, for the test to lay down under the row's file name.
  const QString path = QDir(folder).filePath("seed.db");
  const shell::DatabaseResult made = shell::CreateDatabaseFile(path, [](QSqlDatabase& db) {
    // The callback returns the error text, empty for success. DatabaseEdit later inserts into this
    // table, so its two columns must match the two values given there.
    return shell::Execute(db, QStringLiteral("CREATE TABLE `Sets` (`Code` TEXT, `Data` BLOB)"));
  });
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile in
  // a function that returns one.
  EXPECT_TRUE(made.ok) << made.error.toStdString();
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  // The test hands the same scratch folder to TroubledFolder::Make, so the seed must not stay
  // behind in it.
  QFile::remove(path);
  return bytes.toStdString();
}

QByteArray Png() {
  QImage image(8, 8, QImage::Format_RGB32);
  // A new QImage has undefined pixels until it is filled.
  image.fill(Qt::white);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The list is built on the first call, so the order of static initialization does not matter. The
// test and the suite below index the same list: a row added here becomes one more test for each
// trouble.
const std::vector<SavePath>& Paths() {
  static const std::vector<SavePath> paths = {
      {"SaveList", "list.txt",
       [](SaveFailures& t, const TroubledFolder& f, QString& message, QString& names) {
         mainwindow::MainForm form(t.ws, *t.store);
         form.show();
         form.Button("Command_SelectAll")->click();  // the list commands need a mark
         names = Q(f.File("list.txt"));
         // Only the save goes inside Run; the window and its marks are made beforehand, so that a
         // failure comes from the save and not from the preparation.
         f.Run([&] {
           // The answer must be queued before the click, which asks for the file name and saves
           // before it returns.
           t.sink->Queue("save:" + names);
           form.Button("Command_SaveList")->click();
         });
         message = t.Last();
       }},
      {"BarGraphText", "bars.TXT",
       [](SaveFailures& t, const TroubledFolder& f, QString& message, QString& names) {
         testsupport::SetBarRecord(t.ws.events, "BG001.BAR", {2026, 11, 3, 8, 0}, {2026, 11, 4, 8, 0}, 10, 20);
         names = Q(f.File("bars.TXT"));
         f.Run([&] { bargraph::SaveBar(t.ws, names, "0", "10", nullptr); });
         message = t.Last();
       }},
      {"TextDataFile", "event.txt",
       [](SaveFailures& t, const TroubledFolder& f, QString& message, QString& names) {
         const eventfile::CurrentEvent ev = analysisoutput::IdentifiedEvent(50);
         const analysis::AnalysisResult result;
         analysisoutput::OutputInputs in;
         // The name is given without its ending, while the message must name the file with it:
         // `event` here, `event.txt` in `names`.
         in.FileName = f.File("event");
         names = Q(f.File("event.txt"));
         f.Run([&] {
           // This save hands its outcome back to the caller, so the message is taken from there
           // and not from the sink.
           const analysisoutput::SaveOutcome out = analysisoutput::SaveTextDataFile(
               analysisoutput::TextFileKind::WaveForm, analysisoutput::WriterInputs{ev, result, t.ws.strings, in, {}});
           message = Q(out.description);
         });
       }},
      {"PhoneBook", "Phone.txt",
       [](SaveFailures&, const TroubledFolder& f, QString& message, QString& names) {
         names = Q(f.File("Phone.txt"));
         f.Run([&] { communications::SavePhoneBook(names, {{"Quarry", "5550100", "A1"}}, message); });
       }},
      {"Document", "earlier.odt",
       [](SaveFailures&, const TroubledFolder& f, QString& message, QString& names) {
         // The rest of the file name is chosen during the save, so the test can ask only for its
         // beginning, folder included.
         names = Q(f.File("EV001-Standard-"));
         f.Run([&] {
           platform::WordApplication word(Q(f.Path()));
           word.Stem = QStringLiteral("EV001-Standard");
           word.Add().AddPicture(Png());
           // The exception is caught inside Run and turned into the message. Without one the
           // message stays empty and the test fails.
           try {
             word.Save();
           } catch (const RuntimeError& e) {
             message = Q(e.what());
           }
         });
       }},
      {"Workbook", "FFT-earlier.xlsx",
       [](SaveFailures& t, const TroubledFolder& f, QString& message, QString& names) {
         platform::SheetModel sheet;
         sheet.SetText(1, 1, "Peak");
         t.ws.SpreadsheetFolder = Q(f.Path());
         names = Q(f.File("FFT-"));
         f.Run([&] { shell::ShowWorkbook(t.ws, sheet, "FFT", nullptr); });
         message = t.Last();
         // A workbook that could not be saved must not be passed to the desktop to open.
         EXPECT_TRUE(t.desktop->Requests().empty());
       }},
      {"Pdf", "EV001.DTB Standard Report.pdf",
       [](SaveFailures& t, const TroubledFolder& f, QString& message, QString& names) {
         names = Q(f.File("EV001.DTB Standard Report.pdf"));
         f.Run([&] {
           // Deliver and Commit share one try block, so the test accepts the failure from either
           // of them.
           platform::PdfJobSink pdf(names, t.ws.metrics, 72);
           try {
             platform::PrintJob job{QSizeF(12240, 15840), {{}}, QStringLiteral("EV001.DTB Standard Report")};
             pdf.Deliver(std::move(job));
             pdf.Commit();
           } catch (const RuntimeError& e) {
             message = Q(e.what());
           }
         });
       }},
      {"Settings", "Quorvane2003.ini",
       [](SaveFailures& t, const TroubledFolder& f, QString& message, QString& names) {
         names = Q(f.File("Quorvane2003.ini"));
         // The store goes with the window, before anything may write again.
         f.Run([&] {
           // A second store, on the troubled file, apart from the fixture's own. It is declared
           // before the window, which refers to it and must be destroyed first.
           shell::SettingsStore troubled(names);
           mainwindow::MainForm form(t.ws, troubled);
           form.close();
         });
         message = t.Last();
       }},
      {"DatabaseCreate", "Regression.REG",
       [](SaveFailures&, const TroubledFolder& f, QString& message, QString& names) {
         names = Q(f.File("Regression.REG"));
         f.Run([&] {
           // The last argument is true here, where an earlier file of that name exists;
           // DatabaseBytes leaves it out for its new file.
           const shell::DatabaseResult made = shell::CreateDatabaseFile(
               names,
               [](QSqlDatabase& db) {
                 return shell::InTransaction(db, [&db] {
                   QString error = shell::Execute(db, QStringLiteral("CREATE TABLE `Blasts` (`Data` BLOB)"));
                   QSqlQuery insert(db);
                   // The insert is tried only if the table was made. The comma operator drops the
                   // result of addBindValue, so prepare and exec decide. The 300000 bytes make the
                   // file need far more room than an empty table.
                   if (error.isEmpty() && !(insert.prepare(QStringLiteral("INSERT INTO `Blasts` VALUES (?)")) &&
                                            (insert.addBindValue(QByteArray(300000, 'b')), insert.exec())))
                     error = shell::Describe(insert.lastError());
                   return error;
                 });
               },
               true);
           message = made.error;
         });
       }},
      {"DatabaseEdit", "Headings.mdb",
       [](SaveFailures&, const TroubledFolder& f, QString& message, QString& names) {
         names = Q(f.File("Headings.mdb"));
         f.Run([&] {
           try {
             // Opening, inserting and committing share one try block, as the trouble may show at
             // any of them. `change` is declared after `db` and so ends before it, also when an
             // exception leaves the block.
             const auto db = shell::Database::Open(names);
             shell::Transaction change(*db);
             db->Run(QStringLiteral("INSERT INTO `Sets` VALUES (?, ?)"),
                     {QStringLiteral("Quarry"), QByteArray(300000, 'h')});
             change.Commit();
           } catch (const RuntimeError& e) {
             message = Q(e.what());
           }
         });
       }},
      {"EventFile", "EV001.DTB",
       [](SaveFailures&, const TroubledFolder& f, QString& message, QString& names) {
         names = Q(f.File("EV001.DTB"));
         f.Run([&] {
           try {
             eventfile::WriteFileAtomically(names.toStdString(), std::string(20000, 'e'));
           } catch (const RuntimeError& e) {
             message = Q(e.what());
           }
         });
       }},
      {"FileCopy", "EV001.DTB",
       [](SaveFailures& t, const TroubledFolder& f, QString& message, QString& names) {
         // The source lies outside the troubled folder and is written before Run, so only the
         // target can fail. The target is a new name, and EV001.DTB is the unrelated file that
         // must stay.
         const QString source = t.scratch.filePath("EV002.DTB");
         QFile out(source);
         EXPECT_TRUE(out.open(QIODevice::WriteOnly));
         out.write(QByteArray(20000, 's'));
         // Closing flushes what QFile still buffers; the copy would otherwise read a short source.
         out.close();
         names = Q(f.File("EV002.DTB"));
         f.Run([&] { platform::FileSystem().CopyFile(source, names, message); });
       }},
  };
  return paths;
}

// The cause as the message must say it.
QString Cause(const TroubledFolder& f) {
  const QString folder = Q(f.Path());
  // The words follow the cause the folder expects, not the trouble asked for: the suite asks for
  // three troubles, but four causes have words here.
  switch (f.ExpectedCause()) {
    case WriteCause::DiskFull: return QStringLiteral("The disk is full.");
    case WriteCause::FileTooLarge: return QStringLiteral("The file is larger than the disk or this session allows.");
    case WriteCause::FolderReadOnly: return "The folder " + folder + " is read-only.";
    case WriteCause::NoPermission: return "You have no permission to write in " + folder + ".";
    // A cause without words gives a text the message is not expected to hold, so the test fails.
    default: return QStringLiteral("?");
  }
}

TEST_P(SaveFailures, TheMessageNamesTheFileAndTheCauseAndTheEarlierFileStays) {
  const SavePath& path = Paths()[static_cast<size_t>(std::get<0>(GetParam()))];
  const Trouble trouble = std::get<1>(GetParam());
  // Rows whose name starts with "Database" get a real database as their earlier file. A new
  // database row needs that prefix, or it starts from plain text.
  const bool database = QByteArray(path.name).startsWith("Database");
  if (trouble == Trouble::NoPermission && ::geteuid() != 0 && QByteArray(path.name) == "DatabaseEdit")
    GTEST_SKIP() << "no database of another user to edit without root";
  // The Settings row starts from a readable settings file, because its window opens on it; the
  // other rows need only bytes to compare.
  const std::string content =
      database ? DatabaseBytes(scratch.path())
               : std::string(QByteArray(path.name) == "Settings" ? "[Startup]\nDefaultPath=/data\n" : "earlier\r\n");
  std::string whyNot;
  const auto folder = TroubledFolder::Make(trouble, scratch.path().toStdString(), path.earlier, content, &whyNot);
  ASSERT_TRUE(folder) << whyNot;
  // Taken after the folder is made and before the save, so that a leftover temporary file shows as
  // a difference.
  const std::string before = folder->Listing();

  QString message, names;
  path.save(*this, *folder, message, names);

  EXPECT_THAT(message.toStdString(), HasSubstr(names.toStdString()));
  EXPECT_THAT(message.toStdString(), HasSubstr(Cause(*folder).toStdString()));
  // Raw library wording must not reach the user. The two dots catch a cause that already ends in a
  // full stop and gets another, as in "The disk is full..".
  for (const char* never : {"Unknown error", "ZIP_", "..", "errno"})
    EXPECT_THAT(message.toStdString(), Not(HasSubstr(never)));
  // When the troubled folder is the root of the file system, its contents are not compared; the
  // test checks only that the target was not made.
  if (folder->Path() != "/") {
    EXPECT_EQ(folder->Earlier(), content) << "the earlier file stays whole";
    EXPECT_EQ(folder->Listing(), before) << "nothing is left behind";
  } else {
    EXPECT_FALSE(QFile::exists(names)) << "nothing is left behind";
  }
}

// Twelve rows with three troubles each give 36 tests.
INSTANTIATE_TEST_SUITE_P(EveryPath, SaveFailures,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Paths().size())),
                                            ::testing::Values(Trouble::DiskFull, Trouble::ReadOnlyFolder,
                                                              Trouble::NoPermission)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Trouble>>& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and wants each one unique, so a row's name must have no spaces and
                           // must not repeat.
                           return std::string(Paths()[static_cast<size_t>(std::get<0>(info.param))].name) + "_" +
                                  testsupport::TroubleName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace quorvane
