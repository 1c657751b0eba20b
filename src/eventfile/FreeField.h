#pragma once
// Fields of free-field text: separated by commas or line ends, a text field
// may stand in double quotes, numbers are decimal.

#include <cstdint>
#include <string>

#include "eventfile/CharStream.h"

namespace quorvane::eventfile {

class FreeFieldReader {
 public:
  explicit FreeFieldReader(CharStream& in) : in_(in) {}

  // The next field as text. Throws RuntimeError(62) at the end of the input.
  std::string Text();
  // The next field as a number. An empty field is 0; text that is not a
  // number is a type mismatch (13).
  double Number();
  int16_t Int16();  // rounded halves to even; overflow (6) outside 16 bits
  int32_t Int32();
  void Skip(int count);
  // True when nothing but blanks and line ends is left.
  bool Ended() const;

 private:
  CharStream& in_;
};

}  // namespace quorvane::eventfile
