#pragma once
// The paper-size codes of a printer's device settings and their sizes in
// twips, height and width as the paper stands in portrait (codes 4 and 39
// are wider than high). A code outside the table is taken as Letter.

#include <QString>
#include <cstdint>
#include <vector>

namespace quorvane::platform {

struct PaperSize {
  int16_t code = 1;
  const char* name = "Letter";
  float height = 15840;
  float width = 12240;
};

// The size of paper `code`; Letter for a code the table does not know.
PaperSize PaperOf(int code);
// Every code of the table, in code order (the print dialog's choices).
const std::vector<PaperSize>& PaperTable();
// The paper of the table nearest to `height` x `width` (twips, as the
// table gives them): the smallest sum of the two differences, the first
// code of equal sizes (Letter before Note, A4 before A4 Small).
PaperSize NearestPaper(double height, double width);

}  // namespace quorvane::platform
