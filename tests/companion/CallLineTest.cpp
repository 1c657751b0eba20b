// Whole calls over a pseudo-terminal: the simulated modem rings and answers,
// the calling unit calls in and answers the download commands, and the
// engine handles the call at a scaled clock with a real setup database.
#include <gtest/gtest.h>

#include <QDate>
#include <vector>

#include "companion/LineRig.h"
#include "eventfile/EventReader.h"
#include "shell/ScreenForms.h"
#include "support/DesktopLocale.h"

namespace quorvane::companion {
namespace {

using testsupport::CallerWithEvents;
using testsupport::CallPlan;

// Counts matches that don't overlap: the search resumes behind the whole match, so "aa" is found
// once in "aaa". The searched text must not be empty, or the search would find the same place
// forever.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The main program's reader takes the file as one of its own events.
void ExpectReadable(const QString& path, const std::string& eventNumber) {
  // The event is read from disk as the main program would read it: the full path says where it is,
  // and the bare name in capitals stands beside it, "SITE010.DTB" for "SITE010.dtb". The test
  // takes an empty TextBuffer as a read without a complaint, so that is checked before the values.
  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = path.toStdString();
  ws.Current.CurrentFileName = QFileInfo(path).fileName().toUpper().toStdString();
  const StringTable main = StringTable::BuiltIn();
  eventfile::ReaderEnvironment env;
  env.strings = &main;
  eventfile::ReadEvent(ws, env);
  EXPECT_EQ(ws.Status.TextBuffer, "") << path.toStdString();
  EXPECT_EQ(ws.Current.EventNumber, eventNumber);
  EXPECT_EQ(ws.Current.SampleRate, 256);
}

// The SMS file a call writes without a window dates its event as the
// companion's window does on the same desktop: in the desktop's short date.
TEST(CallLine, TheSmsFileDatesTheEventAsTheWindowDoesOnEveryDesktop) {
  for (const char* desktop : {"C", "fr_FR.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(desktop);
    // The locale is set before the rig is built and lasts for one pass of the loop, so the call
    // and the expected date below are both made under the same desktop.
    testsupport::DesktopLocale locale(desktop);
    // The unit sends its serial number in hexadecimal: 0x00A5 is 165, the number the setup record
    // must carry to be found.
    LineRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
    ASSERT_TRUE(r.made.ok);
    UnitRecord record = r.OwnRecord(165);
    QDir(r.dir.path()).mkdir("sms");
    record.SaveSms = true;
    record.SmsFolder = r.dir.filePath("sms").toStdString();
    ASSERT_TRUE(InsertRecord(r.db, record));
    ASSERT_TRUE(r.Call()) << r.host.LogText();

    eventfile::EventWorkspace ws;
    ws.Current.EventFileName = r.dir.filePath("SITE010.dtb").toStdString();
    ws.Current.CurrentFileName = "SITE010.DTB";
    const StringTable main = StringTable::BuiltIn();
    eventfile::ReaderEnvironment env;
    env.strings = &main;
    eventfile::ReadEvent(ws, env);
    ASSERT_EQ(ws.Status.TextBuffer, "");
    // The reader holds the date's parts as texts, perhaps padded; they are trimmed and turned into
    // numbers for the window's date function.
    const auto whole = [](const std::string& t) { return QString::fromStdString(t).trimmed().toInt(); };
    const QString date =
        shell::ShortDateText(whole(ws.Current.EventYear), whole(ws.Current.EventMonth), whole(ws.Current.EventDay));
    QFile sms(r.dir.filePath("sms/SITE010.txt"));
    ASSERT_TRUE(sms.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(sms.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    // The space behind the date belongs to the check: without it a date with a two-digit year,
    // such as 14/12/20, would also match the start of 14/12/2026.
    EXPECT_TRUE(lines[2].startsWith(date + QLatin1Char(' '))) << lines[2].toStdString() << " for " << date.toStdString();
  }
}

// Runs every notice at once on a plain binary call: a file per event, an SMS text per event in a
// folder, then one SMS and one e-mail for the whole call. The three events show which results are
// made for each event and which are gathered for the call.
TEST(CallLine, ABinaryCallOfThreeEventsSavesTheFilesAndItsNotices) {
  LineRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
  ASSERT_TRUE(r.made.ok);
  UnitRecord record = r.OwnRecord(165);
  QDir(r.dir.path()).mkdir("sms");
  record.SaveSms = true;
  record.SmsFolder = r.dir.filePath("sms").toStdString();
  record.SendSms = true;
  record.SmsPhone = "5551234";
  record.SmsTrigger = 0;
  record.SaveEmail = true;
  // The middle address is left empty on purpose: the queued e-mail must list the two others
  // without a gap.
  record.Email = {"ops@quarry.example", "", "site@quarry.example"};
  ASSERT_TRUE(InsertRecord(r.db, record));
  ASSERT_TRUE(r.Call()) << r.host.LogText();

  const CallRecord& call = r.engine->Calls().at(0);
  EXPECT_EQ(call.serial, 165u);
  EXPECT_EQ(call.first, 10);
  EXPECT_EQ(call.last, 12);
  EXPECT_EQ(call.status, "");
  ASSERT_EQ(call.events.size(), 3u);
  EXPECT_EQ(r.Files(), (QStringList{"SITE010.dtb", "SITE011.dtb", "SITE012.dtb"}));
  for (int n : {10, 11, 12}) {
    // The event number is padded with zeros to three digits, so 10 gives SITE010.dtb.
    const QString name = QString("SITE%1.dtb").arg(n, 3, 10, QChar('0'));
    // A binary file is the unit's record unchanged, from its "#" on, with one line end behind it.
    EXPECT_EQ(r.File(name), r.UnitRecordOf(n) + "\r\n") << n;
    ExpectReadable(r.dir.filePath(name), "0" + std::to_string(n));
  }
  // The unit has been told of the last event it announced, not just of the first one saved.
  EXPECT_EQ(r.Acknowledged(), 12);
  EXPECT_EQ(QDir(r.dir.filePath("sms")).entryList(QDir::Files), (QStringList{"SITE010.txt", "SITE011.txt", "SITE012.txt"}));
  EXPECT_EQ(call.smsFiles.size(), 3u);

  // One SMS for the call, through the modem, with every event in it.
  ASSERT_EQ(r.modem.Sms().size(), 1u);
  EXPECT_EQ(r.modem.Sms()[0].number, "5551234");
  EXPECT_EQ(r.modem.Sms()[0].text, r.engine->SmsMessage);
  // A search backwards from position 0 can match only at the start, so this asks whether the
  // message begins with the serial number.
  EXPECT_EQ(r.engine->SmsMessage.rfind("165 ", 0), 0u);
  EXPECT_TRUE(r.Logged("SMS Sent"));
  EXPECT_EQ(call.smsSent, true);

  // One e-mail for the call.
  ASSERT_EQ(r.host.Emails().Count(), 1);
  // Rows of the e-mail list are numbered from 1, unlike the vectors around it.
  const PendingEmail& mail = *r.host.Emails().Row(1);
  EXPECT_EQ(mail.recipients, (std::vector<std::string>{"ops@quarry.example", "site@quarry.example"}));
  ASSERT_EQ(mail.attachments.size(), 3u);
  EXPECT_EQ(mail.attachments[2], r.dir.filePath("SITE012.dtb").toStdString());
  EXPECT_EQ(Count(mail.message, "(Properties)\n"), 3);

  for (const char* line : {"Receiving Data", "Serial Number 165", "Valid Data Received Event: 10 to 12 S/N: 165",
                           "Download Mode Successful", "Event Check Passed", "Event Download Successful",
                           "Download Finished", "Sending SMS", "Saving Email for Later Send"})
    EXPECT_TRUE(r.Logged(line)) << line << "\n" << r.host.LogText();
  // The loop above proves only that the line occurs; the count shows it was written once per
  // event.
  EXPECT_EQ(Count(r.host.LogText(), "Event Download Successful"), 3);
  // The modem's texts came first, then the call-in.
  EXPECT_LT(r.host.LogText().find("RING"), r.host.LogText().find("YX 00A5 012 009"));
  // The engine can be done with the call before the modem has recorded its end, so the test waits
  // for it, for five seconds at the longest.
  EXPECT_TRUE(r.modem.AwaitCallsEnded(1, std::chrono::seconds(5)));
  EXPECT_TRUE(r.serial.Notification());
}

// The unit's data at the line's own pace (9600 bit/s): eight events, each
// check and record read to its own end, each file the record the unit sent.
TEST(CallLine, APacedCallOfEightEventsSavesEachRecordByteForByte) {
  std::vector<int> events;
  for (int n = 0; n < 8; ++n) events.push_back(n);
  LineRig::Options options;
  options.pace = true;
  LineRig r(CallerWithEvents(0x00A5, events, 7, 340, 72), options);
  // 200 ms of silence at this scale: room for a loaded machine between two
  // batches of the unit's bytes.
  r.settings.CommDelay = 20;
  ASSERT_TRUE(InsertRecord(r.db, r.OwnRecord(165)));
  // Here the call gets a limit of two minutes in place of the rig's five.
  ASSERT_TRUE(r.Call({}, 1, std::chrono::seconds(120))) << r.host.LogText();
  const CallRecord& call = r.engine->Calls().at(0);
  EXPECT_EQ(call.status, "");
  ASSERT_EQ(call.events.size(), 8u);
  // The range starts at event 0, so the first file is SITE000.dtb; a zero event number must count
  // as an event.
  for (int n : events) {
    const QString name = QString("SITE%1.dtb").arg(n, 3, 10, QChar('0'));
    EXPECT_EQ(r.File(name), r.UnitRecordOf(n) + "\r\n") << n;
  }
  EXPECT_EQ(Count(r.host.LogText(), "Event Download Successful"), 8);
  // A request sent again after a reply cut short would raise this count above 8, even if the files
  // came out right in the end.
  EXPECT_EQ(Count(r.modem.Received(), " YD\r"), 8) << "one request per event";
}

// With Binary off the engine asks with YC instead of YD, and the files end in .dta instead of
// .dtb.
TEST(CallLine, AHexadecimalCallSavesThePrintedRecords) {
  LineRig r(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
  UnitRecord record = r.OwnRecord(165);
  record.Binary = false;
  ASSERT_TRUE(InsertRecord(r.db, record));
  ASSERT_TRUE(r.Call()) << r.host.LogText();
  EXPECT_EQ(r.Files(), (QStringList{"SITE010.dta", "SITE011.dta"}));
  std::string printed;
  r.modem.WithCaller([&](testsupport::CallingUnit& unit) { printed = unit.Printed(11); });
  // A printed record gets two heading lines in front of it, which a binary file does not have, and
  // the same line end behind it.
  EXPECT_EQ(r.File("SITE011.dta"), "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n" + printed + "\r\n");
  ExpectReadable(r.dir.filePath("SITE011.dta"), "011");
  EXPECT_NE(r.modem.Received().find("DECIMAL\r011 YC\rYA\r"), std::string::npos);
}

TEST(CallLine, AnInvalidCallIsHungUpAndASplitCallAfterNoiseIsAnswered) {
  testsupport::CallingUnitConfig unit = CallerWithEvents(0x00A5, {10}, 10, 9);
  unit.pause = std::chrono::milliseconds(30);
  LineRig r(unit);
  ASSERT_TRUE(InsertRecord(r.db, r.OwnRecord(165)));
  CallPlan invalid;
  // G is no hexadecimal digit, so this call-in holds no serial number that can be read.
  invalid.callIn = "YX 00G1 010 009";
  ASSERT_TRUE(r.Call(invalid, 1)) << r.host.LogText();
  EXPECT_EQ(r.engine->Calls()[0].status, "Invalid");
  EXPECT_TRUE(r.Logged("Invalid Data Received"));
  EXPECT_TRUE(r.Files().isEmpty());
  // The modem must have finished the first call before the next one is placed on the same line.
  ASSERT_TRUE(r.modem.AwaitCallsEnded(1, std::chrono::seconds(5)));

  CallPlan split;
  split.split = true;
  // The noise ends in the same YX that opens a call-in, so the engine must get past a false start
  // to the real one.
  split.noise = "\x07\xff garbage YX";
  // The 2 counts the calls ended since the rig was built, the invalid one included, not the calls
  // still to come.
  ASSERT_TRUE(r.Call(split, 2)) << r.host.LogText();
  EXPECT_EQ(r.engine->Calls()[1].status, "");
  EXPECT_EQ(r.engine->Calls()[1].serial, 165u);
  EXPECT_EQ(r.Files(), QStringList{"SITE010.dtb"});
  // The receive string went to the modem after the invalid call's hang-up.
  EXPECT_NE(r.modem.Received().find("ATH\rATS0=1\r"), std::string::npos);
}

TEST(CallLine, DownloadModeNeverEnteredEndsTheCallWithoutNotices) {
  LineRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
  UnitRecord record = r.OwnRecord(165);
  record.SaveEmail = true;
  // With an address and SaveEmail set, an empty e-mail list at the end can be put down to the
  // failed call and not to the setup.
  record.Email[0] = "ops@quarry.example";
  ASSERT_TRUE(InsertRecord(r.db, record));
  CallPlan deaf;
  deaf.attention = CallPlan::Attention::None;
  ASSERT_TRUE(r.Call(deaf)) << r.host.LogText();
  EXPECT_EQ(r.engine->Calls()[0].status, "Failed");
  EXPECT_TRUE(r.Logged("Failed to Enter Download Mode"));
  // The engine sends its attention character three times before it gives up.
  EXPECT_EQ(Count(r.modem.Received(), "^"), 3);
  EXPECT_TRUE(r.Files().isEmpty());
  EXPECT_EQ(r.host.Emails().Count(), 0);
  EXPECT_NE(r.modem.Received().find("GO\r*H"), std::string::npos);
}

TEST(CallLine, TheLastEventAnswerExtendsTheRange) {
  LineRig r(CallerWithEvents(0x00A5, {10, 11}, 11, 9));
  ASSERT_TRUE(InsertRecord(r.db, r.OwnRecord(165)));
  CallPlan busyUnit;
  // The unit announces 11 as its last event but has two more by the time it is asked again. The
  // range grows to 13, and the second question, after 013, brings nothing new and ends it.
  busyUnit.newEvents = 2;
  ASSERT_TRUE(r.Call(busyUnit)) << r.host.LogText();
  EXPECT_EQ(r.Files(), (QStringList{"SITE010.dtb", "SITE011.dtb", "SITE012.dtb", "SITE013.dtb"}));
  EXPECT_EQ(r.Acknowledged(), 13);
  EXPECT_EQ(Count(r.modem.Received(), "4002 1 DUMP\r"), 2);  // after 011, then after 013
}

TEST(CallLine, AnOverwrittenRecordIsSavedAsReceived) {
  testsupport::CallingUnitConfig unit = CallerWithEvents(0x00A5, {10, 11}, 11, 9);
  unit.overwritten = {11};
  LineRig r(unit);
  ASSERT_TRUE(InsertRecord(r.db, r.OwnRecord(165)));
  ASSERT_TRUE(r.Call()) << r.host.LogText();
  EXPECT_TRUE(r.Logged("Event Data Overwritten"));
  EXPECT_NE(r.File("SITE011.dtb").find("OVERWRITTEN"), std::string::npos);
  // Index 1 is event 11, the second of the range that starts at 10.
  EXPECT_EQ(r.engine->Calls()[0].events.at(1).outcome, "overwritten");
}

TEST(CallLine, ADeadLineEndsTheRangeAndTheLineListensAgain) {
  LineRig r(CallerWithEvents(0x00A5, {10, 11, 12}, 12, 9));
  ASSERT_TRUE(InsertRecord(r.db, r.OwnRecord(165)));
  CallPlan dropped;
  dropped.silentAfterRecords = 1;
  ASSERT_TRUE(r.Call(dropped)) << r.host.LogText();
  const CallRecord& call = r.engine->Calls()[0];
  // Event 10 is saved, event 11 fails on the silent line, and event 12 is not tried, so two events
  // are recorded out of three.
  ASSERT_EQ(call.events.size(), 2u);
  EXPECT_EQ(call.events[0].outcome, "saved");
  EXPECT_EQ(call.events[1].outcome, "failed");
  EXPECT_TRUE(r.Logged(r.strings.Text(kTextDeadLine))) << r.host.LogText();
  EXPECT_EQ(r.Files(), QStringList{"SITE010.dtb"});
  EXPECT_TRUE(r.serial.Notification());
}

// No record is inserted for 165, so the default one applies. Its file name is built from serial
// number, day and event: 16520261214010.dtb for event 10 on 14 December 2026. It asks for no SMS
// and no e-mail.
TEST(CallLine, AnUnknownUnitIsSavedByTheDefaultRecord) {
  LineRig r(CallerWithEvents(0x00A5, {10}, 10, 9));
  ASSERT_TRUE(r.Call()) << r.host.LogText();
  const QString today = QDate::currentDate().toString("yyyyMMdd");
  EXPECT_EQ(r.Files(), QStringList{"165" + today + "010.dtb"});
  EXPECT_TRUE(r.modem.Sms().empty());
  EXPECT_EQ(r.host.Emails().Count(), 0);
}

TEST(CallLine, AnSmsAnsweredWithErrorIsLoggedAsNotSent) {
  LineRig r(CallerWithEvents(0x00A5, {10}, 10, 9), {.smsFails = true});
  UnitRecord record = r.OwnRecord(165);
  record.SendSms = true;
  record.SmsPhone = "+1 555 1234";
  ASSERT_TRUE(InsertRecord(r.db, record));
  ASSERT_TRUE(r.Call()) << r.host.LogText();
  EXPECT_FALSE(r.Logged("SMS Sent"));
  // This looks for a part of the log and not a whole line, so more text may follow on the same
  // line.
  EXPECT_NE(r.host.LogText().find("SMS Not Sent"), std::string::npos) << r.host.LogText();
  EXPECT_NE(r.host.LogText().find("ERROR"), std::string::npos);
  EXPECT_EQ(r.engine->Calls()[0].smsSent, false);
  EXPECT_TRUE(r.modem.Sms().empty());
}

}  // namespace
}  // namespace quorvane::companion
