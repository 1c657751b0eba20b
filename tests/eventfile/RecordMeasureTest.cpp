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
      EXPECT_EQ(MeasureRecordByHeader(ts::Kept(l.record, cut.at), l.form), cut.measure)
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
      {"no headings, the last wave byte missing", ts::Kept(bare, bare.size() - 1), RecordForm::Binary, RecordMeasure::Cut},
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
