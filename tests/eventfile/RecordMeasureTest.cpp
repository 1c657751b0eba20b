// A wave-form record as a unit sends it, measured by its own header: whole
// only when its wave data, the heading block its header announces and its
// trailers all came, in the binary and in the printed form; a cut record
// says what it lacks, and every record where it ends. Each is cut at every
// place a line can stop, for each way a record carries its heading lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventfile/CharStream.h"
#include "eventfile/RecordMeasure.h"
#include "eventfile/WaveDecoder.h"
#include "support/EventWriter.h"
#include "support/RecordCuts.h"
#include "support/SampleEvents.h"
#include "support/UnitSimulator.h"

namespace quorvane::eventfile {
namespace {

namespace ts = quorvane::testsupport;

ts::EventFileSpec Blast(bool headings, int recordLength = 512) {
  ts::SynthOptions o;
  o.eventNo = 2;
  o.seed = 9;
  o.recordLength = recordLength;
  o.headingBlock = headings;
  ts::EventFileSpec spec = ts::MakeBlastEvent(o);
  spec.eventNumber = "002";
  if (headings) spec.comments = std::array<std::string, 6>{"Quarry East", "", "Shot 12", "", "", "rear wall"};
  return spec;
}

// The record as the unit's memory holds it: the heading block right behind
// the wave data, without a marker.
std::string Native(const ts::EventFileSpec& spec) {
  ts::UnitConfig config;
  config.events[2] = spec;
  return ts::UnitRecords(config).at(2);
}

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
  ts::EventFileSpec spec = Blast(kind != Kind::WaveOnly, 256);
  spec.commentsAsTrailer = kind == Kind::CommentsTrailer;
  if (kind == Kind::BlockEndsRecord || kind == Kind::WaveOnly) spec.calDate.reset();
  Sample s;
  s.record = ts::WriteBinaryEvent(spec);
  switch (kind) {
    case Kind::CommentsTrailer: s.waveEnd = s.record.find("\r\n#Comments"); break;
    case Kind::BlockAndDate:
    case Kind::BlockEndsRecord: s.waveEnd = s.record.find("\r\n" + ts::HeadingBlock(*spec.comments)); break;
    case Kind::WaveOnly: s.waveEnd = s.record.size(); break;
  }
  return s;
}

// The printed form as the unit prints it, without the line end of its reply.
std::string Printed(const std::string& record) {
  std::string printed = ts::PrintedForm(record);
  printed.resize(printed.size() - 2);
  return printed;
}

// The measure of a record that lacks `gap`.
RecordMeasure MeasureOf(RecordGap gap) {
  switch (gap) {
    case RecordGap::None: return RecordMeasure::Whole;
    case RecordGap::Header: return RecordMeasure::Unreadable;
    case RecordGap::WaveData:
    case RecordGap::Headings:
    case RecordGap::LastLine: break;
  }
  return RecordMeasure::Cut;
}

size_t Behind(const std::string& text, const std::string& what, long offset) {
  const size_t at = text.find(what);
  return at == std::string::npos ? kNone : at + static_cast<size_t>(offset);
}

TEST(RecordMeasure, ACutRecordSaysWhatItLacksOfWhatItsHeaderGives) {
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
      const RecordMeasurement judged = MeasureRecordByHeader(std::string_view(s.record).substr(0, kept), RecordForm::Binary);
      EXPECT_EQ(judged.gap, want[k]);
      EXPECT_EQ(judged.measure, MeasureOf(want[k]));
      if (want[k] == RecordGap::None) {
        EXPECT_EQ(judged.end, s.record.size());
      }
    }
  }
}

// The printed form cut in its digits (halfway through a byte, inside the
// printed trailers, the last digit) and in a heading block printed as text.
TEST(RecordMeasure, APrintedRecordIsMeasuredAsTheRecordItPrints) {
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
    const RecordMeasurement measured = MeasureRecordByHeader(kept, RecordForm::Printed);
    EXPECT_EQ(measured.gap, c.gap);
    EXPECT_EQ(measured.measure, MeasureOf(c.gap));
  }
}

// Where a record ends by its own header, whatever follows it in the reply.
TEST(RecordMeasure, ARecordEndsWhereItsHeaderSays) {
  for (const Kind kind : {Kind::CommentsTrailer, Kind::BlockAndDate, Kind::BlockEndsRecord, Kind::WaveOnly}) {
    const Sample s = Record(kind);
    const RecordMeasurement judged = MeasureRecordByHeader(s.record + "\r012 YD " + Record(kind).record, RecordForm::Binary);
    EXPECT_EQ(judged.end, s.record.size());
    EXPECT_EQ(judged.measure, RecordMeasure::Overlong);
  }
}

TEST(RecordMeasure, AWholeRecordIsWholeAndACutOneIsCutWhereverItEnds) {
  const ts::WaveRecordForms forms = ts::MakeWaveRecordForms(2);
  struct Layout {
    const char* name;
    std::string record;  // as the unit sends it, with the closing line end of its reply
    RecordForm form;
  };
  const std::vector<Layout> layouts = {
      {"binary, its heading block", forms.native + "\r", RecordForm::Binary},
      {"binary, its trailers", forms.trailers + "\r", RecordForm::Binary},
      {"printed, its heading block", forms.printedNative, RecordForm::Printed},
      {"printed, its trailers", forms.printedTrailers, RecordForm::Printed},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    for (const ts::RecordCut& cut : ts::WaveRecordCuts(l.record, l.form == RecordForm::Printed, forms.block))
      EXPECT_EQ(MeasureRecordByHeader(ts::Kept(l.record, cut.at), l.form).measure, cut.measure)
          << cut.what << " (" << cut.at << " bytes)";
  }
}

TEST(RecordMeasure, EachRecordIsMeasuredByWhatItsOwnHeaderAnnounces) {
  // A record without headings ends with its wave data; a calibration record
  // too; one whose data were overwritten holds nothing more.
  const std::string bare = Native(Blast(false)) + "\r";
  const std::string calibration = Native(Blast(false, 64)) + "\r";
  const std::string noBlock = Native(Blast(true));  // the header announces a block...
  ts::EventFileSpec overwritten = Blast(false);
  overwritten.overwritten = true;
  struct Case {
    const char* what;
    std::string kept;
    RecordForm form;
    RecordMeasure measure;
  };
  const std::string block = ts::HeadingBlock(*Blast(true).comments);
  const std::string printedBare = ts::PrintedForm(ts::Kept(bare, bare.size()));
  const Case cases[] = {
      {"no headings, whole", ts::Kept(bare, bare.size()), RecordForm::Binary, RecordMeasure::Whole},
      {"no headings, the last wave byte missing", ts::Kept(bare, bare.size() - 1), RecordForm::Binary,
       RecordMeasure::Cut},
      {"no headings, cut inside a trailer's marker", ts::Kept(bare, bare.size()) + "\r\n#Cal", RecordForm::Binary,
       RecordMeasure::Cut},
      {"no headings, whole, printed", ts::Kept(printedBare, printedBare.size()), RecordForm::Printed,
       RecordMeasure::Whole},
      {"no headings, the last wave digit missing, printed", ts::Kept(printedBare, printedBare.size() - 2),
       RecordForm::Printed, RecordMeasure::Cut},
      {"a calibration record", ts::Kept(calibration, calibration.size()), RecordForm::Binary, RecordMeasure::Whole},
      {"...and no block behind its wave data", noBlock.substr(0, noBlock.size() - block.size()), RecordForm::Binary,
       RecordMeasure::Cut},
      {"a date line that ends early", ts::Kept(bare, bare.size()) + "\r\n#CalDate1/1/2004\r\n", RecordForm::Binary,
       RecordMeasure::Whole},
      {"no date at all", ts::Kept(bare, bare.size()) + "\r\n#CalDate\r\n", RecordForm::Binary, RecordMeasure::Whole},
      {"overwritten", ts::WriteBinaryEvent(overwritten), RecordForm::Binary, RecordMeasure::Whole},
      {"no record", "NO EVENT", RecordForm::Binary, RecordMeasure::Unreadable},
      {"a header of no unit", "#002\r\n" + std::string(48, 'w') + "\r\n" + std::string(300, 'x'), RecordForm::Binary,
       RecordMeasure::Unreadable},
      {"a printed header of no unit", "#003 0A1B2C\r", RecordForm::Printed, RecordMeasure::Unreadable},
      // What follows a record's end is no part of it.
      {"the start of another reply behind it", ts::Kept(bare, bare.size()) + "\r\n004 YC", RecordForm::Binary,
       RecordMeasure::Overlong},
      {"bytes behind its heading block", noBlock + "\r\n" + std::string(240, 'A'), RecordForm::Binary,
       RecordMeasure::Overlong},
      {"another printed record behind it", ts::Kept(printedBare, printedBare.size()) + "\n" + printedBare,
       RecordForm::Printed, RecordMeasure::Overlong},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasureRecordByHeader(c.kept, c.form).measure, c.measure) << c.what;
}

// The unit prints whole bytes: a printed record whose last wave digit is
// missing is cut, even where the decoder does not need that digit.
TEST(RecordMeasure, APrintedRecordLackingHalfItsLastWaveByteIsCut) {
  for (unsigned seed = 1; seed < 200; ++seed) {
    ts::SynthOptions o;
    o.seed = seed;
    o.recordLength = 256;
    o.headingBlock = false;
    ts::EventFileSpec spec = ts::MakeBlastEvent(o);
    spec.calDate.reset();
    const std::string digits = ts::EncodeWave(spec.wave);
    // The decoder reads the samples without the last digit: it is padding.
    CurrentEvent ev;
    ev.SampleBound = static_cast<int16_t>(spec.wave.sampleBound);
    StatusWords status;
    WaveDecodeContext context;
    context.ModeFlag = kModeComm;
    context.binaryVariant = true;
    const std::string shorter = digits.substr(0, digits.size() - 1);
    CharStream in(shorter);
    if (DecompressWave(ev, status, in, context) != WaveOutcome::Decoded) continue;
    const std::string printed = ts::PrintedForm(ts::WriteBinaryEvent(spec));
    ASSERT_EQ(printed.substr(printed.size() - 2 - digits.size()), digits + "\r\n");
    EXPECT_EQ(MeasureRecordByHeader(printed.substr(0, printed.size() - 1), RecordForm::Printed).measure,
              RecordMeasure::Whole);
    EXPECT_EQ(MeasureRecordByHeader(printed.substr(0, printed.size() - 3), RecordForm::Printed).measure,
              RecordMeasure::Cut);
    return;
  }
  FAIL() << "no record whose last wave digit is padding";
}

}  // namespace
}  // namespace quorvane::eventfile
