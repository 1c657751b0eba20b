// Bar-graph files and memory images written by our own writers read back
// and split to what was written.
#include <gtest/gtest.h>

#include "eventfile/CharStream.h"
#include "eventfile/MemoryImage.h"
#include "eventfile/ReaderFixture.h"
#include "support/BarWriter.h"
#include "support/MemoryImageWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::eventfile {
namespace {

namespace ts = quorvane::testsupport;

using WriterRoundTrip = ReaderTest;

// ReadBarEvent is called directly on the fixture's ws, which lives through all four passes, so
// each pass sets the file name and mode flag again before reading.
TEST_F(WriterRoundTrip, BarRecords) {
  for (int variant = 0; variant < 4; ++variant) {
    ts::BarSynthOptions o;
    o.eventNo = 40 + variant;
    o.seed = static_cast<unsigned>(variant + 1);
    // The passes hold 200, 500, 800 and 1100 bars.
    o.bars = 200 + 300 * variant;
    o.intervalCode = variant;  // 0 is 6-second bars
    o.gainByte = static_cast<int>(32 * variant);
    // Variants 0 to 3 give range bytes 0, 1, 0 and 2, so each of the three values is read at least
    // once.
    o.rangeByte = variant == 3 ? 2 : variant % 2;
    const ts::BarRecordSpec spec = ts::MakeBarRecord(o);
    ws.Current.EventFileName = (dir_ / Write("R.BAR", ts::WriteBarFile(spec))).string();
    ws.Status.ModeFlag = "";
    ReadBarEvent(ws);
    SCOPED_TRACE(variant);
    const BarEvent& b = ws.Bar;
    // This must stop the test on a mismatch, because the loop below indexes spec.bars by the count
    // that was read.
    ASSERT_EQ(b.BarCount, static_cast<int32_t>(spec.bars.size()));
    // The range factor applies to the seismic and vector sum values and their peaks; acoustic
    // values are stored unscaled.
    const int f = ts::BarRangeFactor(spec.rangeByte);
    // Bars read back count from 1 while the spec's vector counts from 0, so bar 1 is compared with
    // spec.bars[0].
    for (int j = 1; j <= b.BarCount; ++j) {
      const auto& bar = spec.bars[static_cast<size_t>(j - 1)];
      ASSERT_EQ(b.BarData(0, j), bar.acoustic);
      ASSERT_EQ(b.BarData(1, j), f * bar.seismic);
      ASSERT_EQ(b.BarData(2, j), f * bar.vectorSum);
    }
    EXPECT_EQ(b.BarSeismicPeak, f * spec.seismicWord);
    EXPECT_EQ(b.BarVectorSumPeak, f * spec.vectorSumWord);
    EXPECT_FLOAT_EQ(ws.Current.SeismicScale, static_cast<float>(ts::BarSeismicScale(spec.gainByte)));
    // BarInterval counts units of six seconds, so it is multiplied by 6 before it is compared with
    // seconds.
    EXPECT_EQ(b.BarInterval * 6, ts::BarIntervalSeconds(spec.intervalCode));
    EXPECT_EQ(ws.Current.SerialNumber, std::to_string(spec.serial));
    // The event number is the text of the last three characters of the header line, so leading
    // zeros count.
    EXPECT_EQ(b.BarEventNumber, spec.headerLine.substr(spec.headerLine.size() - 3));
  }
}

TEST_F(WriterRoundTrip, MemoryImagesSplitIntoTheirEvents) {
  ts::MemoryImageSpec spec;
  spec.pageX = 0x21;
  // The gaps between the indexes show that files are named by directory index and not by running
  // count.
  for (int i : {0, 3, 4, 17, 200, 340}) {
    ts::SynthOptions o;
    o.eventNo = i + 1;
    o.seed = static_cast<unsigned>(i + 7);
    // Record lengths come out as 300, 300, 400, 60, 500 and 400 for the six entries, so records of
    // unequal size follow each other.
    o.recordLength = i == 17 ? 60 : 300 + 100 * (i % 3);
    o.headingBlock = i == 4;
    ts::ImageRecord rec;
    rec.event = ts::MakeBlastEvent(o);
    rec.missingMark = i == 200;
    // Entry 340 has no record and still yields a file, since the file count below must equal the
    // number of entries.
    rec.noRecord = i == 340;
    spec.entries.emplace_back(i, rec);
  }
  // Both passes use the same names, so the second image and its split files replace those of the
  // first.
  for (bool compacted : {false, true}) {
    spec.compacted = compacted;
    const ts::MemoryImage image = ts::WriteMemoryImage(spec);
    Write("IMG.dum", image.bytes);
    // GenerateFiles takes the path without its extension and builds the output names from it, such
    // as IMG003.dtb for index 3.
    SplitResult r = GenerateFiles((dir_ / "IMG").string(), "03/04/2025");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    ASSERT_EQ(r.files.size(), spec.entries.size());
    for (const auto& [index, rec] : spec.entries) {
      char name[32];
      std::snprintf(name, sizeof name, "IMG%03d.dtb", index);
      EXPECT_EQ(ReadWholeFile((dir_ / name).string()), ts::ExpectedSplitFile(image, index, "03/04/2025")) << name;
    }
    // The events read back with their samples.
    Read("IMG003.dtb");
    ASSERT_EQ(ws.Status.TextBuffer, "");
    // Entries keep the order of the loop above, so position 1 is the event with index 3.
    const auto& spec3 = spec.entries[1].second.event;
    const auto scaled = ts::ScaledRows(spec3.wave, ts::AcousticRangeOf(spec3.header));
    // SampleBound is the last valid index, not a count, hence the inclusive loop; row 1 of the
    // scaled rows is the radial channel.
    for (int i = 0; i <= ws.Current.SampleBound; ++i) ASSERT_EQ(ws.Current.EventData(kRadial, i), scaled[1][static_cast<size_t>(i)]);
    // The date handed to GenerateFiles travels through the split file and comes back as the
    // calibration date.
    EXPECT_EQ(ws.Current.CalibrationDate, "03/04/2025");
    Read("IMG200.dtb");
    EXPECT_EQ(ws.Status.TextBuffer, "F") << "the record mark was missing: no wave data";
  }
}

// A record that wraps round the end of the circular area reads back sample
// for sample, whether the image ends with its last page or, as a download
// writes it, with the reply that carried the unit's end mark (50 zero
// bytes). The image file stays as it was.
TEST_F(WriterRoundTrip, RecordsAroundTheEndOfTheCircularArea) {
  ts::SynthOptions o;
  o.recordLength = 400;
  o.headingBlock = true;
  ts::ImageRecord rec;
  rec.event = ts::MakeBlastEvent(o);
  const auto scaled = ts::ScaledRows(rec.event.wave, ts::AcousticRangeOf(rec.event.header));
  // Three wraps, two layouts and two endings make twelve images, each split and read in full.
  for (auto where : {ts::ImageWrap::DataCrossesEnd, ts::ImageWrap::MarkBeforeArea, ts::ImageWrap::MarkAtFileEnd})
    for (bool compacted : {false, true})
      for (bool endMark : {false, true}) {
        SCOPED_TRACE(testing::Message() << "wrap " << static_cast<int>(where) << (compacted ? " compacted" : " fresh")
                                        << (endMark ? " with the end mark" : ""));
        const ts::MemoryImage image = ts::WriteWrappedImage(rec, 7, where, compacted);
        // The sent bytes are kept so the file on disk can be compared with them after the split.
        const std::string sent = image.bytes + (endMark ? std::string(50, '\0') : std::string());
        Write("W.DUM", sent);
        SplitResult r = GenerateFiles((dir_ / "W").string(), "x");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_EQ(ReadWholeFile((dir_ / "W.DUM").string()), sent) << "the image stays as it was";
        // The image's one record has index 0; the date text "x" must reach the split file
        // unchanged, with no check that it is a date.
        EXPECT_EQ(ReadWholeFile((dir_ / "W000.dtb").string()), ts::ExpectedSplitFile(image, 0, "x"));
        Read("W000.dtb");
        ASSERT_EQ(ws.Status.TextBuffer, "");
        // The bound must match before the loop uses it to index the expected rows.
        ASSERT_EQ(ws.Current.SampleBound, rec.event.wave.sampleBound);
        for (int c = 0; c < 4; ++c)
          for (int i = 0; i <= ws.Current.SampleBound; ++i)
            ASSERT_EQ(ws.Current.EventData(c, i), scaled[static_cast<size_t>(c)][static_cast<size_t>(i)])
                << "channel " << c << " sample " << i;
        // An event written without comments reads back as six empty lines.
        EXPECT_EQ(ws.Current.EventComments, rec.event.comments.value_or(std::array<std::string, 6>{}));
      }
}

}  // namespace
}  // namespace quorvane::eventfile
