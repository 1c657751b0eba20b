// The transfer function's data file: its name, its lines in the print-zone
// layout, the rows it holds and its writing whole or not at all.
#include "transfer/TransferDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "common/RuntimeError.h"

namespace quorvane::transfer {
namespace {

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "every line ends in CR LF";
  return out;
}

TEST(TransferDataFile, TheChosenNameKeepsOrGetsTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"Site12", "Site12.tff"},         {"/d/Site12.TFF", "/d/Site12.TFF"}, {"a.TfF", "a.TfF"},
      {"name.txt", "name.txt.tff"},     {"tff", "tff.tff"},                 {".tff", ".tff"},
  };
  for (const auto& [chosen, written] : cases) EXPECT_EQ(TffFileName(chosen), written) << chosen;
}

struct DataFile : ::testing::Test {
  StringTable strings;
  TransferState st;
  eventfile::CurrentEvent ground;
  int groundChannel = 0;

  void SetUp() override {
    strings.AddLanguage(Language::English,
                        "3609\tGround Vibration\n3612\tResponse Vibration\n3616\tTransfer Function Data File\n"
                        "3617\tRadial Channel\n3618\tVertical Channel\n3619\tTransverse Channel\n3620\tDate\n"
                        "3621\tTime\n3622\tAmplitude\n3623\tFrequency Range\n3624\tFrequency\n3625\tGround\n"
                        "3626\tResponse\n3627\tTransfer\n");
    st.TransferFileNames = {"R0000001.DTB", "G0000002.DTB"};
    st.ResponseDateText = "5/7/2026";
    st.ResponseTimeText = "9:5";
    st.ResponsePeakCounts = {10, 200, 30};
    st.ResponseSeismicScale = 0.5f;
    st.TransferLowFreq = 0;
    st.TransferHighFreq = 40;
    ground.EventYear = "2026";
    ground.EventMonth = "05";
    ground.EventDay = "7";
    ground.EventHour = "14";
    ground.EventMinute = "03";
    ground.PeakCounts = {0, 37, 37, 37};
    ground.SeismicScale = 1;
    // Four lines: 0 Hz (a line of its own among the first ten), then three.
    TransferResultData& r = st.TransferResult;
    for (Row<float>* row : {&r.TransferFreq, &r.GroundPower, &r.ResponsePower, &r.TransferValue})
      row->Reset(0, kTransferEntries);
    const float f[] = {0, 0.25f, 0.5f, 12.25f}, g[] = {0, 4, 0, 16}, p[] = {0, 2, 0, 64};
    for (int k = 1; k <= 4; ++k) {
      r.TransferFreq[k] = f[k - 1];
      r.GroundPower[k] = g[k - 1];
      r.ResponsePower[k] = p[k - 1];
      r.TransferValue[k] = g[k - 1] > 0 ? p[k - 1] / g[k - 1] : 0;
    }
    r.K = 4;
  }
  TransferDataFile Compose() { return ComposeTransferDataFile({st, ground, groundChannel, strings, {}, {}}); }
};

TEST_F(DataFile, LinesStandInTheirZonesAndFourLinesGiveTenRows) {
  groundChannel = 1;  // vertical: 37 counts at 1 in/s per 100 counts
  const TransferDataFile file = Compose();
  EXPECT_EQ(file.rows, 10);
  const std::vector<std::string> lines = Lines(file.bytes);
  const std::vector<std::string> expected = {
      "Transfer Function Data File",
      "Vertical Channel",
      "",
      "Ground Vibration:           G0000002.DTB",
      "Date:         5/7/2026",
      "Time:         14:03",
      "Amplitude (in/s) (mm/s):    0.3700        9.398",
      "",
      "Response Vibration:         R0000001.DTB",
      "Date:         5/7/2026",
      "Time:         09:05",
      // The response's header peak on the ground's channel.
      "Amplitude (in/s) (mm/s):    1.0000        25.400",
      "",
      "Frequency Range: 0 to 40 Hz",
      "",
      "Frequency     Ground        Response      Transfer",
      "0.0           0.0           0.0           0.0",
      "0.3           4.0           2.0           0.5",  // 0.25 rounds half away from zero
      "0.5           0.0           0.0           0.0",  // below a tenth of the ground peak
      "12.3          16.0          64.0          4.0",
  };
  ASSERT_EQ(lines.size(), expected.size() + 6);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  for (size_t i = expected.size(); i < lines.size(); ++i)
    EXPECT_EQ(lines[i], "0.0           0.0           0.0           0.0") << "line " << i + 1;
}

TEST_F(DataFile, TheRowsEndAtTheFirstZeroFromTheEleventhLineOn) {
  TransferResultData& r = st.TransferResult;
  struct Case {
    int filled;  // lines 1..filled at 1, 2, 3 ... Hz
    int rows;
  } cases[] = {{4, 10}, {10, 10}, {11, 11}, {401, 401}, {kTransferEntries, 0}};
  for (const Case& c : cases) {
    r.TransferFreq.Reset(0, kTransferEntries);
    for (int k = 1; k <= c.filled; ++k) r.TransferFreq[k] = static_cast<float>(k);
    EXPECT_EQ(TransferRowCount(r), c.rows) << c.filled;
  }
  r.TransferFreq = Row<float>();
  EXPECT_EQ(TransferRowCount(r), 0);  // no analysis yet
  EXPECT_EQ(Compose().rows, 0);
}

TEST_F(DataFile, TheRangeLineGivesTheLimitsLastShown) {
  st.TransferLowFreq = 10;
  st.TransferHighFreq = 30;
  const std::vector<std::string> lines = Lines(Compose().bytes);
  EXPECT_EQ(lines[13], "Frequency Range: 10 to 30 Hz");
  EXPECT_EQ(lines.size(), 26u);  // the rows still cover every computed line
}

TEST_F(DataFile, TheFileIsWrittenWholeOrNotAtAll) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tff-write-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Site12.tff").string();
  const TransferDataFile written = WriteTransferDataFile(path, {st, ground, 0, strings, {}, {}});
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), written.bytes);
  // A file that cannot be composed leaves the previous one as it was.
  EXPECT_THROW(WriteTransferDataFile(path, {st, ground, 3, strings, {}, {}}), RuntimeError);
  std::ifstream again(path, std::ios::binary);
  std::stringstream kept;
  kept << again.rdbuf();
  EXPECT_EQ(kept.str(), written.bytes);
  // A folder that does not exist: nothing is written.
  EXPECT_THROW(WriteTransferDataFile((folder / "none" / "x.tff").string(), {st, ground, 0, strings, {}, {}}),
               RuntimeError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorvane::transfer
