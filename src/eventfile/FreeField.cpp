/*
 * Reads separated fields from a character stream, and whole files into a string. Text takes a
 * field together with its separator, so successive calls walk the stream in order. Number, the
 * integer readers and Skip all go through Text and so move the same stream, which the reader holds
 * by reference and which must outlive it.
 */
#include "eventfile/FreeField.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"

namespace quorvane::eventfile {

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  // The error_code form returns false instead of throwing, so a directory and a missing path end
  // in the same RuntimeError.
  if (!std::filesystem::is_regular_file(path, ec)) throw RuntimeError(kErrFileNotFound);
  std::ifstream f(path, std::ios::binary);
  if (!f) throw RuntimeError(kErrFileNotFound);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

namespace {
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

// Consumes the separator that ends a field: a comma, or one line end
// (CR, LF or CR LF).
void EatSeparator(CharStream& in) {
  int c = in.Peek();
  if (c == ',') {
    in.Get();
  } else if (c == '\r') {
    // CR LF must go as one separator, or an empty field would appear between the two characters.
    in.Get();
    if (in.Peek() == '\n') in.Get();
  } else if (c == '\n') {
    in.Get();
  }
}
}  // namespace

std::string FreeFieldReader::Text() {
  // Tested before blanks are skipped: input holding only blanks still gives one empty field.
  if (in_.AtEnd()) throw RuntimeError(kErrInputPastEnd);
  while (in_.Peek() == ' ' || in_.Peek() == '\t') in_.Get();
  std::string value;
  if (in_.Peek() == '"') {
    in_.Get();
    while (!in_.AtEnd() && in_.Peek() != '"') value.push_back(static_cast<char>(in_.Get()));
    // Whatever stands between the closing quote and the separator is dropped: "ab"xy, gives ab.
    // Commas, line ends and blanks inside the quotes are kept.
    if (!in_.AtEnd()) in_.Get();
    while (!in_.AtEnd() && in_.Peek() != ',' && !IsLineEnd(in_.Peek())) in_.Get();
    EatSeparator(in_);
    return value;
  }
  while (!in_.AtEnd() && in_.Peek() != ',' && !IsLineEnd(in_.Peek())) value.push_back(static_cast<char>(in_.Get()));
  EatSeparator(in_);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  return value;
}

double FreeFieldReader::Number() {
  std::string t = Trim(Text());
  if (t.empty()) return 0.0;
  // Hexadecimal, infinities and NaN are not numbers of a data file.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      throw RuntimeError(kErrTypeMismatch);
  const std::optional<double> v = NumberFromText(t);
  if (!v) throw RuntimeError(kErrTypeMismatch);
  return *v;
}

int16_t FreeFieldReader::Int16() { return RoundI(Number()); }
int32_t FreeFieldReader::Int32() { return RoundL(Number()); }

void FreeFieldReader::Skip(int count) {
  for (int i = 0; i < count; ++i) Text();
}

bool FreeFieldReader::Ended() const {
  // The character 0x1A, the DOS end-of-file mark, counts as blank; a comma left over does not.
  for (char c : in_.Rest())
    if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A')) return false;
  return true;
}

}  // namespace quorvane::eventfile
