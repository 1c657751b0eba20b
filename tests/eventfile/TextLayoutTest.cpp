// The plain-text layouts "C" and "S".
#include <gtest/gtest.h>

#include "eventfile/ReaderFixture.h"

namespace quorvane::eventfile {
namespace {

using TextLayout = ReaderTest;

// The last field of the fourth line, 3, is the sample bound, so exactly three rows of four channel
// values follow before the heading lines. Changing the number of rows means changing that field
// too. Row 1 lands in sample 1, with the vertical channel in the third column.
const char kUcFile[] =
    "\"x\",\"uc\"\r\n\"a\",\"b\",\"c\"\r\n\" 5\",\"28\",\"2003\",\"9\",\"07\",\"5000\"\r\n"
    "20,126,1024,1024,3\r\n1344,300,200,100\r\n123,256,80,150\r\n0.5\r\n"
    "0,3,4,0\r\n0,0,0,5\r\n1,1,1,1\r\n\"head 1\",\"head 2\",\"head 3\"\r\n";

TEST_F(TextLayout, UcReadsSamplesAndComputesTheVectorSum) {
  ws.Current.EventNumber = "042";
  ws.Current.BatteryLevel = 77;
  Read(Write("OLD.C", kUcFile));
  const CurrentEvent& e = ws.Current;
  EXPECT_EQ(ws.Status.TextBuffer, "") << "a calibration-length record, interactive";
  // Row 1 gives sqrt(3*3 + 4*4) = 5 and row 2 gives 5 from its single value, while row 3 gives
  // only sqrt(3). The file holds no such peak, so it must come from the samples.
  EXPECT_FLOAT_EQ(e.VectorSumPeak, 5.0f);
  EXPECT_EQ(e.EventData.Channels(), 4);
  EXPECT_EQ(e.EventData.Bound(), 3);
  EXPECT_EQ(e.EventData(kVertical, 1), 4);
  EXPECT_EQ(e.EventData(kAcoustic, 3), 1);
  EXPECT_EQ(e.EventMonth, " 5");
  EXPECT_EQ(e.EventHour, "9");
  EXPECT_EQ(e.SerialNumber, "5000");
  EXPECT_EQ(e.SampleRate, 1024);
  EXPECT_EQ(e.PeakFreqT, 150);
  EXPECT_FLOAT_EQ(e.SeismicScale, 0.5f);
  EXPECT_EQ(e.EventComments[2], "head 3");
  // The layout carries no event number or battery level: none of the event
  // before stands in for them.
  EXPECT_EQ(e.EventNumber, "") << "the layout carries no event number";
  EXPECT_EQ(e.BatteryLevel, 0);
}

// The information mode still sizes the sample array from the header, but leaves it zero. The peak
// then stays 0 as well, since this layout derives it from the samples.
TEST_F(TextLayout, UcInformationReadAllocatesButReadsNoSamples) {
  Read(Write("OLD.C", kUcFile), kModeInformation);
  EXPECT_EQ(ws.Current.EventData.Bound(), 3);
  EXPECT_EQ(ws.Current.EventData(kVertical, 1), 0);
  EXPECT_FLOAT_EQ(ws.Current.VectorSumPeak, 0.0f);
}

TEST_F(TextLayout, UnknownMarkerIsRefused) {
  std::string upper = kUcFile;
  // The marker is matched by case: only its letters change here, and the otherwise complete file
  // is refused.
  upper.replace(upper.find("\"uc\""), 4, "\"UC\"");
  ws.Current.SampleBound = 1586;
  ws.ErrorMode = 1;  // logged
  Read(Write("OLD.C", upper), kModeAuto);
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 321);
  EXPECT_EQ(ws.BatchLog[0].BatchLogComment, FixedText("File could not be analyzed.", 40));
}

// Builds a complete file whose record length is bound - 50, so bound 150 gives length 100. The
// line of 1,bound pairs holds a first and last sample index for each of the four channels.
std::string UncompressedFile(int bound) {
  std::string s = "x,uncompressed\r\n1,2,3\r\n\"12\",\"1\",\"2004\",\"14\",\"30\",\"777\"\r\n";
  s += "30,120,1000," + std::to_string(bound - 50) + ",0," + std::to_string(bound) + "\r\n";
  s += "10,20,30,40,0\r\n11,12,13,14,0,0,0,0\r\n0,0\r\n";
  s += "1," + std::to_string(bound) + ",1," + std::to_string(bound) + ",1," + std::to_string(bound) + ",1," +
       std::to_string(bound) + "\r\n";
  // Samples come one per line, a whole channel after another. Each channel holds its own index as
  // a constant, which exposes swapped channels; only channel 2 has a spike, 12 at sample 7.
  for (int c = 0; c < 4; ++c)
    for (int i = 1; i <= bound; ++i) s += std::to_string(c == 2 && i == 7 ? 12 : c) + "\r\n";
  return s;
}

TEST_F(TextLayout, UncompressedReadsChannelBlocks) {
  Read(Write("RUN.C", UncompressedFile(150)));
  const CurrentEvent& e = ws.Current;
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(e.SampleBound, 150);
  EXPECT_EQ(e.RecordLength, 100);
  EXPECT_EQ(e.PeakCounts[3], 40);
  EXPECT_EQ(e.PeakFreqT, 14);
  EXPECT_FLOAT_EQ(e.SeismicScale, 1.0f);
  EXPECT_EQ(e.EventData(kTransverse, 150), 3);
  EXPECT_EQ(e.EventData(kVertical, 7), 12);
  // The peak falls at the spike, where the channels are 1, 12 and 3. Elsewhere the sum is only
  // sqrt(1 + 4 + 9).
  EXPECT_FLOAT_EQ(e.VectorSumPeak, static_cast<float>(std::sqrt(1.0 + 144.0 + 9.0)));
  EXPECT_EQ(e.LeftSample, 0);
  // The right edge follows the record length of 100, not the bound of 150.
  EXPECT_EQ(e.RightSample, 100);
  EXPECT_EQ(ws.BatchLog[0].BatchLogComment, FixedText("Processing okay.", 40));
}

TEST_F(TextLayout, UncompressedIndexOutsideTheRecordFails) {
  std::string s = UncompressedFile(150);
  // Only the last channel's end index moves, one past the bound of 150. The text keeps its length
  // and all the sample lines, so the failure comes from the index and not from missing input.
  s.replace(s.find("1,150,1,150,1,150,1,150"), 23, "1,150,1,150,1,150,1,151");
  Read(Write("RUN.C", s));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 9);
}

// Builds n rows of three channels without the acoustic one, then 51 rows of four channels for
// samples n to n + 50. The bound is therefore n + 50, and sample n is given twice.
std::string SFile(int n) {
  std::string s = "\"h1\",\"h2\",\"h3\",\"h4\",\"h5\",\"h6\"\r\n\"0071\",\"5/28/2003\",\"9:07\"\r\n";
  s += "300,256,200,80,100,150\r\n48,0.5," + std::to_string(n) + "\r\n126,20,124\r\n\"5000\"\r\n";
  for (int i = 1; i <= n; ++i) s += std::to_string(i % 7) + ",1,2\r\n";
  for (int i = n; i <= n + 50; ++i) s += "9,8,7,6\r\n";
  return s;
}

TEST_F(TextLayout, SFileAfterABinaryOneKeepsNoneOfItsBinaryOnlyFields) {
  ws.Current.HasComments = 1;
  ws.Current.AcousticRange = 2;
  ws.Current.AcousticDivisor = 4;
  ws.Current.PeakCounts[0] = 999;
  Read(Write("OLD.S", SFile(1000)));
  const CurrentEvent& e = ws.Current;
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(e.SampleBound, 1050);
  EXPECT_EQ(e.RightSample, 1000);
  EXPECT_EQ(e.SampleRate, 1000);
  // The file has "0071"; the event number keeps the first three characters.
  EXPECT_EQ(e.EventNumber, "007");
  EXPECT_EQ(e.EventMonth, "05");
  EXPECT_EQ(e.EventDay, "28");
  EXPECT_EQ(e.EventYear, "2003");
  EXPECT_EQ(e.EventHour, "09");
  EXPECT_EQ(e.EventMinute, "07");
  EXPECT_EQ(e.PeakCounts[0], 0);
  EXPECT_EQ(e.PeakCounts[2], 200);
  EXPECT_EQ(e.PeakFreqT, 150);
  // Taken from the file's own 48. The samples would give at most sqrt(64 + 49 + 36), about 12.2.
  EXPECT_FLOAT_EQ(e.VectorSumPeak, 48.0f);
  EXPECT_EQ(e.AcousticTrigger, 126);
  EXPECT_EQ(e.SeismicTrigger, 20);
  EXPECT_EQ(e.BatteryLevel, 124);
  EXPECT_EQ(e.SerialNumber, "5000");
  EXPECT_EQ(e.EventComments[5], "h6");
  EXPECT_EQ(e.EventData.Channels(), 4);
  EXPECT_EQ(e.EventData(kRadial, 3), 3);
  // Sample 999 comes from a three-column row, which has no acoustic value, so it stays 0.
  EXPECT_EQ(e.EventData(kAcoustic, 999), 0);
  EXPECT_EQ(e.EventData(kAcoustic, 1000), 9) << "the last block replaces sample N";
  EXPECT_EQ(e.EventData(kTransverse, 1050), 6);
  EXPECT_EQ(e.HasComments, 0);
  EXPECT_EQ(e.AcousticRange, 1);
  EXPECT_EQ(e.AcousticDivisor, 1);
}

TEST_F(TextLayout, SFileWith49SamplesIsACalibration) {
  ws.ErrorMode = 1;
  // The file index selects the batch log entry that the read fills, hence BatchLog[2] below.
  ws.FileIndex = 2;
  Read(Write("CAL.S", SFile(49)));
  EXPECT_EQ(ws.Current.SampleBound, 99);
  EXPECT_EQ(ws.BatchLog[2].BatchLogComment, FixedText("Calibration event.", 40));
  EXPECT_EQ(ws.BatchLog[2].BatchLogNumber, "007");
  // The log keeps the date as written in the file, while the time is padded from "9:07" to
  // "09:07".
  EXPECT_EQ(ws.BatchLog[2].BatchLogDate, "5/28/2003");
  EXPECT_EQ(ws.BatchLog[2].BatchLogTime, "09:07");
}

// The separator decides the field order: year first with dashes, day first with dots, month first
// with slashes. A two-digit 99 becomes 1999, and 12 AM becomes hour 00.
TEST_F(TextLayout, SDateAndTimeForms) {
  struct Case {
    const char* date;
    const char* time;
    const char* month;
    const char* year;
    const char* hour;
  } cases[] = {
      {"2003-05-28", "21:07:33", "05", "2003", "21"},
      {"28.5.2003", "9:07 PM", "05", "2003", "21"},
      {"12/1/99", "12:07 AM", "12", "1999", "00"},
  };
  for (const auto& c : cases) {
    std::string s = SFile(60);
    s.replace(s.find("5/28/2003"), 9, c.date);
    s.replace(s.find("9:07"), 4, c.time);
    Read(Write("T.S", s), kModeInformation);
    EXPECT_EQ(ws.Status.TextBuffer, "") << c.date;
    EXPECT_EQ(ws.Current.EventMonth, c.month);
    EXPECT_EQ(ws.Current.EventYear, c.year);
    EXPECT_EQ(ws.Current.EventHour, c.hour);
  }
  std::string bad = SFile(60);
  // Well formed, but February has no day 30, so the date must be checked against the calendar and
  // not just split into numbers.
  bad.replace(bad.find("5/28/2003"), 9, "2/30/2003");
  Read(Write("T.S", bad));
  EXPECT_EQ(ws.Status.TextBuffer, "F");
  EXPECT_EQ(ws.Status.LoadError, 13);
}

TEST_F(TextLayout, TruncatedTextFilesFailWithInputPastEnd) {
  for (const std::string& whole : {SFile(200), UncompressedFile(150), std::string(kUcFile)}) {
    // The cuts leave an empty file, one stopped near its start and one stopped halfway. Ten
    // characters are exactly the first line of the "uc" file, but end inside the word
    // "uncompressed".
    for (size_t cut : {size_t{0}, size_t{10}, whole.size() / 2}) {
      // The extension is chosen from the whole text, because a cut may have removed the marker. In
      // kUcFile the marker's letters start at offset 5, after "x"," with its quotes.
      std::string name = whole.find("uncompressed") != std::string::npos || whole.find("uc") == 5 ? "X.C" : "X.S";
      Read(Write(name, whole.substr(0, cut)));
      EXPECT_EQ(ws.Status.TextBuffer, "F") << name << " cut at " << cut;
      // A cut inside the marker makes it an unknown layout.
      EXPECT_TRUE(ws.Status.LoadError == 62 || ws.Status.LoadError == 321) << name << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace quorvane::eventfile
