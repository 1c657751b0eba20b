#include "analysisoutput/OutputDispatch.h"

namespace quorvane::analysisoutput {
namespace {

SaveEntry Save(std::string extension, std::string writer, int filterText, std::string filterFixed,
               int filterIndex = 0) {
  return SaveEntry{std::move(extension), std::move(writer), filterText, std::move(filterFixed), filterIndex};
}

PrintEntry Print(int statusText, std::vector<std::string> pages) { return PrintEntry{statusText, {}, std::move(pages)}; }

}  // namespace

std::optional<DispatchRow> OutputDispatch(int processType, int compareMode) {
  DispatchRow row;
  row.processType = processType;
  const std::string heading = "PrintStandard(1)";
  switch (processType) {
    case 0:
    case 65:
      if (processType == 0) {
        row.save = Save(".txt", "SaveWaveForm", 1272, " (*.TXT)|*.TXT");
        row.excel = "Excel_Waveform";
      }
      row.word = "Word Standard";
      row.print = Print(1601, {"PrintStandard(0)"});
      row.preview = "Standard";
      break;
    case 1:
      row.save = Save(".fft", "SaveFFT", 0, "FFT (*.fft)|*.fft");
      row.excel = "Excel_FFT";
      row.word = "Word FFT";
      row.print = Print(1602, {heading, "PrintFFT"});
      row.preview = "FFT";
      break;
    case 2:
      row.save = Save(".pvf", "SaveUSBM", 1273, " (*.pvf)|*.pvf");
      row.excel = "Excel_Curves";
      row.word = "Word USBM";
      row.print = Print(1603, {heading, "PrintCurves"});
      row.preview = "Curves";
      break;
    case 3:
    case 4:
      row.save = processType == 3 ? Save(".dis", "SaveConvert", 1274, " (*.dis)|*.dis")
                                  : Save(".acc", "SaveConvert", 1275, " (*.acc)|*.acc");
      row.excel = "Excel_Convert";
      row.word = "Word Convert";
      row.print = Print(processType == 3 ? 1604 : 1605, {heading, "PrintConvert"});
      row.preview = "Convert";
      break;
    case 5:
      row.save = Save(".prs", "SaveResponse", 1226, " (*.prs)|*.prs");
      row.excel = "Excel_Response";
      row.word = "Word PSRV";
      row.print = Print(1606, {heading, "PrintResponse"});
      row.preview = "PSRV";
      break;
    case 10:
      row.save = Save(".pon", "SavePonderation", 0, "Ponderation Files (*.pon)|*.pon", 1);
      row.excel = "Excel_Ponderation";
      row.word = "Word Ponderation";
      row.print = PrintEntry{0, "Ponderation", {"PrintPonderation"}};
      row.preview = "Ponderation";
      break;
    case 31:
    case 41:
      row.save = Save(".fft", "SaveConvertFFT", 0, "FFT (*.fft)|*.fft");
      row.excel = "Excel_ConvertFFT";
      row.word = "Word Convert FFT";
      row.print = Print(processType == 31 ? 1604 : 1605, {"PrintConvertHeading(1)", "PrintConvertFFT"});
      row.preview = "Convert FFT";
      break;
    case 32:
    case 42:
      row.save = Save(".pvf", "SaveConvertCurves", 1273, " (*.pvf)|*.pvf");
      row.excel = "Excel_ConvertCurves";
      row.word = "Word Convert Curves";
      row.print = Print(1603, {"PrintConvertHeading(1)", "PrintConvertCurves"});
      row.preview = "Convert Curves";
      break;
    case 51:
      row.save = Save(".prw", "SaveResponseWave", 1227, " (*.prw)|*.prw");
      row.excel = "Excel_ResponseWave";
      row.word = "Word PSRV Waveform";
      row.print = Print(1607, {heading, "PrintResponseWave"});
      row.preview = "PSRV Waveform";
      break;
    case 60:
      row.word = "Word Compare";
      // The comparison page has the sheet to itself: it draws its own heading.
      row.print = Print(1608, {"PrintCompareWaves"});
      row.preview = "Compare";
      break;
    case 61:
      row.word = "Word Compare FFT";
      row.print = Print(1609, {"PrintCompareFFT"});
      row.preview = "FFT";
      break;
    case 62:
      // Print prints what the preview shows: the criteria page of the
      // overlaid events, or the compared-curves page of separate panes.
      if (compareMode != 0) {
        row.word = "Word USBM";
        row.print = Print(1603, {heading, "PrintCurves"});
        row.preview = "Curves";
      } else {
        row.word = "Word Compare Curves";
        row.print = Print(1603, {"PrintCompareCurves"});
        row.preview = "Compare Curves";
      }
      break;
    default:
      return std::nullopt;
  }
  return row;
}

std::string SaveFilter(const SaveEntry& entry, const StringTable& strings) {
  return (entry.filterText ? strings.Text(entry.filterText) : std::string()) + entry.filterFixed;
}

std::string ProposedSaveName(const std::string& currentFileName, const SaveEntry& entry) {
  if (entry.extension.empty()) return {};
  const std::string base =
      currentFileName.size() > 4 ? currentFileName.substr(0, currentFileName.size() - 4) : std::string();
  return base + entry.extension;
}

}  // namespace quorvane::analysisoutput
