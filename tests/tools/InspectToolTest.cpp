// The inspector as a person runs it: a sample folder, then reads of its files.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <sstream>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
  int status;
  std::string out;
};

Result RunInspect(const std::string& args) {
  std::string cmd = std::string(QUORVANE_INSPECT) + " " + args + " 2>/dev/null";
  Result r{0, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class InspectTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("quorvane-inspect-" + std::to_string(rd()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(InspectTool, SampleFolderReadsBackAndTheDamagedFileFails) {
  Result made = RunInspect("make-samples " + dir_.string());
  ASSERT_EQ(made.status, 0);
  int events = 0, failed = 0, bars = 0, images = 0;
  std::istringstream names(made.out);
  std::string name;
  while (std::getline(names, name)) {
    const std::string path = (dir_ / name).string();
    const std::string ext = Upper(std::filesystem::path(name).extension().string());
    if (ext == ".BAR") {
      Result bar = RunInspect("bar " + path);
      EXPECT_EQ(bar.status, 0) << name;
      EXPECT_NE(bar.out.find("\"BarData\":[[0,"), std::string::npos) << name;
      ++bars;
    } else if (ext == ".DUM") {
      Result split = RunInspect("split " + path + " --cal-date 01/02/2026");
      ASSERT_EQ(split.status, 0) << name;
      std::istringstream parts(split.out);
      std::string part;
      int n = 0;
      while (std::getline(parts, part)) {
        EXPECT_EQ(RunInspect("event " + (dir_ / part).string()).status, 0) << part;
        ++n;
      }
      EXPECT_GE(n, 5);
      ++images;
    } else {
      Result ev = RunInspect("event " + path);
      ASSERT_TRUE(ev.status == 0 || ev.status == 1) << name;
      EXPECT_EQ(ev.out.front(), '{') << name;
      EXPECT_NE(ev.out.find("\"EventData\":[["), std::string::npos) << name;
      (ev.status == 0 ? events : failed)++;
    }
  }
  EXPECT_GE(events, 15);
  EXPECT_EQ(failed, 1) << "one damaged file";
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(images, 1);

  Result list = RunInspect("list " + dir_.string());
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("unreadable"), std::string::npos);
  EXPECT_NE(list.out.find("calibration"), std::string::npos);
  EXPECT_NE(list.out.find("bar graph"), std::string::npos);
}

TEST_F(InspectTool, SecondEvent) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  Result alone = RunInspect("event2 " + (dir_ / "EV003.DTA").string());
  EXPECT_EQ(alone.status, 0);
  EXPECT_NE(alone.out.find("\"EventNumber2\":\"003\""), std::string::npos);
  EXPECT_NE(alone.out.find("\"EventData2\":[["), std::string::npos);
  // EV002 records at another sample rate.
  Result refused = RunInspect("event2 " + (dir_ / "EV003.DTA").string() + " --current " + (dir_ / "EV002.DTB").string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("\"ModeFlag\":\"Failed\""), std::string::npos);
}

TEST_F(InspectTool, OptionsAndArguments) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  Result info = RunInspect("event " + file + " --info");
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("\"ModeFlag\":\"Information\""), std::string::npos);
  EXPECT_NE(info.out.find("\"EventData\":[]"), std::string::npos);
  Result gain = RunInspect("event " + file + " --info --gain-override 4");
  EXPECT_NE(gain.out.find("\"SeismicScale\":0.25"), std::string::npos);

  EXPECT_EQ(RunInspect("").status, 2);
  EXPECT_EQ(RunInspect("event").status, 2);
  EXPECT_EQ(RunInspect("event " + file + " --bogus").status, 2);
  EXPECT_EQ(RunInspect("event " + file + " --gain-override x").status, 2);
  EXPECT_EQ(RunInspect("event " + (dir_ / "missing.dtb").string()).status, 1);
}

TEST_F(InspectTool, AnalysesPrintTheirResultFields) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  struct Case {
    const char* args;
    const char* keys[3];
  } cases[] = {
      {"--what spectrum --low 2 --high 80 --hanning 1", {"\"FFTSize\":", "\"AnalysisPeaks\":[", "\"AnalysisPeakFreqs\":["}},
      {"--what displacement", {"\"AnalysisData\":[[", "\"AnalysisDataBounds\":[0,2,0,", "\"RightSample\":"}},
      {"--what filter", {"\"PeakDisplacement\":", "\"ChannelMaxR\":", "\"DisplayScale\":"}},
      {"--what acceleration", {"\"PeakAcceleration\":", "\"VectorSumMax\":", "\"AnalysisData\":[["}},
      {"--what points", {"\"CurvePeaks\":[[", "\"AnalysisDataBounds\":[1,3,0,", "\"CurvePeaksBounds\":[1,3,0,"}},
      {"--what response --damping 5", {"\"ResponseMax\":", "\"AnalysisDataBounds\":[0,2,0,50]", "\"AnalysisPeakFreqs\":["}},
      {"--what response-wave --frequency 12", {"\"VectorSumMax\":", "\"AnalysisData\":[[", "\"DisplayScale\":"}},
      {"--what ponderation", {"\"PonderationFreqR\":", "\"PonderationFreqT\":", "\"ChannelMaxV\":"}},
      {"--what convert-spectrum --convert acceleration", {"\"ConvertSpectrum\":[[", "\"AnalysisPeaks\":[", "\"FFTSize\":"}},
  };
  for (const auto& c : cases) {
    Result r = RunInspect("analyse " + file + " " + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    for (const char* key : c.keys) EXPECT_NE(r.out.find(key), std::string::npos) << c.args << " " << key;
  }
  Result refused = RunInspect("analyse " + file + " --what response --damping 100");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("\"Error\":{\"ErrorNumber\":5"), std::string::npos);
  EXPECT_EQ(RunInspect("analyse " + file + " --what nothing").status, 2);
  EXPECT_EQ(RunInspect("analyse " + file + " --what spectrum --low x").status, 2);
}

}  // namespace
