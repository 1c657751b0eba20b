// The notices of an event: number forms, units, line ends and the header
// read back from the saved file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "companion/CompanionText.h"
#include "companion/NoticeTexts.h"
#include "support/EventWriter.h"
#include "support/ImpossibleDateFields.h"
#include "support/SampleEvents.h"

namespace quorvane::companion {
namespace {

using eventfile::CurrentEvent;

// Builds event headers and checks the notice texts made from them, character by character. Most
// tests start from one filled header, change a few of its fields and pass it with a unit choice to
// the text functions, so a changed value here changes the expected strings below. The last test
// goes the other way: it writes event files in two layouts and reads the header back from disk.
// The tests share no state, since each builds its own header and string table.
CurrentEvent Header() {
  CurrentEvent h;
  h.SerialNumber = "4321";
  h.EventNumber = "010";
  h.EventYear = "2026";
  // Month, day and hour are given padded or short on purpose: the notices must print " 5" as 5 and
  // " 7" as 7, but the hour "9" as "09".
  h.EventMonth = " 5";
  h.EventDay = " 7";
  h.EventHour = "9";
  h.EventMinute = "05";
  h.SeismicScale = 0.5f;
  // The order is acoustic, radial, vertical, transverse. A seismic count becomes in/s as count *
  // SeismicScale / 100, so radial is 150 * 0.5 / 100 = 0.75, and the vector sum of 170 gives 0.85.
  h.PeakCounts = {20, 150, 40, 60};
  // Frequencies are held in tenths of a hertz: 25 prints as 2.5 Hz and 310 as 31.0 Hz.
  h.PeakFreqA = 25;
  h.PeakFreqR = 125;
  h.PeakFreqV = 80;
  h.PeakFreqT = 310;
  h.VectorSumPeak = 170;
  h.SampleRate = 1024;
  h.RecordLength = 2048;
  h.AcousticTrigger = 120;
  h.SeismicTrigger = 10;
  h.BatteryLevel = 64;
  return h;
}

struct Texts {
  StringTable strings = CompanionStrings();
  NoticeContext Context(bool metric) const {
    NoticeContext c;
    c.metric = metric;
    // The context only points at the table in this struct, so the Texts object must outlive each
    // context taken from it.
    c.strings = &strings;
    return c;
  }
};

TEST(NoticeTexts, SmsTextInBothUnits) {
  Texts t;
  const CurrentEvent h = Header();
  EXPECT_EQ(SmsText(h, 10, t.Context(false)),
            "SN:4321\r\nE:010\r\n5/7/2026 09:05\r\n"
            "R:0.7500 in/s @ 12.5 Hz\r\nV:0.2000 in/s @ 8.0 Hz\r\nT:0.3000 in/s @ 31.0 Hz\r\n"
            "VS:0.8500 in/s\r\nA: 120 dB");
  // Metric values are the in/s values times 25.4, with three decimals instead of four: 0.75
  // becomes 19.050. The line end after the vector sum is a bare line feed here, and the comparison
  // is exact.
  EXPECT_EQ(SmsText(h, 10, t.Context(true)),
            "SN:4321\r\nE:010\r\n5/7/2026 09:05\r\n"
            "R:19.050 mm/s @ 12.5 Hz\r\nV:5.080 mm/s @ 8.0 Hz\r\nT:7.620 mm/s @ 31.0 Hz\r\n"
            "VS:21.590 mm/s\nA: 120 dB");
}

TEST(NoticeTexts, SmsMessagesForOneOrSeveralEvents) {
  Texts t;
  CurrentEvent h = Header();
  EXPECT_EQ(SingleSmsMessage(h, 10, t.Context(false)),
            "SN:4321 E:010 5/7/2026 09:05 R:0.7500 in/s @ 12.5 Hz V:0.2000 in/s @ 8.0 Hz T:0.3000 in/s @ 31.0 Hz "
            "VS:0.8500 in/s A:120 dB @ 2.5 Hz");
  // The short form carries only the largest seismic peak, 150 counts or 0.750 in/s, and the
  // acoustic level. It has three decimals in in/s but two in mm/s, and ends in two spaces.
  EXPECT_EQ(SmsPart(h, t.Context(false)), "5/7/2026 09:05 0.750 120  ");
  EXPECT_EQ(SmsPart(h, t.Context(true)), "5/7/2026 09:05 19.05 120  ");
  EXPECT_NE(SingleSmsMessage(h, 10, t.Context(true)).find("VS:21.590 mm/s\nA:120 dB"), std::string::npos);
  // Zero acoustic counts have no logarithm, so the level must print as 0 dB, and the single
  // message then leaves out the frequency too.
  h.PeakCounts[0] = 0;
  EXPECT_EQ(SmsText(h, 10, t.Context(false)).substr(SmsText(h, 10, t.Context(false)).rfind('\n') + 1), "A: 0 dB");
  EXPECT_EQ(SingleSmsMessage(h, 10, t.Context(false)).substr(SingleSmsMessage(h, 10, t.Context(false)).size() - 6),
            "A:0 dB");
  EXPECT_EQ(SmsPart(h, t.Context(false)).substr(SmsPart(h, t.Context(false)).size() - 3), "0  ");
  EXPECT_DOUBLE_EQ(AcousticLevel(Header()), 120.0);
  // The result is a raw count, not a velocity, and the vector sum of 170 does not take part.
  EXPECT_EQ(LargestSeismicPeak(Header()), 150);
}

TEST(NoticeTexts, EmailTextWithItsCaptionsAndTheRecordLengthRule) {
  Texts t;
  CurrentEvent h = Header();
  // The file name is passed in lower case and must appear in upper case in the title line.
  EXPECT_EQ(EmailText(h, "site010.dtb", t.Context(false)),
            "SITE010.DTB (Properties)\n\n"
            "Event: 010\nDate: 5/7/2026\nTime: 09:05\nAcoustic: 120 dB @ 2.5 Hz\n"
            "Radial: 0.7500 in/s @ 12.5 Hz\nVertical: 0.2000 in/s @ 8.0 Hz\nTransverse: 0.3000 in/s @ 31.0 Hz\n"
            "Vector Sum: 0.8500 in/s\nSample Rate: 1024\nDuration: 2s\nPre-Trigger: 0.50s\n"
            "Acoustic Trigger: 120 dB\nSeismic Trigger: 0.0500 in/s\nBattery: 6.4 Volts\nSerial Number: 4321\n\n");
  // 50 samples at 1024 per second last 0.0488 s, printed as 0.05s, while 2048 samples print as a
  // plain 2s. A record this short also loses its Pre-Trigger line.
  h.RecordLength = 50;
  h.PeakCounts[0] = 0;
  const std::string calibration = EmailText(h, "SITE011.DTB", t.Context(true));
  EXPECT_NE(calibration.find("Acoustic: 0 dB\n"), std::string::npos);
  // The search text runs across the line end, so it matches only if nothing stands between the
  // duration and the acoustic trigger.
  EXPECT_NE(calibration.find("Duration: 0.05s\nAcoustic Trigger"), std::string::npos);
  EXPECT_EQ(calibration.find("Pre-Trigger"), std::string::npos);
  EXPECT_NE(calibration.find("Seismic Trigger: 1.270 mm/s\n"), std::string::npos);
}

// A date or time a header cannot hold is left out of every notice, never
// carried into a neighbouring day, month or year.
TEST(NoticeTexts, ADateOrTimeTheHeaderCannotHoldIsLeftOut) {
  Texts t;
  for (const testsupport::DateFieldsCase& c : testsupport::DateFieldsCases()) {
    SCOPED_TRACE(c.what);
    CurrentEvent h = Header();
    testsupport::SetDateFields(c, h);
    // Date and time are judged separately, so a bad time does not remove a good date.
    const std::string date = c.dated ? "5/7/2026" : "", time = c.timed ? "09:05" : "";
    EXPECT_EQ(EventDateText(h, t.Context(false)), date);
    EXPECT_EQ(EventTimeText(h), time);
    const std::string email = EmailText(h, "site010.dtb", t.Context(false));
    // The e-mail keeps both captions even when the value after them is empty.
    EXPECT_NE(email.find("Date: " + date + "\nTime: " + time + "\n"), std::string::npos) << email;
  }
}

TEST(NoticeTexts, TheHeaderIsReadBackFromEitherLayout) {
  QTemporaryDir dir;
  testsupport::SynthOptions options;
  options.serial = 1234;  // the text form keeps 12 bits of it
  options.recordLength = 128;
  testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(options);
  spec.eventNumber = "010";
  const std::string binary = dir.filePath("A010.dtb").toStdString();
  testsupport::WriteFile(binary, WriteBinaryEvent(spec));
  auto h = ReadEventHeader(binary, "A010.dtb");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->SerialNumber, "1234");
  EXPECT_EQ(h->EventNumber, "010");
  spec.aLeadFields = {"\"Compressed\"", "\"y\""};
  const std::string hex = dir.filePath("A010.dta").toStdString();
  testsupport::WriteFile(hex, WriteHexEvent(spec, true));
  auto x = ReadEventHeader(hex, "A010.DTA");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->SerialNumber, "1234");
  // Both files come from the same event, so the peaks must agree whichever layout they were read
  // from.
  EXPECT_EQ(x->PeakCounts, h->PeakCounts);

  // No "#" in the first 101 bytes, a file too short, a sample rate of 0:
  // no header, so no notices.
  const std::string prefixed = dir.filePath("B.dtb").toStdString();
  testsupport::WriteFile(prefixed, std::string(101, 'x') + WriteBinaryEvent(spec));
  EXPECT_FALSE(ReadEventHeader(prefixed, "B.dtb"));
  // The "#" is present at the very start, so it is the length alone that must cause the refusal.
  testsupport::WriteFile(prefixed, "#010\r\nshort");
  EXPECT_FALSE(ReadEventHeader(prefixed, "B.dtb"));
  spec.header.rateDivisor = 0;
  testsupport::WriteFile(prefixed, WriteBinaryEvent(spec));
  EXPECT_FALSE(ReadEventHeader(prefixed, "B.dtb"));
  EXPECT_FALSE(ReadEventHeader(dir.filePath("none.dtb").toStdString(), "none.dtb"));
}

}  // namespace
}  // namespace quorvane::companion
