#pragma once
// Numbers to and from plain text with '.' as the separator, whatever the
// desktop's locale. The C library's printf and strtod families follow
// LC_NUMERIC, which the application object takes from the desktop (a French
// desktop makes them write and read "2,5"), so they are never used for
// numbers: files, the wire and every window read the same everywhere.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// `value` with `significant` digits, as "%.*g" writes it in the C locale
// ("2.5", "1e-05").
std::string GeneralNumber(double value, int significant);
// The shortest text that reads back as `value` ("0.1", "2.5", "1e+20").
std::string ShortestNumber(double value);
// The number a text holds, blanks around it allowed: an optional sign,
// digits with '.' as the separator and an optional exponent; nullopt for
// anything else (a ',' too), and for infinities and NaN. With `used`, the
// text need only begin with the number: `used` receives how many characters
// it took.
std::optional<double> NumberFromText(std::string_view text, size_t* used = nullptr);
// A number typed into a box or a cell: as NumberFromText, but where the
// text holds one ',' and no '.', the comma is taken as the separator, as a
// desktop that writes decimals with a comma types them ("2,5" is 2.5).
std::optional<double> TypedNumber(std::string_view text);

}  // namespace quorvane
