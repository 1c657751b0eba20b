/*
 * Looks up paper sizes by code or by nearest measurements in one fixed table, whose first row,
 * Letter, is the fallback for unknown codes.
 */
#include "platform/printer/PaperSizes.h"

#include <cmath>

namespace quorvane::platform {

const std::vector<PaperSize>& PaperTable() {
  static const std::vector<PaperSize> table = {
      {1, "Letter", 15840, 12240},
      {2, "Letter Small", 15840, 12240},
      {3, "Tabloid", 24480, 15840},
      {4, "Ledger", 15840, 24480},
      {5, "Legal", 20160, 12240},
      {8, "A3", 23814, 16840},
      {9, "A4", 16840, 11907},
      {10, "A4 Small", 16840, 11907},
      {11, "A5", 11907, 8392},
      {12, "B4", 20072, 14175},
      {13, "B5", 14572, 10319},
      {14, "Folio", 18720, 12240},
      {15, "Quarto", 15593, 12191},
      {16, "10 x 14 in", 20160, 14400},
      {17, "11 x 17 in", 24480, 15840},
      {18, "Note", 15840, 12240},
      {39, "US standard fanfold", 15840, 21420},
      {40, "German standard fanfold", 17280, 12240},
      {41, "German legal fanfold", 18720, 12240},
  };
  return table;
}

PaperSize NearestPaper(double height, double width) {
  const PaperSize* nearest = &PaperTable().front();
  double best = -1;
  for (const PaperSize& p : PaperTable()) {
    const double distance = std::abs(p.height - height) + std::abs(p.width - width);
    // The strict comparison keeps the earlier row on a tie. For 16838 x 11906, A4 and A4 Small
    // both differ by 2 + 1 = 3, so A4 stays. There is no limit on the distance, so some paper is
    // always returned.
    if (best < 0 || distance < best) {
      best = distance;
      nearest = &p;
    }
  }
  return *nearest;
}

PaperSize PaperOf(int code) {
  for (const PaperSize& p : PaperTable())
    if (p.code == code) return p;
  PaperSize letter = PaperTable().front();
  // The caller's code is kept and only the name and size are Letter's.
  letter.code = static_cast<int16_t>(code);
  return letter;
}

}  // namespace quorvane::platform
