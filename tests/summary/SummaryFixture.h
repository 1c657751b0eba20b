#pragma once
// A summary table written row by row, and the grid inputs over it with the
// synthetic metrics (a glyph of the grid's 8-point font is 80 twips wide).

#include <QStringList>
#include <vector>

#include "common/StringTable.h"
#include "shell/Workspace.h"
#include "summary/SummaryGrid.h"
#include "summary/SummarySheet.h"

namespace quorvane::summary::testing {

// A wave row of event `number`: 3/15/2003 14:05, serial 5000, battery 6.2 V,
// gain divisor 2, peaks radial 512, vertical 256, transverse 128, vector sum
// 600, acoustic 123 (1.23 mb), frequencies 10, 15, 20 and 25 Hz, record
// length 1024.
inline shell::SummaryRow WaveRow(int number = 7) {
  shell::SummaryRow c{};
  c[1] = 5000;
  c[2] = number;
  c[3] = 3;
  c[4] = 15;
  c[5] = 2003;
  c[6] = 62;
  c[7] = 16;
  c[8] = 120;
  c[9] = 1024;
  c[10] = 1024;
  c[11] = 123;
  c[12] = 512;
  c[13] = 256;
  c[14] = 128;
  c[16] = 100;
  c[17] = 150;
  c[18] = 200;
  c[19] = 250;
  c[20] = 14;
  c[21] = 5;
  c[22] = 2;
  c[23] = 600;
  return c;
}

// A bar row: 3/15/2003 08:00 to 3/16/2003 17:30, 120 dB, seismic peak 512,
// vector sum 600, gain divisor 2.
inline shell::SummaryRow BarRow(int number = 1) {
  shell::SummaryRow c{};
  c[1] = 5000;
  c[2] = number;
  c[3] = 3;
  c[4] = 15;
  c[5] = 2003;
  c[6] = 62;
  c[9] = 10;
  c[10] = 600;
  c[11] = 120;
  c[12] = 512;
  c[15] = 3;
  c[16] = 16;
  c[17] = 2003;
  c[18] = 17;
  c[19] = 30;
  c[20] = 8;
  c[21] = 0;
  c[22] = 2;
  c[23] = 600;
  return c;
}

// The bad row of an unreadable file.
inline shell::SummaryRow BadRow() {
  shell::SummaryRow c{};
  c[1] = -1;
  return c;
}

struct SummaryTableFixture {
  std::vector<shell::SummaryRow> table{shell::SummaryRow{}};
  QStringList names{QString()};
  std::array<std::string, 6> headings{"Heading one", "", "Heading three", "", "", "Heading six"};
  StringTable strings = StringTable::BuiltIn();

  int Add(const QString& name, const shell::SummaryRow& row) {
    table.push_back(row);
    names << name;
    return static_cast<int>(table.size()) - 1;
  }
  GridInputs Grid(bool barLayout = false, bool includeOtherPeaks = false) const {
    GridInputs in;
    in.table = &table;
    in.names = &names;
    in.rowCount = static_cast<int>(table.size()) - 1;
    in.barLayout = barLayout;
    in.includeOtherPeaks = includeOtherPeaks;
    in.strings = &strings;
    in.metrics = platform::TextMetrics::Synthetic();
    return in;
  }
  SheetInputs Sheet(bool barLayout = false) const {
    SheetInputs in;
    in.table = &table;
    in.names = &names;
    in.rowCount = static_cast<int>(table.size()) - 1;
    in.headings = &headings;
    in.barLayout = barLayout;
    in.strings = &strings;
    return in;
  }
};

}  // namespace quorvane::summary::testing
