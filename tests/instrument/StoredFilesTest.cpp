// The files a contact stores besides the records (the unit summary, the
// on/off log) and a record stored over an earlier file after a Yes: on a
// disk with room, with room for one block only and with none, and over a
// read-only file. Whenever the command says the file was not saved, an
// earlier file is as it was; whenever it says the file was stored, the file
// holds all of it, and a file it replaced keeps its mode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "instrument/LinkTestSupport.h"
#include "support/TroubledFolder.h"

namespace quorvane::instrument {
namespace {

namespace fs = std::filesystem;
using testsupport::Trouble;
using testsupport::TroubledFolder;

std::string Three(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

// More than a block of the disk, so that one block holds part of it only.
constexpr size_t kLarge = 12000;

// A unit that answers the contact, the summary, the on/off log and the
// check and download of one waveform record.
struct Unit {
  std::string summary = std::string(kLarge, 'S') + std::string(50, '\0');
  std::string log;
  std::map<int, std::string> records;
  bool commandMode = false;
  Unit() {
    while (log.size() < kLarge) log += "ON 08:00\r\nOFF 17:00\r\n";
    std::string record = "#007\r\n";
    for (size_t i = 0; i < kLarge; ++i) record.push_back(static_cast<char>((i * 37 + 7) & 0xFF));
    records[7] = record;
  }
  std::string operator()(const std::string& w) {
    if (w == "\x01") return std::string("\xA5\x5A", 2);
    if (w == "^") {
      commandMode = true;
      return {};
    }
    if (w == "F") return log;
    if (w == "\r") return commandMode ? std::string() : "REC 12";
    if (!commandMode || w.empty() || w.back() != '\r') return {};
    const std::string line = w.substr(0, w.size() - 1);
    if (line == "GO") commandMode = false;
    if (line == "SD") return "SD " + summary;
    if (line == "B604 1 DUMP") return line + "\r\nB604  04 D2\r\n";
    if (line.size() == 6 && line.substr(3) == " YC") {
      const auto it = records.find(std::stoi(line.substr(0, 3)));
      if (it == records.end()) return line + " 0000 0000\r\n";
      char length[8];
      std::snprintf(length, sizeof length, "%04X", static_cast<unsigned>(it->second.size() - 3));
      return line + " " + length + " " + Three(it->first) + "\r\n";
    }
    if (line.size() == 6 && line.substr(3) == " YD") {
      const auto it = records.find(std::stoi(line.substr(0, 3)));
      return line + (it == records.end() ? std::string(" NO EVENT\r\n") : " " + it->second + "\r");
    }
    return {};
  }
};

enum class Stored { Summary, OnOffLog, Record };
enum class Earlier { None, Writable, ReadOnly };
enum class Room { Enough, OneBlock, None };

const char* Name(Stored s) {
  switch (s) {
    case Stored::Summary: return "Summary";
    case Stored::OnOffLog: return "OnOffLog";
    case Stored::Record: return "RecordAfterYes";
  }
  return "";
}
const char* Name(Earlier e) {
  switch (e) {
    case Earlier::None: return "NoEarlierFile";
    case Earlier::Writable: return "EarlierFile";
    case Earlier::ReadOnly: return "ReadOnlyEarlierFile";
  }
  return "";
}
const char* Name(Room r) {
  switch (r) {
    case Room::Enough: return "RoomEnough";
    case Room::OneBlock: return "RoomForOneBlock";
    case Room::None: return "NoRoom";
  }
  return "";
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

using Param = std::tuple<Stored, Earlier, Room>;

class StoredFiles : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    scratch = FreshTestFolder("qv_stored_");
    line.respond = [this](const std::string& w) { return unit(w); };
    settings.ComDelay = 0.5f;
    settings.ContactChecks = {1, 0, 0, 0, 0};
  }
  void TearDown() override {
    folder.reset();
    fs::remove_all(scratch);
  }

  fs::path scratch;
  FakeClock clock;
  ScriptedLine line{clock};
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  Unit unit;
  std::unique_ptr<TroubledFolder> folder;
};

TEST_P(StoredFiles, AFailureLeavesTheEarlierFileAndWhatIsStoredIsWhole) {
  const auto [stored, earlier, room] = GetParam();
  const std::string name = stored == Stored::Summary    ? "SITEA.sum"
                           : stored == Stored::OnOffLog ? "SITEA.txt"
                                                        : "SITEA007.dtb";
  const std::string before = "the earlier file\r\n";
  // An unusual mode, which a new file would not get.
  const mode_t mode = earlier == Earlier::ReadOnly ? 0444 : 0640;
  std::string folderPath;
  if (room == Room::Enough) {
    folderPath = (scratch / "folder").string();
    fs::create_directories(folderPath);
    if (earlier != Earlier::None) testsupport::WriteFile(folderPath + "/" + name, before);
  } else {
    std::string whyNot;
    folder = TroubledFolder::Make(Trouble::DiskFull, scratch.string(), earlier == Earlier::None ? "" : name, before,
                                  &whyNot);
    ASSERT_TRUE(folder) << whyNot;
    if (room == Room::OneBlock) folder->LeaveRoom(4096);
    folderPath = folder->Path();
  }
  const std::string path = folderPath + "/" + name;
  if (earlier != Earlier::None) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }

  Link link(line, clock, ui, strings, settings);
  link.state.DownloadDirectory = folderPath + "/";
  link.state.OperatingMode = "Waveform";
  link.CalibrationDate = "12/31/2005";
  link.window.Code = "SITEA";
  link.window.Headings = {"Site A", "", "", "", "", ""};
  // Replace the earlier file; do not view the log.
  ui.answers = {LinkUi::Answer::No};
  if (earlier == Earlier::Writable) ui.answers.push_front(LinkUi::Answer::Yes);
  const auto save = [&] {
    switch (stored) {
      case Stored::Summary: link.DownloadSummary(); break;
      case Stored::OnOffLog: link.DownloadOnOffLog(); break;
      case Stored::Record:
        link.window.EventStart = "7";
        link.window.EventEnd = "7";
        link.DownLoadRange();
        break;
    }
  };
  if (folder)
    folder->Run(save);
  else
    save();

  const std::string storedAs = stored == Stored::Summary    ? "The summary is stored as " + path + "."
                               : stored == Stored::OnOffLog ? "The On/Off Log is stored as " + path + "."
                                                            : "Saving wave form event: " + path;
  bool saidStored = ui.Shown(storedAs);
  for (const std::string& q : ui.questions) saidStored = saidStored || q.rfind(storedAs, 0) == 0;
  std::string told;
  for (const std::string& m : ui.messages) told += m + "\n";
  const bool failed = !told.empty();
  EXPECT_NE(saidStored, failed) << told;
  const std::string now = testsupport::ReadFile(path);
  if (failed) {
    EXPECT_NE(told.find("The file " + path + " could not be saved. "), std::string::npos) << told;
    EXPECT_EQ(now, earlier == Earlier::None ? std::string() : before) << "the earlier file stays as it was";
    if (earlier != Earlier::None) {
      EXPECT_EQ(ModeOf(path), mode);
    }
    if (earlier == Earlier::ReadOnly) {
      EXPECT_NE(told.find("The file " + path + " is read-only."), std::string::npos) << told;
    }
    if (stored == Stored::Record) {
      EXPECT_TRUE(link.FilesWritten.empty());
    }
  } else {
    EXPECT_GT(now.size(), kLarge) << "stored whole";
    if (stored == Stored::Record) {
      EXPECT_EQ(link.FilesWritten, std::vector<std::string>{path});
    }
    if (earlier == Earlier::Writable) {
      EXPECT_EQ(ModeOf(path), mode) << "a file replaced keeps its mode";
    }
  }
  // A read-only file is never written; a disk with room takes every file.
  if (earlier == Earlier::ReadOnly) {
    EXPECT_TRUE(failed);
  }
  if (room == Room::Enough && earlier != Earlier::ReadOnly) {
    EXPECT_FALSE(failed) << told;
  }
  if (room != Room::Enough) {
    EXPECT_TRUE(failed);
  }
  // Nothing but the file itself is left beside it.
  for (const auto& entry : fs::directory_iterator(folderPath)) {
    const std::string left = entry.path().filename().string();
    EXPECT_TRUE(left == name || left == "filler") << left;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryCase, StoredFiles,
    ::testing::Combine(::testing::Values(Stored::Summary, Stored::OnOffLog, Stored::Record),
                       ::testing::Values(Earlier::None, Earlier::Writable, Earlier::ReadOnly),
                       ::testing::Values(Room::Enough, Room::OneBlock, Room::None)),
    [](const ::testing::TestParamInfo<Param>& info) {
      return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param)) + "_" +
             Name(std::get<2>(info.param));
    });

}  // namespace
}  // namespace quorvane::instrument
