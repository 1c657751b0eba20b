#pragma once
// The sheets of the analysis window's spreadsheet export: the heading blocks
// at the top of every sheet and the nine writers, one per analysis, each
// filling a sheet model cell by cell.
//
// Every writer follows one protocol with the window's progress frame: the
// heading block shows the frame ("Writing to Excel", its Cancel button, the
// bar at 0); the writer sets the bar's maximum and value as it goes, and at
// its checkpoints lets the window's events run and tests the cancel word.
// At a cancel it returns at once, the cells written so far left in the
// sheet and the frame shown; at its normal end it hides the frame. A
// run-time error ends the writer through its trap: the frame hidden, the
// error reported, the cells written so far kept.

#include <optional>
#include <string>

#include "analysis/AnalysisResult.h"
#include "analysisoutput/OutputInputs.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::platform {
class SheetModel;
}

namespace quorvane::analysisoutput {

enum class SheetKind {
  Waveform,       // Excel_Waveform, mode 0
  FFT,            // Excel_FFT, mode 1
  Curves,         // Excel_Curves, mode 2
  Convert,        // Excel_Convert, modes 3 and 4
  Response,       // Excel_Response, mode 5
  Ponderation,    // Excel_Ponderation, mode 10
  ConvertFFT,     // Excel_ConvertFFT, modes 31 and 41
  ConvertCurves,  // Excel_ConvertCurves, modes 32 and 42
  ResponseWave,   // Excel_ResponseWave, mode 51
};

// The writer of an analysis mode; none for the comparison modes and any
// other value.
std::optional<SheetKind> SheetKindOf(int processType);
const char* SheetWriterName(SheetKind kind);
// The file name's stem of the workbook ("Waveform", "FFT", ...).
const char* SheetStem(SheetKind kind);

// The window's progress frame as the writers drive it.
class SheetFrame {
 public:
  virtual ~SheetFrame() = default;
  // FrameMessage visible with `caption`, Command_CancelFrame visible,
  // ProgressBar1 at minimum 0 and value 0.
  virtual void Show(const std::string& caption) = 0;
  virtual void SetMaximum(int maximum) = 0;
  virtual void SetValue(int value) = 0;
  // Lets the window's events run (a click of Cancel among them).
  virtual void Yield() = 0;
  // Whether the cancel word ModeFlag is "Quit".
  virtual bool Quit() = 0;
  virtual void Hide() = 0;
};

// What the writers read: the event, the analysis result, the texts and the
// window's inputs (mode, band boxes, spectrum option, analysis settings,
// regional forms).
struct SheetInputs {
  const eventfile::CurrentEvent& event;
  const analysis::AnalysisResult& result;
  const StringTable& strings;
  const OutputInputs& inputs;
};

enum class SheetEnd { Complete, Cancelled, Failed };

struct SheetOutcome {
  SheetEnd end = SheetEnd::Complete;
  int errorNumber = 0;      // when Failed
  std::string description;  // when Failed: the error's text
};

// Runs the writer of `kind` into `sheet` (a new, empty sheet). The error of
// a Failed writer is the caller's to show.
SheetOutcome WriteSheet(SheetKind kind, const SheetInputs& in, platform::SheetModel& sheet, SheetFrame& frame);

// The caption of the progress frame while a sheet is written.
inline constexpr const char* kWritingCaption = "Writing to Excel";

}  // namespace quorvane::analysisoutput
