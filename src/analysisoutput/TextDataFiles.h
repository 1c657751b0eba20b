#pragma once
// The analysis text data files: one skeleton and one line layout for the
// files the Save command writes in each analysis mode.
//
// A file is the title (when the writer has one) and a blank line, the
// heading lines that are not empty, the identification lines (File, Event,
// Date, Time), the event's peaks (the event text file's own peak block, or
// the amplitude block of the others), then the writer's body. Every line goes
// through the print-zone writer: UTF-8, CR LF after every line.
//
// A writer checks what it reads (the frequency boxes, the band against the
// computed result), composes the whole file in memory and only then writes
// it, through a save file that replaces the previous file only when every
// byte is written. A refused or failed save leaves no file and no partial
// file behind, and the previous file as it was.

#include <functional>
#include <optional>
#include <string>

#include "analysis/AnalysisResult.h"
#include "analysisoutput/OutputInputs.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"

namespace quorvane::analysisoutput {

enum class TextFileKind {
  WaveForm,       // SaveWaveForm, mode 0, ".txt"
  FFT,            // SaveFFT, mode 1, ".FFT"
  USBM,           // SaveUSBM, mode 2, ".PVF"
  Displacement,   // SaveConvert, mode 3, ".dis"
  Acceleration,   // SaveConvert, mode 4 (any mode but 3), ".acc"
  Response,       // SaveResponse, mode 5, ".PRS"
  ResponseWave,   // SaveResponseWave, mode 51, ".PRW"
  Ponderation,    // SavePonderation, mode 10, ".PON"
  ConvertFFT,     // SaveConvertFFT, modes 31 and 41, ".FFT"
  ConvertCurves,  // SaveConvertCurves, modes 32 and 42, ".PVF"
};

// The writer of an analysis mode, if this library has one.
std::optional<TextFileKind> TextFileKindOf(int processType);
const char* WriterName(TextFileKind kind);
// The extension the writer appends, in its letter case.
const char* ExtensionOf(TextFileKind kind);

// The path with the writer's extension: unchanged when its last four
// characters are the extension in any letter case, else with the extension
// appended ("event.txt.old" becomes "event.txt.old.txt").
std::string WithExtension(const std::string& path, TextFileKind kind);

// What a writer reads: the current event, the analysis result, the texts and
// the window's inputs. `yield` lets the window's events run while a long
// spectrum file is composed (the window throttles it).
struct WriterInputs {
  const eventfile::CurrentEvent& event;
  const analysis::AnalysisResult& result;
  const StringTable& strings;
  const OutputInputs& inputs;
  std::function<void()> yield;
};

// The whole file for `path` (the final path, with its extension). Throws
// RuntimeError when the inputs are refused: a frequency box that is not a
// number (13), a band beyond the computed result (9), an index outside the
// samples or the result (9), a sample rate of 0 (11).
std::string ComposeTextDataFile(TextFileKind kind, const WriterInputs& in, const std::string& path);

// The event text file's own choices: what follows the duration ("s" in the
// analysis window's file), and a hook that runs before each row of the
// sample table with the row's sample index; false there abandons the file.
struct EventTextOptions {
  std::string durationUnit = "s";
  std::function<bool(int sample)> beforeSampleRow;
};

// The event text file of the event alone, as the conversion to text files
// writes it: the identification lines (File is `path`), the peaks, the
// recording lines, an empty line, the sample table (records longer than 50
// samples) and the calibration table; nothing when the row hook stopped it.
// Throws RuntimeError as ComposeTextDataFile does.
std::optional<std::string> ComposeEventTextFile(const WriterInputs& in, const std::string& path,
                                                const EventTextOptions& options);

struct SaveOutcome {
  bool ok = false;
  std::string path;         // the final path, with its extension
  int errorNumber = 0;      // the run-time error's number when not ok
  std::string description;  // the failure's description when not ok
};

// Appends the extension to inputs.FileName, composes the file and writes it
// whole. The closing offer is the caller's (ClosingMessage).
SaveOutcome SaveTextDataFile(TextFileKind kind, const WriterInputs& in);

// Writes `bytes` to `path` whole: the previous file stays untouched unless
// every byte is written. False otherwise, with the message that names the
// file and the cause in the language of `strings`.
bool CommitFile(const std::string& path, const std::string& bytes, const StringTable& strings, std::string* error);

// The closing offer: "The file is stored as <path>.  Do you want to view
// it?" (two blanks after the first text for the response wave file).
std::string ClosingMessage(TextFileKind kind, const std::string& path, const StringTable& strings);

// Text numbers of the family.
enum OutputText : int {
  kTextResponseSpectra = 1226,
  kTextResponseWaveForm = 1227,
  kTextEvent = 1228,
  kTextDate = 1229,
  kTextTime = 1230,
  kTextFile = 1231,
  kTextAcoustic = 1232,
  kTextRadial = 1233,
  kTextVertical = 1234,
  kTextTransverse = 1235,
  kTextVectorSum = 1236,
  kTextTextFiles = 1272,
  kTextCurves = 1273,
  kTextDisplacement = 1274,
  kTextAcceleration = 1275,
  kTextAcousticTrigger = 1288,
  kTextSeismicTrigger = 1289,
  kTextSampleRate = 1290,
  kTextDuration = 1291,
  kTextSerialNumber = 1293,
  kTextVoltage = 1621,
  kTextSampleTime = 1622,
  kTextMillibars = 1623,
  kTextDecibels = 1624,
  kTextCalibrationData = 1625,
  kTextStoredAs = 1626,
  kTextViewIt = 1627,
  kTextViewerFailed = 1628,
  kTextAcousticAmplitude = 1629,
  kTextRadialAmplitude = 1630,
  kTextVerticalAmplitude = 1631,
  kTextTransverseAmplitude = 1632,
  kTextFrequencyRange = 1641,
  kTextFrequency = 1642,
  kTextVelocityFrequencyFile = 1647,
  kTextRadialValues = 1648,
  kTextVerticalValues = 1649,
  kTextTransverseValues = 1650,
  kTextDisplacementFile = 1654,
  kTextAccelerationFile = 1655,
  kTextResponseSpectraFile = 1658,
  kTextDampingValue = 1659,
  kTextResponseWaveFile = 1660,
  kTextNaturalFrequency = 1661,
  kTextPonderationFile = 1668,
  kTextPonderatedRadial = 1669,
  kTextPonderatedVertical = 1670,
  kTextPonderatedTransverse = 1671,
  kTextTimeColumn = 1531,
};

}  // namespace quorvane::analysisoutput
