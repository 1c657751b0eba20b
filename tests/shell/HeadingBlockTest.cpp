// Heading lines in binary event files: reading them and patching them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "eventfile/EventReader.h"
#include "shell/HeadingBlock.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::shell {
namespace {

namespace ts = quorvane::testsupport;

// Checks the heading block at the byte level, first on event contents held in strings and then on
// files. A block is built from six lines, patched into the content, and read back either directly
// or through the full event reader. Patching also sets or clears one bit, value 16, in a flag byte
// of the record header. Content that is not a binary event must come back unchanged with an
// outcome that says why.
std::string Event(uint8_t flags, bool withMarkedBlock) {
  ts::SynthOptions o;
  o.recordLength = 128;
  o.headingBlock = false;
  ts::EventFileSpec spec = ts::MakeBlastEvent(o);
  spec.header.flags = flags;
  spec.calDate = "12/31/2005";
  if (withMarkedBlock) spec.comments = HeadingLines{"Old 1", "", "", "", "", "Old 6"};
  return ts::WriteBinaryEvent(spec);
}

// The record start, such as "#001" and a line break, takes 6 bytes, and the flag is 7 bytes into
// the header after it. Content must contain a '#': otherwise find returns npos and the sum wraps
// round to 12.
size_t FlagAt(const std::string& content) { return content.find('#') + 13; }

TEST(HeadingBlock, ReplaceAppendsOnceThenOverwritesInPlace) {
  const HeadingLines lines{"A", "", "North wall", "", "", "Shot 12"};
  const std::string block = ReplacementBlock(lines);
  ASSERT_EQ(block.size(), 240u);
  EXPECT_EQ(block.substr(0, 80), "A" + std::string(79, ' '));

  // Bit 1 is set beforehand to show that patching keeps the other flags: 1 with 16 gives 17.
  std::string file = Event(0x01, false);
  const size_t before = file.size();
  ASSERT_EQ(PatchHeadings(file, block), PatchOutcome::Patched);
  EXPECT_EQ(file.size(), before + 251);
  EXPECT_EQ(static_cast<unsigned char>(file[FlagAt(file)]), 17);
  EXPECT_EQ(CurrentHeadings(file), lines);
  const HeadingLines second{"B", "", "", "", "", ""};
  // A block is already there, so the size stays put and the bit is set again, not added: 17, not
  // 33.
  ASSERT_EQ(PatchHeadings(file, ReplacementBlock(second)), PatchOutcome::Patched);
  EXPECT_EQ(file.size(), before + 251);
  EXPECT_EQ(static_cast<unsigned char>(file[FlagAt(file)]), 17);
  EXPECT_EQ(CurrentHeadings(file), second);

  // Delete mode clears the flag only.
  ASSERT_EQ(PatchHeadings(file, ""), PatchOutcome::Patched);
  EXPECT_EQ(static_cast<unsigned char>(file[FlagAt(file)]), 1);
  // The text is still found after the delete, so CurrentHeadings goes by the marker and not by the
  // flag.
  EXPECT_EQ(CurrentHeadings(file), second);
  // Clearing a bit that is not set must leave 0; subtracting 16 would give 240.
  std::string plain = Event(0x00, false);
  ASSERT_EQ(PatchHeadings(plain, ""), PatchOutcome::Patched);
  EXPECT_EQ(static_cast<unsigned char>(plain[FlagAt(plain)]), 0);

  EXPECT_THROW(ReplacementBlock({std::string(41, 'x'), "", "", "", "", ""}), std::invalid_argument);
}

TEST(HeadingBlock, ShortBlocksOlderFilesAndOtherLayouts) {
  // A marked block cut short at the end of the file is completed.
  std::string cut = "#001\r\n" + std::string(48, '\0') + "\r\n#CommentsShort";
  ASSERT_EQ(PatchHeadings(cut, ReplacementBlock({"X", "", "", "", "", ""})), PatchOutcome::Patched);
  // The five bytes of "Short" are overwritten and the block runs on to its full 240, with no
  // second marker.
  EXPECT_EQ(cut.size(), 6 + 48 + 2 + 9 + 240u);
  // The first "#" is the record start wherever it is.
  std::string late = "xx#002\r\n" + std::string(48, '\0');
  ASSERT_EQ(PatchHeadings(late, ReplacementBlock({"Y", "", "", "", "", ""})), PatchOutcome::Patched);
  // The record starts at 2, so the flag is byte 15.
  EXPECT_EQ(static_cast<unsigned char>(late[2 + 13]), 16);

  struct Case {
    std::string content;
    PatchOutcome outcome;
  };
  const Case cases[] = {
      {"no record start here", PatchOutcome::NoRecordStart},
      {"\"Compressed\",\"y\"\r\n#003 0A1B2C", PatchOutcome::NotBinaryEvent},
      {"#004\r\n" + std::string(20, '\0'), PatchOutcome::NotBinaryEvent},
  };
  // Each case is copied because PatchHeadings works on the string it is given.
  for (Case c : cases) {
    const std::string original = c.content;
    EXPECT_EQ(PatchHeadings(c.content, ReplacementBlock({"Z", "", "", "", "", ""})), c.outcome);
    EXPECT_EQ(c.content, original);
  }

  // Older files: the first unmarked run of 240 letters, digits and spaces.
  const std::string run = std::string(40, 'a') + std::string(40, ' ') + "Line 3" + std::string(154, ' ');
  // The run is 40 + 40 + 6 + 154 = 240 characters, and the control bytes around it mark its ends.
  EXPECT_EQ(CurrentHeadings("\x01\x02" + run + "\x03"), (HeadingLines{std::string(40, 'a'), "", "Line 3", "", "", ""}));
  // One character fewer no longer counts as headings.
  EXPECT_EQ(CurrentHeadings("\x01\x02" + run.substr(0, 239) + "\x03"), HeadingLines{});
  // With a marker, 40 bytes are enough to give the first line, and blanks on both sides are
  // trimmed.
  EXPECT_EQ(CurrentHeadings("#Comments" + std::string("  Padded") + std::string(32, ' ')).at(0), "Padded");
}

TEST(HeadingBlock, PatchedFilesReadBackWithTheirHeadingsAndFailuresLeaveThemUntouched) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("EV001.DTB").toStdString();
  ts::WriteFile(path, Event(0x00, false));
  const HeadingLines lines{"East quarry", "Shot 26-101", "", "", "", "Geophone on sandbag"};
  std::string error;
  ASSERT_EQ(PatchHeadingsInFile(path, ReplacementBlock(lines), error), PatchOutcome::Patched) << error;

  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = path;
  ws.Current.CurrentFileName = "EV001.DTB";
  ws.Status.ModeFlag = eventfile::kModeNoProgress;
  // The environment keeps only a pointer, so the table has to outlive the read.
  const StringTable strings = StringTable::BuiltIn();
  eventfile::ReaderEnvironment env;
  env.strings = &strings;
  eventfile::ReadEvent(ws, env);
  // An empty text buffer means the reader had nothing to report; the checks below rely on that.
  ASSERT_EQ(ws.Status.TextBuffer, "");
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(ws.Current.EventComments[k], lines[k]) << k;
  EXPECT_EQ(ws.Current.CalibrationDate, "12/31/2005");

  // A hexadecimal file is not touched.
  const std::string hex = dir.filePath("EV002.DTB").toStdString();
  ts::WriteFile(hex, "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n#002 00112233\r\n");
  EXPECT_EQ(PatchHeadingsInFile(hex, ReplacementBlock(lines), error), PatchOutcome::NotBinaryEvent);
  // Binary mode keeps the line breaks as stored, so the comparison is byte for byte.
  std::ifstream in(hex, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\"Compressed\",\"y\"\r\n\"\",\"\",\"\"\r\n#002 00112233\r\n");
  // A missing file gives the same outcome as a hexadecimal one, so the outcome alone does not tell
  // them apart; the error text must be filled.
  EXPECT_EQ(PatchHeadingsInFile(dir.filePath("missing.dtb").toStdString(), ReplacementBlock(lines), error),
            PatchOutcome::NotBinaryEvent);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quorvane::shell
