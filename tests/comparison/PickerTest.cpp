// The second-event picker and the Compare command.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <random>
#include <QTableWidget>

#include "CompareFixture.h"
#include "comparison/Get_Wave2.h"
#include "shell/ScreenForms.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::comparison::testing {
namespace {

using namespace analysiswindow;

TEST(PickerRowTest, TheCellsOfAListedHeader) {
  eventfile::CurrentEvent h;
  h.EventNumber = "012";
  h.EventYear = "3";  // a text header's year, without its century
  h.EventMonth = " 5";
  h.EventDay = "28";
  h.EventHour = "9";
  h.EventMinute = "07";
  h.RecordLength = 1024;
  h.SampleBound = 1024 + 562;
  h.PeakCounts = {1, 1234, 50, 7};
  h.SeismicScale = 1;
  const QString date = shell::ShortDateText(2003, 5, 28);
  EXPECT_EQ(PickerRow("ev012.dtb", h),
            QStringList({"EV012.DTB", "012", date, "09:07", "12.3400", "313.436", "94"}));
  const struct {
    float scale;
    int16_t acoustic, recordLength;
    QStringList cells;  // columns 0, 4, 5, 6
  } cases[] = {
      {0.5f, 1, 1024, {"EV012.DTB", "6.1700", "156.718", "94"}},
      {1, 50, 1024, {"EV012.DTB", "12.3400", "313.436", "128"}},
      {1, 0, 1024, {"EV012.DTB", "12.3400", "313.436", "<100"}},
      {1, -3, 69, {"Cal", "12.3400", "313.436", "<100"}},
  };
  for (const auto& c : cases) {
    h.SeismicScale = c.scale;
    h.PeakCounts[0] = c.acoustic;
    h.RecordLength = c.recordLength;
    // As the header decoders give it: a calibration record's samples are
    // its record length.
    h.SampleBound = static_cast<int16_t>(c.recordLength < 70 ? c.recordLength : c.recordLength + 562);
    const QStringList row = PickerRow("ev012.dtb", h);
    EXPECT_EQ(QStringList({row[0], row[4], row[5], row[6]}), c.cells) << c.acoustic;
  }
  // A date that is no number stops the listing.
  h.EventDay = "xx";
  EXPECT_THROW(PickerRow("ev012.dtb", h), RuntimeError);
}

class Picker : public CompareTest {
 protected:
  void SetUp() override {
    CompareTest::SetUp();
    ASSERT_TRUE(QDir(dir.path()).mkpath("events"));
    folder = dir.filePath("events");
    Write("EV001.DTB", Options(1));
    Write("ev002.dtb", Options(2));  // any letter case
    testsupport::SynthOptions half = Options(3);
    half.doubleRate = false;  // 512 samples per second
    Write("EV003.DTB", half);
    testsupport::SynthOptions cal = Options(4);
    cal.recordLength = 64;
    Write("EV004.DTB", cal);
    // A file cut short in its wave data.
    const std::string whole = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(Options(5)));
    testsupport::WriteFile(QDir(folder).filePath("EV005.DTB").toStdString(), whole.substr(0, 400));
    testsupport::WriteFile(QDir(folder).filePath("NOTES.TXT").toStdString(), "not an event");
    ws.CurrentFolder = folder + "/";
  }
  static testsupport::SynthOptions Options(int number) {
    testsupport::SynthOptions o;
    o.eventNo = number;
    o.seed = static_cast<unsigned>(number);
    o.recordLength = 1024;
    return o;
  }
  void Write(const char* name, const testsupport::SynthOptions& o) {
    testsupport::WriteFile(QDir(folder).filePath(name).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
  }
  // The body row whose first cell is `text`.
  static int Row(const Get_Wave2& p, const QString& text) {
    for (int r = 0; r < p.MSFlexGrid1->rowCount(); ++r)
      if (p.MSFlexGrid1->item(r, 0) && p.MSFlexGrid1->item(r, 0)->text() == text) return r;
    return -1;
  }
  QString folder;
};

TEST_F(Picker, TheListingShowsEveryEventFileAndChangesNothingLoaded) {
  const eventfile::CurrentEvent before = ws.events.Current;
  Get_Wave2 picker(ws);
  EXPECT_EQ(picker.windowTitle(), "Wave Form Selection");
  EXPECT_EQ(ws.ComparePath, folder + "/");
  QStringList names;
  for (int r = 0; r < picker.MSFlexGrid1->rowCount(); ++r) names << picker.MSFlexGrid1->item(r, 0)->text();
  EXPECT_EQ(names, QStringList({"EV001.DTB", "EV002.DTB", "EV003.DTB", "Cal", "EV005.DTB"}));
  EXPECT_EQ(picker.MSFlexGrid1->horizontalHeaderItem(4)->text(), "PPV (in/s)");
  EXPECT_EQ(picker.MSFlexGrid1->item(1, 1)->text(), "002");
  // Columns at least as wide as "X" + title + "X".
  const QFontMetrics metrics(picker.MSFlexGrid1->font());
  EXPECT_GE(picker.MSFlexGrid1->columnWidth(4), metrics.horizontalAdvance("XPPV (in/s)X"));
  // A header read writes neither the loaded event nor the compared one.
  const eventfile::CurrentEvent& ev = ws.events.Current;
  EXPECT_EQ(ev.CurrentFileName, before.CurrentFileName);
  EXPECT_EQ(ev.EventFileName, before.EventFileName);
  EXPECT_EQ(ev.SampleRate, before.SampleRate);
  EXPECT_EQ(ev.SampleBound, before.SampleBound);
  EXPECT_EQ(ev.AcousticTrigger, before.AcousticTrigger);
  EXPECT_EQ(ev.EventComments, before.EventComments);
  EXPECT_EQ(ev.CalibrationDate, before.CalibrationDate);
  EXPECT_EQ(ws.events.Compare.EventNumber2, "002");
  EXPECT_EQ(ws.events.Compare.SampleBound2, before.SampleBound);
  // The damaged file is listed with its header, and says in its tool tip
  // where its wave data ends; nothing was said in a box.
  const int damaged = Row(picker, "EV005.DTB");
  EXPECT_EQ(picker.MSFlexGrid1->item(damaged, 1)->text(), "005");
  EXPECT_TRUE(picker.MSFlexGrid1->item(damaged, 0)->toolTip().startsWith("Damaged file: the wave data ends at "));
  EXPECT_EQ(picker.MSFlexGrid1->item(damaged, 0)->foreground().color(), shell::ColorOf(ws.settings.Colors.ColorBad));
  EXPECT_TRUE(picker.MSFlexGrid1->item(0, 0)->toolTip().isEmpty()) << "a whole event says nothing";
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// Files that are no event file (random bytes, an empty file, a header cut
// short, a header no unit writes) show their name and "Not an event file",
// no date and no value, whatever their bytes hold; none stops the listing.
TEST_F(Picker, AFileThatIsNoEventFileShowsNoValue) {
  std::mt19937 random(3);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  const std::string whole = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(Options(6)));
  std::string month13 = whole;
  month13[whole.find('#') + 6 + 37] = 13;
  const std::pair<const char*, std::string> files[] = {
      {"RANDOM.DTE", noise}, {"RAND3.DTA", noise.substr(0, 3000)}, {"EMPTY.DTB", ""},
      {"SHORT.DTB", whole.substr(0, whole.find('#') + 20)}, {"MONTH13.DTB", month13}};
  for (const auto& [name, bytes] : files) testsupport::WriteFile(QDir(folder).filePath(name).toStdString(), bytes);
  Get_Wave2 picker(ws);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const int row = Row(picker, name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(picker.MSFlexGrid1->item(row, 1)->text(), "Not an event file");
    EXPECT_EQ(picker.MSFlexGrid1->columnSpan(row, 1), 6);
    for (int c = 2; c < 7; ++c) EXPECT_EQ(picker.MSFlexGrid1->item(row, c)->text(), "") << c;
  }
  const int event = Row(picker, "EV001.DTB");
  ASSERT_GE(event, 0);
  EXPECT_EQ(picker.MSFlexGrid1->item(event, 1)->text(), "001") << "the events are listed as before";
  EXPECT_EQ(picker.MSFlexGrid1->columnSpan(event, 1), 1);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(Picker, APickReadsTheWholeFileAsTheSecondEvent) {
  Get_Wave2 picker(ws);
  ws.CompareOffset = 7;
  // A calibration record cannot be picked; the window stays.
  picker.MSFlexGrid1_DblClick(Row(picker, "Cal"));
  EXPECT_EQ(MessageNumbers(), std::vector<int>{2111});
  EXPECT_EQ(picker.result(), 0);
  // Another sample rate: refused, the window stays, nothing replaced.
  sink->ClearLog();
  picker.MSFlexGrid1_DblClick(Row(picker, "EV003.DTB"));
  EXPECT_EQ(Messages(), QStringList({"You cannot compare two events with different sample rates."}));
  EXPECT_EQ(ws.CompareFileName, "");
  EXPECT_EQ(ws.events.Status.ModeFlag, "");
  EXPECT_EQ(ws.events.Compare.EventNumber2, "002");
  EXPECT_EQ(picker.result(), 0);
  EXPECT_TRUE(picker.MSFlexGrid1->isEnabled());
  // A matching file: read whole, the window closes.
  sink->ClearLog();
  ws.events.Current.LeftSample = 100;
  picker.MSFlexGrid1_DblClick(Row(picker, "EV002.DTB"));
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(ws.CompareFileName, "EV002.DTB");
  EXPECT_EQ(ws.CompareOffset, 0);
  EXPECT_EQ(ws.events.Compare.SampleBound2, 1024 + 562);
  EXPECT_EQ(ws.events.Compare.EventData2.Bound(), 1024 + 562);
  EXPECT_EQ(ws.events.Current.LeftSample, 0) << "a whole read resets the window";
  EXPECT_EQ(ws.events.Current.CurrentFileName, "EV001.DTB");
  EXPECT_TRUE(Messages().isEmpty());
}

// A damaged file, and one that is no event file, are refused with what is
// wrong with them; the window stays for another pick and the second event
// stays as it was.
TEST_F(Picker, ADamagedFileOrOneThatIsNoEventFileIsRefusedAndTheWindowStays) {
  testsupport::WriteFile(QDir(folder).filePath("RANDOM.DTE").toStdString(), std::string(3000, '\x93'));
  Get_Wave2 picker(ws);
  const struct {
    const char* row;
    int message;
    const char* starts;
  } cases[] = {
      {"EV005.DTB", 4641, "EV005.DTB: Damaged file: the wave data ends at "},
      {"RANDOM.DTE", 4640, "RANDOM.DTE is not an event file: its header could not be read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    sink->ClearLog();
    picker.MSFlexGrid1_DblClick(Row(picker, c.row));
    EXPECT_EQ(MessageNumbers(), std::vector<int>{c.message});
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(c.starts)) << Messages()[0].toStdString();
    // Nothing else changes, as for a calibration record.
    EXPECT_EQ(ws.CompareFileName, "EV002.DTB");
    EXPECT_EQ(ws.events.Compare.EventNumber2, "002");
    EXPECT_EQ(ws.events.Compare.SampleBound2, ws.events.Current.SampleBound);
    EXPECT_EQ(picker.result(), 0);
    EXPECT_TRUE(picker.MSFlexGrid1->isEnabled());
  }
}

// A file gone since the listing: the read says so, and the pick fails with
// the earlier second event kept.
TEST_F(Picker, AFailedReadIsAFailedPickAndKeepsTheEarlierSecondEvent) {
  Get_Wave2 picker(ws);
  ASSERT_TRUE(QFile::remove(QDir(folder).filePath("EV001.DTB")));
  picker.MSFlexGrid1_DblClick(Row(picker, "EV001.DTB"));
  EXPECT_EQ(Messages().size(), 1);
  EXPECT_EQ(ws.CompareFileName, "");
  EXPECT_EQ(ws.events.Compare.EventNumber2, "002");
  EXPECT_EQ(ws.events.Compare.SampleBound2, ws.events.Current.SampleBound);
  EXPECT_EQ(picker.result(), QDialog::Accepted);
}

TEST_F(Picker, CancelAndAnEmptyFolder) {
  {
    Get_Wave2 picker(ws);
    picker.Command_Cancel_Click();
    EXPECT_EQ(ws.events.Status.ModeFlag, "Failed");
  }
  ws.events.Status.ModeFlag.clear();
  ASSERT_TRUE(QDir(dir.path()).mkpath("empty"));
  Get_Wave2 picker(ws);
  picker.Dir1_Change(dir.filePath("empty"));
  EXPECT_EQ(ws.ComparePath, dir.filePath("empty") + "/");
  ASSERT_EQ(picker.MSFlexGrid1->rowCount(), 1);
  // Its blank row picks nothing.
  picker.MSFlexGrid1_DblClick(0);
  EXPECT_EQ(picker.result(), 0);
  EXPECT_TRUE(Messages().isEmpty());
  // F1 opens the comparison's help page.
  picker.Form_KeyDown(112, 0);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].context, 1906);
}

// The Compare command compares two events only when they can be: closing
// the picker with its close box compares the second event of an earlier
// comparison again once it is checked against the event now loaded as a
// pick is, and one of another sample rate is refused in the pick's words.
TEST_F(Picker, TheRememberedSecondEventIsCheckedAgainstTheLoadedEventAsAPickIs) {
  enum class Close { Pick, Cancel, CloseBox };
  const struct {
    const char* name;
    Close close;
    int16_t loadedRate;  // the remembered second event's is 1024
    const char* pick;    // the row a pick takes
    bool compared;
    const char* second;  // CompareFileName afterwards
    bool refused;
  } cases[] = {
      {"pick, the rate of the remembered one", Close::Pick, 1024, "EV001.DTB", true, "EV001.DTB", false},
      {"pick, another rate than the remembered one", Close::Pick, 512, "EV003.DTB", true, "EV003.DTB", false},
      {"Cancel, the same rate", Close::Cancel, 1024, nullptr, false, "EV002.DTB", false},
      {"Cancel, another rate", Close::Cancel, 512, nullptr, false, "EV002.DTB", false},
      {"close box, the same rate", Close::CloseBox, 1024, nullptr, true, "EV002.DTB", false},
      {"close box, another rate", Close::CloseBox, 512, nullptr, false, "EV002.DTB", true},
  };
  const eventfile::CompareEvent remembered = ws.events.Compare;
  ASSERT_EQ(remembered.SampleRate2, 1024);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws.events.Compare = remembered;
    ws.CompareFileName = "EV002.DTB";
    ws.events.Current.SampleRate = c.loadedRate;
    Standardwave& w = Open();
    sink->ClearLog();
    onModal = [&](QDialog& d) {
      auto* picker = qobject_cast<Get_Wave2*>(&d);
      EXPECT_NE(picker, nullptr);
      if (!picker) return 0;
      switch (c.close) {
        case Close::Pick:
          picker->MSFlexGrid1_DblClick(Row(*picker, c.pick));
          break;
        case Close::Cancel:
          picker->Command_Cancel_Click();
          break;
        case Close::CloseBox:
          picker->show();
          EXPECT_TRUE(picker->close());
          break;
      }
      return 0;
    };
    Item("Menu_Analyses_Compare")->trigger();
    EXPECT_EQ(ws.ProcessType == ptCompareWaves, c.compared);
    EXPECT_EQ(ws.CompareFileName, c.second);
    if (c.compared) {
      EXPECT_EQ(ws.events.Compare.SampleRate2, c.loadedRate);
    }
    const QStringList said =
        c.refused ? QStringList({"You cannot compare two events with different sample rates."}) : QStringList();
    EXPECT_EQ(Messages(), said);
    EXPECT_EQ(TextStrings(w.Picture_DataValues).contains("Event 002"), c.compared && c.close == Close::CloseBox);
  }
}

TEST_F(Picker, TheCompareCommandRunsThePickThenTheSeparateView) {
  Standardwave& w = Open();
  int picks = 0;
  onModal = [&](QDialog& d) {
    auto* picker = qobject_cast<Get_Wave2*>(&d);
    EXPECT_NE(picker, nullptr);
    if (picks++ == 0) {
      picker->Command_Cancel_Click();
    } else {
      picker->MSFlexGrid1_DblClick(Row(*picker, "EV002.DTB"));
    }
    return 0;
  };
  Item("Menu_Analyses_Compare")->trigger();
  EXPECT_EQ(ws.ProcessType, ptStandard) << "Cancel compares nothing";
  Item("Menu_Analyses_Compare")->trigger();
  EXPECT_EQ(modals, QStringList({"Get_Wave2", "Get_Wave2"}));
  EXPECT_EQ(ws.ProcessType, ptCompareWaves);
  EXPECT_EQ(ws.CompareFileName, "EV002.DTB");
  EXPECT_EQ(TextStrings(w.Picture_DataValues).back(), "Event 002");
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

}  // namespace
}  // namespace quorvane::comparison::testing

