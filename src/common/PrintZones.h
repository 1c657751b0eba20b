#pragma once
// The one writer of the print-zone layout of the text files the program
// writes for the user.
//
// A line is a row of items placed in zones of 14 columns, starting at columns
// 1, 15, 29, 43 and so on. The first item of a line starts at column 1. After
// an item, the next one starts at the zone that follows the zone holding the
// column where the next character would have gone: an item of up to 13
// characters at column 1 puts the next item at column 15, one of 14 to 27
// characters at column 29, and an empty item only moves on one zone (its
// zone stays blank). The last item of a line is followed directly by the line
// end. Widths count characters, not bytes.
//
// The output is UTF-8 with CR LF after every line, the last one too. Items are
// single-line texts.

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvane {

class PrintZoneWriter {
 public:
  static constexpr size_t kZoneWidth = 14;

  // Places one item on the current line.
  PrintZoneWriter& Item(std::string_view utf8);
  // Ends the current line; without items that is an empty line.
  PrintZoneWriter& EndLine();
  // A whole line: its items, then the line end.
  PrintZoneWriter& Line(std::initializer_list<std::string_view> items);

  // Everything written so far; a line still open is ended as well.
  std::string Bytes() const;

 private:
  std::string lines_;      // finished lines, each with its CR LF
  std::string line_;       // the open line
  size_t width_ = 0;       // characters on the open line
  size_t nextColumn_ = 0;  // 0-based column of the next item
  bool open_ = false;      // the open line holds an item
};

}  // namespace quorvane
