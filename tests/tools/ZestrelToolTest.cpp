// zestrel-tool as a person runs it: the database verbs and the first start.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <thread>

#include "ToolRun.h"
#include "instrument/SerialLine.h"
#include "support/CallingUnit.h"
#include "support/ModemSimulator.h"
#include "support/PeerTerminal.h"

namespace quorvane::testsupport {
namespace {

ToolRun Zestrel(const QStringList& args) { return RunTool(QUORVANE_ZESTREL_TOOL, args); }

// quorvane-callsim in the background, as a person starts it with "&": the
// line it prints first (its terminal) is read at once, Finish() waits for
// its end and keeps what it said on standard error.
class CallSim {
 public:
  explicit CallSim(const QStringList& args) {
    char path[] = "/tmp/quorvane-callsim-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    errors_ = path;
    out_ = popen((ShellCommand(QUORVANE_CALLSIM, args) + " 2>" + errors_).c_str(), "r");
  }
  ~CallSim() {
    if (out_) Finish();
  }
  QString Line() {
    char buf[512] = {};
    return out_ && fgets(buf, sizeof buf, out_) ? QString::fromUtf8(buf).trimmed() : QString();
  }
  // The exit status.
  int Finish() {
    char buf[512];
    while (fgets(buf, sizeof buf, out_)) {
    }
    const int status = pclose(out_);
    out_ = nullptr;
    QFile f(QString::fromStdString(errors_));
    if (f.open(QIODevice::ReadOnly)) said = QString::fromUtf8(f.readAll());
    unlink(errors_.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  QString said;

 private:
  std::string errors_;
  FILE* out_ = nullptr;
};

TEST(ZestrelTool, CreateDbPrintsTheColumnsKeyAndDefaultRecord) {
  QTemporaryDir dir;
  const QString db = dir.filePath("AutoCallSetup.mdb");
  const ToolRun r = Zestrel({"create-db", db, "--data-folder", dir.filePath("events")});
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.lines.size(), 1u);
  const QJsonObject o = r.lines[0];
  const QJsonArray columns = o["columns"].toArray();
  ASSERT_EQ(columns.size(), 14);
  EXPECT_EQ(columns[0].toObject()["name"].toString(), "Serial Number");
  EXPECT_EQ(columns[13].toObject()["name"].toString(), "Email3");
  EXPECT_EQ(columns[2].toObject()["required"].toBool(), true);
  EXPECT_EQ(o["key"].toObject()["name"].toString(), "SNIndex");
  const QJsonArray rows = o["rows"].toArray();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].toObject()["Serial Number"].toInt(), 0);
  EXPECT_EQ(rows[0].toObject()["Data Folder"].toString(), dir.filePath("events"));
  EXPECT_EQ(rows[0].toObject()["Binary"].toBool(), true);
  // Never over an existing database.
  EXPECT_EQ(Zestrel({"create-db", db, "--data-folder", dir.path()}).status, 1);
  EXPECT_EQ(Zestrel({"create-db", db}).status, 2);
}

TEST(ZestrelTool, CheckRecordRunsTheChecksInOrder) {
  QTemporaryDir dir;
  const QString db = dir.filePath("AutoCallSetup.mdb");
  ASSERT_EQ(Zestrel({"create-db", db, "--data-folder", dir.path()}).status, 0);
  ToolRun r = Zestrel({"check-record", db, "--set", "Serial Number=165", "--set", "Data Folder=/data", "--set",
                       "Save Email=1", "--set", "Email1=a@b", "--update"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.lines[0]["message"].toString(), "To use any email feature you must enter at least one address.");
  EXPECT_FALSE(r.lines[0]["saved"].toBool());
  EXPECT_EQ(r.lines[0]["rows"].toArray().size(), 1);
  r = Zestrel({"check-record", db, "--set", "Serial Number=165", "--set", "Data Folder=/data", "--set",
               "SMS Phone=555;ATH", "--update"});
  EXPECT_EQ(r.lines[0]["message"].toString().left(24), "The SMS phone number may");
  r = Zestrel({"check-record", db, "--set", "Serial Number=165", "--set", "Data Folder=/data", "--set",
               "File Name=SITE", "--update"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.lines[0]["message"].isNull());
  EXPECT_TRUE(r.lines[0]["saved"].toBool());
  ASSERT_EQ(r.lines[0]["rows"].toArray().size(), 2);
  EXPECT_EQ(r.lines[0]["rows"].toArray()[1].toObject()["File Name"].toString(), "SITE");
  // The record named by its serial number is edited, not added.
  r = Zestrel({"check-record", db, "--set", "Serial Number=165", "--set", "Project=Quarry", "--update"});
  EXPECT_EQ(r.lines[0]["rows"].toArray().size(), 2);
  EXPECT_EQ(r.lines[0]["rows"].toArray()[1].toObject()["Project"].toString(), "Quarry");
  r = Zestrel({"check-record", db, "--delete", "0"});
  EXPECT_EQ(r.lines[0]["message"].toString(), "Cannot delete the default record.");
  r = Zestrel({"check-record", db, "--delete", "165"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.lines[0]["rows"].toArray().size(), 1);
}

TEST(ZestrelTool, FirstStartPrintsTheKeysWrittenAndTheControls) {
  QTemporaryDir dir;
  ToolRun r = Zestrel({"first-start", "--config", dir.path()});
  ASSERT_EQ(r.status, 0) << r.out;
  const QJsonObject o = r.lines[0];
  // A start writes nothing back: the boxes show the defaults.
  EXPECT_TRUE(o["keys"].toArray().isEmpty());
  const QJsonObject controls = o["controls"].toObject();
  EXPECT_EQ(controls["TxtCommDelay"].toObject()["text"].toString(), "1.0");
  EXPECT_TRUE(controls["Option_BaudRate_2"].toObject()["checked"].toBool());
  EXPECT_EQ(controls["CmdActivate"].toObject()["text"].toString(), "Inactive");
  EXPECT_TRUE(o["database"].toObject()["created"].toBool());
  EXPECT_EQ(o["caption"].toString(), "Zestrel");
  r = Zestrel({"first-start", "--config", dir.path(), "--arg", "karvel"});
  EXPECT_TRUE(r.lines[0]["keys"].toArray().isEmpty());
  EXPECT_EQ(r.lines[0]["caption"].toString(), "Quorvane Zestrel Module");
  EXPECT_FALSE(r.lines[0]["database"].toObject()["created"].toBool());
}

// A port another program holds is in use, not refused for permission.
TEST(ZestrelTool, APortAnotherProgramHoldsIsInUse) {
  QTemporaryDir dir;
  PeerTerminal pty;
  const QString held = QString::fromStdString(pty.Path());
  instrument::SerialLine holder(held);
  ASSERT_TRUE(holder.Open(9600)) << holder.ErrorText();
  const ToolRun r = RunTool(QUORVANE_ZESTREL_TOOL,
                            {"answer", "--port", held, "--config", dir.path(), "--db", dir.filePath("AutoCallSetup.mdb"),
                             "--calls", "1", "--timeout", "5"},
                            {}, true);
  EXPECT_NE(r.status, 0);
  const std::string said = "zestrel-tool: " + held.toStdString() + ": The serial port " + held.toStdString() +
                           " is in use by another program.";
  EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ermission"), std::string::npos) << r.out;
}

TEST(ZestrelTool, AnswerHandlesTheCallsAndPrintsWhatTheyLeft) {
  QTemporaryDir dir;
  {
    // Twenty seconds of silence end a reply: 200 ms at the scale below,
    // which a loaded machine does not reach between two bytes of a reply.
    QFile ini(dir.filePath("Zestrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Zestrel]\nCommDelay=20\n");
  }
  ModemConfig config;
  config.caller = std::make_shared<CallingUnit>(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
  config.ringInterval = std::chrono::milliseconds(20);
  ModemSimulator modem(config);
  modem.Start();
  ToolRun r;
  std::thread tool([&] {
    r = Zestrel({"answer", "--port", QString::fromStdString(modem.DevicePath()), "--config", dir.path(), "--db",
                 dir.filePath("AutoCallSetup.mdb"), "--calls", "1", "--time-scale", "0.01", "--timeout", "60"});
  });
  // What arrives before the tool has opened the port waits for it there.
  modem.IncomingCall({});
  tool.join();
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.lines.size(), 1u);
  const QJsonObject o = r.lines[0];
  EXPECT_NE(o["log"].toString().indexOf("Download Finished\r\n"), -1);
  const QJsonArray calls = o["calls"].toArray();
  ASSERT_EQ(calls.size(), 1);
  const QJsonObject call = calls[0].toObject();
  EXPECT_EQ(call["serial"].toInt(), 165);
  EXPECT_EQ(call["first"].toInt(), 10);
  EXPECT_EQ(call["last"].toInt(), 12);
  EXPECT_EQ(call["status"].toString(), "");
  ASSERT_EQ(call["events"].toArray().size(), 3);
  EXPECT_EQ(call["events"].toArray()[0].toObject()["outcome"].toString(), "saved");
  // The unit has no record: the default record's folder, the serial and today's date.
  const QJsonArray files = o["files"].toArray();
  ASSERT_EQ(files.size(), 3);
  const QString first = dir.filePath("165" + QDate::currentDate().toString("yyyyMMdd") + "010.dtb");
  EXPECT_EQ(files[0].toObject()["path"].toString(), first);
  QFile saved(first);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_EQ(files[0].toObject()["size"].toInt(), bytes.size());
  EXPECT_EQ(files[0].toObject()["sha256"].toString(),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(bytes.toStdString(), CallingUnit(CallerWithEvents(0x00A5, {10}, 10, 9)).Record(10) + "\r\n");
  EXPECT_TRUE(o["emails"].toArray().isEmpty());
  EXPECT_TRUE(o["smsFiles"].toArray().isEmpty());
  EXPECT_EQ(Zestrel({"answer", "--port", "/dev/null"}).status, 2);
}

// The example of the tools' documentation: the simulated unit calls twice
// and the companion answers both. Between the calls the unit records a new
// event, which the second call reports, and it rings again only once the
// companion has hung up; both tools finish by themselves.
TEST(ZestrelTool, TheSimulatedUnitsSecondCallReportsItsNewEventAndBothFinish) {
  QTemporaryDir dir;
  {
    QFile ini(dir.filePath("Zestrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Zestrel]\nCommDelay=20\n");
  }
  CallSim unit({"--calls", "2", "--delay", "0", "--interval", "1"});
  const QString port = unit.Line();
  ASSERT_TRUE(port.startsWith("/dev/pts/")) << port.toStdString();
  const ToolRun r = Zestrel({"answer", "--port", port, "--config", dir.path(), "--db",
                             dir.filePath("AutoCallSetup.mdb"), "--calls", "2", "--time-scale", "0.01", "--timeout",
                             "120"});
  EXPECT_EQ(unit.Finish(), 0) << unit.said.toStdString();
  for (const char* line : {"call 1: answered", "call 1: ended", "call 2: answered", "call 2: ended"})
    EXPECT_TRUE(unit.said.contains(line)) << line << "\n" << unit.said.toStdString();
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.lines[0]["complete"].toBool());
  const QJsonArray calls = r.lines[0]["calls"].toArray();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].toObject()["first"].toInt(), 10);
  EXPECT_EQ(calls[0].toObject()["last"].toInt(), 12);
  EXPECT_EQ(calls[1].toObject()["first"].toInt(), 13);
  EXPECT_EQ(calls[1].toObject()["last"].toInt(), 13);
  EXPECT_EQ(calls[1].toObject()["events"].toArray().size(), 1);
}

// --serial names the unit in its call-in and in the header of every event
// it serves, so an event filed under the wrong unit shows by its content.
TEST(ZestrelTool, TheSimulatedUnitsEventsCarryTheSerialGiven) {
  QTemporaryDir dir;
  {
    QFile ini(dir.filePath("Zestrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Zestrel]\nCommDelay=20\n");
  }
  CallSim unit({"--serial", "1B2C", "--events", "10-11", "--delay", "0", "--interval", "0.5"});
  const QString port = unit.Line();
  ASSERT_TRUE(port.startsWith("/dev/pts/")) << port.toStdString();
  const ToolRun r = Zestrel({"answer", "--port", port, "--config", dir.path(), "--db",
                             dir.filePath("AutoCallSetup.mdb"), "--calls", "1", "--time-scale", "0.01", "--timeout",
                             "120"});
  EXPECT_EQ(unit.Finish(), 0) << unit.said.toStdString();
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.lines[0]["calls"].toArray().at(0).toObject()["serial"].toInt(), 0x1B2C);
  const QJsonArray files = r.lines[0]["files"].toArray();
  ASSERT_EQ(files.size(), 2) << r.out;
  for (const QJsonValue& f : files) {
    QFile saved(f.toObject()["path"].toString());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << saved.fileName().toStdString();
    const QByteArray bytes = saved.readAll();
    // "#NNN" CR LF, then the header: its bytes 45-46 hold the serial number.
    ASSERT_GT(bytes.size(), 6 + 48);
    EXPECT_EQ(static_cast<unsigned char>(bytes[6 + 44]), 0x1B) << saved.fileName().toStdString();
    EXPECT_EQ(static_cast<unsigned char>(bytes[6 + 45]), 0x2C) << saved.fileName().toStdString();
  }
}

// A unit that answers every record check late, on a line paced at its
// speed and a short communications delay: whatever the timing, every file
// the companion keeps is the unit's whole record of its event, and the unit
// is moved on only past the events kept, so the next call starts at the
// first one that was not.
// Two calls of a unit holding events 10 to 12 (and one more recorded
// between them) that quorvane-callsim plays with `misbehaviours`, answered
// by zestrel-tool with the communications delay `delay` at `timeScale`.
// Every file saved must hold the unit's whole record of its event.
ToolRun AnswerTwoCalls(const QStringList& misbehaviours, const char* delay, const char* timeScale) {
  QTemporaryDir dir;
  {
    QFile ini(dir.filePath("Zestrel.ini"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[Zestrel]\nCommDelay=") + delay + "\n");
  }
  CallSim unit(QStringList{"--events", "10-12", "--calls", "2", "--delay", "0", "--interval", "1"} + misbehaviours);
  const QString port = unit.Line();
  EXPECT_TRUE(port.startsWith("/dev/pts/")) << port.toStdString();
  ToolRun r = Zestrel({"answer", "--port", port, "--config", dir.path(), "--db", dir.filePath("AutoCallSetup.mdb"),
                       "--calls", "2", "--time-scale", timeScale, "--timeout", "120"});
  EXPECT_EQ(unit.Finish(), 0) << unit.said.toStdString();
  EXPECT_EQ(r.status, 0) << r.out;
  if (r.lines.empty()) return r;
  CallingUnit served(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
  served.RecordEvents(1);
  for (const QJsonValue& f : r.lines[0]["files"].toArray()) {
    const QString path = f.toObject()["path"].toString();
    QFile saved(path);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
    const int event = path.mid(path.size() - 7, 3).toInt();
    EXPECT_EQ(saved.readAll().toStdString(), served.Record(event) + "\r\n") << path.toStdString();
  }
  return r;
}

TEST(ZestrelTool, ARecordWhoseCheckIsAnsweredLateIsKeptOnlyWhole) {
  const ToolRun r = AnswerTwoCalls({"--pace", "--late-check", "0.3"}, "0.05", "0.3");
  ASSERT_FALSE(r.lines.empty());
  const QJsonArray calls = r.lines[0]["calls"].toArray();
  ASSERT_EQ(calls.size(), 2);
  int kept = 0;  // the events of the first call kept before the first one that was not
  for (const QJsonValue& e : calls[0].toObject()["events"].toArray()) {
    if (e.toObject()["outcome"].toString() != "saved") break;
    ++kept;
  }
  EXPECT_EQ(calls[1].toObject()["first"].toInt(), 10 + kept) << r.out;
}

// A unit whose record check for event 11 gives no length and whose line
// stops for good just before that record's calibration date: the event is
// never saved or acknowledged, the log says why, and the next call offers
// it again; every file kept is a whole record.
TEST(ZestrelTool, ARecordCutBeforeItsCalibrationDateIsOfferedAgain) {
  const ToolRun r =
      AnswerTwoCalls({"--only-event", "11", "--check-no-length", "--cut-before", "#CalDate"}, "5", "0.01");
  ASSERT_FALSE(r.lines.empty());
  for (const QJsonValue& f : r.lines[0]["files"].toArray())
    EXPECT_FALSE(f.toObject()["path"].toString().endsWith("011.dtb")) << r.out;
  const QJsonArray calls = r.lines[0]["calls"].toArray();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1].toObject()["first"].toInt(), 11) << r.out;
  for (const QJsonValue& call : calls) {
    const QJsonObject eleven = call.toObject()["events"].toArray()[call.toObject()["first"].toInt() == 10 ? 1 : 0].toObject();
    EXPECT_EQ(eleven["number"].toInt(), 11);
    EXPECT_EQ(eleven["outcome"].toString(), "failed");
    EXPECT_TRUE(eleven["reason"].toString().contains("calibration date")) << r.out;
  }
}

// A call nobody answers: after its silence the unit hangs up, says so and
// the simulator ends with status 1.
TEST(ZestrelTool, TheSimulatedUnitGivesUpOnACallNobodyAnswers) {
  CallSim unit({"--delay", "0", "--give-up", "0.5", "--interval", "0.2"});
  EXPECT_EQ(unit.Finish(), 1);
  EXPECT_TRUE(unit.said.contains("call 1: not answered")) << unit.said.toStdString();
  EXPECT_FALSE(unit.said.contains("call 1: answered")) << unit.said.toStdString();
}

// --timeout bounds a call in progress too: the call is cut short and hung
// up (the 0.8 s a hang-up takes at this scale within the 3 s), and the run
// says it did not complete.
TEST(ZestrelTool, AnswerTimeoutCutsACallInProgress) {
  QTemporaryDir dir;
  ModemConfig config;
  config.caller = std::make_shared<CallingUnit>(CallerWithEvents(0x00A5, {10}, 10, 9));
  config.ringInterval = std::chrono::milliseconds(20);
  ModemSimulator modem(config);
  modem.Start();
  CallPlan plan;
  plan.attention = CallPlan::Attention::None;  // download mode is waited for 90 s: 9 s at this scale
  modem.IncomingCall(plan);
  const ToolRun r = Zestrel({"answer", "--port", QString::fromStdString(modem.DevicePath()), "--config", dir.path(),
                             "--db", dir.filePath("AutoCallSetup.mdb"), "--calls", "1", "--time-scale", "0.1",
                             "--timeout", "3"});
  EXPECT_EQ(r.status, 1) << r.out;
  ASSERT_EQ(r.lines.size(), 1u) << r.out;
  EXPECT_FALSE(r.lines[0]["complete"].toBool());
  const QJsonArray calls = r.lines[0]["calls"].toArray();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].toObject()["status"].toString(), "Error");
  EXPECT_NE(r.lines[0]["log"].toString().indexOf("the --timeout of the run passed"), -1);
  EXPECT_TRUE(modem.AwaitCallsEnded(1, std::chrono::seconds(10)));  // the unit was told to hang up
}

// zestrel-tool answer in the background: what it says on standard error
// is read as it comes, its output kept until it ends.
class AnswerRun {
 public:
  explicit AnswerRun(const QStringList& args) {
    char path[] = "/tmp/zestrel-answer-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    output_ = path;
    errors_ = popen((ShellCommand(QUORVANE_ZESTREL_TOOL, args) + " 2>&1 >" + output_).c_str(), "r");
  }
  ~AnswerRun() {
    if (errors_) Finish();
  }
  // The next line on standard error; "" at its end.
  QString ErrorLine() {
    char buf[512] = {};
    return errors_ && fgets(buf, sizeof buf, errors_) ? QString::fromUtf8(buf).trimmed() : QString();
  }
  // Waits for the end; the exit status.
  int Finish() {
    char buf[512];
    while (fgets(buf, sizeof buf, errors_)) said += QString::fromUtf8(buf);
    const int status = pclose(errors_);
    errors_ = nullptr;
    QFile f(QString::fromStdString(output_));
    if (f.open(QIODevice::ReadOnly)) result = QJsonDocument::fromJson(f.readAll()).object();
    unlink(output_.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  QString said;
  QJsonObject result;

 private:
  std::string output_;
  FILE* errors_ = nullptr;
};

// The modem's device goes away while answer waits for a call, or in the
// middle of a record: the run stops answering, names the device on standard
// error and in its log, and ends with status 1; the cut call ends in error
// and keeps no file.
TEST(ZestrelTool, AnswerStopsWhenTheModemsDeviceGoesAway) {
  for (const bool inCall : {false, true}) {
    SCOPED_TRACE(inCall ? "mid-record" : "idle");
    QTemporaryDir dir;
    {
      QFile ini(dir.filePath("Zestrel.ini"));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write("[Zestrel]\nCommDelay=20\n");
    }
    ModemConfig config;
    config.caller = std::make_shared<CallingUnit>(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
    config.ringInterval = std::chrono::milliseconds(20);
    if (inCall) {
      config.vanishOn = "010 YD\r";
      config.vanishAfter = 100;
    }
    ModemSimulator modem(config);
    const std::string device = modem.DevicePath();
    modem.Start();
    AnswerRun run({"answer", "--port", QString::fromStdString(device), "--config", dir.path(), "--db",
                   dir.filePath("AutoCallSetup.mdb"), "--calls", "1", "--time-scale", "0.01", "--timeout", "60"});
    // The port is open once it says so.
    QString line;
    do line = run.ErrorLine();
    while (!line.isEmpty() && !line.startsWith("listening on "));
    ASSERT_EQ(line, QString::fromStdString("listening on " + device));
    if (inCall)
      modem.IncomingCall({});
    else
      modem.Vanish();
    EXPECT_EQ(run.Finish(), 1) << run.said.toStdString();
    EXPECT_TRUE(modem.Gone());
    const std::string gone = "The serial device " + device + " is gone: the line is inactive and answers no calls.";
    EXPECT_TRUE(run.said.contains(QString::fromStdString("zestrel-tool: " + gone + "\n"))) << run.said.toStdString();
    EXPECT_FALSE(run.said.contains("calls ended in time")) << run.said.toStdString();
    const std::string log = run.result["log"].toString().toStdString();
    EXPECT_NE(log.find(gone + "\r\n"), std::string::npos) << log;
    EXPECT_FALSE(run.result["complete"].toBool(true));
    EXPECT_TRUE(run.result["files"].toArray().isEmpty());
    const QJsonArray calls = run.result["calls"].toArray();
    ASSERT_EQ(calls.size(), inCall ? 1 : 0) << log;
    if (inCall) {
      EXPECT_EQ(calls[0].toObject()["status"].toString(), "Error");
      const QJsonArray events = calls[0].toObject()["events"].toArray();
      ASSERT_EQ(events.size(), 1);
      EXPECT_EQ(events[0].toObject()["outcome"].toString(), "failed");
      EXPECT_NE(log.find("The call ended because of an error: The connection to the modem was lost: the serial device " +
                         device + " is gone"),
                std::string::npos)
          << log;
    }
  }
}

}  // namespace
}  // namespace quorvane::testsupport
