#pragma once
// The transfer function's data file (".tff"): the two events' names, dates,
// times and header peaks, each on the channel analysed for that event and
// naming it, the frequency range the analysis computed, and one row per
// computed line of that range (frequency, ground power, response power,
// transfer value) in the print-zone layout, UTF-8 with CR LF. The file is
// written for the user; the program never reads it back.

#include <string>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/StringTable.h"
#include "eventfile/EventRecords.h"
#include "shell/TransferState.h"

namespace quorvane::transfer {

using analysis::Grid;
using analysis::Row;
using shell::kTransferEntries;
using shell::TransferResultData;
using shell::TransferState;

enum TransferFileText : int {
  kTextChannelRadial = 1233,  // .. 1235: Radial, Vertical, Transverse
  kTextStoredAs = 1626,
  kTextViewIt = 1627,
  kTextSpectrumFrequency = 1642,
  kTextDataFileTitle = 3616,
  kTextRadialChannel = 3617,  // .. 3619: Radial, Vertical, Transverse Channel
  kTextDate = 3620,
  kTextTime = 3621,
  kTextAmplitude = 3622,
  kTextFrequencyRange = 3623,
  kTextFrequency = 3624,
  kTextGround = 3625,
  kTextResponse = 3626,
  kTextTransfer = 3627,
};

// What the file reads besides the kept result: the current event (the
// ground event after the analysis) and the set buttons of the ground and
// response channel groups (0 radial, 1 vertical, 2 transverse).
struct TransferFileInputs {
  const TransferState& transfer;
  const eventfile::CurrentEvent& ground;
  int groundChannel = 0;
  int responseChannel = 0;
  const StringTable& strings;
  NumberLocale numbers;
  DateLocale dates;
};

struct TransferDataFile {
  std::string bytes;
  int rows = 0;  // data rows written
};

// The name written: `chosen` unchanged when its last four characters are
// ".tff" in any letter case, else with ".tff" appended.
std::string TffFileName(const std::string& chosen);

// The rows the file holds: the first index from 11 up at which the
// frequency is 0, less one; 0 when there is none.
int TransferRowCount(const TransferResultData& r);

// The ground event's date from its year, month and day texts, each taken as
// a whole number.
CivilDate GroundEventDate(const eventfile::CurrentEvent& ev);

// The whole file. Throws RuntimeError for a channel outside 0..2.
TransferDataFile ComposeTransferDataFile(const TransferFileInputs& in);

// Composes the file and writes it to `path` whole or not at all (a failure
// leaves any previous file as it was). Throws RuntimeError.
TransferDataFile WriteTransferDataFile(const std::string& path, const TransferFileInputs& in);

}  // namespace quorvane::transfer
