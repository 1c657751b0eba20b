// The drawing surface's semantics, read back from the recording with
// synthetic metrics (10 points: glyphs 100 twips wide, lines 240 high).
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "common/RuntimeError.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/TextFit.h"
#include "support/ErrorNumber.h"

namespace quorvane::platform {
namespace {

using testing::RecordedDevice;

using testsupport::ErrorNumberOf;

TEST(OutputDevice, PrintPlacesCellsByTheirTopLeftAndEndsTheLineAtScaleLeft) {
  RecordedDevice r;
  OutputDevice& d = r.device;
  d.SetCurrentX(100);
  d.SetCurrentY(200);
  d.Print({"ab", "cd"});
  EXPECT_DOUBLE_EQ(d.CurrentX(), 0);
  EXPECT_DOUBLE_EQ(d.CurrentY(), 440);
  d.Print("x", PrintEnd::Stay);
  EXPECT_DOUBLE_EQ(d.CurrentX(), 100);
  d.Print({PrintItem::Number(5), PrintItem::Number(-2.5)}, PrintEnd::Stay);
  const auto texts = r.OpsOf<TextOp>();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_DOUBLE_EQ(texts[0].x, 100);
  EXPECT_DOUBLE_EQ(texts[1].x, 300);
  EXPECT_DOUBLE_EQ(texts[1].y, 200);
  EXPECT_DOUBLE_EQ(texts[1].w, 200);
  EXPECT_DOUBLE_EQ(texts[1].h, 240);
  EXPECT_EQ(texts[3].text, " 5 ");
  EXPECT_EQ(texts[4].text, "-2.5 ");
  EXPECT_DOUBLE_EQ(texts[4].x, 400);
  EXPECT_EQ(r.Json()[0],
            R"({"op":"text","page":1,"scale":[0,0,12240,15840],"x":100,"y":200,"w":200,"h":240,"text":"ab",)"
            R"("font":{"name":"Arial","size":10,"bold":false,"italic":false},"color":0})");
}

// A line bounded by its room steps its font down by half points until it
// fits, never below 6 points; the sizes carry the font scale.
TEST(OutputDevice, ALineStepsItsFontDownByHalfPointsUntilItFits) {
  struct Case {
    int characters;
    double room;
    double scale;
    double points;  // chosen
  } const cases[] = {
      {10, 1100, 1, 11},   // 10 glyphs of 110 twips: fits at once
      {10, 1000, 1, 10},   // 10.5 is 1050 wide
      {10, 1049, 1, 10},
      {10, 1050, 1, 10.5},
      {10, 100, 1, 6},     // never below 6, even when it does not fit
      {10, 500, 0.5, 10},  // in a preview at half size: 10 points are 500 twips
  };
  for (const Case& c : cases) {
    RecordedDevice r;
    OutputDevice& d = r.device;
    const QString text(c.characters, QLatin1Char('x'));
    const double points = FitFontSize(d, 11, c.scale, c.room, [&] { return d.TextWidth(text); });
    EXPECT_DOUBLE_EQ(points, c.points) << c.characters << " in " << c.room;
    EXPECT_DOUBLE_EQ(d.FontSize(), c.points * c.scale) << c.characters << " in " << c.room;
  }
}

// A fitted print: its own size when it fits, else the largest half-point
// step that fits (6 at least); the font comes back after it and the line
// after it stands one unreduced line lower; centred and right-aligned
// texts keep their centre and end.
TEST(OutputDevice, AFittedTextStepsDownAndTheNextLineKeepsItsPlace) {
  struct Case {
    double room;
    double points;  // the size the text was printed in
  } const cases[] = {{1000, 10}, {999, 9.5}, {950, 9.5}, {949, 9}, {10, 6}};
  for (const Case& c : cases) {
    RecordedDevice r;
    OutputDevice& d = r.device;
    d.SetCurrentX(100);
    d.SetCurrentY(300);
    PrintFitted(d, QStringLiteral("xxxxxxxxxx"), 1, c.room);  // 10 glyphs of 100 twips at 10 points
    d.Print(QStringLiteral("next"));
    const std::vector<TextOp> texts = r.OpsOf<TextOp>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_DOUBLE_EQ(texts[0].font.size, c.points) << c.room;
    EXPECT_DOUBLE_EQ(texts[0].x, 100);
    EXPECT_DOUBLE_EQ(texts[1].font.size, 10);
    EXPECT_DOUBLE_EQ(texts[1].y, 300 + 240) << c.room;
  }
  RecordedDevice r;
  OutputDevice& d = r.device;
  EXPECT_DOUBLE_EQ(PrintCentredFitted(d, QStringLiteral("xxxx"), 1000, 1, 300), 1150);  // 7.5 points
  EXPECT_DOUBLE_EQ(PrintEndingFitted(d, QStringLiteral("xxxx"), 2000, 1, 400), 1600);   // fits: 10 points
  // Too wide even at 6 points: it moves off its centre to stay between its bounds.
  EXPECT_DOUBLE_EQ(PrintCentredWithin(d, QStringLiteral("xxxxxxxxxx"), 1000, 0, 1050, 1), 1050);
  const std::vector<TextOp> texts = r.OpsOf<TextOp>();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_DOUBLE_EQ(texts[0].font.size, 7.5);
  EXPECT_DOUBLE_EQ(texts[0].x, 850);
  EXPECT_DOUBLE_EQ(texts[1].font.size, 10);
  EXPECT_DOUBLE_EQ(texts[2].font.size, 6);
  EXPECT_DOUBLE_EQ(texts[2].x, 450);
  EXPECT_DOUBLE_EQ(d.FontSize(), 10);
}

TEST(OutputDevice, TabsAndZonesCountColumnsOfTheAverageCharacterWidth) {
  struct Case {
    const char* what;
    double startX;
    std::vector<PrintItem> items;
    double x, y;  // where the next item would go
  };
  const Case cases[] = {
      {"tab ahead", 0, {PrintItem::Tab(5)}, 400, 0},
      {"tab to a passed column goes to the next line", 500, {PrintItem::Tab(5)}, 400, 240},
      {"tab to the column itself stays", 400, {PrintItem::Tab(5)}, 400, 0},
      {"zone from column 1", 0, {PrintItem::Zone()}, 1400, 0},
      {"an empty item moves one zone", 0, {"", PrintItem::Zone()}, 1400, 0},
      {"an item of 14 characters pushes to column 29", 0, {"abcdefghijklmn", PrintItem::Zone()}, 2800, 0},
      {"an item of 13 characters", 0, {"abcdefghijklm", PrintItem::Zone()}, 1400, 0},
      {"spaces", 0, {"a", PrintItem::Spc(3)}, 400, 0},
  };
  for (const Case& c : cases) {
    RecordedDevice r;
    r.device.SetCurrentX(c.startX);
    for (const PrintItem& item : c.items) r.device.Print({item}, PrintEnd::Stay);
    EXPECT_DOUBLE_EQ(r.device.CurrentX(), c.x) << c.what;
    EXPECT_DOUBLE_EQ(r.device.CurrentY(), c.y) << c.what;
  }
}

TEST(OutputDevice, UserScaleMapsExtentsAndRefusesAZeroWidthOrHeight) {
  RecordedDevice r;
  OutputDevice& d = r.device;
  EXPECT_DOUBLE_EQ(d.ScaleWidth(), 12240);  // physical twips until a scale is set
  d.Scale(0, 0, 100, 60);
  EXPECT_DOUBLE_EQ(d.TextWidth(u"ab"), 200.0 * 100 / 12240);
  EXPECT_DOUBLE_EQ(d.TextHeight(u"ab"), 240.0 * 60 / 15840);
  EXPECT_DOUBLE_EQ(d.TextHeight(u"a\nb"), 2 * 240.0 * 60 / 15840);
  // y growing upward: heights come out negative, so a new line still goes down.
  d.Scale(0, 1, 100, -1);
  EXPECT_LT(d.TextHeight(u"a"), 0);
  d.SetCurrentY(1);
  d.Print("a");
  EXPECT_LT(d.CurrentY(), 1);
  EXPECT_EQ(ErrorNumberOf([&] { d.SetScaleWidth(0); }), kErrInvalidPropertyValue);
  EXPECT_EQ(ErrorNumberOf([&] { d.Scale(5, 0, 5, 10); }), kErrInvalidPropertyValue);
  EXPECT_EQ(ErrorNumberOf([&] { d.SetDrawWidth(0); }), kErrInvalidPropertyValue);
  EXPECT_EQ(ErrorNumberOf([&] { d.SetDrawStyle(7); }), kErrInvalidPropertyValue);
  EXPECT_EQ(ErrorNumberOf([&] { d.SetFontSize(0); }), kErrInvalidPropertyValue);
  EXPECT_DOUBLE_EQ(d.ScaleHeight(), -2);  // the refused values changed nothing
}

TEST(OutputDevice, SegmentsFromTheCurrentPointWithOnePenBecomeOnePolyline) {
  RecordedDevice r;
  OutputDevice& d = r.device;
  d.SetCurrentX(0);
  d.SetCurrentY(0);
  for (int i = 1; i <= 4; ++i) d.LineTo(i * 10, i % 2 ? 5 : 0);  // one trace: 5 vertices
  d.LineTo(50, 5, 255);                                           // another colour
  d.LineTo(60, 0, 255);
  d.Line(60, 0, 70, 5);  // a start point given: a line of its own
  d.LineTo(80, 0);       // a single segment stays a line
  d.SetDrawStyle(kInvisible);
  d.LineTo(90, 9);  // only moves
  d.SetDrawStyle(kSolid);
  d.SetDrawWidth(2);
  d.LineTo(100, 0);
  d.LineTo(110, 0);
  const auto& ops = r.Ops();
  ASSERT_EQ(ops.size(), 5u);
  const auto* first = std::get_if<PolylineOp>(&ops[0].body);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->points.size(), 5u);
  EXPECT_EQ(first->points.back(), QPointF(40, 0));
  const auto* red = std::get_if<PolylineOp>(&ops[1].body);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->points.front(), QPointF(40, 0));
  EXPECT_EQ(red->pen.color, 255);
  EXPECT_NE(std::get_if<LineOp>(&ops[2].body), nullptr);
  EXPECT_NE(std::get_if<LineOp>(&ops[3].body), nullptr);
  const auto* wide = std::get_if<PolylineOp>(&ops[4].body);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->points.front(), QPointF(90, 9));
  EXPECT_EQ(wide->pen.width, 2);
  EXPECT_EQ(r.Json()[4],
            R"({"op":"polyline","page":1,"scale":[0,0,12240,15840],"points":[[90,9],[100,0],[110,0]],)"
            R"("color":0,"width":2,"style":0})");
}

TEST(OutputDevice, AKilledJobSendsNothingUntilTheNextPageStarts) {
  RecordedDevice r({12240, 15840}, true);
  OutputDevice& d = r.device;
  d.Line(0, 0, 10, 10);
  d.KillDoc();
  d.Print("bottom half");  // the caller's next renderer draws on
  d.NewPage();
  d.EndDoc();
  d.Scale(0, 0, 100, 100);  // the next page starts
  d.PSet(1, 2, 255);
  d.EndDoc();
  std::vector<std::string> kinds;
  for (const std::string& line : r.Json()) kinds.push_back(line.substr(7, line.find('"', 7) - 7));
  EXPECT_EQ(kinds, (std::vector<std::string>{"line", "killdoc", "pset", "enddoc"}));
  EXPECT_EQ(d.Page(), 1);
}

TEST(OutputDevice, PagesCountFromOneAndBoxesKeepTheirShape) {
  RecordedDevice r({12240, 15840}, true);
  OutputDevice& d = r.device;
  d.Line(1, 2, 3, 4, std::nullopt, LineShape::Box);
  d.NewPage();
  d.LineTo(5, 6, 128, LineShape::FilledBox);
  EXPECT_EQ(d.Page(), 2);
  const auto json = r.Json();
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(json[0].substr(0, 21), R"({"op":"box","page":1,)");
  EXPECT_EQ(json[2], R"({"op":"fbox","page":2,"scale":[0,0,12240,15840],"x1":3,"y1":4,"x2":5,"y2":6,)"
                     R"("color":128,"width":1,"style":0})");
}

}  // namespace
}  // namespace quorvane::platform
