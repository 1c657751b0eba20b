#pragma once
// The six heading lines stored in a binary event file: reading them, and
// patching the header's has-headings flag and the "#Comments" block.

#include <array>
#include <string>

namespace quorvane::shell {

// Six heading lines, Windows-1252 (one byte a character), as event files hold them.
using HeadingLines = std::array<std::string, 6>;

// The headings a file's bytes hold: the 240 characters after the first
// "#Comments" (each line trimmed at both ends), or in older files the first
// unmarked run of 240 letters, digits and spaces (trimmed at the end); six
// empty lines when there is neither.
HeadingLines CurrentHeadings(const std::string& content);

// The 240-character block of six lines, each padded with spaces to 40.
// Throws std::invalid_argument for a line longer than 40 characters.
std::string ReplacementBlock(const HeadingLines& lines);

enum class PatchOutcome {
  Patched,
  NoRecordStart,  // no "#" at all
  NotBinaryEvent, // the record start is not "#", three digits, CR LF and a whole header
};

// Sets the has-headings flag and writes `block` over the marked block, or
// appends CR LF, "#Comments" and the block when there is none. With an empty
// `block` (delete mode) only the flag is cleared.
PatchOutcome PatchHeadings(std::string& content, const std::string& block);

// Reads the file, patches it and writes it back through a temporary file, so
// the event file is either the old one or the new one. Returns the outcome;
// `error` holds a description when the file cannot be read or written
// (then the outcome is NotBinaryEvent and the file is untouched).
PatchOutcome PatchHeadingsInFile(const std::string& path, const std::string& block, std::string& error);

}  // namespace quorvane::shell
