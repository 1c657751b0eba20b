// Where the operations go: pixels of an image, jobs of a printer, one PDF
// per print command.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/PagePainter.h"
#include "platform/drawing/PrintJob.h"
#include "platform/drawing/Surface.h"
#include "DrawingTestSupport.h"

namespace quorvane::platform {
namespace {

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

TEST(ImageBackEnd, LinesLandWhereTheScaleSaysWithWidthsInPhysicalTwips) {
  // Letter at 144 dpi: 1224 x 1584 pixels, 10 twips per pixel.
  auto image = ImageSurface::Page({12240, 15840}, 144, TextMetrics::Synthetic());
  OutputDevice d(image, TextMetrics::Synthetic());
  d.Scale(0, 0, 100, 100);
  d.Line(10, 50, 90, 50);  // DrawWidth 1: 15 twips, 1.5 pixels
  d.SetDrawWidth(3);       // 45 twips: 4.5 pixels
  d.Line(50, 10, 50, 40, 255);
  const QImage& page = image->Image();
  EXPECT_EQ(page.size(), QSize(1224, 1584));
  EXPECT_TRUE(Dark(page, 612, 792));
  EXPECT_FALSE(Dark(page, 612, 800));
  EXPECT_EQ(QColor(page.pixel(612 + 1, 300)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(page.pixel(612 + 4, 300)), QColor(Qt::white));
  d.Cls();
  EXPECT_FALSE(Dark(image->Image(), 612, 792));
}

TEST(ImageBackEnd, AThinnedTraceStillReachesEveryColumnsLowestAndHighestSample) {
  auto image = ImageSurface::Window({100, 100}, 96, TextMetrics::Synthetic());
  OutputDevice d(image, TextMetrics::Synthetic());
  d.Scale(0, 0, 10000, 100);
  d.SetCurrentX(0);
  d.SetCurrentY(50);
  for (int i = 1; i < 10000; ++i) d.LineTo(i, i % 2 ? 10 : 90);
  d.Flush();
  const QImage& picture = image->Image();
  for (int x : {5, 50, 95}) {
    EXPECT_TRUE(Dark(picture, x, 11)) << x;
    EXPECT_TRUE(Dark(picture, x, 50)) << x;
    EXPECT_TRUE(Dark(picture, x, 89)) << x;
  }
}

// Screen text is drawn with the advances it is measured with: a piece of a
// heading ends where its measured width says, and the two blanks it ends in
// show as a gap of two blanks before the next piece (the list-and-graph
// preview's heading, 8-point, 96 dpi).
TEST(ImageBackEnd, TextIsDrawnWhereItsMeasuredWidthSaysTrailingBlanksIncluded) {
  const TextMetrics metrics = TextMetrics::Real();
  auto image = ImageSurface::Window({900, 40}, 96, metrics);
  OutputDevice d(image, metrics);
  d.SetFont(FontSpec{"MS Sans Serif", 8});
  d.Scale(0, 0, 900, 40);  // one unit a pixel
  const QString first = "0312A001.DTB   5/7/2026   09:05   Seis: 0.2500in/s  6.350mm/s  ";
  const QString second = "Air: 128 dB";
  d.SetCurrentX(10);
  d.SetCurrentY(5);
  d.Print(first, PrintEnd::Stay);
  const double secondAt = d.CurrentX();
  d.Print(second);
  const QImage& picture = image->Image();
  // The ink of each piece, column by column, parted half way across the
  // gap where the two blanks should be.
  const auto inked = [&](int x) {
    for (int y = 0; y < picture.height(); ++y)
      if (Dark(picture, x, y)) return true;
    return false;
  };
  const double inkEnd = 10 + d.TextWidth(QStringView(first).chopped(2));  // "mm/s" ends here
  const double blanks = d.TextWidth(u"  ");
  ASSERT_GT(blanks, 4);
  const double middle = (inkEnd + secondAt) / 2;
  int lastOfFirst = -1, firstOfSecond = -1, lastOfSecond = -1;
  for (int x = 0; x < picture.width(); ++x) {
    if (!inked(x)) continue;
    if (x < middle) lastOfFirst = x;
    if (x >= middle && firstOfSecond < 0) firstOfSecond = x;
    lastOfSecond = x;
  }
  EXPECT_NEAR(lastOfFirst, inkEnd, 1.5) << "the first piece ends where its width says";
  EXPECT_NEAR(firstOfSecond, secondAt, 1.5) << "the second piece starts at the current position";
  EXPECT_GE(firstOfSecond - lastOfFirst - 1, blanks - 2) << "two blanks show between the pieces";
  // (The right bowl of its "B" is drawn light.)
  EXPECT_NEAR(lastOfSecond, secondAt + d.TextWidth(second), 2.5) << "the second piece ends where its width says";
}

TEST(PrintJobBackEnd, AJobGoesOutWholeOnEndDocAndAKilledOneNever) {
  std::vector<PrintJob> sent;
  auto surface = std::make_shared<PrintJobSurface>([] { return QSizeF(12240, 15840); },
                                                   [&](PrintJob&& job) { sent.push_back(std::move(job)); });
  OutputDevice d(surface, TextMetrics::Synthetic(), true);
  d.EndDoc();  // nothing begun, nothing sent
  d.Print("heading");
  d.NewPage();
  d.Print("second page");
  EXPECT_TRUE(sent.empty());
  d.EndDoc();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].pages.size(), 2u);
  EXPECT_EQ(sent[0].paper, QSizeF(12240, 15840));
  // A report that fails half way: its trap kills the job and ends it; the
  // next renderer of the same copy draws the bottom half, which never goes.
  d.Print("top half");
  d.KillDoc();
  d.EndDoc();
  d.Print("bottom half");
  d.EndDoc();
  EXPECT_EQ(sent.size(), 1u);
  d.SetScaleLeft(0);  // the next copy starts its page
  d.Print("next copy");
  d.EndDoc();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::get<TextOp>(sent[1].pages[0][0].body).text, "next copy");
}

// Paper gathers the strokes of one pen; solid vertical ones that overlap in
// one device pixel column are drawn as one. The picture is the one the
// strokes give one by one: bars of many heights in a column, a gap between
// two strokes of a column, a dashed pen and a thick one with round ends.
TEST(PaperBackEnd, StrokesJoinedInAPixelColumnPaintWhatTheyPaintOneByOne) {
  const QSizeF paper(1440, 1440);  // one inch at 144 dpi: 10 twips a pixel
  std::vector<DrawOp> ops;
  auto line = [&](double x1, double y1, double x2, double y2, Pen pen = {}) {
    ops.push_back(DrawOp{1, ScaleRect{0, 0, 1440, 1440}, LineOp{LineShape::Line, x1, y1, x2, y2, pen}});
  };
  for (int i = 0; i < 200; ++i) line(100 + i / 4 * 10, 1000, 100 + i / 4 * 10, 1000 - (i * 37 % 500));
  line(800, 100, 800, 300);
  line(800, 500, 800, 700);  // same column, apart: the gap stays
  line(800, 250, 800, 200);  // drawn upwards, overlapping the first
  const Pen dashed{0xFF0000, 1, kDash};
  line(900, 100, 900, 600, dashed);
  line(900, 300, 900, 900, dashed);
  const Pen thick{0x008000, 4, kSolid};
  line(1200, 100, 1200, 400, thick);
  line(1200, 350, 1200, 800, thick);
  line(100, 1200, 1300, 1200);  // a horizontal line ends the run

  auto paint = [&](bool gather) {
    QImage image(144, 144, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter page(painter, paper, QSizeF(144, 144), TextMetrics::Synthetic(), false);
    page.GatherLines(gather);
    for (const DrawOp& op : ops) page.Paint(op);
    page.Flush();
    painter.end();
    return image;
  };
  const QImage joined = paint(true), single = paint(false);
  EXPECT_TRUE(joined == single);
  EXPECT_TRUE(Dark(joined, 80, 20));
  EXPECT_FALSE(Dark(joined, 80, 40));  // between 300 and 500 twips
  EXPECT_TRUE(Dark(joined, 80, 60));
}

int PdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray pdf = f.readAll();
  return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") +
                          pdf.count("/Type /Page>") + pdf.count("/Type /Page/"));
}

TEST(PdfBackEnd, EveryJobOfACommandGoesIntoOneFileWrittenOnlyWhenItEndsWell) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.pdf");
  PrintJob portrait{{12240, 15840}, {{}, {}}, {}};
  PrintJob landscape{{15840, 12240}, {{}}, {}};
  {
    PdfJobSink sink(path, TextMetrics::Synthetic(), 300);
    sink.Deliver(PrintJob(portrait));
    sink.Deliver(PrintJob(landscape));
    EXPECT_FALSE(QFile::exists(path));  // nothing before the command ends
    sink.Commit();
    EXPECT_EQ(sink.PagesWritten(), 3);
  }
  EXPECT_EQ(PdfPages(path), 3);
  QFile::remove(path);
  {
    PdfJobSink sink(path, TextMetrics::Synthetic(), 300);
    sink.Deliver(PrintJob(portrait));
    sink.Abort();
  }
  EXPECT_FALSE(QFile::exists(path));
  {
    PdfJobSink sink(path, TextMetrics::Synthetic(), 300);
    sink.Commit();  // no job: no file
  }
  EXPECT_FALSE(QFile::exists(path));
}

TEST(TeeBackEnd, BothSurfacesSeeEveryOperation) {
  auto a = std::make_shared<RecordingSurface>(QSizeF(1000, 1000));
  auto b = std::make_shared<RecordingSurface>(QSizeF(50, 50));
  OutputDevice d(std::make_shared<TeeSurface>(a, b), TextMetrics::Synthetic());
  d.PSet(1, 1);
  d.Cls();
  EXPECT_EQ(a->Ops().size(), 2u);
  EXPECT_EQ(b->Ops().size(), 2u);
  EXPECT_DOUBLE_EQ(d.ScaleWidth(), 1000);  // the first gives the size
}

}  // namespace
}  // namespace quorvane::platform
