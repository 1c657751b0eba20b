// The caption lines of the report pages, with the examples they are made to.
#include "printing/Captions.h"

#include <gtest/gtest.h>

#include "common/RuntimeError.h"
#include "support/ErrorNumber.h"
#include "support/ImpossibleDateFields.h"

namespace quorvane::printing {
namespace {

// GetFilterText, GetFileHeading and GetTriggerHeading read the event through `ws` and leave their
// line in `ws.Status.TextBuffer`, so each test sets fields, calls and reads the buffer.
class Captions : public ::testing::Test {
 protected:
  void SetUp() override {
    ev.CurrentFileName = "0312A001.dtb";
    ev.EventNumber = "001";
    ev.EventYear = "2003";
    // The fields are text with uneven padding on purpose: " 3" has to print as 3, and the minute
    // "5" as 05.
    ev.EventMonth = " 3";
    ev.EventDay = "12";
    ev.EventHour = "14";
    ev.EventMinute = "5";
    ev.AcousticTrigger = 120;
    ev.SeismicTrigger = 5;
    ev.SeismicScale = 1;
    ev.SerialNumber = "1234";
  }
  // GetFilterText appends to the buffer, so it is cleared here first; otherwise each expected text
  // would begin with the previous note.
  std::string Filter(int16_t sf, int16_t st, int16_t af, int16_t at) {
    ws.SeismicFilterFrom = sf;
    ws.SeismicFilterTo = st;
    ws.AcousticFilterFrom = af;
    ws.AcousticFilterTo = at;
    ws.Status.TextBuffer.clear();
    GetFilterText(ws, strings);
    return ws.Status.TextBuffer;
  }

  eventfile::EventWorkspace ws;
  // A reference into `ws`, which therefore has to be declared first. Assigning to `ev` overwrites
  // the workspace's event and does not rebind it.
  eventfile::CurrentEvent& ev = ws.Current;
  StringTable strings = StringTable::BuiltIn();
};

TEST_F(Captions, TheFilterNoteNamesTheEdgesThatWereApplied) {
  EXPECT_EQ(Filter(2, 250, 5, 0),
            "Filtered: Seismic 2 to 250 hertz.  Filtered: Acoustic Frequencies Below 5 hertz.");
  EXPECT_EQ(Filter(0, 100, 0, 0), "Filtered: Seismic Frequencies Above 100 hertz.  ");
  // An edge of -1 counts as absent, just as 0 does, so 3 and -1 give "Below 3". The two spaces
  // after the seismic sentence stay even when no acoustic one follows.
  EXPECT_EQ(Filter(3, -1, 0, 200), "Filtered: Seismic Frequencies Below 3 hertz.  "
                                   "Filtered: Acoustic Frequencies Above 200 hertz.");
  EXPECT_EQ(Filter(0, 0, 2, 20), "Filtered: Acoustic 2 to 20 hertz.");
  // No edge: the text stays as it was; the note is appended.
  ws.Status.TextBuffer = "kept";
  // Called directly, because Filter would clear the "kept" text this step is about.
  ws.SeismicFilterFrom = ws.SeismicFilterTo = ws.AcousticFilterFrom = ws.AcousticFilterTo = 0;
  GetFilterText(ws, strings);
  EXPECT_EQ(ws.Status.TextBuffer, "kept");
  strings.SetLanguageOffset(5000);
  // The word between the edges is the note's language's too.
  EXPECT_EQ(Filter(2, 250, 0, 0), "Filtré : sismique 2 à 250 hertz.  ");
}

TEST_F(Captions, TheFileHeadingShortensLongNamesAndEmptiesModeFlag) {
  struct Case {
    const char* name;
    const char* shown;
  };
  // The extension goes first, then the length decides: 11 characters stay whole, while 12 or more
  // become the first five, three dots and the last three. 0312A0012345 has 12 and gives
  // 0312A...345.
  const Case cases[] = {{"0312A001.dtb", "0312A001"},
                        {"0312A001234.dtb", "0312A001234"},
                        {"0312A0012345.dtb", "0312A...345"},
                        {"ABCDEFGHIJKLMNOP.dtb", "ABCDE...NOP"},
                        {"ev7.dta", "EV7"},
                        {".dtb", ""},
                        // Accented letters are capitals too, and one character each.
                        {"relevé.dtb", "RELEVÉ"},
                        {"déjàvuéèêëñøœ.dtb", "DÉJÀV...ÑØŒ"}};
  for (const Case& c : cases) {
    ev.CurrentFileName = c.name;
    ws.Status.ModeFlag = "AUTO";
    GetFileHeading(ws, strings);
    EXPECT_EQ(ws.Status.TextBuffer, std::string("File: ") + c.shown +
                                        "     Event: 001     Date: 3/12/2003     Time: 14:05")
        << c.name;
    EXPECT_TRUE(ws.Status.ModeFlag.empty());
  }
  GetFileHeading(ws, strings, DateLocale{"dd/MM/yyyy"});
  EXPECT_NE(ws.Status.TextBuffer.find("Date: 12/03/2003"), std::string::npos);
}

TEST_F(Captions, ABadNameRaisesForTheCallersTrap) {
  // Two characters are fewer than the extension alone; ".dtb" by itself still gives an empty name
  // and no error.
  ev.CurrentFileName = "ab";
  EXPECT_EQ(testsupport::ErrorNumberOf([&] { GetFileHeading(ws, strings); }), kErrInvalidArgument);
}

// A date or time of day the fields do not hold is blank in both file
// lines, never rolled into a neighbouring month or year; the rest stands.
TEST_F(Captions, BothFileHeadingsLeaveADateOrTimeTheFieldsDoNotHoldBlank) {
  const eventfile::CurrentEvent own = ev;
  eventfile::CompareEvent& second = ws.Compare;
  second.EventNumber2 = "002";
  for (const testsupport::DateFieldsCase& c : testsupport::DateFieldsCases()) {
    SCOPED_TRACE(c.what);
    // Restores the full event, so that fields spoiled by one case do not carry over into the next.
    ev = own;
    testsupport::SetDateFields(c, ev);
    second.EventYear2 = ev.EventYear;
    second.EventMonth2 = ev.EventMonth;
    second.EventDay2 = ev.EventDay;
    second.EventHour2 = ev.EventHour;
    second.EventMinute2 = ev.EventMinute;
    // Date and time are judged separately: a bad hour blanks the time and leaves the date
    // standing.
    const std::string date = c.dated ? "3/12/2003" : "", time = c.timed ? "14:05" : "";
    GetFileHeading(ws, strings);
    EXPECT_EQ(ws.Status.TextBuffer, "File: 0312A001     Event: 001     Date: " + date + "     Time: " + time);
    GetCompareFileHeading(ws, "0001BN.dtb", strings);
    EXPECT_EQ(ws.Status.TextBuffer, "File: 0001BN  Event: 002  Date: " + date + "  Time: " + time);
  }
}

TEST_F(Captions, TheTriggerHeadingInBothUnits) {
  GetTriggerHeading(ws, strings);
  EXPECT_EQ(ws.Status.TextBuffer,
            "Acoustic Trigger: 120 dB     Seismic Trigger: 0.05in/s 1.27mm/s     Serial Number: 1234");
  // A zero acoustic trigger prints no number but keeps its unit, hence the two spaces before dB.
  ev.AcousticTrigger = 0;
  // At scale 1 the trigger counts hundredths of an inch: 1 is 0.01 in/s, and times 25.4 that is
  // 0.254 mm/s.
  ev.SeismicTrigger = 1;
  GetTriggerHeading(ws, strings);
  EXPECT_EQ(ws.Status.TextBuffer.substr(0, 21), "Acoustic Trigger:  dB");
  EXPECT_NE(ws.Status.TextBuffer.find("0.01in/s 0.254mm/s"), std::string::npos);
  GetTriggerHeading(ws, strings, NumberLocale{','});
  EXPECT_NE(ws.Status.TextBuffer.find("0,01in/s 0,254mm/s"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::printing
