// The review's preview of a bar-graph record cut short in transit: the
// whole bars that arrived, as its saved file shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "common/StringTable.h"
#include "communications/RecordPreview.h"
#include "eventfile/EventReader.h"
#include "platform/DrawingTestSupport.h"
#include "support/BarWriter.h"

namespace quorvane::communications {
namespace {

namespace ts = quorvane::testsupport;

constexpr int32_t kVS = 0x800080;

// The vector-sum pane's bars as drawn: their heights above the pane's
// base line, bar 0 first; and the bar count the graph is scaled to.
struct DrawnBars {
  std::vector<double> heights;
  double width = 0;
};

DrawnBars Drawn(platform::testing::RecordedDevice& rec) {
  DrawnBars d;
  for (const platform::DrawOp& op : rec.Ops()) {
    const auto* line = std::get_if<platform::LineOp>(&op.body);
    if (!line || line->pen.color != kVS || line->x1 != line->x2) continue;
    d.heights.push_back(line->y2 + 2);
    d.width = op.scale.width;
  }
  return d;
}

TEST(RecordPreview, ABarRecordCutInTransitShowsTheWholeBarsThatArrived) {
  ts::BarRecordSpec spec;
  spec.headerLine = "#BIN003";
  for (int j = 1; j <= 12; ++j)
    spec.bars.push_back({static_cast<uint8_t>(20 + j), static_cast<uint16_t>(4 + j), static_cast<uint16_t>(6 + j)});
  spec.bars[6] = {13, 0x0A0D, 0x0A0D};  // bar 7: 13 10 13 10 13
  spec.seismicWord = 0x0A0D, spec.vectorSumWord = 0x0A0D;
  const std::string record = ts::WriteBarFile(spec);
  const size_t bar1 = spec.headerLine.size() + 2 + 50;
  const StringTable strings = StringTable::BuiltIn();
  PreviewContext context;
  context.colors.VS = kVS;
  context.strings = &strings;

  for (const int last : {5, 7, 12}) {
    for (size_t into = 0; into <= 4; ++into) {
      SCOPED_TRACE("cut " + std::to_string(into) + " bytes into bar " + std::to_string(last));
      const std::string cut = record.substr(0, bar1 + 5 * (last - 1) + into);
      platform::testing::RecordedDevice rec({4000, 2400});
      ASSERT_EQ(DrawRecordPreview(cut, false, rec.device, context), QString());

      // What its saved file holds: the record, then the trailer.
      eventfile::EventWorkspace saved;
      const std::string path = ::testing::TempDir() + "/cut.bar";
      {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string bytes = cut + eventfile::CalDateTrailer("12/31/2005");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
      saved.Current.EventFileName = path;
      eventfile::ReadBarEvent(saved);
      ASSERT_EQ(saved.Bar.BarCount, last - 1);

      const DrawnBars drawn = Drawn(rec);
      EXPECT_EQ(drawn.width, last - 1);
      ASSERT_EQ(drawn.heights.size(), static_cast<size_t>(last)) << "bars 0 to " << last - 1;
      // Scaled by the seismic peak of the bars that arrived.
      int peak = 0;
      for (int j = 0; j < last - 1; ++j) peak = std::max<int>(peak, spec.bars[static_cast<size_t>(j)].seismic);
      for (int j = 1; j < last; ++j)
        EXPECT_NEAR(drawn.heights[static_cast<size_t>(j)],
                    spec.bars[static_cast<size_t>(j - 1)].vectorSum / (1.5 * peak), 1e-9)
            << "bar " << j;
    }
  }
}

}  // namespace
}  // namespace quorvane::communications
