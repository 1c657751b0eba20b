/*
 * Reads and rewrites the six heading lines inside an event file's raw bytes. Reading looks for the
 * marked block first and falls back to a scan for an unmarked run. For writing, the lines are
 * padded into one block, which is patched into a copy of the file in memory; the disk is written
 * only when that patch succeeds.
 */
#include "shell/HeadingBlock.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/MemoryImage.h"

namespace quorvane::shell {
namespace {

constexpr size_t kLine = 40;
constexpr size_t kBlock = 240;
const std::string kMarker = "#Comments";

bool RunCharacter(unsigned char c) { return std::isalnum(c) != 0 || c == ' '; }

}  // namespace

HeadingLines CurrentHeadings(const std::string& content) {
  HeadingLines lines;
  const size_t c = content.find(kMarker);
  if (c != std::string::npos) {
    for (size_t k = 0; k < 6; ++k) {
      const size_t at = c + kMarker.size() + kLine * k;
      lines[k] = at < content.size() ? Trim(content.substr(at, kLine)) : std::string();
    }
    return lines;
  }
  size_t count = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    // Any other character, a line break included, restarts the count. A run completed at i = 299
    // starts at 300 - 240 = 60.
    count = RunCharacter(static_cast<unsigned char>(content[i])) ? count + 1 : 0;
    if (count == kBlock) {
      const size_t start = i + 1 - kBlock;
      for (size_t k = 0; k < 6; ++k) lines[k] = TrimRight(content.substr(start + kLine * k, kLine));
      break;
    }
  }
  return lines;
}

// Six empty lines still give 240 spaces, not an empty block, so they blank the headings without
// selecting delete mode.
std::string ReplacementBlock(const HeadingLines& lines) {
  std::string block;
  for (const std::string& line : lines) {
    // Checked before the padding, whose unsigned subtraction would wrap for a longer line.
    if (line.size() > kLine) throw std::invalid_argument("A heading is longer than 40 characters: " + line);
    block += line + std::string(kLine - line.size(), ' ');
  }
  return block;
}

PatchOutcome PatchHeadings(std::string& content, const std::string& block) {
  const size_t p = content.find('#');
  if (p == std::string::npos) return PatchOutcome::NoRecordStart;
  // "#", three digits, CR LF, then the 48-byte header with the flag byte at
  // its eighth byte.
  const bool digits = p + 6 + 48 <= content.size() && std::isdigit(static_cast<unsigned char>(content[p + 1])) &&
                      std::isdigit(static_cast<unsigned char>(content[p + 2])) &&
                      std::isdigit(static_cast<unsigned char>(content[p + 3])) && content[p + 4] == '\r' &&
                      content[p + 5] == '\n';
  if (!digits) return PatchOutcome::NotBinaryEvent;
  // A reference into `content`: 6 bytes of record start plus 7 header bytes, hence p + 13.
  auto& flag = reinterpret_cast<unsigned char&>(content[p + 13]);
  if (block.empty()) {
    if (flag >= 16) flag = static_cast<unsigned char>(flag - 16);
    return PatchOutcome::Patched;
  }
  // The test keeps a repeated patch from adding 16 again: 3 becomes 19 and stays 19.
  if (flag < 16) flag = static_cast<unsigned char>(flag + 16);
  const size_t c = content.find(kMarker);
  if (c == std::string::npos) {
    content += "\r\n" + kMarker + block;
  } else {
    const size_t at = c + kMarker.size();
    if (content.size() < at + block.size()) content.resize(at + block.size(), ' ');
    // Overwrites in place, so bytes after the block keep their offsets.
    content.replace(at, block.size(), block);
  }
  return PatchOutcome::Patched;
}

PatchOutcome PatchHeadingsInFile(const std::string& path, const std::string& block, std::string& error) {
  error.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Cannot open " + path + ".";
    return PatchOutcome::NotBinaryEvent;
  }
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "Cannot read " + path + ".";
    return PatchOutcome::NotBinaryEvent;
  }
  in.close();
  const PatchOutcome outcome = PatchHeadings(content, block);
  // `error` is still empty here, which tells a refused file from a failed read or write.
  if (outcome != PatchOutcome::Patched) return outcome;
  try {
    eventfile::WriteFileAtomically(path, content);
  } catch (const RuntimeError& e) {
    error = e.what();
    return PatchOutcome::NotBinaryEvent;
  }
  return PatchOutcome::Patched;
}

}  // namespace quorvane::shell
