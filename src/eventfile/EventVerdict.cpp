/*
 * Judges what the reader made of a file and puts damage into words. DateOfFields and TimeOfFields
 * turn an event's text fields into checked values, and PossibleHeader adds the rate and length
 * tests to them. JudgeEventFile runs the reader in a private workspace, then carries the verdict
 * and the event out of it. The damage functions work from WaveDataEnd or BarDataEnd, where a
 * negative value means that no damage is recorded.
 */
#include "eventfile/EventVerdict.h"

#include <cctype>
#include <memory>
#include <optional>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/TextUtil.h"
#include "eventfile/ReaderParts.h"

namespace quorvane::eventfile {
namespace {

// A whole number written in digits only (blanks around it allowed).
std::optional<int> Digits(const std::string& text) {
  const std::string t = Trim(text);
  // Six digits at most keep the value at 999999 or below, so the sum below cannot overflow an int.
  if (t.empty() || t.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The sample rates a unit records: 2048 down to 32 samples a second.
bool RecordedRate(int rate) {
  // Halving visits 2048, 1024, 512, 256, 128, 64 and 32; 1000 is none of them, so PossibleHeader
  // admits it separately.
  for (int r = 2048; r >= 32; r /= 2)
    if (rate == r) return true;
  return false;
}

}  // namespace

std::optional<CivilDate> DateOfFields(const std::string& year, const std::string& month, const std::string& day) {
  const auto y = Digits(year), m = Digits(month), d = Digits(day);
  // The three tests for a missing number come first, so that IsValidDate never gets an empty
  // optional.
  if (!y || !m || !d || !IsValidDate(*y, *m, *d)) return std::nullopt;
  return CivilDate{*y, *m, *d};
}

std::optional<TimeOfDay> TimeOfFields(const std::string& hour, const std::string& minute) {
  const auto h = Digits(hour), m = Digits(minute);
  if (!h || !m || !IsValidTime(*h, *m)) return std::nullopt;
  return TimeOfDay{*h, *m};
}

std::string ShortDateOfFields(const std::string& year, const std::string& month, const std::string& day,
                              const DateLocale& dates) {
  const std::optional<CivilDate> date = DateOfFields(year, month, day);
  return date ? ShortDate(*date, dates) : std::string();
}

bool PossibleHeader(const CurrentEvent& ev, char layout) {
  // The older plain-text layout "C" carries no event number.
  if (layout != 'C' && !Digits(ev.EventNumber)) return false;
  if (!DateOfFields(ev.EventYear, ev.EventMonth, ev.EventDay) || !TimeOfFields(ev.EventHour, ev.EventMinute))
    return false;
  const bool plainText = layout == 'C' || layout == 'S';
  if (!RecordedRate(ev.SampleRate) && !(plainText && ev.SampleRate == 1000)) return false;
  return ev.RecordLength > 0;
}

FileJudgement JudgeEventFile(const std::string& path, const std::string& listedName, const ReaderEnvironment& env) {
  // A read of its own: no progress, no batch window, no message.
  ReaderEnvironment quiet = env;
  quiet.progressFor = nullptr;
  quiet.batchWindow = nullptr;
  quiet.showMessage = nullptr;
  quiet.SelectedFiles = nullptr;
  const auto read = [&](const std::string& mode, FileParts& parts) {
    // Each read starts from a fresh workspace, so a second read sees nothing that a failed first
    // one left behind.
    auto scratch = std::make_unique<EventWorkspace>();
    scratch->Current.EventFileName = path;
    scratch->Current.CurrentFileName = ToUpperAscii(listedName);
    scratch->Status.ModeFlag = mode;
    ReadEventParts(*scratch, quiet, parts);
    return scratch;
  };
  FileParts parts;
  const std::unique_ptr<EventWorkspace> whole = read(std::string(), parts);
  FileJudgement j;
  j.verdict = whole->Status.Verdict;
  // A damaged file reports 0 here, even if its read set a LoadError.
  j.LoadError = j.verdict == FileVerdict::NotAnEvent ? whole->Status.LoadError : 0;
  j.overwritten = parts.overwritten;
  j.event = std::move(whole->Current);
  if (j.verdict == FileVerdict::Damaged && parts.form == FileParts::Header::None) {
    // The plain-text layouts keep nothing of a failed read: their header
    // values come from a read of the header alone.
    FileParts headerParts;
    std::unique_ptr<EventWorkspace> header = read(kModeInformation, headerParts);
    // The header-only event replaces the whole of j.event, so the end found by the full read is
    // saved first and put back; DamageText works from it. The verdict also stays that of the full
    // read.
    const int32_t end = j.event.WaveDataEnd;
    j.event = std::move(header->Current);
    j.event.WaveDataEnd = end;
  }
  return j;
}

std::string DamageText(const CurrentEvent& ev, const StringTable* strings, const NumberLocale& locale, bool brief) {
  if (ev.WaveDataEnd < 0 || !strings) return {};
  // With a SampleBound of 1000, a WaveDataEnd of 999 selects the text about headings and 998 the
  // one about wave data.
  const bool whole = WaveDataWhole(ev);
  const int number = whole ? (brief ? kTextHeadingsMissingBrief : kTextHeadingsMissing)
                           : (brief ? kTextDamagedBrief : kTextDamagedFile);
  std::string text = strings->Text(number);
  // 3072 samples at 1024 a second give 3.00; a rate of 0 gives 0.00 instead of a division by zero.
  const double seconds = ev.SampleRate > 0 ? static_cast<double>(ev.WaveDataEnd) / ev.SampleRate : 0.0;
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, FormatNumber(seconds, "0.00", locale));
  return text;
}

FileVerdict BarVerdict(const BarEvent& bar) {
  // Tested before the count, so a record that broke off at bar 0 is damaged and not merely empty.
  if (bar.BarDataEnd >= 0) return FileVerdict::Damaged;
  return bar.BarCount > 0 ? FileVerdict::Event : FileVerdict::NotAnEvent;
}

std::string BarDamageText(const BarEvent& bar, const StringTable* strings, bool brief) {
  if (bar.BarDataEnd < 0 || !strings) return {};
  std::string text = strings->Text(brief ? kTextDamagedBarGraphBrief : kTextDamagedBarGraph);
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(bar.BarDataEnd));
  return text;
}

bool PulseWasRead(const CurrentEvent& ev) {
  // With a SampleBound of 2610 the pulse follows sample 2560 and ends at 2600. A bound below 50
  // makes this negative, and the record is too short for a pulse.
  const int32_t before = ev.SampleBound - 50;  // the pulse's samples follow this one
  const int32_t last = before + 40;
  if (before < 0 || !ev.EventData.Inside(kTransverse, last)) return false;
  // An undamaged event has no recorded end; a damaged one must reach the pulse's last sample.
  return ev.WaveDataEnd < 0 || ev.WaveDataEnd >= last;
}

}  // namespace quorvane::eventfile
