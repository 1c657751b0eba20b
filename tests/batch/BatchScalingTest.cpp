// The scaling frame of the batch window: opening and filling, the type
// options, every box's check on leaving, and both kinds of Accept with the
// time window check.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QApplication>
#include <cmath>
#include <string>
#include <vector>

#include "batch/BatchWindowTestSupport.h"

namespace quorvane::batch {
namespace {

// Drives the scaling boxes through their widgets and compares three things: the text shown, the
// shared values in ws.settings.AutoProcess, and the keys recorded as saved. Those change at
// different moments: clicking a type or leaving a box updates the shared values, while saving
// waits for Accept. A test therefore seeds the shared values, opens the frame, enters text, leaves
// the box, and only then accepts. The units differ by field: FixedSeisScale is in in/s and
// MinSeisScale in hundredths of in/s, FixedAirScale is in decibels and MinAirScale is a pressure,
// 20 standing for 120 dB.
class BatchScalingTest : public BatchWindowTest {
 protected:
  // The seeds are also the fallback values the tests expect after a refused entry: 1 in/s, 120 dB,
  // 20 hundredths (0.20 in/s) and factor 1. Changing one changes the expected text in the tables
  // below.
  void SetUp() override {
    BatchWindowTest::SetUp();
    auto& a = ws.settings.AutoProcess;
    a.FixedSeisScale = 1;
    a.FixedAirScale = 120;
    a.MinSeisScale = 20;
    a.MinAirScale = 20;
    a.ScaleFactor = 1;
  }
  // The type has to be set before Open() and the click, since the frame shows the type it finds in
  // the settings. The record of saved keys is emptied last, so whatever a test finds there was
  // written after the frame was up.
  AutomaticProcessing& OpenFrame(const char* type) {
    ws.settings.AutoProcess.ScaleType = QString::fromLatin1(type);
    auto& w = Open();
    w.Command_Scaling->click();
    saved.clear();
    return w;
  }
  // Looks a box up by its Qt object name, which lets the table name boxes as text. The result is
  // null for an unknown name, and a window must already be open.
  platform::ValidatedBox* Box(const std::string& name) {
    return window->findChild<platform::ValidatedBox*>(QString::fromStdString(name));
  }
};

TEST_F(BatchScalingTest, OpeningFillsTheBoxesFromTheSharedValues) {
  auto& a = ws.settings.AutoProcess;
  a.FixedSeisScale = 0.5f;
  a.ScaleFactor = 2;
  auto& w = OpenFrame("Fixed");
  EXPECT_TRUE(w.ScaleFrame->isVisible());
  EXPECT_EQ(w.ScaleFrame->title(), "Set Scaling Factors");
  // The expected texts follow from the seeds and the two values changed above: 0.5 in/s times 25.4
  // gives 12.70 mm/s, 20 hundredths give 0.20 in/s and 5.08 mm/s, and a pressure of 20 gives 20 *
  // log10(20 / 0.00002) = 120 dB.
  const std::vector<std::pair<platform::ValidatedBox*, QString>> boxes = {
      {w.FixedSeismicScale, "0.50"},   {w.FixedMetricScale, "12.70"},  {w.FixedAcousticScale, "120"},
      {w.VariableSeismicScale, "0.20"}, {w.VariableMetricScale, "5.08"}, {w.VariableAcousticScale, "120"},
      {w.ScaleFactor, "2"}};
  for (const auto& [box, text] : boxes) EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
  // Only the boxes of the chosen type can be edited; the factor belongs to the Variable type.
  EXPECT_TRUE(w.FixedScale->isChecked());
  EXPECT_TRUE(w.FixedSeismicScale->isEnabled());
  EXPECT_FALSE(w.VariableSeismicScale->isEnabled());
  EXPECT_FALSE(w.ScaleFactor->isEnabled());
  // The window's main buttons stay disabled while the frame is open, so a run cannot begin halfway
  // through a change of scale. Accept enables them again.
  for (QPushButton* b : {w.Command_Begin, w.Command_Scaling, w.Command_Headings, w.Command_Cancel})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(w.StartTime->isVisible());

  // The type changes at the click, and stays without Accept.
  w.VariableScale->click();
  EXPECT_EQ(a.ScaleType, "Variable");
  EXPECT_TRUE(w.ScaleFactor->isEnabled());
  EXPECT_FALSE(w.FixedAcousticScale->isEnabled());
  w.FixedScale->click();
  w.close();
  EXPECT_EQ(a.ScaleType, "Fixed");
  // The click changed the shared type, but closing without Accept must leave no trace among the
  // saved keys.
  EXPECT_FALSE(SavedKeys().contains("AutoProcess/ScaleType"));

  // Bar-graph files have no event time window to show.
  ws.settings.Startup.DataType = QStringLiteral("Bar Graph");
  auto& bars = OpenFrame("Variable");
  EXPECT_FALSE(bars.StartTime->isVisible());
  EXPECT_FALSE(bars.Label30->isVisible());
  EXPECT_TRUE(bars.VariableScale->isChecked());
}

TEST_F(BatchScalingTest, EachBoxIsCheckedWhenItIsLeft) {
  struct Case {
    const char* type;
    std::string box;
    QString typed;
    QString shown;      // the box afterwards
    std::string other;  // a box the check rewrites, and its text
    QString otherText;
    const char* value;  // the shared value afterwards
    double expected;
  };
  // Each row starts from the seeds. A refused entry leaves the shared value as seeded and shows it
  // plainly, as "1", where an accepted one is formatted, as "1.00". The rows sit on and just
  // outside the limits: 0.05 to 20 in/s for Fixed, 0.01 to 5 in/s for Variable, with 107 and 161
  // dB refused. Accepted decibels are rounded to whole numbers first, so 120.5 is stored as the
  // pressure of 121. Likewise 0.508 mm/s is stored as 0.51, giving 2.0079 hundredths rather than
  // 2.
  const std::vector<Case> cases = {
      {"Fixed", "FixedSeismicScale", "0.5", "0.50", "FixedMetricScale", "12.70", "FixedSeisScale", 0.5},
      {"Fixed", "FixedSeismicScale", "0.05", "0.05", "FixedMetricScale", "1.27", "FixedSeisScale", 0.05},
      {"Fixed", "FixedSeismicScale", "20", "20.00", "FixedMetricScale", "508.00", "FixedSeisScale", 20},
      {"Fixed", "FixedSeismicScale", "0.049", "1", "", "", "FixedSeisScale", 1},
      {"Fixed", "FixedSeismicScale", "20.01", "1", "", "", "FixedSeisScale", 1},
      {"Fixed", "FixedSeismicScale", "abc", "1", "", "", "FixedSeisScale", 1},
      {"Fixed", "FixedMetricScale", "25.4", "25.40", "FixedSeismicScale", "1.00", "FixedSeisScale", 1},
      {"Fixed", "FixedMetricScale", "1.27", "1.27", "FixedSeismicScale", "0.05", "FixedSeisScale", 0.05},
      {"Fixed", "FixedMetricScale", "508", "508.00", "FixedSeismicScale", "20.00", "FixedSeisScale", 20},
      // A rejected mm/s entry stays in its box; the in/s box shows the value in force.
      {"Fixed", "FixedMetricScale", "509", "509", "FixedSeismicScale", "1", "FixedSeisScale", 1},
      {"Fixed", "FixedMetricScale", "1.2", "1.2", "FixedSeismicScale", "1", "FixedSeisScale", 1},
      {"Fixed", "FixedAcousticScale", "135.5", "136", "", "", "FixedAirScale", 136},
      {"Fixed", "FixedAcousticScale", "108", "108", "", "", "FixedAirScale", 108},
      {"Fixed", "FixedAcousticScale", "107", "120", "", "", "FixedAirScale", 120},
      {"Fixed", "FixedAcousticScale", "161", "120", "", "", "FixedAirScale", 120},
      {"Variable", "VariableSeismicScale", "0.01", "0.01", "VariableMetricScale", "0.25", "MinSeisScale", 1},
      // A small scale shows the digits it needs: the one in force.
      {"Variable", "VariableSeismicScale", "0.015", "0.015", "VariableMetricScale", "0.38", "MinSeisScale", 1.5},
      {"Fixed", "FixedSeismicScale", "0.054", "0.054", "FixedMetricScale", "1.37", "FixedSeisScale", 0.054},
      {"Variable", "VariableSeismicScale", "5", "5.00", "VariableMetricScale", "127.00", "MinSeisScale", 500},
      {"Variable", "VariableSeismicScale", "5.01", "0.2", "", "", "MinSeisScale", 20},
      // 0.01 in/s is too small in mm/s: the metric box starts at 0.508.
      {"Variable", "VariableMetricScale", "0.254", "0.254", "VariableSeismicScale", "0.2", "MinSeisScale", 20},
      {"Variable", "VariableMetricScale", "0.508", "0.51", "VariableSeismicScale", "0.02", "MinSeisScale",
       0.51 * 100 / 25.4},
      {"Variable", "VariableMetricScale", "127", "127.00", "VariableSeismicScale", "5.00", "MinSeisScale", 500},
      {"Variable", "VariableAcousticScale", "120.4", "120", "", "", "MinAirScale", 20},
      {"Variable", "VariableAcousticScale", "120.5", "121", "", "", "MinAirScale", 2e-5 * std::pow(10.0, 121 / 20.0)},
      {"Variable", "VariableAcousticScale", "107", "120", "", "", "MinAirScale", 20},
      {"Variable", "VariableAcousticScale", "161", "120", "", "", "MinAirScale", 20},
      {"Variable", "ScaleFactor", "3", "3", "", "", "ScaleFactor", 3},
      {"Variable", "ScaleFactor", "0", "1", "", "", "ScaleFactor", 1},
      {"Variable", "ScaleFactor", "x", "1", "", "", "ScaleFactor", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box + " " + c.typed.toStdString());
    // The framework has already run SetUp once; running it again restores the seeds, so a row
    // never starts from the scale the row before it stored.
    SetUp();
    OpenFrame(c.type);
    platform::ValidatedBox* box = Box(c.box);
    ASSERT_TRUE(box);
    box->setText(c.typed);
    // Setting the text alone does not run the check. Calling Leave() directly does, without the
    // window having to be active or hold the focus.
    box->Leave();
    EXPECT_EQ(box->text(), c.shown);
    if (!c.other.empty()) {
      EXPECT_EQ(Box(c.other)->text(), c.otherText);
    }
    const auto& a = ws.settings.AutoProcess;
    const std::string value = c.value;
    // The last branch takes any other name, so a misspelt field in the table would silently be
    // compared with ScaleFactor.
    const double actual = value == "FixedSeisScale" ? a.FixedSeisScale
                          : value == "FixedAirScale" ? a.FixedAirScale
                          : value == "MinSeisScale"  ? a.MinSeisScale
                          : value == "MinAirScale"   ? a.MinAirScale
                                                     : a.ScaleFactor;
    // The tolerance is 0.0001 up to a value of 1 and relative above it, 0.05 at 500. That absorbs
    // float rounding yet still tells 0.054 from 0.05, and 2.0079 from 2.
    EXPECT_NEAR(actual, c.expected, 1e-4 * std::max(1.0, std::fabs(c.expected)));
    // Nothing is shown, and nothing is stored before Accept.
    EXPECT_TRUE(sink->Log().empty());
    EXPECT_TRUE(saved.empty());
    // The window owns the boxes, so the box pointer is dead from here on; the next row opens its
    // own.
    window.reset();
  }
}

// The seismic scale typed in either box of a pair is the one stored, as
// typed; the other box shows it converted. Leaving a box as it was shown
// reads nothing back from its rounded text; typing there stores what is
// typed. Accept takes the scale stored.
TEST_F(BatchScalingTest, PairedSeismicBoxesKeepTheScaleTyped) {
  struct Case {
    const char* type;
    bool metric;  // typed in the mm/s box
    QString typed;
    double inches;  // the scale stored, in/s
    QString inchText, metricText;
  };
  // Most scales here do not survive rounding to two decimals: 0.86 in/s is 21.844 mm/s, shown as
  // 21.84, and 5 mm/s is 0.19685 in/s, shown as 0.20. Reading the rounded text back would alter
  // the stored scale.
  const std::vector<Case> cases = {
      {"Fixed", false, "0.86", 0.86, "0.86", "21.84"},      {"Fixed", false, "3.93", 3.93, "3.93", "99.82"},
      {"Fixed", false, "4.55", 4.55, "4.55", "115.57"},     {"Fixed", false, "7.87", 7.87, "7.87", "199.90"},
      {"Fixed", false, "10", 10, "10.00", "254.00"},        {"Fixed", true, "5", 5 / 25.4, "0.20", "5.00"},
      {"Variable", false, "0.86", 0.86, "0.86", "21.84"},   {"Variable", true, "5", 5 / 25.4, "0.20", "5.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.typed.toStdString());
    SetUp();
    auto& w = OpenFrame(c.type);
    const bool fixed = QLatin1String(c.type) == QLatin1String("Fixed");
    platform::ValidatedBox* inch = fixed ? w.FixedSeismicScale : w.VariableSeismicScale;
    platform::ValidatedBox* metric = fixed ? w.FixedMetricScale : w.VariableMetricScale;
    platform::ValidatedBox* typedBox = c.metric ? metric : inch;
    platform::ValidatedBox* other = c.metric ? inch : metric;
    const auto& a = ws.settings.AutoProcess;
    // Reads the setting afresh at each call and brings both types to in/s, MinSeisScale being held
    // in hundredths.
    auto stored = [&] { return fixed ? double{a.FixedSeisScale} : a.MinSeisScale / 100.0; };
    typedBox->setText(c.typed);
    typedBox->Leave();
    // Leaving the untouched box must not store its rounded text: 21.84 / 25.4 would turn 0.86 into
    // 0.85984, which the float comparison below would catch.
    other->Leave();
    typedBox->Leave();
    EXPECT_EQ(inch->text(), c.inchText);
    EXPECT_EQ(metric->text(), c.metricText);
    EXPECT_FLOAT_EQ(static_cast<float>(stored()), static_cast<float>(c.inches)) << "left as shown";
    // The value the other box shows, typed there: that value is stored.
    const QString shown = other->text();
    // The added zero changes the text but not the number, "21.84" becoming "21.840", so the box
    // counts as edited and its value is now stored. Leaving it formats the text back to what was
    // shown.
    other->setText(shown + "0");
    other->Leave();
    EXPECT_EQ(other->text(), shown);
    // When the entry was made in mm/s the other box is the in/s one and needs no conversion;
    // otherwise its mm/s text is divided by 25.4.
    const double retyped = c.metric ? shown.toDouble() : shown.toDouble() / 25.4;
    EXPECT_FLOAT_EQ(static_cast<float>(stored()), static_cast<float>(retyped)) << "typed in the other box";
    // Only the Fixed type copies its scale to the full scales on Accept, in hundredths of in/s:
    // 0.85984 becomes 85.984.
    if (fixed) {
      w.AcceptScales->click();
      EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, static_cast<float>(retyped * 100));
      EXPECT_FLOAT_EQ(a.SeismicFullScale, static_cast<float>(retyped * 100));
    }
    EXPECT_TRUE(sink->Log().empty());
    window.reset();
  }
}

// A refused mm/s entry stays in its box, which keeps the focus: leaving it
// again unchanged is refused again, for its text is no value.
TEST_F(BatchScalingTest, ARefusedMetricEntryIsRefusedAgainWhenLeftUnchanged) {
  auto& w = OpenFrame("Fixed");
  w.activateWindow();
  // Qt reports a focus widget only for an active window, so the focus checks below mean nothing
  // until activation has happened.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 20000));
  w.FixedMetricScale->setFocus();
  w.FixedMetricScale->setText("600");
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Moving the focus runs the real leave check. No events are processed before the next line, so
    // the refused box must have taken the focus back by the time this call returns.
    w.FixedAcousticScale->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w.FixedMetricScale) << attempt;
    EXPECT_EQ(w.FixedMetricScale->text(), "600") << attempt;
    EXPECT_FLOAT_EQ(ws.settings.AutoProcess.FixedSeisScale, 1.0f) << attempt;
  }
  w.FixedMetricScale->setText("50.8");
  // 50.8 / 25.4 is exactly 2 in/s, within the limits, so this time the focus may move on.
  w.FixedAcousticScale->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), w.FixedAcousticScale);
  EXPECT_FLOAT_EQ(ws.settings.AutoProcess.FixedSeisScale, 2.0f);
  EXPECT_EQ(w.FixedSeismicScale->text(), "2.00");
}

// Two refusals in a row, in different boxes: 99 in/s is over 20, and 200 dB is too high. The
// second must be checked in full even though the first one has just put its old value back.
TEST_F(BatchScalingTest, ARejectedEntryDoesNotLetTheNextOneThrough) {
  auto& w = OpenFrame("Fixed");
  w.FixedSeismicScale->setText("99");
  w.FixedSeismicScale->Leave();
  EXPECT_EQ(w.FixedSeismicScale->text(), "1");
  w.FixedAcousticScale->setText("200");
  w.FixedAcousticScale->Leave();
  EXPECT_EQ(w.FixedAcousticScale->text(), "120");
  EXPECT_EQ(ws.settings.AutoProcess.FixedAirScale, 120.0f);
}

TEST_F(BatchScalingTest, AcceptChecksTheTimeWindowThenStoresTheScaling) {
  auto& w = OpenFrame("Fixed");
  w.StartTime->setText("2");
  // Equal times are refused too; the start must be strictly smaller. The refusal leaves the frame
  // open, the buttons disabled and nothing saved.
  w.EndTime->setText("2");
  w.AcceptScales->click();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{275});
  EXPECT_EQ(sink->Log().front().text.toStdString(), "The start time window must be less than the end time window.");
  EXPECT_TRUE(w.ScaleFrame->isVisible());
  EXPECT_FALSE(w.Command_Begin->isEnabled());
  EXPECT_TRUE(saved.empty());

  // With one box empty nothing is compared.
  sink->ClearLog();
  w.EndTime->clear();
  w.FixedSeismicScale->setText("0.5");
  w.FixedSeismicScale->Leave();
  w.AcceptScales->click();
  EXPECT_TRUE(sink->Log().empty());
  const auto& a = ws.settings.AutoProcess;
  // The acoustic full scale is the pressure for 120 dB, 0.00002 * 10^6 = 20, and the seismic one
  // is 0.5 in/s in hundredths. BarAirScale, by contrast, keeps the decibels.
  EXPECT_FLOAT_EQ(a.AcousticFullScale, 20.0f);
  EXPECT_FLOAT_EQ(a.SeismicFullScale, 50.0f);
  EXPECT_EQ(ws.BarReport.BarAirScale, 120);
  EXPECT_FLOAT_EQ(ws.BarReport.BarSeisScale, 50.0f);
  // The lists are compared in order, so the sequence of the keys is part of the expectation.
  // AirScale and SeisScale carry the converted full scales, the two Fixed keys the values as the
  // boxes show them.
  EXPECT_EQ(SavedKeys(), (QStringList{"AutoProcess/ScaleType", "AutoProcess/AirScale", "AutoProcess/SeisScale",
                                      "AutoProcess/FixedSeisScale", "AutoProcess/FixedAirScale"}));
  EXPECT_EQ(SavedValue("AutoProcess/ScaleType"), "Fixed");
  EXPECT_EQ(SavedValue("AutoProcess/AirScale"), "20");
  EXPECT_EQ(SavedValue("AutoProcess/SeisScale"), "50");
  EXPECT_EQ(SavedValue("AutoProcess/FixedSeisScale"), "0.5");
  EXPECT_EQ(SavedValue("AutoProcess/FixedAirScale"), "120");
  EXPECT_FALSE(w.ScaleFrame->isVisible());
  for (QPushButton* b : {w.Command_Begin, w.Command_Scaling, w.Command_Headings, w.Command_Cancel})
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(BatchScalingTest, AcceptingScalingToThePeakStoresItsMinimaOnly) {
  auto& a = ws.settings.AutoProcess;
  // 77 and 33 match no scale used in this test, so any write to the full scales by a Variable
  // Accept would show up at the end.
  a.SeismicFullScale = 77;
  a.AcousticFullScale = 33;
  auto& w = OpenFrame("Variable");
  w.VariableSeismicScale->setText("0.5");
  w.VariableSeismicScale->Leave();
  w.ScaleFactor->setText("4");
  w.ScaleFactor->Leave();
  w.AcceptScales->click();
  EXPECT_EQ(SavedKeys(), (QStringList{"AutoProcess/ScaleType", "AutoProcess/MinAirScale", "AutoProcess/MinSeisScale",
                                      "AutoProcess/ScaleFactor"}));
  EXPECT_EQ(SavedValue("AutoProcess/ScaleType"), "Variable");
  // 0.5 in/s is saved as 50 hundredths. The acoustic box was never left, so its minimum is saved
  // as seeded.
  EXPECT_EQ(SavedValue("AutoProcess/MinSeisScale"), "50");
  EXPECT_EQ(SavedValue("AutoProcess/MinAirScale"), "20");
  EXPECT_EQ(SavedValue("AutoProcess/ScaleFactor"), "4");
  EXPECT_FLOAT_EQ(a.SeismicFullScale, 77.0f);
  EXPECT_FLOAT_EQ(a.AcousticFullScale, 33.0f);
  EXPECT_FALSE(w.ScaleFrame->isVisible());
}

// With bar-graph data the user cannot see the time boxes, yet a start of 3 and an end of 1 in them
// still stop Accept with message 275.
TEST_F(BatchScalingTest, TheTimeWindowIsCheckedAlsoWhileItsBoxesAreHidden) {
  ws.settings.Startup.DataType = QStringLiteral("Bar Graph");
  auto& w = OpenFrame("Variable");
  w.StartTime->setText("3");
  w.EndTime->setText("1");
  w.AcceptScales->click();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{275});
  EXPECT_TRUE(w.ScaleFrame->isVisible());
}

}  // namespace
}  // namespace quorvane::batch
