#pragma once
// The bar data text file ("Bar Graph Data File"): a heading block, two rows
// of column heads and one row per bar of a window, in 14-column print
// zones, UTF-8 with CR LF. Standard library only.

#include <array>
#include <cstdint>
#include <string>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::bargraph {

struct BarTextInputs {
  const eventfile::EventWorkspace& events;
  // Heading lines as Windows-1252 bytes; empty ones are left out.
  const std::array<std::string, 6>& headings;
  const StringTable& strings;
  DateLocale dateLocale;
  NumberLocale numberLocale;
};

// The whole file for bars first..last (both included; none when first >
// last). A bar outside the record is error 9: the caller then writes
// nothing. A date or time the record does not hold is blank.
std::string BarTextFile(const BarTextInputs& in, int64_t first, int64_t last);

// The name the file is written to: ".TXT" appended unless the name ends in
// ".txt" in any mix of letter case.
std::string BarTextFileName(const std::string& chosen);

}  // namespace quorvane::bargraph
