#include "support/RecordCuts.h"

#include <array>
#include <cstdio>

#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::testsupport {

WaveRecordForms MakeWaveRecordForms(int n, int recordLength) {
  SynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n) + 7;
  o.recordLength = recordLength;
  o.serial = 1234;
  EventFileSpec spec = MakeBlastEvent(o);
  char number[8];
  std::snprintf(number, sizeof number, "%03d", n);
  spec.eventNumber = number;
  spec.comments = std::array<std::string, 6>{"Quarry East", "", "Shot 12", "", "", "BIN 4, rear wall"};
  WaveRecordForms forms;
  forms.block = HeadingBlock(*spec.comments);
  UnitConfig unit;
  unit.events[n] = spec;
  forms.native = UnitRecords(unit).at(n);
  forms.printedNative = PrintedForm(forms.native);
  spec.commentsAsTrailer = true;
  spec.calDate = "03/14/2026";
  forms.trailers = WriteBinaryEvent(spec);
  forms.printedTrailers =
      forms.printedNative.substr(0, forms.printedNative.size() - 2) + "\r\n#CalDate03/14/2026\r\n";
  return forms;
}

using eventfile::RecordMeasure;

std::string MakeUnitBarRecord(int n, int bars) {
  BarSynthOptions o;
  o.eventNo = n;
  o.seed = static_cast<unsigned>(n);
  o.bars = bars;
  o.serial = 1234;
  BarRecordSpec spec = MakeBarRecord(o);
  char line[16];
  std::snprintf(line, sizeof line, "#BIN%03d", n);
  spec.headerLine = line;
  return WriteBarFile(spec);
}

std::string Kept(const std::string& record, size_t at) {
  std::string kept = record.substr(0, at);
  if (!kept.empty()) kept.pop_back();
  return kept;
}

std::vector<RecordCut> WaveRecordCuts(const std::string& record, bool printed, const std::string& block) {
  const std::string& r = record;
  const size_t headerEnd = printed ? r.find("\r\n", 6) + 2 : 6 + 48 + 2;
  const size_t comments = r.find("#Comments"), cal = r.find("#CalDate");
  const size_t blockAt = comments != std::string::npos ? comments + 9 : r.rfind(block);
  const size_t waveEnd = comments != std::string::npos ? comments - 2 : blockAt;
  // The line end that closes the reply: CR, or the printed form's CR LF.
  const size_t lastByte = r.size() - (printed ? 2 : 1);
  std::vector<RecordCut> cuts = {
      {"whole", r.size(), RecordMeasure::Whole},
      {"inside the header", headerEnd - 30, RecordMeasure::Unreadable},
      {"after the header", headerEnd + 1, RecordMeasure::Cut},
      {"mid-wave", (headerEnd + waveEnd) / 2, RecordMeasure::Cut},
      // The reply holds every wave byte but lacks its closing line end:
      // the download's last byte is then the last wave byte.
      {"the last wave byte", waveEnd, RecordMeasure::Cut},
      {"inside the headings", blockAt + 100, RecordMeasure::Cut},
      {"the last byte", lastByte, RecordMeasure::Cut},
  };
  if (comments != std::string::npos) {
    cuts.push_back({"before #Comments", comments, RecordMeasure::Cut});
    cuts.push_back({"inside #Comments", comments + 5, RecordMeasure::Cut});
  } else {
    cuts.push_back({"before the headings", blockAt + 1, RecordMeasure::Cut});
  }
  if (cal != std::string::npos) {
    // The binary record ends with the line end that opened its date line:
    // the line was cut. The printed record's line end closes its printed
    // line, which is then as whole as a record without a date line.
    cuts.push_back({"before #CalDate", cal, printed ? RecordMeasure::Whole : RecordMeasure::Cut});
    cuts.push_back({"inside #CalDate", cal + 4, RecordMeasure::Cut});
    cuts.push_back({"inside its date", cal + 12, RecordMeasure::Cut});
  }
  return cuts;
}

std::vector<RecordCut> BarRecordCuts(const std::string& record, bool printed) {
  const size_t block = record.find("\r\n") + 2;
  const size_t bars = block + 50;
  const size_t end = record.size() - (printed ? 2 : 1);
  return {
      {"whole", record.size(), RecordMeasure::Whole},
      {"its header line", 4, RecordMeasure::Cut},
      {"its block", block + 20, RecordMeasure::Cut},
      {"mid-bars", bars + (end - bars) / 2, RecordMeasure::Cut},
      {"the last bar", end - 2, RecordMeasure::Cut},
  };
}

}  // namespace quorvane::testsupport
