/*
 * Builds the text report of a finished transfer analysis in memory, then writes it to disk.
 * Composition checks the two channel choices, prints one block for the ground event and one for
 * the response, and ends with a table whose length TransferRowCount finds from the result. The
 * ground block reads the current event while the response block reads copies kept in the transfer
 * state, so the analysis must have run and the ground event must still be the current one.
 */
#include "transfer/TransferDataFile.h"

#include <cctype>

#include "common/PrintZones.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/MemoryImage.h"
#include "transfer/TransferTexts.h"

namespace quorvane::transfer {
namespace {

// Accepts one to four digits, so that std::stoi in TimeText can neither throw on an empty text nor
// overflow on a long one.
bool AllDigits(const std::string& s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// An hour and a minute text in the short time form; texts that are no time
// stay as they are, joined by a colon.
std::string TimeText(const std::string& hour, const std::string& minute) {
  const std::string h = Trim(hour), m = Trim(minute);
  if (AllDigits(h) && AllDigits(m)) {
    const int hh = std::stoi(h), mm = std::stoi(m);
    // Digits alone are not enough: "24" and "10" fail the range test and come back as 24:10.
    if (hh <= 23 && mm <= 59) return ShortTime(hh, mm);
  }
  return hour + ":" + minute;
}

// "hh:mm" as the analysis kept it, in the short time form.
std::string TimeText(const std::string& joined) {
  const size_t colon = joined.find(':');
  if (colon == std::string::npos) return joined;
  // The cut is at the first colon. "14:05:30" gives "14" and "05:30", the second is not all
  // digits, and the text comes back unchanged.
  return TimeText(joined.substr(0, colon), joined.substr(colon + 1));
}

}  // namespace

std::string TffFileName(const std::string& chosen) {
  // The length is tested first because size() - 4 would wrap round for a shorter name. Another
  // extension is kept: "run.txt" becomes "run.txt.tff".
  if (chosen.size() >= 4 && ToUpperAscii(chosen.substr(chosen.size() - 4)) == ".TFF") return chosen;
  return chosen + ".tff";
}

int TransferRowCount(const TransferResultData& r) {
  // A frequency of 0 below entry 11 does not end the table. With 40 filled entries and a 0 in
  // entry 41 the result is 40.
  for (int k = 11; k <= r.TransferFreq.Last(); ++k)
    if (r.TransferFreq[k] == 0) return k - 1;
  return 0;
}

CivilDate GroundEventDate(const eventfile::CurrentEvent& ev) {
  return DateSerial(static_cast<int>(LeadingNumber(ev.EventYear)), static_cast<int>(LeadingNumber(ev.EventMonth)),
                    static_cast<int>(LeadingNumber(ev.EventDay)));
}

TransferDataFile ComposeTransferDataFile(const TransferFileInputs& in) {
  if (in.groundChannel < 0 || in.groundChannel > 2) throw RuntimeError(kErrSubscript);
  if (in.responseChannel < 0 || in.responseChannel > 2) throw RuntimeError(kErrSubscript);
  // The current event numbers these channels from 1 and the response copy from 0. Text numbers
  // take the 1 off again: button 2 gives c = 3 and text 3617 + 3 - 1 = 3619.
  const int c = in.groundChannel + 1;
  const int r = in.responseChannel;
  const TransferState& st = in.transfer;
  const eventfile::CurrentEvent& ev = in.ground;
  auto T = [&](int n) { return in.strings.Text(n); };
  auto N = [&](double v, const char* pattern) { return FormatNumber(v, pattern, in.numbers); };

  PrintZoneWriter w;
  w.Line({T(kTextDataFileTitle)});
  w.Line({T(kTextRadialChannel + c - 1)});
  w.EndLine();

  // Each amplitude line is its event's header peak on the channel analysed
  // for that event, and names that channel.
  const std::string amplitude = T(kTextAmplitude) + " (in/s) (mm/s): ";
  const double groundPeak = ev.PeakCounts[static_cast<size_t>(c)];
  const double groundScale = ev.SeismicScale;
  w.Line({T(kTextGroundVibration) + ": ", st.TransferFileNames[1]});
  w.Line({T(kTextDate) + ": ", ShortDate(GroundEventDate(ev), in.dates)});
  w.Line({T(kTextTime) + ": ", TimeText(ev.EventHour, ev.EventMinute)});
  // A peak of 250 counts at a scale of 2 gives 250 * 2 / 100 = 5 in/s, and 25.4 times that, 127
  // mm/s.
  w.Line({amplitude, N(groundPeak * groundScale / 100, "0.0000"), N(groundPeak * 25.4 * groundScale / 100, "0.000"),
          T(kTextChannelRadial + c - 1)});
  w.EndLine();

  const double responsePeak = st.ResponsePeakCounts[static_cast<size_t>(r)];
  const double responseScale = st.ResponseSeismicScale;
  w.Line({T(kTextResponseVibration) + ": ", st.TransferFileNames[0]});
  w.Line({T(kTextDate) + ": ", st.ResponseDateText});
  w.Line({T(kTextTime) + ": ", TimeText(st.ResponseTimeText)});
  w.Line({amplitude, N(responsePeak / 100 * responseScale, "0.0000"),
          N(responsePeak * 25.4 / 100 * responseScale, "0.000"), T(kTextChannelRadial + r)});
  w.EndLine();

  // The range the rows cover: the one the analysis computed, whatever
  // limits the window shows.
  const TransferResultData& result = st.TransferResult;
  w.Line({T(kTextFrequencyRange) + ":" + Str(result.GridLowFreq) + " to" + Str(result.GridHighFreq) + " Hz"});
  w.EndLine();
  w.Line({T(kTextFrequency), T(kTextGround), T(kTextResponse), T(kTextTransfer)});

  const int n = TransferRowCount(result);
  // Entry 0 is not written, and a count of 0 leaves the column headings without rows.
  for (int k = 1; k <= n; ++k)
    w.Line({N(result.TransferFreq[k], "0.0"), N(result.GroundPower[k], "0.0"), N(result.ResponsePower[k], "0.0"),
            N(result.TransferValue[k], "0.0")});
  return {w.Bytes(), n};
}

TransferDataFile WriteTransferDataFile(const std::string& path, const TransferFileInputs& in) {
  // Composing comes first, so a bad channel throws before the file at `path` is touched.
  TransferDataFile file = ComposeTransferDataFile(in);
  eventfile::WriteFileAtomically(path, file.bytes);
  return file;
}

}  // namespace quorvane::transfer
