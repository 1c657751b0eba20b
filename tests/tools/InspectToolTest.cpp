// The inspector as a person runs it: a sample folder, then reads of its files.
#include <gtest/gtest.h>

#include <array>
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

TEST_F(InspectTool, SampleFolderReadsBackAndTheDamagedFileFails) {
  Result made = RunInspect("make-samples " + dir_.string());
  ASSERT_EQ(made.status, 0);
  int readable = 0, failed = 0;
  std::string line;
  for (char c : made.out) {
    if (c != '\n') {
      line += c;
      continue;
    }
    Result ev = RunInspect("event " + (dir_ / line).string());
    ASSERT_TRUE(ev.status == 0 || ev.status == 1) << line;
    EXPECT_EQ(ev.out.front(), '{') << line;
    EXPECT_NE(ev.out.find("\"EventData\":[["), std::string::npos) << line;
    (ev.status == 0 ? readable : failed)++;
    line.clear();
  }
  EXPECT_GE(readable, 15);
  EXPECT_EQ(failed, 1) << "one damaged file";

  Result list = RunInspect("list " + dir_.string());
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("unreadable"), std::string::npos);
  EXPECT_NE(list.out.find("calibration"), std::string::npos);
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

}  // namespace
