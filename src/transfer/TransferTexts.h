#pragma once
// Texts, help pages, colours and number forms of the transfer function's
// windows and page.

#include <cstdint>

namespace quorvane::transfer {

enum TransferWindowText : int {
  kTextHeadingsMissing = 1613,
  kTextTransferFiles = 2000,
  kTextSelectHighlighted = 2001,
  kTextAnalyze = 2002,
  kTextDirectories = 2004,
  kTextDrives = 2005,
  kTextFiles = 2006,
  kTextResponseWaveForm = 2007,
  kTextGroundWaveForm = 2008,
  kTextFile = 2009,   // .. 2013: File, Date, Time, Seismic, Acoustic
  kTextRadial = 2014,  // .. 2016: Radial, Vertical, Transverse
  kTextBothNeeded = 2022,
  kTextFileAccessFailed = 2023,
  kTextDamagedNoTransfer = 4642,  // "%1: %2  A transfer function is computed only from whole records."
  kTextTransferFunction = 3600,
  kTextRedraw = 3601,
  kTextPreview = 3602,
  kTextPrint = 3603,
  kTextHeadings = 3604,
  kTextSave = 3605,
  kTextLowerLimit = 3607,
  kTextUpperLimit = 3608,
  kTextGroundVibration = 3609,
  kTextPowerSpectrum = 3611,
  kTextResponseVibration = 3612,
  kTextLowerRefused = 3614,
  kTextUpperRefused = 3615,
};

inline constexpr int kHelpTransferFiles = 9000;
inline constexpr int kHelpTransferFunction = 9001;

// The label of a frequency tick, on the window's graphs and on the page:
// the tick's own value, with the decimals it needs (between limits 10 and
// 20 the window's ticks read 10, 12.5, 15, 17.5 and 20).
inline constexpr const char* kFrequencyTickForm = "0.##";

// Curve colours (0x00BBGGRR).
inline constexpr int32_t kGroundCurveColor = 0x800080;    // RGB 128, 0, 128
inline constexpr int32_t kResponseCurveColor = 0x008000;  // RGB 0, 128, 0
inline constexpr int32_t kTransferCurveColor = 0x800000;  // RGB 0, 0, 128

}  // namespace quorvane::transfer
