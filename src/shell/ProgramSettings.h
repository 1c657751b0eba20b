#pragma once
// The in-memory copy of the settings store, filled once at start-up. Windows
// read and change the fields directly and save single keys; the exit set is
// written when the program ends.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "platform/printer/PageSetup.h"
#include "shell/SettingsStore.h"

namespace quorvane::shell {

struct StartupSettings {
  int16_t Language = 0;  // 0 English, 1 French, 2 Spanish, 4 Italian
  QString DataType;      // "Wave Form", "Bar Graph" or "Wave Bar"
  QString ViewType;      // "List", "ListGraph" or "Thumbnail"
  QString DefaultPath;   // data folder shown at start
  std::array<int16_t, 3> VFIndex{-1, -1, -1};
  std::array<QString, 4> ChannelOrder;
  bool UseCalDate = true;
  bool UseVS = true;
  bool UseCalValues = true;
  bool Is40IPS = false;
  bool IncludeOtherPeaks = false;
  int16_t VFGraph = 0;
  float SeismicDefault = 0.2f;  // in/s
  int16_t AcousticDefault = 120;  // dB
  int16_t SortOption = 0;
  int16_t SortDirection = 0;
};

struct CommSettings {
  int32_t BaudRate = 9600;  // 0: automatic search
  int16_t ComPort = 1;
  float ComDelay = 0.5f;  // seconds of line silence that end a reply
  int16_t TimeOut = 20;
  int16_t InstType = 1;
  int16_t IgnoreChecksum = 0;
  bool UseHexDump = false;
  std::array<int16_t, 5> ContactChecks{1, 1, 1, 1, 1};  // CheckSN, CheckCalDate, CheckGain, CheckRecord, CheckEprom
  int16_t DTR = 0;
  QString ModemString;
};

// Page set-up, in twips (1/1440 inch); the printer choice shares it.
using PageSetup = platform::PageSetup;

// The batch scaling and the full scales of the event pages. The pages, the
// analysis window's scale boxes, the batch scaling frame and the exit save
// all share SeismicFullScale and AcousticFullScale here.
struct AutoProcessSettings {
  QString ScaleType;  // "Variable" or "Fixed"
  float MinAirScale = 20;       // pascals
  float MinSeisScale = 20;      // hundredths of in/s
  int16_t ScaleFactor = 1;
  float SeismicFullScale = 100;   // hundredths of in/s
  float AcousticFullScale = 100;  // pascals
  float FixedSeisScale = 1;     // in/s
  float FixedAirScale = 120;    // dB
  QString HeadingsCode;
};

struct AnalysisSettings {
  QString FFTType;           // "Amplitude" or "Power"
  QString FFTFrequencyAxis;  // "Linear" or "Logarithmic"
  QString FFTAmplitudeAxis;  // "Scaled" or "Relative"
  int16_t HanningWindow = 0;
  int16_t FFTLowFreq = 1;
  int16_t FFTHighFreq = 100;
  int16_t CurvesLowFreq = 1;
  int16_t CurvesHighFreq = 100;
  int16_t VFUnits = 0;  // 0 U.S., 1 metric
  float ResponseFrequency = 10;
  int16_t Damping = 5;
  bool VariableScale = true;
  bool TranscribePrint = false;
  bool SaveSummary = false;
};

// Colours as 0x00BBGGRR.
struct ColorSettings {
  int32_t ColorAcoustic = 0;
  int32_t ColorRadial = 0;
  int32_t ColorVertical = 0;
  int32_t ColorTransverse = 0;
  int32_t ColorVS = 0;
  int32_t ColorHeadings = 0;
  int32_t ColorNormal = 0;
  int32_t ColorBad = 128;
  int32_t ColorCalibration = 32768;
  // The second event's traces while two events are compared; set in the
  // preferences and not read back at start.
  int32_t ColorAcoustic2 = 0;
  int32_t ColorRadial2 = 0;
  int32_t ColorVertical2 = 0;
  int32_t ColorTransverse2 = 0;
  int32_t ColorVS2 = 0;

  bool operator==(const ColorSettings&) const = default;
};

struct LogoSettings {
  int16_t UseLogo = 0;
  int16_t LogoPosition = 0;  // 0..2 top left/centre/right, 3..5 bottom
  QString LogoPath;
  QString LogoFileName;
};

struct ZestrelSettings {
  int16_t ZestrelCommPort = 0;
  int16_t ZestrelBaudRate = 2;
  QString ZestrelFilePath;
  QString ZestrelFileName;
  float ZestrelCommDelay = 0.5f;
  QString ZestrelReceiveString;
  int16_t ZestrelFormat = 0;
  QString ZestrelSMSPath;
  QString ZestrelReport;
  // "Save emails and notify operator for manual distribution.": never
  // stored; it keeps its last state for the run.
  bool ArchiveEmail = false;
};

struct ProgramSettings {
  StartupSettings Startup;
  CommSettings Comm;
  PageSetup Page;
  AutoProcessSettings AutoProcess;
  AnalysisSettings Analysis;
  ColorSettings Colors;
  LogoSettings Logo;
  ZestrelSettings Zestrel;
  // The other special gain of the preferences (0: none); kept for the
  // program run only.
  float GainOverride = 0.0f;
};

// Reads rows `first`..`last` (1..91) of the start-up table into `settings`,
// with their defaults and after-reading rules. The six saved heading lines
// go to `userHeadings` (the user's own heading lines, Windows-1252 bytes).
// `programFolder` is the default of the folder keys. A stored text that does
// not convert to its key's type reads as the key's default.
void LoadProgramSettings(const SettingsStore& store, ProgramSettings& settings,
                         std::array<std::string, 6>& userHeadings, const QString& programFolder, int first = 1,
                         int last = 91);

// Keeps the user's own heading lines in the settings: "Startup",
// "Heading1".."Heading6".
void SaveUserHeadings(SettingsStore& store, const std::array<std::string, 6>& userHeadings);

// The serial device the communications windows open: the one the setting
// "Communications"/"PortDevice" names (a USB adapter, a pseudo-terminal),
// else the device of COM port `comm.ComPort`.
QString CommPortDevice(const SettingsStore& store, const CommSettings& comm);

// Writes the exit set in its order; with `modemStringFirst` (the main
// window closing) "Communications"/"ModemString" comes first. False when
// the store's file could not be written (the cause in its FlushFailure).
bool SaveExitSettings(SettingsStore& store, const ProgramSettings& settings, bool modemStringFirst);

}  // namespace quorvane::shell
