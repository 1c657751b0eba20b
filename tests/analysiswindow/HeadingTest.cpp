// The heading block: its columns and value forms on a recording, and the
// heading boxes of the window.
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "WindowFixture.h"
#include "analysiswindow/EventHeading.h"
#include "platform/DrawingTestSupport.h"
#include "shell/Databases.h"
#include "shell/HeadingsDatabase.h"

namespace quorvane::analysiswindow::testing {
namespace {

// A picture 101 columns wide (a column is 0.01 of the scale) and 1920 twips
// high (a line of 8-point text is 0.102).
class HeadingBlock : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto& ev = ws.events.Current;
    ev.RecordLength = 2048;
    ev.PeakCounts = {60, 50, 75, 100};
    ev.SeismicScale = 1.0f;
    ev.VectorSumPeak = 140;
    ws.settings.Colors.ColorAcoustic = 0xFF;
    ws.settings.Colors.ColorRadial = 0xFF00;
  }
  std::vector<platform::TextOp> Draw(bool vectorSum = true, std::optional<double> roomRight = std::nullopt) {
    recorded = std::make_unique<platform::testing::RecordedDevice>(QSizeF(8080, 1920));
    DrawEventHeading(recorded->device, ws, vectorSum, roomRight);
    return recorded->OpsOf<platform::TextOp>();
  }
  static const platform::TextOp* Item(const std::vector<platform::TextOp>& texts, const QString& start) {
    for (const auto& t : texts)
      if (t.text.startsWith(start)) return &t;
    return nullptr;
  }
  std::unique_ptr<platform::testing::RecordedDevice> recorded;
};

TEST_F(HeadingBlock, TheEventItsPeaksAndItsSettingsStandInTabbedColumns) {
  const auto texts = Draw();
  struct Expect {
    const char* text;
    double x, y;
  };
  const double line = 0.102;
  const double channels = 0.28 + line + 0.02;
  const Expect expected[] = {
      {"Event: 001", 0, 0.28},
      {"Date: 5/28/2003", 0.18, 0.28},
      {"Time: 09:07", 0.43, 0.28},
      {"Acoustic:", 0, channels},
      {"130dB  0.60Mb  0.0087psi  0.0600kPa @ 8.0 Hz", 0.18, channels},
      {"Radial:", 0, channels + line},
      {"0.5000in/s", 0.18, channels + line},
      {"12.700mm/s", 0.33, channels + line},
      {"@ 12.5 Hz", 0.53, channels + line},
      {"Transverse:", 0, channels + 3 * line},
      {"1.0000in/s", 0.18, channels + 3 * line},
      {"Vector Sum:", 0, channels + 4 * line},
      {"1.4000in/s", 0.18, channels + 4 * line},
      {"35.560mm/s", 0.33, channels + 4 * line},
      {"Acoustic Trigger: 120 dB", -0.01, channels + 5 * line + 0.02},
      {"Seismic Trigger: 0.2000 in/s  5.080 mm/s", 0.43, channels + 5 * line + 0.02},
      {"Sample Rate: 1024/s", -0.01, channels + 6 * line + 0.02},
      {"Duration: 2s    Pre Trigger: 0.5s", 0.43, channels + 6 * line + 0.02},
      {"Serial Number: 5000", -0.01, channels + 7 * line + 0.02},
      // The file's "01/02/2003" in the short date of the tests' desktop.
      {"Last Calibration Date: 1/2/2003", 0.43, channels + 7 * line + 0.02},
  };
  for (const Expect& e : expected) {
    const platform::TextOp* t = Item(texts, QString::fromUtf8(e.text));
    ASSERT_NE(t, nullptr) << e.text;
    EXPECT_EQ(t->text, QString::fromUtf8(e.text));
    EXPECT_NEAR(t->x, e.x, 1e-9) << e.text;
    EXPECT_NEAR(t->y, e.y, 1e-9) << e.text;
    EXPECT_EQ(t->font.name, "MS Sans Serif");
    EXPECT_EQ(t->font.size, 8);
  }
  EXPECT_EQ(Item(texts, "Acoustic:")->color, 0xFF);
  EXPECT_EQ(Item(texts, "0.5000in/s")->color, 0xFF00);
  EXPECT_EQ(Item(texts, "Acoustic Trigger")->color, 0);
  EXPECT_EQ(recorded->device.UserScale().left, -0.01);
  EXPECT_EQ(recorded->device.UserScale().top, -0.02);
}

TEST_F(HeadingBlock, NoAcousticPeakAndNoVectorSum) {
  ws.events.Current.PeakCounts[0] = 0;
  ws.events.Current.RecordLength = 1000;
  const auto texts = Draw(false);
  EXPECT_NE(Item(texts, "<100 dB"), nullptr);
  EXPECT_EQ(Item(texts, "Vector Sum"), nullptr);
  // The trigger line moves up by one line.
  EXPECT_NEAR(Item(texts, "Acoustic Trigger")->y, 0.28 + 0.102 + 0.02 + 4 * 0.102 + 0.02, 1e-9);
  // The duration rounded to two decimals at most, as elsewhere: 1000 and
  // 50 samples (a calibration record) at 1024/s.
  EXPECT_NE(Item(texts, "Duration: 0.98s    Pre Trigger: 0.5s"), nullptr);
  ws.events.Current.RecordLength = 50;
  EXPECT_NE(Item(Draw(false), "Duration: 0.05s    Pre Trigger: 0.5s"), nullptr);
}

TEST_F(HeadingBlock, TheValuesOfTheAnalysisFollowEachChannel) {
  auto& r = ws.analysis;
  r.ChannelMaxR = 0.001f;
  r.ChannelMaxV = 0.5f;
  r.ChannelMaxT = 0.25f;
  r.VectorSumMax = 0.125f;
  r.PonderationFreqR = 125;
  r.PonderationFreqV = 80;
  r.PonderationFreqT = 205;
  r.AnalysisPeaks.Reset(0, 3);
  r.AnalysisPeaks[0] = 0.1f;
  r.AnalysisPeaks[2] = 0.3f;
  struct Case {
    int mode;
    QStringList present;
    QStringList absent;
  };
  const Case cases[] = {
      {3, {"Displacement 0.001000 in., 0.025400 mm.", "Displacement 0.125000 in., 3.175000 mm."}, {}},
      {32, {"Displacement 0.500000 in., 12.700000 mm."}, {}},
      {41, {"Acceleration 0.250000 g's", "Acceleration 0.125000 g's"}, {}},
      {10,
       {"Ponderation 0.0010 in/s, 0.025 mm/s @ 12.5 Hz", "Ponderation 0.2500 in/s,6.350 mm/s @ 20.5 Hz",
        "0.1250 in/s  ", "3.175 mm/s"},
       {}},
      {51, {"Response Wave Form 0.1000 in/s, 2.540 mm/s", "Response Wave Form 0.3000 in/s, 7.620 mm/s"}, {"3.175"}},
      {2, {}, {"Displacement", "Acceleration", "Ponderation", "Response"}},
  };
  for (const Case& c : cases) {
    ws.ProcessType = static_cast<int16_t>(c.mode);
    const auto texts = Draw();
    for (const QString& p : c.present) EXPECT_NE(Item(texts, p), nullptr) << c.mode << " " << p.toStdString();
    for (const QString& a : c.absent) {
      for (const auto& t : texts) EXPECT_FALSE(t.text.contains(a)) << c.mode << " " << t.text.toStdString();
    }
  }
  // One zone step after the channel's values, two on the vector-sum line.
  ws.ProcessType = 3;
  const auto texts = Draw();
  EXPECT_NEAR(Item(texts, "Displacement 0.001000")->x, 0.69, 1e-9);
  EXPECT_NEAR(Item(texts, "Displacement 0.125000")->x, 0.69, 1e-9);
}

TEST_F(HeadingBlock, TheComparisonAddsTheSecondEventInItsOwnScale) {
  auto& cmp = ws.events.Compare;
  cmp.EventNumber2 = "002";
  cmp.EventYear2 = "2003";
  cmp.EventMonth2 = "6";
  cmp.EventDay2 = "1";
  cmp.EventHour2 = "10";
  cmp.EventMinute2 = "15";
  cmp.PeakCounts2 = {0, 50, 75, 100};
  cmp.SeismicScale2 = 2.0f;
  cmp.PeakFreqR2 = 90;
  ws.settings.Colors.ColorRadial2 = 0xFF0000;
  ws.ProcessType = 60;
  // The second event's column is measured in the heading's font, in the
  // room up to the heading boxes: at column 90 when the room allows, else
  // further left, never nearer the first column (which ends at 0.63) than
  // four blanks, its font stepping down by half points when it must. Its
  // labels stand in one column, its values in columns as wide as their
  // widest value (0.11 of labels, 0.10 of in/s and of mm/s, two blanks
  // apart: 0.45 in all at 8 points).
  struct Room {
    double right, left, points;
  };
  for (const Room& room : {Room{1.4, 0.88, 8}, Room{1.2, 0.75, 8}, Room{1.05, 1.05 - 0.45 * 6.5 / 8, 6.5}}) {
    const auto texts = Draw(true, room.right);
    for (const auto& t : texts) EXPECT_EQ(t.font.name, "Times New Roman");
    const double k = room.points / 8;
    struct Expect {
      const char* text;
      double x;
    };
    const platform::TextOp* first = nullptr;
    for (const Expect& e : {Expect{"Event: 002", 0}, Expect{"Date: 6/1/2003", 0.13}, Expect{"Time: 10:15", 0.29},
                            Expect{"<100 dB", 0.13}, Expect{"Radial:", 0}, Expect{"1.0000in/s", 0.13},
                            Expect{"25.400mm/s", 0.25}, Expect{"@ 9.0 Hz", 0.37}, Expect{"Vector Sum:", 0}}) {
      const platform::TextOp* t = nullptr;
      for (const auto& item : texts)
        if (item.text == QString::fromUtf8(e.text) && item.x > 0.64) t = &item;
      ASSERT_NE(t, nullptr) << e.text << " in " << room.right;
      EXPECT_NEAR(t->x, room.left + e.x * k, 1e-9) << e.text << " in " << room.right;
      EXPECT_EQ(t->font.size, room.points) << e.text;
      if (!first) first = t;
    }
    for (const auto& t : texts) EXPECT_LE(t.x + t.w, room.right + 1e-9) << t.text.toStdString();
    // The second event's radial value in its own colour, on the radial line.
    const platform::TextOp* radial = nullptr;
    for (const auto& t : texts)
      if (t.text == "1.0000in/s" && t.x > 0.64) radial = &t;
    EXPECT_EQ(radial->color, 0xFF0000);
    EXPECT_NEAR(radial->y + radial->h * 0.78, Item(texts, "Radial:")->y + 0.102 * 0.78, 1e-9) << "one baseline";
  }
  const auto texts = Draw();
  int noPeak = 0;
  for (const auto& t : texts) noPeak += t.text == "<100 dB" ? 1 : 0;
  EXPECT_EQ(noPeak, 1);
  // A text header's year comes without its century: the readers' pivot.
  for (const auto& [written, shown] : {std::pair{"3", "Date: 6/1/2003"}, std::pair{"99", "Date: 6/1/1999"}}) {
    cmp.EventYear2 = written;
    EXPECT_NE(Item(Draw(), QString::fromUtf8(shown)), nullptr) << written;
  }
}

// In the window the second event's column keeps left of the heading boxes,
// wherever the window's width puts them (the screens of site laptops),
// so no value hides under them.
TEST_F(HeadingBlock, TheSecondEventKeepsLeftOfTheHeadingBoxes) {
  auto& cmp = ws.events.Compare;
  cmp.EventNumber2 = "003";
  cmp.EventYear2 = "2026";
  cmp.EventMonth2 = "11";
  cmp.EventDay2 = "3";
  cmp.EventHour2 = "14";
  cmp.EventMinute2 = "46";
  cmp.PeakCounts2 = {36, 47, 43, 32};
  cmp.SeismicScale2 = 1.0f;
  cmp.VectorSumPeak2 = 69;
  Standardwave& w = Open();
  for (const int width : {1024, 1366}) {
    w.resize(width, 700);
    ASSERT_TRUE(Settled(w));
    ws.ProcessType = 60;
    w.Picture_Headings_Paint();
    const double boxes = -0.01 + 1.01 * w.Text1[0]->x() / w.Picture_Headings->width();
    int second = 0;
    for (const platform::TextOp& t : Texts(w.Picture_Headings)) {
      EXPECT_LE(t.x + t.w, boxes) << t.text.toStdString() << " at " << width;
      second += t.text == "0.4700in/s" || t.text == "0.6900in/s" || t.text.startsWith("Time: 14:46");
    }
    EXPECT_EQ(second, 3) << width;
  }
}

TEST_F(HeadingBlock, TheBoxesShowAndEditTheHeadingLines) {
  ws.settings.Colors.ColorHeadings = 0x0000FF;
  Standardwave& w = Open();
  EXPECT_EQ(w.Text1[0]->text(), "Quarry North");
  EXPECT_EQ(w.Text1[0]->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(w.Text1[0]->maxLength(), 50);
  w.Text1[1]->setText(QString::fromUtf8("Tir n°7 – €"));
  EXPECT_EQ(ws.events.Current.EventComments[1], "Tir n\xB0" "7 \x96 \x80");
  // A character the code page lacks is refused, and the line kept.
  w.Text1[1]->setText(QString::fromUtf8("Tir ☺"));
  EXPECT_EQ(MessageNumbers(), std::vector<int>{4951});
  EXPECT_EQ(w.Text1[1]->text(), QString::fromUtf8("Tir n°7 – €"));
  EXPECT_EQ(ws.events.Current.EventComments[1], "Tir n\xB0" "7 \x96 \x80");
}

TEST_F(HeadingBlock, ARightClickChoosesTheColourOfEveryBox) {
  Standardwave& w = Open();
  sink->Queue("text:65280");
  QTest::mouseClick(w.Text1[3], Qt::RightButton);
  for (QLineEdit* box : w.Text1) EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0, 255, 0));
  EXPECT_EQ(ws.settings.Colors.ColorHeadings, 65280);
  EXPECT_TRUE(saved.contains("Colors/Headings=65280"));
  // A cancelled choice changes nothing; a left click chooses nothing.
  saved.clear();
  QTest::mouseClick(w.Text1[3], Qt::RightButton);
  QTest::mouseClick(w.Text1[2], Qt::LeftButton);
  EXPECT_EQ(ws.settings.Colors.ColorHeadings, 65280);
  EXPECT_TRUE(saved.isEmpty());
}

TEST_F(HeadingBlock, TheHeadingsPickerFillsTheBoxesForTheStandardCaller) {
  Standardwave& w = Open();
  w.Command_Headings_Click();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{1613});
  EXPECT_TRUE(modals.isEmpty());

  const QString path = dir.filePath("Headings.mdb");
  ASSERT_TRUE(shell::Create_Headings(path).ok);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("INSERT INTO [Auto Headings] (Code, Heading1, Heading2) VALUES ('QRY', 'Quarry', 'South')"));
  }
  QSqlDatabase::removeDatabase("seed");
  onModal = [this](QDialog& d) {
    EXPECT_EQ(ws.HeadingsCaller, "Standard");
    static_cast<shell::HeadingsDatabase&>(d).Command_Accept_Click();
    return 1;
  };
  // On an event that shows the user's own lines the picked set becomes the
  // user's own: the closing keeps all six lines. On an event with heading
  // lines of its own, the set stays with that event.
  for (const bool ownLines : {false, true}) {
    SCOPED_TRACE(ownLines ? "the file's own lines" : "the user's own lines");
    ws.UserHeadings = {"User one", "", "", "", "", "User six"};
    FillEvent(ws.events.Current);
    ws.EventShowsUserHeadings = !ownLines;
    if (!ownLines) ws.events.Current.EventComments = ws.UserHeadings;
    Standardwave& v = Open();
    modals.clear();
    v.Command_Headings_Click();
    EXPECT_EQ(modals, QStringList{"HeadingsDatabase"});
    EXPECT_EQ(v.Text1[0]->text(), "Quarry");
    EXPECT_EQ(v.Text1[1]->text(), "South");
    EXPECT_EQ(v.Text1[5]->text(), "");
    EXPECT_EQ(ws.events.Current.EventComments[1], "South");
    saved.clear();
    v.close();
    if (ownLines) {
      EXPECT_EQ(ws.UserHeadings[0], "User one");
      EXPECT_FALSE(saved.contains("Startup/Heading1=Quarry"));
    } else {
      EXPECT_EQ(ws.UserHeadings[0], "Quarry");
      EXPECT_EQ(ws.UserHeadings[1], "South");
      EXPECT_TRUE(saved.contains("Startup/Heading1=Quarry"));
      EXPECT_TRUE(saved.contains("Startup/Heading6="));
      EXPECT_FALSE(saved.contains("Startup/Heading6=User six"));
    }
  }
}

// The window shows and prints the quantities of a peak as the pages do.
TEST_F(HeadingBlock, TheAcousticPeakIsRoundedAsOnThePage) {
  EXPECT_EQ(AcousticPeakText(224, 125), "141dB  2.24Mb  0.0325psi  0.2240kPa @ 12.5 Hz");
  EXPECT_EQ(AcousticPeakText(200, 125), "140dB  2.00Mb  0.0290psi  0.2000kPa @ 12.5 Hz");
}

}  // namespace
}  // namespace quorvane::analysiswindow::testing
