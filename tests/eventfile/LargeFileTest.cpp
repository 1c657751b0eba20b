// Event files far larger than their record: a reader takes the header, or
// the record, and leaves the rest of the file unread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "eventfile/CharStream.h"
#include "eventfile/ReaderFixture.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::eventfile {
namespace {

namespace ts = testsupport;

// What the record is followed by: a hole of zeros, which takes no disk.
constexpr std::uintmax_t kLargeFile = 256ull << 20;
// What a read of one record may take from the file at most.
constexpr long long kReadBound = 1 << 20;

// Bytes this process has read from files so far; -1 where the system does
// not tell.
long long BytesReadSoFar() {
  // The rchar counter takes in every read call of the process, also those served from the page
  // cache, so a read through the hole of zeros would show in it too.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  // The file holds pairs such as "rchar: 1234". Where it cannot be opened, the first extraction
  // fails and the loop is passed over to the -1.
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

enum class Reader { Event, Second, Bar };

struct Case {
  // bytes is a function, so a record is built when the test asks for it and not while the table is
  // set up. Rows that name no reader go to ReadEvent.
  const char* name;
  std::function<std::string()> bytes;
  Reader reader = Reader::Event;
};

ts::TextEventSpec TextSpec() {
  ts::TextEventSpec spec;
  spec.recordLength = 200;
  spec.sampleBound = 250;
  spec.n = 200;
  spec.peaks = {10, 120, 80, 60};
  spec.freqs = {100, 120, 80, 60};
  spec.headings3 = std::array<std::string, 3>{"North wall", "Shot 12", "Face B"};
  // Each channel gets 252 values, for i from 0 to 251, that cycle through -3 to 3: i = 8 gives 8 %
  // 7 - 3 = -2.
  for (auto& channel : spec.samples)
    for (int i = 0; i <= 251; ++i) channel.push_back(i % 7 - 3);
  return spec;
}

const Case kCases[] = {
    {"EV001.DTB", [] { return ts::WriteBinaryEvent(ts::MakeBlastEvent({})); }},
    {"EV002.DTA", [] { return ts::WriteHexEvent(ts::MakeBlastEvent({}), true); }},
    {"EV003.DTE", [] { return ts::WriteHexEvent(ts::MakeBlastEvent({}), false); }},
    {"EV004.DTC", [] { return ts::WriteUcEvent(TextSpec()); }},
    {"EV005.DTC", [] { return ts::WriteUncompressedEvent(TextSpec()); }},
    {"EV006.DTS", [] { return ts::WriteSEvent(TextSpec()); }},
    {"EV007.DTB", [] { return ts::WriteBinaryEvent(ts::MakeBlastEvent({})); }, Reader::Second},
    {"EV008.DTE", [] { return ts::WriteHexEvent(ts::MakeBlastEvent({}), false); }, Reader::Second},
    {"BG001.BAR", [] { return ts::WriteBarFile(ts::MakeBarRecord({})); }, Reader::Bar},
};

class LargeFile : public ReaderTest {
 protected:
  // Reads `name` with `reader` in `mode`; the bytes taken from files.
  long long ReadWith(Reader reader, const std::string& name, const std::string& mode) {
    // ReadWith sets the workspace itself, because the fixture's Read calls ReadEvent alone. The
    // text buffer must be emptied, as Outcome compares its start and text of an earlier read would
    // count as a difference.
    ws.Current.EventFileName = (dir_ / name).string();
    ws.Current.CurrentFileName = name;
    ws.Status.TextBuffer.clear();
    ws.Status.ModeFlag = mode;
    ws.Current.SampleRate = 1024;  // the loaded event a second event is compared with
    // Taken after the set-up, so the difference holds what the reader takes plus the small read of
    // the counter itself.
    const long long before = BytesReadSoFar();
    switch (reader) {
      case Reader::Event: ReadEvent(ws, env); break;
      case Reader::Second: ReadEvent2(ws, env); break;
      case Reader::Bar: ReadBarEvent(ws); break;
    }
    return BytesReadSoFar() - before;
  }

  // What a read leaves that tells one record from another.
  std::vector<std::string> Outcome(Reader reader) const {
    const CurrentEvent& e = ws.Current;
    const CompareEvent& c = ws.Compare;
    std::vector<std::string> out = {ws.Status.TextBuffer.substr(0, 20), ws.Status.ModeFlag};
    switch (reader) {
      case Reader::Event:
        out.insert(out.end(), {e.EventNumber, e.EventYear, e.EventMinute, std::to_string(e.SampleBound),
                               std::to_string(e.PeakCounts[1]), e.CalibrationDate, e.EventComments[0],
                               e.EventComments[5]});
        // Every 37th sample stands for the curve: 0, 37, 74 and so on. Bound() is itself an index,
        // hence the <=.
        for (int i = 0; i <= e.EventData.Bound(); i += 37) out.push_back(std::to_string(e.EventData(kRadial, i)));
        break;
      case Reader::Second:
        out.insert(out.end(), {c.EventNumber2, std::to_string(c.SampleBound2), std::to_string(c.PeakCounts2[1]),
                               c.CalibrationDate2, c.EventComments2[0]});
        for (int i = 0; i <= c.EventData2.Bound(); i += 37) out.push_back(std::to_string(c.EventData2(kRadial, i)));
        break;
      case Reader::Bar:
        out.insert(out.end(), {ws.Bar.BarEventNumber, e.EventYear, std::to_string(ws.Bar.BarCount),
                               std::to_string(ws.Bar.BarSeismicPeak)});
        for (int j = 0; j <= ws.Bar.BarCount; j += 37) out.push_back(std::to_string(ws.Bar.BarData(1, j)));
        break;
    }
    return out;
  }
};

TEST_F(LargeFile, AReadTakesItsRecordAndNotTheRestOfTheFile) {
  // Without a counter both figures would be -1 and their difference 0, which would pass the bound
  // without measuring anything.
  if (BytesReadSoFar() < 0) GTEST_SKIP() << "the system does not count the bytes read";
  for (const Case& c : kCases) {
    const std::string record = c.bytes();
    // The prefix goes in front, so EV001.DTB becomes SEV001.DTB and LEV001.DTB and both keep the
    // extension.
    const std::string small = std::string("S") + c.name;
    const std::string large = std::string("L") + c.name;
    Write(small, record);
    Write(large, record);
    std::filesystem::resize_file(dir_ / large, kLargeFile);
    // Information mode reads the header, the empty mode the whole record.
    for (const char* mode : {kModeInformation, ""}) {
      ReadWith(c.reader, small, mode);
      // Both reads fill the same workspace, so the small file's outcome must be copied before the
      // large file is read.
      const std::vector<std::string> expected = Outcome(c.reader);
      const long long taken = ReadWith(c.reader, large, mode);
      EXPECT_LT(taken, kReadBound) << c.name << " mode '" << mode << "'";
      EXPECT_EQ(Outcome(c.reader), expected) << c.name << " mode '" << mode << "': the record as in a file of its own";
    }
    std::filesystem::remove(dir_ / large);
  }
}

TEST_F(LargeFile, AHeaderReadOfABinaryFileStopsWithinItsRecord) {
  // Random bytes behind a valid header, as a file cut from a disk image.
  if (BytesReadSoFar() < 0) GTEST_SKIP() << "the system does not count the bytes read";
  // 56 bytes are the line "#001" with its line end (6), the 48 header bytes and a line end (2), so
  // no wave data is left.
  std::string bytes = ts::WriteBinaryEvent(ts::MakeBlastEvent({})).substr(0, 56);
  // The fixed seed gives the same bytes in each run. They are the letters A to Z, so the filling
  // holds neither a line end nor a "#" that could begin a trailer.
  std::mt19937 random(7);
  while (bytes.size() < (4u << 20)) bytes.push_back(static_cast<char>('A' + random() % 26));
  Write("EV099.DTB", bytes);
  const long long taken = ReadWith(Reader::Event, "EV099.DTB", kModeInformation);
  EXPECT_LT(taken, 64 * 1024) << "a record of 1024 samples takes some 20 kB at most";
  EXPECT_EQ(ws.Current.EventNumber, "001");
  EXPECT_EQ(ws.Current.RecordLength, 1024);
}

TEST(FileReading, ReadsOnlyWhatIsAskedAndNothingPastItsLimit) {
  const auto path = std::filesystem::temp_directory_path() / "quorvane-filebytes-test";
  {
    // The inner block closes the stream, so all 100000 bytes are in the file before it is opened
    // for reading.
    std::ofstream f(path, std::ios::binary);
    f << std::string(100000, 'a');
  }
  FileBytes file(path.string(), 40000);
  // Opening reads nothing; the first Fill does.
  EXPECT_EQ(file.BytesRead(), 0u);
  // Fill returns how many bytes are held from the start of the file. It may fetch more than the 10
  // asked for, but not beyond the limit.
  EXPECT_GE(file.Fill(10), 10u);
  EXPECT_LE(file.BytesRead(), 40000u);
  EXPECT_EQ(file.FillAll(), 40000u) << "the limit holds";
  // Asking past the limit does not throw: the answer stays 40000 and no byte is read again.
  EXPECT_EQ(file.Fill(90000), 40000u);
  EXPECT_EQ(file.BytesRead(), 40000u);
  // A raised limit lets the same object read on. At 200000 it lies behind the file's 100000 bytes,
  // so the file's end decides.
  file.SetLimit(200000);
  EXPECT_EQ(file.FillAll(), 100000u) << "the end of the file holds";

  FileBytes again(path.string(), 100);
  CharStream in(again);
  in.Skip(90);
  // The end is counted from the current position: 90 + 5 = 95.
  in.EndAfter(5);
  EXPECT_EQ(in.Rest(), "aaaaa");
  // Six bytes from position 90 would pass the end at 95.
  EXPECT_THROW(in.Take(6), RuntimeError);
  in.EndAfter(1000);
  EXPECT_EQ(in.Rest().size(), 1000u) << "a stream on a file reads on past the limit it was opened with";
  // Neither Rest nor the failed Take moved the position, so the new end is 90 + 1000 = 1090; had
  // Rest used up its 5 bytes, it would be 1095.
  EXPECT_EQ(again.BytesRead(), 1090u);
  // The removal cleans up and also makes the missing file the last check needs, so it has to come
  // first.
  std::filesystem::remove(path);
  EXPECT_THROW(FileBytes(path.string(), 10), RuntimeError) << "a missing file";
}

}  // namespace
}  // namespace quorvane::eventfile
