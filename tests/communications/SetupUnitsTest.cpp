// The recording settings dialog, driven by control names.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "instrument/LinkTestSupport.h"
#include "instrument/PeerClock.h"
#include "instrument/RecordingRules.h"
#include "instrument/SerialLine.h"
#include "communications/SetupUnits.h"
#include "support/DesktopLocale.h"
#include "support/ListMessageSink.h"
#include "support/UnitSimulator.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace quorvane::communications {
using namespace instrument;
namespace {

class SetupUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<shell::SettingsStore>(dir.filePath("Quorvane2003.ini"));
    store->onSave = [this](const QString&, const QString& key, const QString& value) { saved << key + "=" + value; };
  }
  std::unique_ptr<SetupUnits> Open(int transducerGain = 20) {
    auto d = std::make_unique<SetupUnits>(*store, textBuffer, transducerGain, "Karvel", dir.path());
    d->messages = &sink;
    return d;
  }
  static QLineEdit* Field(SetupUnits& d, const QString& name) { return d.findChild<QLineEdit*>(name); }
  static QRadioButton* Option(SetupUnits& d, const QString& name) { return d.findChild<QRadioButton*>(name); }
  static QString Caption(SetupUnits& d, int k) { return Option(d, QStringLiteral("GainOption_%1").arg(k))->text(); }
  void Key(SetupUnits& d, const char* field, char key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(Field(d, field), key);
  }

  QTemporaryDir dir;
  std::unique_ptr<shell::SettingsStore> store;
  std::string textBuffer;
  QStringList saved;
  testsupport::ListMessageSink sink;  // questions answered Yes unless told
  QStringList& messages = sink.messages;
  QStringList& questions = sink.questions;
};

TEST_F(SetupUnitsTest, OpensWithTheDefaultsOfAnEmptyStore) {
  auto d = Open(20);
  EXPECT_EQ(d->windowTitle(), "Upload Setup Parameters");
  // Today's short date, with its four-digit year.
  const QDate today = QDate::currentDate();
  EXPECT_EQ(Field(*d, "DateText")->text(), shell::ShortDateText(today.year(), today.month(), today.day()));
  EXPECT_TRUE(Field(*d, "DateText")->text().contains(QString::number(today.year())));
}

TEST_F(SetupUnitsTest, TodayIsShownWholeWhereTheShortDateIsLong) {
  // A short date of ten characters ("dd/MM/yyyy") cut at eight would send
  // the unit the wrong year.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  auto d = Open(20);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(Field(*d, "DateText")->text(),
            QLocale(QLocale::English, QLocale::UnitedKingdom).toString(QDate::currentDate(), QStringLiteral("dd/MM/yyyy")));
  EXPECT_EQ(Field(*d, "TimeText")->text().size(), 5);
  for (const char* g : {"WrapOption", "CommentsOption", "AirOption", "RangesOption", "AirRangeOption", "TimerOption"})
    EXPECT_EQ(d->Selected(g), 0) << g;
  EXPECT_EQ(d->Selected("TransducerOption"), 1);
  EXPECT_EQ(d->Selected("GainOption"), 1);
  EXPECT_EQ(d->Selected("SampleRateOption"), 1);
  EXPECT_EQ(Caption(*d, 0), "02.5");
  EXPECT_EQ(Caption(*d, 2), "10.0");
  EXPECT_EQ(d->findChild<QLabel*>("Label4")->text(), "IPS");
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "0.050");
  EXPECT_EQ(d->FieldText("AcousticTriggerText"), "125");
  EXPECT_EQ(d->FieldText("RecordTimeText"), "2");
  EXPECT_FALSE(Field(*d, "TimerOnText")->isEnabled());
  EXPECT_EQ(Field(*d, "SeismicTriggerText")->toolTip(), "Use + to increment, - to decrement");
  EXPECT_TRUE(saved.isEmpty()) << "loading writes nothing";
  EXPECT_EQ(Open(0)->FieldText("SeismicTriggerText"), "0.100");
  // A gain code the unit did not report as a gain selects no transducer.
  EXPECT_EQ(Open(77)->Selected("TransducerOption"), -1);
}

TEST_F(SetupUnitsTest, StoredValuesAndTheirZeroDefaults) {
  store->SaveSetting("Upload", "SeismicTrigger", "0");
  store->SaveSetting("Upload", "AcousticTrigger", "0");
  auto zero = Open();
  // The defaults shown as every other count is: with their factors.
  EXPECT_EQ(zero->FieldText("SeismicTriggerText"), "0.050");
  EXPECT_EQ(zero->SeismicTrigger, 5);
  EXPECT_EQ(zero->FieldText("AcousticTriggerText"), "125");
  EXPECT_EQ(zero->AcousticTrigger, 125);
  EXPECT_EQ(Open(0)->FieldText("SeismicTriggerText"), "0.100");

  store->SaveSetting("Upload", "AcousticTrigger", "125");
  store->SaveSetting("Upload", "AirRange", "1");
  store->SaveSetting("Upload", "RecordTime", "64");
  store->SaveSetting("Upload", "Ranges", "1");
  auto d = Open(0);
  EXPECT_EQ(d->FieldText("AcousticTriggerText"), "131");
  EXPECT_EQ(d->AcousticRange, 6);
  EXPECT_EQ(Caption(*d, 0), "127");
  EXPECT_EQ(d->findChild<QLabel*>("Label4")->text(), "MMPS");
  // A record time saved at another rate opens as the nearest one this rate
  // can give, the one the units will get.
  EXPECT_EQ(d->FieldText("RecordTimeText"), "12");
  Key(*d, "RecordTimeText", '+');
  EXPECT_EQ(d->FieldText("RecordTimeText"), "12");
  Key(*d, "RecordTimeText", '-');
  EXPECT_EQ(d->FieldText("RecordTimeText"), "10");
  // The seismic trigger in millimetres a second, as the units label says:
  // count 5 with "1X" on range 1 is 0.100 in/s.
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "2.540");
  Field(*d, "SNText_7")->setText("1234");
  saved.clear();
  d->Command1_Click();
  EXPECT_TRUE(saved.contains("AcousticTrigger=125"));
}

TEST_F(SetupUnitsTest, AcceptChecksInOrder) {
  struct Case {
    QString date, time;
    int timer;
    QString on, off, serial, message;
  };
  const Case cases[] = {
      {"13/45/26", "10:00", 0, "", "", "1", "This is not a valid date."},
      {"12/14/26", "25:00", 0, "", "", "1", "This is not a valid time."},
      {"12/14/26", "10:00", 1, "24", "3", "1", "The Timer On setting is invalid."},
      {"12/14/26", "10:00", 1, "-1", "3", "1", "The Timer On setting is invalid."},
      {"12/14/26", "10:00", 1, "", "3", "1", "The Timer On setting is invalid."},
      {"12/14/26", "10:00", 1, "0", "x", "1", "The Timer Off setting is invalid."},
      // Only whole hours: ".5" or "7." would reach the unit as another number.
      {"12/14/26", "10:00", 1, ".5", "3", "1", "The Timer On setting is invalid."},
      {"12/14/26", "10:00", 1, "7", "7.", "1", "The Timer Off setting is invalid."},
      {"12/14/26", "10:00", 1, " 7", "07", "1", ""},
      {"12/14/26", "10:00", 0, "", "", "", "There are no serial numbers."},
      {"12/14/26", "10:00", 1, "0", "23", "7", ""},
      {"12/14/26", "10:00", 0, "", "", "9", ""},
  };
  for (const Case& c : cases) {
    messages.clear();
    saved.clear();
    auto d = Open();
    Field(*d, "DateText")->setText(c.date);
    Field(*d, "TimeText")->setText(c.time);
    Option(*d, QStringLiteral("TimerOption_%1").arg(c.timer))->click();
    Field(*d, "TimerOnText")->setText(c.on);
    Field(*d, "TimerOffText")->setText(c.off);
    Field(*d, "SNText_19")->setText(c.serial);
    saved.clear();
    d->Command1_Click();
    EXPECT_EQ(messages.value(0), c.message) << (c.date + " " + c.time + " " + c.on + " " + c.off).toStdString();
    if (c.message.isEmpty()) {
      EXPECT_EQ(d->result(), QDialog::Accepted);
      EXPECT_EQ(saved, (QStringList{"Comments1=", "Comments2=", "Comments3=", "Comments4=", "Comments5=",
                                    "Comments6=", "SeismicTrigger=5", "AcousticTrigger=125", "RecordTime=2"}));
    } else {
      EXPECT_TRUE(saved.isEmpty());
    }
  }
}

// Comment lines go to the unit one byte a character in its code page:
// its characters are sent as such, any other is refused before anything is
// saved or sent.
TEST_F(SetupUnitsTest, CommentLinesAreSentInTheCodePage) {
  auto d = Open();
  Field(*d, "DateText")->setText("12/14/26");
  Field(*d, "TimeText")->setText("10:00");
  Field(*d, "SNText_0")->setText("5");
  Field(*d, "CommentsText_2")->setText(QString::fromUtf8("Zone \u2116 4"));
  d->Command1_Click();
  EXPECT_EQ(messages, QStringList{QString::fromUtf8("Comment line 3 holds the character \u2116, which the seismograph cannot store.")});
  EXPECT_TRUE(saved.isEmpty());
  Field(*d, "CommentsText_2")->setText(QString::fromUtf8("Zone \u2013 \u20AC4"));
  d->Command1_Click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->Fields().Comments[2], "Zone \x96 \x80" "4");
}

TEST_F(SetupUnitsTest, CancelSavesTheCommentsOnlyAndTheCloseBoxNothing) {
  auto d = Open();
  Field(*d, "CommentsText_0")->setText("North wall");
  Key(*d, "SeismicTriggerText", '+');
  Option(*d, "WrapOption_1")->click();
  EXPECT_EQ(saved, QStringList{"Wrap=1"});
  saved.clear();
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_EQ(saved.size(), 6);
  EXPECT_EQ(saved.first(), "Comments1=North wall");
  EXPECT_EQ(textBuffer, "Cancel");
  EXPECT_EQ(d->result(), QDialog::Rejected);

  textBuffer.clear();
  saved.clear();
  auto e = Open();
  e->show();
  e->close();
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_EQ(textBuffer, "Cancel");
}

TEST_F(SetupUnitsTest, KeysAndOptionChangesFollowTheRules) {
  auto d = Open(20);
  Key(*d, "SeismicTriggerText", '+');
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "0.060");
  Key(*d, "SeismicTriggerText", '-');
  Key(*d, "SeismicTriggerText", 'a');
  EXPECT_EQ(d->SeismicTrigger, 5);
  // Range 1 to 2: count 10, shown with the factors as at every step.
  Option(*d, "GainOption_2")->click();
  EXPECT_EQ(d->SeismicTrigger, 10);
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "0.200");
  EXPECT_TRUE(saved.contains("Gain=2"));
  Key(*d, "SeismicTriggerText", '+');
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "0.220");

  // The air range moves the shown acoustic trigger, not the code.
  Key(*d, "AcousticTriggerText", '+', 2);
  EXPECT_EQ(d->FieldText("AcousticTriggerText"), "127");
  Option(*d, "AirRangeOption_1")->click();
  EXPECT_EQ(d->FieldText("AcousticTriggerText"), "133");
  EXPECT_EQ(d->AcousticTrigger, 127);
  Key(*d, "AcousticTriggerText", '+');
  EXPECT_EQ(d->FieldText("AcousticTriggerText"), "134");
  EXPECT_EQ(d->AcousticRange, 6);

  // A declined transducer change changes nothing; a confirmed one rescales.
  sink.answers = {false};
  Option(*d, "TransducerOption_3")->click();
  EXPECT_EQ(d->Selected("TransducerOption"), 1);
  EXPECT_EQ(d->SeismicTrigger, 11);
  EXPECT_EQ(Caption(*d, 0), "02.5");
  Option(*d, "TransducerOption_0")->click();
  EXPECT_EQ(questions.size(), 2);
  EXPECT_TRUE(questions.first().startsWith("WARNING - Each seismograph"));
  EXPECT_EQ(d->SeismicTrigger, 22);
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "0.880");
  // Millimetres a second: the same count at 25.4 times the number.
  Option(*d, "RangesOption_1")->click();
  EXPECT_EQ(d->SeismicTrigger, 22);
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "22.352");
  Option(*d, "RangesOption_0")->click();
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "0.880");
  EXPECT_EQ(Caption(*d, 0), "05.0");
  EXPECT_FALSE(saved.join(",").contains("Transducer"));

  // Record time: steps and a sample-rate change keep the record length.
  Key(*d, "RecordTimeText", '+', 2);
  EXPECT_EQ(d->FieldText("RecordTimeText"), "6");
  Field(*d, "RecordTimeText")->setText("5");
  Option(*d, "SampleRateOption_0")->click();
  EXPECT_EQ(d->FieldText("RecordTimeText"), "2.5");
  Key(*d, "RecordTimeText", '+');
  EXPECT_EQ(d->FieldText("RecordTimeText"), "3");

  // F2 accepts.
  Field(*d, "SNText_0")->setText("12");
  QTest::keyClick(d.get(), Qt::Key_F2);
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace quorvane::communications

namespace quorvane::communications {
namespace {

// The whole command on a scripted line: the dialog accepted with one serial
// number, the settings sent; a second run shows the same loaded dialog.
TEST_F(SetupUnitsTest, TheUploadCommandKeepsTheDialogAfterAccept) {
  FakeClock clock;
  ScriptedLine line(clock);
  RecordingUi ui;
  const StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  settings.BaudRate = 9600;
  settings.ContactChecks = {1, 0, 1, 0, 0};  // the serial number and the gain (X1)
  bool commandMode = false;
  std::string last;
  line.respond = [&](const std::string& w) -> std::string {
    const std::string before = std::exchange(last, w);
    if (w == "\x01" || (before == "\x03" && w == "\x04\xD2")) return std::string("\xA5\x5A", 2);
    if (w == "^") commandMode = true;
    if (w == "\r" && !commandMode) return "REC 12";
    if (w == "GO\r") commandMode = false;
    if (w == "B604 1 DUMP\r") return "B604 1 DUMP\r\nB604  04 D2\r\n";
    if (w == "B60B 1 DUMP\r") return "B60B 1 DUMP\r\nB60B  00\r\n";
    if (w == "COLD\r") return "COLD OK\r\n";
    return {};
  };
  Link link(line, clock, ui, strings, settings);
  UploadSetupCommand command(link, *store, "Karvel", dir.path());
  SetupUnits* shown = nullptr;
  auto accept = [&](SetupUnits& d) {
    shown = &d;
    d.messages = &sink;
    d.findChild<QLineEdit*>("SNText_0")->setText("1234");
    QTimer::singleShot(0, &d, [&d] { d.Command1_Click(); });
  };
  command.Run(accept);
  EXPECT_NE(std::find(line.writes.begin(), line.writes.end(), "5 0 0 1 0 5 25 0 0 0 2 1 V1\r"), line.writes.end());
  EXPECT_EQ(line.writes.back(), "GO\r");
  ASSERT_NE(command.Dialog(), nullptr);
  SetupUnits* first = shown;
  command.Run([&](SetupUnits& d) {
    EXPECT_EQ(&d, first);
    QTimer::singleShot(0, &d, [&d] { d.Command2_Click(); });
  });
  EXPECT_EQ(command.Dialog(), nullptr);
  EXPECT_EQ(link.TextBuffer, "Cancel");
}

}  // namespace
}  // namespace quorvane::communications

namespace quorvane::communications {
namespace {
using namespace instrument;

// What the units get against what the dialog shows. A unit answers on a
// scripted line; each run of the command reads back the V1 line it sent.
class SentAsShown : public SetupUnitsTest {
 protected:
  struct Line {
    FakeClock clock;
    ScriptedLine line{clock};
    RecordingUi ui;
    StringTable strings = StringTable::BuiltIn();
    std::unique_ptr<Link> link;
    bool commandMode = false;
    std::string last;
    Line() {
      LinkSettings settings;
      settings.BaudRate = 9600;
      settings.ContactChecks = {1, 0, 1, 0, 0};  // the serial number and the gain (X1)
      line.respond = [this](const std::string& w) -> std::string {
        const std::string before = std::exchange(last, w);
        if (w == "\x01" || (before == "\x03" && w == "\x04\xD2")) return std::string("\xA5\x5A", 2);
        if (w == "^") commandMode = true;
        if (w == "\r" && !commandMode) return "REC 12";
        if (w == "GO\r") commandMode = false;
        if (w == "B604 1 DUMP\r") return "B604 1 DUMP\r\nB604  04 D2\r\n";
        if (w == "B60B 1 DUMP\r") return "B60B 1 DUMP\r\nB60B  00\r\n";
        if (w == "COLD\r") return "COLD OK\r\n";
        return {};
      };
      link = std::make_unique<Link>(line, clock, ui, strings, settings);
    }
    // The fields of the last V1 (or V2) line sent, its tag left off.
    QStringList V1(const std::string& tag = " V1\r") const {
      for (auto w = line.writes.rbegin(); w != line.writes.rend(); ++w)
        if (w->size() > tag.size() && w->substr(w->size() - tag.size()) == tag)
          return QString::fromStdString(w->substr(0, w->size() - tag.size())).split(' ');
      return {};
    }
    // The unit's new clock as the last V2 line set it: month, day, year,
    // hour, minute.
    QStringList V2Clock() const { return V1(" V2\r").mid(3); }
  };

  // Runs the command: `act` works in the dialog as a user would, then
  // Process with serial number 1234. Returns what the dialog showed then.
  struct Shown {
    int comments, units, range, air, timer, rate, transducer;
    QString seismic, acoustic, on, off, recordTime;
  };
  Shown Run(UploadSetupCommand& command, const std::function<void(SetupUnits&)>& act = {}) {
    Shown shown{};
    command.Run([&](SetupUnits& d) {
      d.messages = &sink;
      if (act) act(d);
      d.findChild<QLineEdit*>("SNText_0")->setText("1234");
      shown = {d.Selected("CommentsOption"), d.Selected("RangesOption"),    d.Selected("GainOption"),
               d.Selected("AirRangeOption"), d.Selected("TimerOption"),     d.Selected("SampleRateOption"),
               d.Selected("TransducerOption"), d.FieldText("SeismicTriggerText"), d.FieldText("AcousticTriggerText"),
               d.FieldText("TimerOnText"),   d.FieldText("TimerOffText"),   d.FieldText("RecordTimeText")};
      QTimer::singleShot(0, &d, [&d] { d.Command1_Click(); });
    });
    return shown;
  }

  // Every field of the V1 line is the value the dialog showed: options as
  // selected, the seismic count at the level shown, the acoustic code at
  // the level shown less the air-range offset, the timer hours as typed,
  // and the record time in seconds at the rate shown.
  static void ExpectSentAsShown(const QStringList& v1, const Shown& s) {
    ASSERT_EQ(v1.size(), 12) << v1.join(' ').toStdString();
    EXPECT_EQ(v1[1].toInt(), s.comments);
    EXPECT_EQ(v1[2].toInt(), s.units);
    EXPECT_EQ(v1[3].toInt(), s.range);
    EXPECT_EQ(v1[4].toInt(), s.air);
    bool whole = false;
    const int count = v1[5].toInt(&whole);
    ASSERT_TRUE(whole) << v1[5].toStdString();
    EXPECT_EQ(QString::fromStdString(SeismicTriggerText(static_cast<int16_t>(count), s.transducer, s.range, s.units)),
              s.seismic);
    EXPECT_EQ(v1[6].toInt(), s.acoustic.toInt() - AirRangeOffset(s.air) - 100);
    EXPECT_EQ(v1[7].toInt(), s.timer);
    if (s.timer == 1) {
      EXPECT_EQ(v1[8], QString::number(s.on.trimmed().toInt()));
      EXPECT_EQ(v1[9], QString::number(s.off.trimmed().toInt()));
    } else {
      EXPECT_EQ(v1[8], "0");
      EXPECT_EQ(v1[9], "0");
    }
    EXPECT_EQ(v1[10].toInt(), s.rate + 1);
    // The seconds shown times the rate, in units of 2048 samples: a whole
    // number of them, which is what the unit got.
    bool secondsWhole = false;
    const long long seconds = s.recordTime.toLongLong(&secondsWhole);
    ASSERT_TRUE(secondsWhole) << s.recordTime.toStdString();
    EXPECT_EQ(seconds % (1LL << s.rate), 0) << s.recordTime.toStdString() << " at option " << s.rate;
    EXPECT_EQ(v1[11].toLongLong(), seconds >> s.rate) << s.recordTime.toStdString() << " at option " << s.rate;
    EXPECT_GE(v1[11].toInt(), 1);
    EXPECT_LE(v1[11].toInt(), 6);
  }
};

// The record time stored, at the rate the dialog opens with and at the
// rates the user then chooses: what the unit gets is what was shown.
TEST_F(SentAsShown, TheRecordTimeSentIsTheOneShownForEveryStoredTimeAndRate) {
  struct Case {
    const char* stored;
    QString shownAtLoad;  // at 1024 samples a second
  };
  const Case cases[] = {
      {"2", "2"},   {"12", "12"}, {"1", "2"},  {"3", "4"},  {"5", "4"},    {"13", "12"},
      {"64", "12"}, {"2.5", "2"}, {"0", "2"},  {"-4", "2"}, {"abc", "2"},  {"", "2"},
  };
  for (const Case& c : cases) {
    for (int rate : {-1, 0, 6}) {
      SCOPED_TRACE(std::string("stored ") + c.stored + ", rate option " + std::to_string(rate));
      store->SaveSetting("Upload", "RecordTime", c.stored);
      Line unit;
      UploadSetupCommand command(*unit.link, *store, "Karvel", dir.path());
      QString atLoad;
      const Shown shown = Run(command, [&](SetupUnits& d) {
        atLoad = d.FieldText("RecordTimeText");
        if (rate >= 0) Option(d, QStringLiteral("SampleRateOption_%1").arg(rate))->click();
      });
      EXPECT_EQ(atLoad, c.shownAtLoad);
      ExpectSentAsShown(unit.V1(), shown);
    }
  }
}

// The other fields of the line, loaded from what the store holds, then
// changed as a user would.
TEST_F(SentAsShown, EveryOtherFieldSentIsTheOneShown) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> stored;
    std::function<void(SetupUnits&)> act;
  };
  const auto click = [](const char* name) {
    return [name](SetupUnits& d) { d.findChild<QRadioButton*>(name)->click(); };
  };
  const Case cases[] = {
      {"the defaults", {}, {}},
      {"stored options", {{"Comments", "1"}, {"Ranges", "1"}, {"Gain", "0"}, {"AirRange", "1"}}, {}},
      {"a zero trigger with the air range 148", {{"SeismicTrigger", "0"}, {"AcousticTrigger", "0"}, {"AirRange", "1"}}, {}},
      {"triggers the dialog never writes", {{"SeismicTrigger", "-3"}, {"AcousticTrigger", "50"}}, {}},
      {"an acoustic trigger above the range", {{"AcousticTrigger", "200"}, {"AirRange", "1"}}, {}},
      {"a range change", {{"SeismicTrigger", "7"}}, click("GainOption_2")},
      {"a range change to the lowest", {{"SeismicTrigger", "5"}}, click("GainOption_0")},
      {"a transducer change", {}, click("TransducerOption_3")},
      {"millimetres a second", {{"Ranges", "1"}}, {}},
      {"units changed after a range change", {}, [](SetupUnits& d) {
         d.findChild<QRadioButton*>("GainOption_2")->click();
         d.findChild<QRadioButton*>("RangesOption_1")->click();
       }},
      {"the air range changed", {{"AcousticTrigger", "130"}}, click("AirRangeOption_1")},
      {"the timer on", {{"Timer", "1"}}, [](SetupUnits& d) {
         d.findChild<QLineEdit*>("TimerOnText")->setText("07");
         d.findChild<QLineEdit*>("TimerOffText")->setText("18");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("%1.ini").arg(&c - cases)));
    for (const auto& [key, value] : c.stored) store->SaveSetting("Upload", key, value);
    Line unit;
    UploadSetupCommand command(*unit.link, *store, "Karvel", dir.path());
    const Shown shown = Run(command, c.act);
    ExpectSentAsShown(unit.V1(), shown);
  }
}

// 2048 samples a second takes the record time to 1 second; after Process
// the dialog opens afresh at 1024 samples a second, where 1 second cannot
// be: it shows 2, and the unit gets 2 seconds, never 0.
TEST_F(SentAsShown, ARecordTimeSavedAt2048OpensAsTheTimeSentAt1024) {
  {
    Line unit;
    UploadSetupCommand command(*unit.link, *store, "Karvel", dir.path());
    const Shown shown = Run(command, [](SetupUnits& d) { d.findChild<QRadioButton*>("SampleRateOption_0")->click(); });
    EXPECT_EQ(shown.recordTime, "1");
    EXPECT_EQ(unit.V1().mid(10), (QStringList{"1", "1"}));
  }
  EXPECT_EQ(store->GetSetting("Upload", "RecordTime", {}), "1");
  Line unit;
  UploadSetupCommand command(*unit.link, *store, "Karvel", dir.path());
  const Shown shown = Run(command);
  EXPECT_EQ(shown.rate, 1);
  EXPECT_EQ(shown.recordTime, "2");
  EXPECT_EQ(unit.V1().mid(10), (QStringList{"2", "1"}));
}

// The units are set to the moment of Process. The dialog, kept from one
// upload to the next, shows the clock's date and time each time it is
// shown; Process without typing sends the clock's moment then, however long
// the dialog stood open; a date or a time the user typed is sent as typed.
TEST_F(SentAsShown, TheUnitIsSetToTheMomentOfProcess) {
  struct Case {
    const char* what;
    QDateTime shownAt;
    int openSeconds;           // how long the dialog stands open before Process
    QString typedDate, typedTime;
    QStringList sent;          // month, day, year, hour, minute
  };
  const QDate day(2026, 3, 14);
  const Case cases[] = {
      {"shown, then Process a minute later", {day, QTime(0, 26, 40)}, 60, {}, {}, {"3", "14", "2026", "0", "27"}},
      {"shown again after the clock moved", {day, QTime(0, 41, 10)}, 5, {}, {}, {"3", "14", "2026", "0", "41"}},
      {"Process past midnight", {day, QTime(23, 59, 30)}, 45, {}, {}, {"3", "15", "2026", "0", "0"}},
      {"a time typed", {day.addDays(2), QTime(9, 0)}, 120, {}, "07:15", {"3", "16", "2026", "7", "15"}},
      {"a date typed", {day.addDays(2), QTime(10, 0)}, 60, shell::ShortDateText(2026, 5, 2), {},
       {"5", "2", "2026", "10", "1"}},
  };
  Line unit;
  UploadSetupCommand command(*unit.link, *store, "Karvel", dir.path());
  const SetupUnits* kept = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDateTime clock = c.shownAt;
    QString shown;
    command.Run([&](SetupUnits& d) {
      if (kept) {
        EXPECT_EQ(&d, kept) << "the dialog of the last upload";
      }
      kept = &d;
      d.messages = &sink;
      d.now = [&clock] { return clock; };
      d.findChild<QLineEdit*>("SNText_0")->setText("1234");
      QTimer::singleShot(0, &d, [&] {
        shown = d.FieldText("DateText") + " " + d.FieldText("TimeText");
        for (const auto& [name, typed] : {std::pair{"DateText", c.typedDate}, std::pair{"TimeText", c.typedTime}}) {
          if (typed.isEmpty()) continue;
          Field(d, name)->selectAll();
          QTest::keyClicks(Field(d, name), typed);
        }
        clock = clock.addSecs(c.openSeconds);
        d.Command1_Click();
      });
    });
    const QDate shownDay = c.shownAt.date();
    EXPECT_EQ(shown.toStdString(), (shell::ShortDateText(shownDay.year(), shownDay.month(), shownDay.day()) + " " +
                                     c.shownAt.toString("hh:mm")).toStdString());
    EXPECT_EQ(unit.V2Clock().join(' ').toStdString(), c.sent.join(' ').toStdString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  }
}

// A date typed in the Date box is read in the order the desktop writes
// dates, the day first where the desktop puts the day first, and the unit's
// clock is set to that date; a text that names no date on that desktop is
// refused in words, and the unit's clock is not set.
TEST_F(SentAsShown, ATypedDateIsReadInTheDesktopsOrder) {
  struct Typed {
    const char* text;
    const char* dayFirst;    // month, day and year sent on a day-first desktop; "" refused
    const char* monthFirst;  // the same on a month-first desktop
  };
  const Typed typed[] = {
      {"5/3/2026", "3 5 2026", "5 3 2026"},     {"05/03/26", "3 5 2026", "5 3 2026"},
      {"25/3/2026", "3 25 2026", ""},           {"17/12/2026", "12 17 2026", ""},
      {"31/2/2026", "", ""},                    {"5.3.2026", "3 5 2026", "5 3 2026"},
      {"2026-03-05", "3 5 2026", "3 5 2026"},   {"5/3", "", ""},
  };
  const std::pair<const char*, bool> desktops[] = {{"fr_FR.UTF-8", true}, {"en_GB.UTF-8", true},
                                                   {"de_DE.UTF-8", true}, {"es_ES.UTF-8", true},
                                                   {"it_IT.UTF-8", true}, {"C", false}};
  for (const auto& [desktop, dayFirst] : desktops) {
    testsupport::DesktopLocale locale(desktop);
    for (const Typed& t : typed) {
      SCOPED_TRACE(std::string(desktop) + " " + t.text);
      const std::string expected = dayFirst ? t.dayFirst : t.monthFirst;
      Line unit;
      UploadSetupCommand command(*unit.link, *store, "Karvel", dir.path());
      messages.clear();
      command.Run([&](SetupUnits& d) {
        d.messages = &sink;
        d.now = [] { return QDateTime(QDate(2026, 1, 10), QTime(9, 30)); };
        d.findChild<QLineEdit*>("SNText_0")->setText("1234");
        QTimer::singleShot(0, &d, [&] {
          Field(d, "DateText")->selectAll();
          QTest::keyClicks(Field(d, "DateText"), QString::fromLatin1(t.text));
          d.Command1_Click();
          if (d.isVisible()) d.Command2_Click();  // refused: the user cancels
        });
      });
      if (expected.empty()) {
        EXPECT_EQ(messages, QStringList{"This is not a valid date."});
        EXPECT_TRUE(unit.V2Clock().isEmpty()) << unit.V2Clock().join(' ').toStdString();
      } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(unit.V2Clock().mid(0, 3).join(' ').toStdString(), expected);
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::communications

namespace quorvane::communications {
namespace {
using namespace instrument;

// The settings lines of the second kind ("... V2") a unit took, in order.
std::vector<std::string> V2Lines(const testsupport::UnitSimulator& unit) {
  std::vector<std::string> lines;
  for (const std::string& line : unit.Uploads())
    if (line.size() > 3 && line.compare(line.size() - 3, 3, " V2") == 0) lines.push_back(line);
  return lines;
}

// F9 with unit A (X2), Process or Cancel, then the line moved to unit B and
// F9 again: the dialog, kept or new, shows B's own transducer and sends it;
// a gain B did not report is shown as no transducer, and Process then asks
// for one and sends nothing; never A's.
TEST_F(SetupUnitsTest, TheTransducerShownAndSentIsTheContactedUnitsOwnOrNone) {
  struct Case {
    const char* what;
    uint8_t gain;
    const char* refused;  // the DUMP the unit answers "?"
    int shown;            // the transducer option selected for B, -1 none
  };
  const Case cases[] = {{"an X8 unit", 0x60, "", 3},
                        {"a gain byte of no known value", 0x10, "", -1},
                        {"the gain query refused", 0x60, "B60B", -1}};
  for (const Case& c : cases) {
    for (bool processA : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (processA ? ", A processed" : ", A cancelled"));
      testsupport::UnitConfig a;
      a.serial = 4321;
      a.gainCode = 0x20;
      testsupport::UnitSimulator unit(a);
      PeerClock clock({[&unit](std::optional<TimePoint>* due) { return unit.AtRest(due); }}, 0.1);
      SerialLine line(QString::fromStdString(unit.DevicePath()));
      unit.Start();
      ASSERT_TRUE(line.Open(38400)) << line.ErrorText();
      RecordingUi ui;
      const StringTable strings = StringTable::BuiltIn();
      LinkSettings settings;
      settings.BaudRate = 38400;
      settings.ComDelay = 0.5f;
      Link link(line, clock, ui, strings, settings);
      UploadSetupCommand command(link, *store, "Karvel", dir.path());
      int shownForA = -2;
      command.Run([&](SetupUnits& d) {
        d.messages = &sink;
        shownForA = d.Selected("TransducerOption");
        d.findChild<QLineEdit*>("SNText_0")->setText("4321");
        QTimer::singleShot(0, &d, [&d, processA] { processA ? d.Command1_Click() : d.Command2_Click(); });
      });
      EXPECT_EQ(shownForA, 1);
      const std::vector<std::string> sentToA = V2Lines(unit);
      ASSERT_EQ(sentToA.size(), processA ? 1u : 0u);
      if (processA) {
        EXPECT_EQ(sentToA[0].substr(0, 2), "1 ");
      }

      testsupport::UnitConfig b;
      b.serial = 8765;
      b.gainCode = c.gain;
      b.refuseDumpOf = c.refused;
      unit.PutOnLine(b);
      messages.clear();
      int shownForB = -2;
      QString rangeCaption;
      command.Run([&](SetupUnits& d) {
        d.messages = &sink;
        shownForB = d.Selected("TransducerOption");
        rangeCaption = Caption(d, 0);
        d.findChild<QLineEdit*>("SNText_0")->setText("8765");
        QTimer::singleShot(0, &d, [&d] {
          d.Command1_Click();
          // Refused: the dialog stays, and is left without sending.
          if (d.isVisible()) d.Command2_Click();
        });
      });
      EXPECT_EQ(shownForB, c.shown);
      const std::vector<std::string> sent = V2Lines(unit);
      if (c.shown >= 0) {
        EXPECT_EQ(rangeCaption, "00.6");
        ASSERT_EQ(sent.size(), sentToA.size() + 1);
        EXPECT_EQ(sent.back().substr(0, 2), "3 ");
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
      } else {
        EXPECT_EQ(rangeCaption, "") << "no full scale without a transducer";
        EXPECT_EQ(sent.size(), sentToA.size()) << "nothing sent without a transducer";
        EXPECT_EQ(messages, QStringList{"The seismograph did not report its transducer gain.  Choose its transducer (Gain) first."});
      }
    }
  }
}

// Without a transducer the unit reported, the one the user chooses is sent.
TEST_F(SetupUnitsTest, ATransducerTheUnitDidNotReportIsTheOneTheUserChooses) {
  auto d = Open(DownloadState::kGainUnknown);
  EXPECT_EQ(d->Selected("TransducerOption"), -1);
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "");
  textBuffer.clear();
  d->findChild<QLineEdit*>("SNText_0")->setText("1234");
  d->Command1_Click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  ASSERT_EQ(messages.size(), 1);
  Option(*d, "TransducerOption_2")->click();
  EXPECT_TRUE(questions.isEmpty()) << "a first choice is no change of the unit's transducer";
  EXPECT_EQ(d->Selected("TransducerOption"), 2);
  EXPECT_EQ(Caption(*d, 0), "01.2");
  EXPECT_EQ(d->FieldText("SeismicTriggerText"), "0.025");
  d->Command1_Click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->Fields().TransducerOption, 2);
}

}  // namespace
}  // namespace quorvane::communications
