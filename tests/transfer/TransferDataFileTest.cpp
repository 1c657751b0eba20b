// The transfer function's data file: its name, its lines in the print-zone
// layout, each amplitude on its own channel, the range its rows cover, the
// rows it holds and its writing whole or not at all.
#include "transfer/TransferDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "common/RuntimeError.h"
#include "support/EventWriter.h"
#include "support/SineEvents.h"
#include "transfer/TransferAnalysis.h"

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
  int responseChannel = 0;

  void SetUp() override {
    strings.AddLanguage(Language::English,
                        "3609\tGround Vibration\n3612\tResponse Vibration\n3616\tTransfer Function Data File\n"
                        "3617\tRadial Channel\n3618\tVertical Channel\n3619\tTransverse Channel\n3620\tDate\n"
                        "3621\tTime\n3622\tAmplitude\n3623\tFrequency Range\n3624\tFrequency\n3625\tGround\n"
                        "3626\tResponse\n3627\tTransfer\n1233\tRadial\n1234\tVertical\n1235\tTransverse\n");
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
    r.GridLowFreq = 0;
    r.GridHighFreq = 100;
  }
  TransferDataFile Compose() {
    return ComposeTransferDataFile({st, ground, groundChannel, responseChannel, strings, {}, {}});
  }
};

TEST_F(DataFile, LinesStandInTheirZonesAndFourLinesGiveTenRows) {
  groundChannel = 1;    // vertical: 37 counts at 1 in/s per 100 counts
  responseChannel = 1;  // vertical: 200 counts at 0.5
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
      "Amplitude (in/s) (mm/s):    0.3700        9.398         Vertical",
      "",
      "Response Vibration:         R0000001.DTB",
      "Date:         5/7/2026",
      "Time:         09:05",
      "Amplitude (in/s) (mm/s):    1.0000        25.400        Vertical",
      "",
      "Frequency Range: 0 to 100 Hz",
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

// The range line states the range the analysis computed, which the rows
// cover, whatever limits the window shows.
TEST_F(DataFile, TheRangeLineGivesTheRangeTheRowsCover) {
  st.TransferLowFreq = 10;
  st.TransferHighFreq = 30;
  st.TransferResult.GridLowFreq = 5;
  st.TransferResult.GridHighFreq = 60;
  const std::vector<std::string> lines = Lines(Compose().bytes);
  EXPECT_EQ(lines[13], "Frequency Range: 5 to 60 Hz");
  EXPECT_EQ(lines.size(), 26u);  // the rows still cover every computed line
}

// Each amplitude line is the header peak of its event on the channel
// analysed for that event, and names that channel.
TEST_F(DataFile, EachAmplitudeLineIsItsOwnChannelsPeak) {
  ground.PeakCounts = {0, 25, 37, 50};  // at 1 in/s per 100 counts
  struct Case {
    int response, ground;
    const char *groundLine, *responseLine;
  } cases[] = {
      {0, 0, "0.2500        6.350         Radial", "0.0500        1.270         Radial"},
      {1, 0, "0.2500        6.350         Radial", "1.0000        25.400        Vertical"},
      {0, 1, "0.3700        9.398         Vertical", "0.0500        1.270         Radial"},
      {2, 1, "0.3700        9.398         Vertical", "0.1500        3.810         Transverse"},
      {1, 2, "0.5000        12.700        Transverse", "1.0000        25.400        Vertical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "response " << c.response << ", ground " << c.ground);
    responseChannel = c.response;
    groundChannel = c.ground;
    const std::vector<std::string> lines = Lines(Compose().bytes);
    EXPECT_EQ(lines[6], std::string("Amplitude (in/s) (mm/s):    ") + c.groundLine);
    EXPECT_EQ(lines[11], std::string("Amplitude (in/s) (mm/s):    ") + c.responseLine);
  }
  responseChannel = 3;
  EXPECT_THROW(Compose(), RuntimeError);
}

TEST_F(DataFile, TheFileIsWrittenWholeOrNotAtAll) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tff-write-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Site12.tff").string();
  const TransferDataFile written = WriteTransferDataFile(path, {st, ground, 0, 0, strings, {}, {}});
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), written.bytes);
  // A file that cannot be composed leaves the previous one as it was.
  EXPECT_THROW(WriteTransferDataFile(path, {st, ground, 3, 0, strings, {}, {}}), RuntimeError);
  std::ifstream again(path, std::ios::binary);
  std::stringstream kept;
  kept << again.rdbuf();
  EXPECT_EQ(kept.str(), written.bytes);
  // A folder that does not exist: nothing is written.
  EXPECT_THROW(WriteTransferDataFile((folder / "none" / "x.tff").string(), {st, ground, 0, 0, strings, {}, {}}),
               RuntimeError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(folder);
}

// Two events written as the units write them and analysed as Analyze does:
// the file Save writes (the C forms, limits 0 and 40 unless given).
class EventPair : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("tff-pair-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // make-event's event: 1024 samples per second, 3072 samples of record,
  // the sines after `lead` zeros, gain code `gain`.
  void Write(const std::string& name, std::array<std::vector<testsupport::SineTerm>, 4> channels, int lead = 512,
             int gain = 0) {
    testsupport::SineEventOptions o;
    o.rate = 1024;
    o.recordLength = 3072;
    o.lead = lead;
    o.channels = std::move(channels);
    o.gainCode = gain;
    testsupport::WriteFile((folder_ / name).string(), testsupport::WriteBinaryEvent(testsupport::MakeSineEvent(o)));
  }

  std::string Analyze(const std::string& response, const std::string& ground, int groundChannel = 0,
                      int responseChannel = 0, int hanning = 0, int16_t low = 0, int16_t high = 40) {
    TransferEnvironment env;
    env.reader.strings = &strings_;
    env.analysis.strings = &strings_;
    env.analysis.settings.HanningWindow = static_cast<int16_t>(hanning);
    env.groundChannel = [&] { return groundChannel; };
    env.responseChannel = [&] { return responseChannel; };
    state.TransferFileNames = {response, ground};
    state.TransferFolders = {folder_.string() + "/", folder_.string() + "/"};
    std::string current;
    EXPECT_TRUE(RunTransferAnalysis(state, ws, res, current, env));
    state.TransferLowFreq = low;
    state.TransferHighFreq = high;
    return ComposeTransferDataFile({state, ws.Current, groundChannel, responseChannel, strings_, {}, {}}).bytes;
  }

  static uint64_t Digest(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325u;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return h;
  }

  TransferState state;
  eventfile::EventWorkspace ws;
  analysis::AnalysisResult res;

 private:
  std::filesystem::path folder_;
  StringTable strings_ = StringTable::BuiltIn();
};

const std::array<std::vector<testsupport::SineTerm>, 4> kGround = {
    std::vector<testsupport::SineTerm>{}, {{16, 400}}, {{16, 300}}, {{10, 300}}};
const std::array<std::vector<testsupport::SineTerm>, 4> kOther = {std::vector<testsupport::SineTerm>{{5, 100}},
                                                                   {{16, 600}, {31, 200}},
                                                                   {{16, 250}, {8, 500}},
                                                                   {{20, 300}, {10, 200}}};

// The file as it was written before each amplitude line named its channel
// and the range line stated the range of the rows: the same bytes but for
// those, with `range` the limits the window showed and, when given,
// `responseLine` the amplitude line of the response.
std::string AsBefore(const std::string& bytes, const std::string& range, const std::string& responseLine = {}) {
  std::vector<std::string> lines = Lines(bytes);
  for (const size_t k : {size_t{6}, size_t{11}}) {
    lines[k] = lines[k].substr(0, 56);
    lines[k].erase(lines[k].find_last_not_of(' ') + 1);
  }
  if (!responseLine.empty()) lines[11] = responseLine;
  lines[13] = range;
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Two events of one gain and sample rate whose transforms cover as many
// samples give, byte for byte, the file they gave before the spectra were
// taken to the motions, but for the amplitude lines' channels and the range
// line.
TEST_F(EventPair, OneGainRateAndLengthGiveTheFileTheyGaveBefore) {
  Write("G.DTB", kGround);
  Write("K2.DTB", kOther);
  const std::string radial = Analyze("K2.DTB", "G.DTB");
  EXPECT_EQ(radial.size(), 19271u);
  EXPECT_EQ(Digest(radial), 0xa91436f796cfb06fu);
  const std::string before = AsBefore(radial, "Frequency Range: 0 to 40 Hz");
  EXPECT_EQ(before.size(), 19244u);
  EXPECT_EQ(Digest(before), 0xcc623a53200d1b70u);
  // The vertical ground channel, the Hanning window and limits of 5 and 60:
  // the response line was the response's vertical peak, 649 counts.
  const std::string crossed = Analyze("K2.DTB", "G.DTB", 1, 0, 1, 5, 60);
  EXPECT_EQ(crossed.size(), 19275u);
  EXPECT_EQ(Digest(crossed), 0x1a05d168ff7c38dfu);
  const std::string vertical = "Amplitude (in/s) (mm/s):    6.4900        164.846";
  EXPECT_EQ(Digest(AsBefore(crossed, "Frequency Range: 5 to 60 Hz", vertical)), 0xa8e71eb31e3f305cu);
}

// The same motion at another gain (gain code 1: half the in/s per count,
// so twice the counts): the file's response powers equal its ground powers
// and every transfer value is 1.
TEST_F(EventPair, TheSameMotionAtAnotherGainHoldsEqualPowersInTheFile) {
  Write("G.DTB", kGround);
  std::array<std::vector<testsupport::SineTerm>, 4> twice = kGround;
  for (auto& terms : twice)
    for (auto& t : terms) t.counts *= 2;
  Write("G1.DTB", twice, 512, 1);
  const std::vector<std::string> lines = Lines(Analyze("G1.DTB", "G.DTB"));
  ASSERT_EQ(lines[7], "");
  EXPECT_EQ(lines[6].substr(28), "4.0000        101.600       Radial");
  EXPECT_EQ(lines[11].substr(28), "4.0000        101.600       Radial");
  int stored = 0;
  for (size_t k = 16; k < lines.size(); ++k) {
    std::istringstream row(lines[k]);
    double f = 0, ground = 0, response = 0, transfer = 0;
    row >> f >> ground >> response >> transfer;
    if (ground == 0) continue;
    ++stored;
    EXPECT_NEAR(response, ground, 0.02 * ground) << f;
    EXPECT_NEAR(transfer, 1.0, 0.02) << f;
  }
  EXPECT_GT(stored, 0);
}

// A response of 8 in/s radial, 2 in/s vertical and 5 in/s transverse over
// a ground of 4 in/s radial and 3 in/s vertical: each amplitude line holds
// the peak of the channel analysed for its event, as Save writes it.
TEST_F(EventPair, EachAmplitudeLineIsThePeakOfTheChannelAnalysed) {
  Write("P.DTB", kGround);
  Write("Q.DTB", {std::vector<testsupport::SineTerm>{}, {{16, 800}}, {{16, 200}}, {{16, 500}}});
  struct Case {
    int response, ground;
    const char *groundLine, *responseLine;
  } cases[] = {
      {0, 0, "4.0000        101.600       Radial", "8.0000        203.200       Radial"},
      {1, 0, "4.0000        101.600       Radial", "2.0000        50.800        Vertical"},
      {0, 1, "3.0000        76.200        Vertical", "8.0000        203.200       Radial"},
      {2, 1, "3.0000        76.200        Vertical", "5.0000        127.000       Transverse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "response " << c.response << ", ground " << c.ground);
    const std::vector<std::string> lines = Lines(Analyze("Q.DTB", "P.DTB", c.ground, c.response));
    ASSERT_GT(lines.size(), 12u);
    EXPECT_EQ(lines[6].substr(28), c.groundLine);
    EXPECT_EQ(lines[11].substr(28), c.responseLine);
  }
}

}  // namespace
}  // namespace quorvane::transfer
