// The plain cause of a failed save, from the system's error number and a
// look at the folder, and the message that tells it.
#include "common/WriteFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/StringTable.h"
#include "support/TroubledFolder.h"

namespace quorvane {
namespace {

class WriteFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/write-failure-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    scratch = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  std::string scratch;
  StringTable strings = StringTable::BuiltIn();
};

TEST_F(WriteFailureTest, TheSystemsErrorNumberGivesTheCause) {
  const std::string path = scratch + "/list.txt";
  const struct {
    int error;
    WriteCause cause;
    std::string text;
  } cases[] = {
      {ENOSPC, WriteCause::DiskFull, "The disk is full."},
      {EDQUOT, WriteCause::DiskFull, "The disk is full."},
      {EFBIG, WriteCause::FileTooLarge, "The file is larger than the disk or this session allows."},
      {EROFS, WriteCause::FolderReadOnly, "The folder " + scratch + " is read-only."},
      {EIO, WriteCause::DiskFault, "The disk failed while the file was being written. The system reports: "},
  };
  for (const auto& c : cases) {
    const WriteFailure f = DiagnoseWrite(path, c.error);
    EXPECT_EQ(f.cause, c.cause) << c.error;
    const std::string text = WriteFailureText(strings, f);
    EXPECT_EQ(text.rfind("The file " + path + " could not be saved. " + c.text, 0), 0u) << text;
    EXPECT_EQ(text.find(".."), std::string::npos) << text;
  }
}

TEST_F(WriteFailureTest, AMissingFolderAndAFileInTheWayAreNamed) {
  std::ofstream(scratch + "/blocker") << "x";
  const WriteFailure missing = DiagnoseWrite(scratch + "/gone/deeper/list.txt", ENOENT);
  EXPECT_EQ(missing.cause, WriteCause::FolderMissing);
  EXPECT_EQ(missing.place, scratch + "/gone/deeper");
  const WriteFailure blocked = DiagnoseWrite(scratch + "/blocker/Exports/FFT.xlsx", ENOTDIR);
  EXPECT_EQ(blocked.cause, WriteCause::NotAFolder);
  EXPECT_EQ(WriteFailureText(strings, blocked),
            "The file " + scratch + "/blocker/Exports/FFT.xlsx could not be saved. " + scratch +
                "/blocker is a file, not a folder.");
}

// A folder of one's own without its write permission is read-only; someone
// else's is a matter of permission. The error number alone (EACCES) does not
// tell them apart: the folder does.
TEST_F(WriteFailureTest, ReadOnlyAndSomeoneElsesFolderAreToldApart) {
  for (const auto trouble : {testsupport::Trouble::ReadOnlyFolder, testsupport::Trouble::NoPermission}) {
    std::string whyNot;
    const auto folder = testsupport::TroubledFolder::Make(trouble, scratch, "", "", &whyNot);
    if (!folder) {
      ADD_FAILURE() << testsupport::TroubleName(trouble) << ": " << whyNot;
      continue;
    }
    WriteFailure f;
    folder->Run([&] { f = DiagnoseWrite(folder->File("list.txt"), EACCES); });
    EXPECT_EQ(f.cause, folder->ExpectedCause()) << testsupport::TroubleName(trouble);
    EXPECT_EQ(f.place, folder->Path());
    const std::string said = trouble == testsupport::Trouble::ReadOnlyFolder
                                 ? "The folder " + folder->Path() + " is read-only."
                                 : "You have no permission to write in " + folder->Path() + ".";
    EXPECT_EQ(WriteFailureText(strings, f), "The file " + folder->File("list.txt") + " could not be saved. " + said);
  }
}

// The system's words follow only when no plain cause was found; words that
// say nothing are left out, and a sentence never ends in two full stops.
TEST_F(WriteFailureTest, TheSystemsWordsFollowOnlyWhenTheyHelp) {
  WriteFailure f;
  f.path = scratch + "/list.txt";
  f.detail = "Unknown error";
  EXPECT_EQ(WriteFailureText(strings, f), "The file " + f.path + " could not be saved.");
  f.detail = "Zip generic error while creating the xlsx file..";
  EXPECT_EQ(WriteFailureText(strings, f), "The file " + f.path +
                                              " could not be saved. The system reports: Zip generic error while "
                                              "creating the xlsx file.");
  f.cause = WriteCause::DiskFull;
  EXPECT_EQ(WriteFailureText(strings, f), "The file " + f.path + " could not be saved. The disk is full.");
}

TEST_F(WriteFailureTest, TheMessageSpeaksTheTablesLanguage) {
  const WriteFailure f = DiagnoseWrite(scratch + "/list.txt", ENOSPC);
  const struct {
    Language language;
    const char* text;
  } cases[] = {
      {Language::French, " n'a pas pu être enregistré. Le disque est plein."},
      {Language::Spanish, ". El disco está lleno."},
      {Language::Italian, ". Il disco è pieno."},
  };
  for (const auto& c : cases) {
    strings.SetLanguageOffset(LanguageOffsetOf(c.language));
    const std::string text = WriteFailureText(strings, f);
    EXPECT_NE(text.find(scratch + "/list.txt"), std::string::npos) << text;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
  // A failure thrown from deep in a writer speaks the language set for it.
  UseFailureTexts(&strings);
  EXPECT_NE(std::string(SaveError(f).what()).find("Il disco è pieno."), std::string::npos);
  UseFailureTexts(nullptr);
  EXPECT_NE(std::string(SaveError(f).what()).find("The disk is full."), std::string::npos);
  EXPECT_EQ(SaveError(f).Number(), kErrPathAccess);
}

}  // namespace
}  // namespace quorvane
