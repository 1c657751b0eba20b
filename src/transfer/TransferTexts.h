#pragma once
// Texts, help pages and colours of the transfer function's windows.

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

// Curve colours (0x00BBGGRR).
inline constexpr int32_t kGroundCurveColor = 0x800080;    // RGB 128, 0, 128
inline constexpr int32_t kResponseCurveColor = 0x008000;  // RGB 0, 128, 0
inline constexpr int32_t kTransferCurveColor = 0x800000;  // RGB 0, 0, 128

}  // namespace quorvane::transfer
