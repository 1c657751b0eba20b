// A wave-form record as a unit sends it, measured by its own header: whole
// only when its wave data, the heading block its header announces and its
// trailers all came, in the binary and in the printed form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventfile/CharStream.h"
#include "eventfile/RecordMeasure.h"
#include "eventfile/WaveDecoder.h"
#include "support/EventWriter.h"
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

// The record with its heading lines and calibration date as trailers.
std::string WithTrailers(ts::EventFileSpec spec) {
  spec.commentsAsTrailer = true;
  spec.calDate = "03/14/2026";
  return ts::WriteBinaryEvent(spec);
}

// The printed form of a record that carries its trailers: the printed
// record without its heading block, the trailers as they stand.
std::string PrintedWithTrailers(const ts::EventFileSpec& spec) {
  std::string printed = ts::WriteHexEvent(spec, false);
  const std::string block = ts::HeadingBlock(*spec.comments);
  printed.resize(printed.size() - block.size() - 2);  // the block and CR LF
  return printed + "\r\n#Comments" + block + "\r\n#CalDate03/14/2026\r\n";
}

// Where the wave data end in a record: the heading block or the first
// trailer follows them.
size_t WaveEnd(const std::string& record, const std::string& block) {
  const size_t trailer = record.find("\r\n#Comments");
  if (trailer != std::string::npos) return trailer;
  const size_t at = record.rfind(block);
  return at;
}

struct Point {
  const char* what;
  size_t at;  // the record is cut before this byte
  RecordMeasure measure;
};

// The record as the download keeps it: the reply from its "#" cut at `at`,
// its last byte (the closing line end of a whole reply) left off.
std::string Kept(const std::string& record, size_t at) {
  std::string kept = record.substr(0, at);
  if (!kept.empty()) kept.pop_back();
  return kept;
}

TEST(RecordMeasure, AWholeRecordIsWholeAndACutOneIsCutWhereverItEnds) {
  const ts::EventFileSpec spec = Blast(true);
  const std::string block = ts::HeadingBlock(*spec.comments);
  struct Layout {
    const char* name;
    std::string record;  // as the unit sends it, with the closing line end of its reply
    RecordForm form;
  };
  const std::string native = Native(spec);
  const std::string printedNative = ts::PrintedForm(native);
  const std::vector<Layout> layouts = {
      {"binary, its heading block", native + "\r", RecordForm::Binary},
      {"binary, its trailers", WithTrailers(spec) + "\r", RecordForm::Binary},
      {"printed, its heading block", printedNative, RecordForm::Printed},
      {"printed, its trailers", PrintedWithTrailers(spec), RecordForm::Printed},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    const std::string& r = l.record;
    const bool printed = l.form == RecordForm::Printed;
    const size_t headerEnd = printed ? r.find("\r\n", 6) + 2 : 56;
    const size_t waveEnd = WaveEnd(r, block);
    ASSERT_NE(waveEnd, std::string::npos);
    const size_t comments = r.find("#Comments"), cal = r.find("#CalDate");
    const size_t lastByte = r.size() - (printed ? 2 : 1);  // the last byte before the line end
    std::vector<Point> points = {
        {"whole", r.size(), RecordMeasure::Whole},
        {"inside the header", size_t{printed ? 46u : 26u}, RecordMeasure::Unreadable},
        {"after it", headerEnd + 1, RecordMeasure::Cut},
        {"mid-wave", (headerEnd + waveEnd) / 2, RecordMeasure::Cut},
        // The reply holds every wave byte but lacks its closing line end:
        // the download's last byte is then the last wave byte.
        {"the last wave byte", waveEnd, RecordMeasure::Cut},
        {"inside the headings", r.rfind(block) + 100, RecordMeasure::Cut},
        {"the last byte", lastByte, RecordMeasure::Cut},
    };
    if (comments != std::string::npos) {
      points.push_back({"before #Comments", comments, RecordMeasure::Cut});
      points.push_back({"inside #Comments", comments + 5, RecordMeasure::Cut});
      // All the header announces came: the download adds the date line.
      points.push_back({"before #CalDate", cal, RecordMeasure::Whole});
      points.push_back({"inside #CalDate", cal + 4, RecordMeasure::Cut});
      points.push_back({"inside its date", cal + 12, RecordMeasure::Cut});
    } else {
      points.push_back({"before the headings", waveEnd + 1, RecordMeasure::Cut});
    }
    for (const Point& p : points)
      EXPECT_EQ(MeasureRecordByHeader(Kept(r, p.at), l.form), p.measure) << p.what << " (" << p.at << " bytes)";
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
  const std::string printedBare = ts::PrintedForm(Kept(bare, bare.size()));
  const Case cases[] = {
      {"no headings, whole", Kept(bare, bare.size()), RecordForm::Binary, RecordMeasure::Whole},
      {"no headings, the last wave byte missing", Kept(bare, bare.size() - 1), RecordForm::Binary, RecordMeasure::Cut},
      {"no headings, cut inside a trailer's marker", Kept(bare, bare.size()) + "\r\n#Cal", RecordForm::Binary,
       RecordMeasure::Cut},
      {"no headings, whole, printed", Kept(printedBare, printedBare.size()), RecordForm::Printed,
       RecordMeasure::Whole},
      {"no headings, the last wave digit missing, printed", Kept(printedBare, printedBare.size() - 2),
       RecordForm::Printed, RecordMeasure::Cut},
      {"a calibration record", Kept(calibration, calibration.size()), RecordForm::Binary, RecordMeasure::Whole},
      {"...and no block behind its wave data", noBlock.substr(0, noBlock.size() - block.size()), RecordForm::Binary,
       RecordMeasure::Cut},
      {"a date line that ends early", Kept(bare, bare.size()) + "\r\n#CalDate1/1/2004\r\n", RecordForm::Binary,
       RecordMeasure::Whole},
      {"no date at all", Kept(bare, bare.size()) + "\r\n#CalDate\r\n", RecordForm::Binary, RecordMeasure::Whole},
      {"overwritten", ts::WriteBinaryEvent(overwritten), RecordForm::Binary, RecordMeasure::Whole},
      {"no record", "NO EVENT", RecordForm::Binary, RecordMeasure::Unreadable},
      {"a header of no unit", "#002\r\n" + std::string(48, 'w') + "\r\n" + std::string(300, 'x'), RecordForm::Binary,
       RecordMeasure::Unreadable},
      {"a printed header of no unit", "#003 0A1B2C\r", RecordForm::Printed, RecordMeasure::Unreadable},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasureRecordByHeader(c.kept, c.form), c.measure) << c.what;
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
    EXPECT_EQ(MeasureRecordByHeader(printed.substr(0, printed.size() - 1), RecordForm::Printed), RecordMeasure::Whole);
    EXPECT_EQ(MeasureRecordByHeader(printed.substr(0, printed.size() - 3), RecordForm::Printed), RecordMeasure::Cut);
    return;
  }
  FAIL() << "no record whose last wave digit is padding";
}

}  // namespace
}  // namespace quorvane::eventfile
