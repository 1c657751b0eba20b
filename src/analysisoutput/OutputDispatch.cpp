/*
 * Answers, for an analysis mode, which save entry, sheet writer, report kinds and print pages the
 * output commands use. The answers sit in one constant table that is built at the first lookup and
 * only read afterwards. A lookup goes through the rows in order and hands back a copy of the first
 * that fits the mode and the comparison display. The two text functions then turn the save entry
 * of such a row into the dialog's filter and its proposed file name.
 */
#include "analysisoutput/OutputDispatch.h"

namespace quorvane::analysisoutput {
namespace {

// Shortens the table rows: filterIndex stays 0 unless a row passes it, as mode 10 does with 1.
SaveEntry Save(std::string extension, std::string writer, int filterText, std::string filterFixed,
               int filterIndex = 0) {
  return SaveEntry{std::move(extension), std::move(writer), filterText, std::move(filterFixed), filterIndex};
}

// Leaves statusFixed empty, so the caption comes from the text number. Pages are kept in the order
// given, which puts a heading page before the page that relies on it.
PrintEntry Print(int statusText, std::vector<std::string> pages) { return PrintEntry{statusText, {}, std::move(pages)}; }

// Which comparisons a row serves (mode 62 prints what its preview shows:
// the criteria page of the overlaid events, or the compared-curves page of
// separate panes).
enum class Compare { Any, Separate, Overlaid };

// The comparison stands beside the row and not in it, because it serves the choice of a row and
// callers do not get it back.
struct TableRow {
  Compare compare;
  DispatchRow row;
};

// Mode 62 is the one mode with two rows, told apart by Overlaid and Separate. A second row for
// another mode would be hidden behind its first if that one is marked Any.
const std::vector<TableRow>& Table() {
  const std::string heading = "PrintStandard(1)";
  const std::string convertHeading = "PrintConvertHeading(1)";
  static const std::vector<TableRow> rows = {
      {Compare::Any,
       {0, Save(".txt", "SaveWaveForm", 1272, " (*.TXT)|*.TXT"), "Excel_Waveform", "Word Standard",
        Print(1601, {"PrintStandard(0)"}), "Standard"}},
      {Compare::Any,
       {1, Save(".fft", "SaveFFT", 0, "FFT (*.fft)|*.fft"), "Excel_FFT", "Word FFT", Print(1602, {heading, "PrintFFT"}),
        "FFT"}},
      {Compare::Any,
       {2, Save(".pvf", "SaveUSBM", 1273, " (*.pvf)|*.pvf"), "Excel_Curves", "Word USBM",
        Print(1603, {heading, "PrintCurves"}), "Curves"}},
      {Compare::Any,
       {3, Save(".dis", "SaveConvert", 1274, " (*.dis)|*.dis"), "Excel_Convert", "Word Convert",
        Print(1604, {heading, "PrintConvert"}), "Convert"}},
      {Compare::Any,
       {4, Save(".acc", "SaveConvert", 1275, " (*.acc)|*.acc"), "Excel_Convert", "Word Convert",
        Print(1605, {heading, "PrintConvert"}), "Convert"}},
      {Compare::Any,
       {5, Save(".prs", "SaveResponse", 1226, " (*.prs)|*.prs"), "Excel_Response", "Word PSRV",
        Print(1606, {heading, "PrintResponse"}), "PSRV"}},
      {Compare::Any,
       {10, Save(".pon", "SavePonderation", 0, "Ponderation Files (*.pon)|*.pon", 1), "Excel_Ponderation",
        "Word Ponderation", PrintEntry{1218, "", {"PrintPonderation"}}, "Ponderation"}},
      {Compare::Any,
       {31, Save(".fft", "SaveConvertFFT", 0, "FFT (*.fft)|*.fft"), "Excel_ConvertFFT", "Word Convert FFT",
        Print(1604, {convertHeading, "PrintConvertFFT"}), "Convert FFT"}},
      {Compare::Any,
       {41, Save(".fft", "SaveConvertFFT", 0, "FFT (*.fft)|*.fft"), "Excel_ConvertFFT", "Word Convert FFT",
        Print(1605, {convertHeading, "PrintConvertFFT"}), "Convert FFT"}},
      {Compare::Any,
       {32, Save(".pvf", "SaveConvertCurves", 1273, " (*.pvf)|*.pvf"), "Excel_ConvertCurves", "Word Convert Curves",
        Print(1603, {convertHeading, "PrintConvertCurves"}), "Convert Curves"}},
      {Compare::Any,
       {42, Save(".pvf", "SaveConvertCurves", 1273, " (*.pvf)|*.pvf"), "Excel_ConvertCurves", "Word Convert Curves",
        Print(1603, {convertHeading, "PrintConvertCurves"}), "Convert Curves"}},
      {Compare::Any,
       {51, Save(".prw", "SaveResponseWave", 1227, " (*.prw)|*.prw"), "Excel_ResponseWave", "Word PSRV Waveform",
        Print(1607, {heading, "PrintResponseWave"}), "PSRV Waveform"}},
      // The wave-form comparison has the sheet to itself: it draws its own heading.
      {Compare::Any, {60, {}, "", "Word Compare", Print(1608, {"PrintCompareWaves"}), "Compare"}},
      {Compare::Any, {61, {}, "", "Word Compare FFT", Print(1609, {"PrintCompareFFT"}), "FFT"}},
      {Compare::Overlaid, {62, {}, "", "Word USBM", Print(1603, {heading, "PrintCurves"}), "Curves"}},
      {Compare::Separate,
       {62, {}, "", "Word Compare Curves", Print(1603, {"PrintCompareCurves"}), "Compare Curves"}},
      {Compare::Any, {65, {}, "", "Word Standard", Print(1601, {"PrintStandard(0)"}), "Standard"}},
  };
  return rows;
}

}  // namespace

// Any nonzero compareMode counts as overlaid, so -1 with mode 62 gives "Word USBM" and 0 gives
// "Word Compare Curves". For the other modes the comparison changes nothing.
std::optional<DispatchRow> OutputDispatch(int processType, int compareMode) {
  const Compare shown = compareMode != 0 ? Compare::Overlaid : Compare::Separate;
  for (const TableRow& r : Table())
    if (r.row.processType == processType && (r.compare == Compare::Any || r.compare == shown)) return r.row;
  return std::nullopt;
}

// With filterText 1273 the result is that text followed by " (*.pvf)|*.pvf"; with 0 the fixed
// part, such as "FFT (*.fft)|*.fft", is already the whole filter.
std::string SaveFilter(const SaveEntry& entry, const StringTable& strings) {
  return (entry.filterText ? strings.Text(entry.filterText) : std::string()) + entry.filterFixed;
}

// The last four characters go whatever they are: "blast.evt" with ".pvf" gives "blast.pvf". A name
// of four characters or fewer leaves no base, and the proposal is the bare extension.
std::string ProposedSaveName(const std::string& currentFileName, const SaveEntry& entry) {
  if (entry.extension.empty()) return {};
  const std::string base =
      currentFileName.size() > 4 ? currentFileName.substr(0, currentFileName.size() - 4) : std::string();
  return base + entry.extension;
}

}  // namespace quorvane::analysisoutput
