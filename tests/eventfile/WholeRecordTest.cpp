// A record as it came from a unit, judged whole or not by its own header:
// the record cut at every place a line can stop, in the binary and the
// printed form, for each way a record carries its heading lines.
#include <gtest/gtest.h>

#include "eventfile/WholeRecord.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::eventfile {
namespace {

constexpr size_t kNone = std::string::npos;

// How the record carries its heading lines and calibration date.
enum class Kind {
  CommentsTrailer,  // "#Comments" and "#CalDate" behind the wave data
  BlockAndDate,     // the 240-character block behind the wave data, then "#CalDate"
  BlockEndsRecord,  // the block ends the record: no calibration date
  WaveOnly,         // no heading lines announced, no calibration date
};

struct Sample {
  std::string record;
  size_t waveEnd = 0;  // where the wave data ends
};

Sample Record(Kind kind) {
  testsupport::SynthOptions o;
  o.eventNo = 11;
  o.recordLength = 256;
  o.rateDivisor = 4;
  o.doubleRate = false;
  o.serial = 165;
  o.headingBlock = kind != Kind::WaveOnly;
  testsupport::EventFileSpec spec = testsupport::MakeBlastEvent(o);
  spec.commentsAsTrailer = kind == Kind::CommentsTrailer;
  if (kind == Kind::BlockEndsRecord || kind == Kind::WaveOnly) spec.calDate.reset();
  Sample s;
  s.record = testsupport::WriteBinaryEvent(spec);
  switch (kind) {
    case Kind::CommentsTrailer: s.waveEnd = s.record.find("\r\n#Comments"); break;
    case Kind::BlockAndDate:
    case Kind::BlockEndsRecord: s.waveEnd = s.record.find("\r\n" + testsupport::HeadingBlock(*spec.comments)); break;
    case Kind::WaveOnly: s.waveEnd = s.record.size(); break;
  }
  return s;
}

// The printed form as the unit prints it, without the line end of its reply.
std::string Printed(const std::string& record) {
  std::string printed = testsupport::PrintedForm(record);
  printed.resize(printed.size() - 2);
  return printed;
}

size_t Behind(const std::string& text, const std::string& what, long offset) {
  const size_t at = text.find(what);
  return at == std::string::npos ? kNone : at + static_cast<size_t>(offset);
}

TEST(WholeRecord, ARecordIsWholeOnlyWithEverythingItsHeaderGives) {
  const struct Case {
    const char* name;
    // The bytes kept of the record, or kNone where the kind has no such place
    // (its gap is then None).
    size_t (*cut)(const Sample&);
    RecordGap commentsTrailer, blockAndDate, blockEndsRecord, waveOnly;
  } cases[] = {
      {"whole", [](const Sample& s) { return s.record.size(); },
       RecordGap::None, RecordGap::None, RecordGap::None, RecordGap::None},
      {"the header only", [](const Sample&) { return size_t{6 + 48}; },
       RecordGap::WaveData, RecordGap::WaveData, RecordGap::WaveData, RecordGap::WaveData},
      {"inside the header", [](const Sample&) { return size_t{30}; },
       RecordGap::Header, RecordGap::Header, RecordGap::Header, RecordGap::Header},
      {"mid-wave", [](const Sample& s) { return (56 + s.waveEnd) / 2; },
       RecordGap::WaveData, RecordGap::WaveData, RecordGap::WaveData, RecordGap::WaveData},
      {"2 bytes short of the wave data's end", [](const Sample& s) { return s.waveEnd - 2; },
       RecordGap::WaveData, RecordGap::WaveData, RecordGap::WaveData, RecordGap::WaveData},
      {"the wave data and nothing behind it", [](const Sample& s) { return s.waveEnd; },
       RecordGap::Headings, RecordGap::Headings, RecordGap::Headings, RecordGap::None},
      {"the line break before \"#Comments\" cut", [](const Sample& s) { return Behind(s.record, "#Comments", -1); },
       RecordGap::Headings, RecordGap::None, RecordGap::None, RecordGap::None},
      {"just before \"#Comments\"", [](const Sample& s) { return Behind(s.record, "#Comments", 0); },
       RecordGap::Headings, RecordGap::None, RecordGap::None, RecordGap::None},
      {"inside the heading lines", [](const Sample& s) { return s.waveEnd + 2 + 100; },
       RecordGap::Headings, RecordGap::Headings, RecordGap::Headings, RecordGap::None},
      {"the line break before \"#CalDate\" cut", [](const Sample& s) { return Behind(s.record, "#CalDate", -1); },
       RecordGap::LastLine, RecordGap::LastLine, RecordGap::None, RecordGap::None},
      {"just before \"#CalDate\"", [](const Sample& s) { return Behind(s.record, "#CalDate", 0); },
       RecordGap::LastLine, RecordGap::LastLine, RecordGap::None, RecordGap::None},
      {"inside \"#CalDate\"", [](const Sample& s) { return Behind(s.record, "#CalDate", 4); },
       RecordGap::LastLine, RecordGap::LastLine, RecordGap::None, RecordGap::None},
      {"inside the date", [](const Sample& s) { return Behind(s.record, "#CalDate", 8 + 8); },
       RecordGap::LastLine, RecordGap::LastLine, RecordGap::None, RecordGap::None},
      {"the last byte missing", [](const Sample& s) { return s.record.size() - 1; },
       RecordGap::LastLine, RecordGap::LastLine, RecordGap::Headings, RecordGap::WaveData},
  };
  const Kind kinds[] = {Kind::CommentsTrailer, Kind::BlockAndDate, Kind::BlockEndsRecord, Kind::WaveOnly};
  const char* kindNames[] = {"\"#Comments\" and \"#CalDate\"", "heading block and \"#CalDate\"",
                             "heading block last", "wave data only"};
  for (size_t k = 0; k < 4; ++k) {
    const Sample s = Record(kinds[k]);
    ASSERT_NE(s.waveEnd, kNone);
    for (const Case& c : cases) {
      const RecordGap want[] = {c.commentsTrailer, c.blockAndDate, c.blockEndsRecord, c.waveOnly};
      const size_t kept = c.cut(s);
      if (kept == kNone) continue;
      SCOPED_TRACE(std::string(kindNames[k]) + ", " + c.name + ", " + std::to_string(kept) + " of " +
                   std::to_string(s.record.size()) + " bytes");
      const RecordWholeness judged = WholeByOwnHeader(std::string_view(s.record).substr(0, kept), false);
      EXPECT_EQ(judged.gap, want[k]);
      if (want[k] == RecordGap::None) {
        EXPECT_EQ(judged.end, s.record.size());
      }
    }
  }
}

// The printed form cut in its digits (halfway through a byte, inside the
// printed trailers, the last digit) and in a heading block printed as text.
TEST(WholeRecord, APrintedRecordIsJudgedAsTheRecordItPrints) {
  const Sample trailers = Record(Kind::CommentsTrailer);
  const Sample block = Record(Kind::BlockEndsRecord);
  const std::string printedTrailers = Printed(trailers.record), printedBlock = Printed(block.record);
  ASSERT_NE(printedBlock.substr(printedBlock.size() - 240).find_first_not_of("0123456789ABCDEF"), kNone);
  // Where the digits of a byte of the binary record stand in the printed form.
  auto digitOf = [&](size_t byte) { return 8 + 96 + 2 * (byte - 56); };
  const struct Case {
    const char* name;
    const std::string* printed;
    size_t kept;
    RecordGap gap;
  } cases[] = {
      {"whole, trailers printed", &printedTrailers, printedTrailers.size(), RecordGap::None},
      {"whole, with its line end", &printedTrailers, printedTrailers.size(), RecordGap::None},
      {"whole, block as text", &printedBlock, printedBlock.size(), RecordGap::None},
      {"inside the header's digits", &printedTrailers, 40, RecordGap::Header},
      {"mid-wave, halfway through a byte", &printedTrailers, digitOf(400) + 1, RecordGap::WaveData},
      {"2 bytes short of the wave data's end", &printedTrailers, digitOf(trailers.waveEnd - 2), RecordGap::WaveData},
      {"inside the printed heading lines", &printedTrailers, digitOf(trailers.waveEnd + 100), RecordGap::Headings},
      {"inside the printed \"#CalDate\"", &printedTrailers, digitOf(trailers.record.find("#CalDate") + 4),
       RecordGap::LastLine},
      {"the last digit missing", &printedTrailers, printedTrailers.size() - 1, RecordGap::LastLine},
      {"the wave digits, no block", &printedBlock, printedBlock.size() - 240, RecordGap::Headings},
      {"inside the block", &printedBlock, printedBlock.size() - 100, RecordGap::Headings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.kept) + " of " + std::to_string(c.printed->size()));
    std::string kept = c.printed->substr(0, c.kept);
    if (std::string(c.name) == "whole, with its line end") kept += "\r\n";
    EXPECT_EQ(WholeByOwnHeader(kept, true).gap, c.gap);
  }
}

// Where a record ends by its own header, whatever follows it in the reply.
TEST(WholeRecord, ARecordEndsWhereItsHeaderSays) {
  for (const Kind kind : {Kind::CommentsTrailer, Kind::BlockAndDate, Kind::BlockEndsRecord, Kind::WaveOnly}) {
    const Sample s = Record(kind);
    const RecordWholeness judged = WholeByOwnHeader(s.record + "\r012 YD " + Record(kind).record, false);
    EXPECT_EQ(judged.end, s.record.size());
  }
}

}  // namespace
}  // namespace quorvane::eventfile
