// Paging, zoom, resize and the margins frame of the preview.
#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "PreviewTestSupport.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/ValidatedBox.h"
#include "platform/widgets/VbScrollBar.h"

namespace quorvane::printing {
namespace {

// --- Paging ---

struct PagingCase {
  const char* name;
  const char* kind;
  int rows, perPage;
  const char* moves;  // N next, P previous
  // PageStart and PageNumber after each move, and whether it drew a page.
  std::vector<std::tuple<int, int, bool>> after;
};

using PagingTest = PreviewFixture;

TEST_F(PagingTest, PagesMoveExactlyAsTabled) {
  const PagingCase cases[] = {
      {"summary of 16", "Summary", 16, 10, "NNPP", {{16, 2, true}, {16, 2, false}, {1, 1, true}, {1, 1, false}}},
      {"summary of 15", "Summary", 15, 10, "N", {{1, 1, false}}},
      {"transcription of 16", "Transcription", 16, 10, "NN", {{16, 2, true}, {16, 2, false}}},
      {"regression", "Regression", 0, 10, "NNPP", {{2, 0, true}, {2, 0, false}, {1, 0, true}, {1, 0, false}}},
      {"database of 100 at 40", "Regression Database", 100, 40, "NNNNPPPPN",
       {{1, 1, true}, {41, 2, true}, {81, 3, true}, {81, 3, false}, {41, 2, true}, {1, 1, true}, {0, 0, true},
        {0, 0, true}, {1, 1, true}}},
      {"predictions of 41 at 40", "Predictions", 41, 40, "NNP", {{41, 2, true}, {41, 2, false}, {1, 1, true}}},
      {"bar list on one page", "Bar Graph List", 5, 10, "NP", {{1, 1, false}, {1, 1, false}}},
      {"bar list of 10 at 4", "Auto Bar Graph List", 10, 4, "NNNPP",
       {{5, 2, true}, {9, 3, true}, {9, 3, false}, {5, 2, true}, {1, 1, true}}},
      {"single page", "Standard", 40, 10, "NP", {{0, 0, false}, {0, 0, false}}},
      {"word kind", "Word Summary", 40, 10, "N", {{0, 0, false}}},
  };
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stubs(c.rows, c.perPage);
    ws.printing.PagingState = {};
    auto preview = Open(QString::fromLatin1(c.kind));
    if (QString::fromLatin1(c.kind).startsWith("Word")) ws.printing.PagingState = {};
    TakeCalls();
    for (size_t k = 0; c.moves[k]; ++k) {
      if (c.moves[k] == 'N')
        preview->Toolbar1_ButtonClick("Next");
      else
        preview->Toolbar1_ButtonClick("Previous");
      const auto& [start, number, drew] = c.after[k];
      EXPECT_EQ(ws.printing.PagingState.PageStart, start) << "move " << k;
      EXPECT_EQ(ws.printing.PagingState.PageNumber, number) << "move " << k;
      EXPECT_EQ(!TakeCalls().isEmpty(), drew) << "move " << k;
    }
  }
}

TEST_F(PagingTest, EveryRecordOfTheDatabaseStandsOnExactlyOnePage) {
  StubReports& stubs = Stubs(100, 40);
  auto preview = Open("Regression Database");
  std::vector<int> listed(101, 0);
  for (int page = 0; page < 4; ++page) {
    stubs.ClearCalls();
    preview->DoNext();
    for (const StubCall& call : stubs.Calls())
      if (call.name == "PrintRegressionData")
        for (int r = static_cast<int>(call.arg); r < call.arg + call.rows; ++r) ++listed[static_cast<size_t>(r)];
  }
  for (int r = 1; r <= 100; ++r) EXPECT_EQ(listed[static_cast<size_t>(r)], 1) << "record " << r;
}

TEST_F(PagingTest, TheLastBarListPageShowsTheLastPositions) {
  Stubs(10, 4);
  auto preview = Open("Bar Graph List");
  preview->DoNext();
  preview->DoNext();
  std::string ops;
  for (const std::string& op : preview->Picture2->Recording()) ops += op;
  // Rows count from 1: positions 8 and 9 are rows 9 and 10.
  EXPECT_NE(ops.find("\"Row 9\""), std::string::npos);
  EXPECT_NE(ops.find("\"Row 10\""), std::string::npos);
  EXPECT_EQ(ops.find("\"Row 8\""), std::string::npos);
}

TEST_F(PagingTest, AFailureInAToolbarActionShowsNothingAndTheWindowStays) {
  Stubs(40, 10);
  auto preview = Open("Predictions");
  ws.printing.Catalog.PrintPredictions = [](int32_t&) { throw RuntimeError(kErrSubscript); };
  preview->Toolbar1_ButtonClick("Next");
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_EQ(ws.printing.PagingState.PageStart, 11);
  EXPECT_TRUE(preview->Toolbar1->isEnabled());
}

// --- Zoom and resize ---

TEST(ScrollBarStepsTest, StepsByTheRangeOfTheBar) {
  const std::tuple<int, int, int> cases[] = {
      {10001, 10000, 1000}, {10000, 1000, 100}, {5000, 1000, 100}, {1001, 1000, 100},
      {1000, 100, 10},      {101, 100, 10},     {100, 7, 3},       {80, 7, 3}};
  for (const auto& [max, large, small] : cases) {
    int l = 7, s = 3;
    ScrollBarSteps(max, l, s);
    EXPECT_EQ(l, large) << max;
    EXPECT_EQ(s, small) << max;
  }
}

using ZoomTest = PreviewFixture;

TEST_F(ZoomTest, PaperSizeIsThePrintableAreaWithScrollBars) {
  Stubs();
  auto preview = Open("Standard", true);
  preview->resize(600, 500);
  for (const auto& [orientation, width, height] : {std::tuple{0, 10800.0, 13320.0}, std::tuple{1, 14400.0, 9720.0}}) {
    ws.settings.Page.PageOrientation = static_cast<int16_t>(orientation);
    if (preview->ZoomState() != 0) preview->Toolbar1_ButtonClick("Zoom");
    preview->Toolbar1_ButtonClick("Zoom");
    EXPECT_EQ(preview->ZoomState(), -1);
    EXPECT_EQ(preview->Picture2Twips(), QRectF(0, 0, width, height));
    EXPECT_EQ(preview->Button("Zoom")->toolTip(), "Zoom Out");
    // Each bar reaches the page's far edge past the other bar.
    const QSizeF area = preview->Picture1Twips();
    const double bar = preview->VScroll1->width() * 1440.0 / preview->logicalDpiX();
    EXPECT_NEAR(preview->VScroll1->Max(), height - (area.height() - bar), 1);
    EXPECT_NEAR(preview->HScroll1->Max(), width - (area.width() - bar), 1);
    EXPECT_FALSE(preview->VScroll1->isHidden());
    EXPECT_FALSE(preview->HScroll1->isHidden());
    EXPECT_FLOAT_EQ(ws.printing.FontScale, static_cast<float>(height / (orientation ? 12240.0 : 15840.0)));
  }
  // The change of a bar's value moves the page.
  preview->VScroll1->SetValue(300);
  EXPECT_EQ(preview->Picture2Twips().top(), -300);
  preview->HScroll1->SetValue(450);
  EXPECT_EQ(preview->Picture2Twips().left(), -450);
}

TEST_F(ZoomTest, TwoClicksReturnToTheFittedCentredPage) {
  Stubs();
  auto preview = Open("Standard", true);
  preview->resize(900, 500);
  const QRectF fitted = preview->Picture2Twips();
  EXPECT_NEAR(fitted.left(), (preview->Picture1Twips().width() - fitted.width()) / 2, 1e-9);
  EXPECT_NEAR(fitted.width(), fitted.height() * 12240.0 / 15840.0, 1e-9);
  preview->Toolbar1_ButtonClick("Zoom");
  preview->Toolbar1_ButtonClick("Zoom");
  EXPECT_EQ(preview->ZoomState(), 0);
  EXPECT_EQ(preview->Picture2Twips(), fitted);
  EXPECT_EQ(preview->Button("Zoom")->toolTip(), "Zoom In");
  EXPECT_TRUE(preview->VScroll1->isHidden());
  EXPECT_TRUE(preview->HScroll1->isHidden());
}

// The window opens wide enough for a landscape page fitted to its height;
// a page larger than the window, fitted or not, always has its bars.
TEST_F(ZoomTest, TheWindowHoldsALandscapePageAndALargerPageGetsScrollBars) {
  Stubs();
  ws.settings.Page.PageOrientation = 1;
  auto preview = Open("Standard", true);
  const QSizeF area = preview->Picture1Twips();
  const QRectF fitted = preview->Picture2Twips();
  EXPECT_NEAR(fitted.width(), area.height() * 15840.0 / 12240.0, 1e-6);
  // Only a screen too narrow for it keeps the window narrower than the
  // page; then the page has its bars.
  const bool fits = fitted.width() <= area.width();
  if (!fits) {
    EXPECT_EQ(preview->width(), preview->screen()->availableGeometry().width());
  }
  EXPECT_EQ(preview->HScroll1->isHidden(), fits);
  EXPECT_EQ(preview->VScroll1->isHidden(), fits);
  // Narrower than the fitted landscape page: a horizontal bar, the page at
  // the left edge, and the bar's end shows its right edge beside the
  // vertical bar (which the horizontal one makes needed, as it covers the
  // page's bottom).
  preview->resize(400, 500);
  const QRectF narrow = preview->Picture2Twips();
  ASSERT_GT(narrow.width(), preview->Picture1Twips().width());
  EXPECT_FALSE(preview->HScroll1->isHidden());
  EXPECT_FALSE(preview->VScroll1->isHidden());
  EXPECT_EQ(narrow.left(), 0);
  preview->HScroll1->SetValue(preview->HScroll1->Max());
  const double bar = preview->VScroll1->width() * 1440.0 / preview->logicalDpiX();
  EXPECT_NEAR(preview->Picture2Twips().right(), preview->Picture1Twips().width() - bar, 1);
  preview->VScroll1->SetValue(preview->VScroll1->Max());
  EXPECT_NEAR(preview->Picture2Twips().bottom(), preview->Picture1Twips().height() - bar, 1);
  // Wide enough again: no bar, the page centred.
  preview->resize(1200, 500);
  EXPECT_TRUE(preview->HScroll1->isHidden());
  const QRectF wide = preview->Picture2Twips();
  EXPECT_NEAR(wide.left(), (preview->Picture1Twips().width() - wide.width()) / 2, 1e-9);
}

TEST_F(ZoomTest, ANarrowZoomedPageHasNoHorizontalBar) {
  Stubs();
  auto preview = Open("Standard", true);
  // Picture1 wider than the 10800-twip printable width beside the vertical
  // bar, then just 1 twip narrower than that.
  const double bar = preview->style()->pixelMetric(QStyle::PM_ScrollBarExtent) * 1440.0 / preview->logicalDpiX();
  for (const double widthTwips : {11700.0 + bar, 10800.0 + bar - 1}) {
    const int pixels = static_cast<int>(std::ceil(widthTwips * preview->logicalDpiX() / 1440.0));
    preview->resize(pixels, 500);
    if (preview->ZoomState() != 0) preview->Toolbar1_ButtonClick("Zoom");
    preview->Toolbar1_ButtonClick("Zoom");
    EXPECT_TRUE(preview->HScroll1->isHidden()) << widthTwips;
  }
}

TEST_F(ZoomTest, ZoomRedrawsAPagedReportFromItsFirstPage) {
  Stubs(50);
  auto preview = Open("Summary");
  preview->DoNext();
  preview->DoNext();
  EXPECT_EQ(ws.printing.PagingState.PageStart, 31);
  TakeCalls();
  preview->Toolbar1_ButtonClick("Zoom");
  EXPECT_EQ(ws.printing.PagingState.PageStart, 1);
  EXPECT_EQ(TakeCalls(), QStringList{"PrintSummaryList(1)"});
  EXPECT_GE(yields, 1);  // a preview yields before it redraws
}

TEST_F(ZoomTest, ResizeFitsAndScalesTheCachedPageWithoutRedrawing) {
  Stubs(50);
  auto preview = Open("Summary", true);
  preview->DoNext();
  preview->Toolbar1_ButtonClick("Zoom");
  preview->DoNext();
  TakeCalls();
  preview->resize(700, 600);
  EXPECT_TRUE(TakeCalls().isEmpty());
  EXPECT_EQ(ws.printing.PagingState.PageStart, 16);
  const QRectF fitted = preview->Picture2Twips();
  EXPECT_EQ(fitted.top(), 0);
  EXPECT_NEAR(fitted.height(), preview->Picture1Twips().height(), 1e-9);
  EXPECT_EQ(preview->Button("Zoom")->toolTip(), "Zoom Out");
  EXPECT_EQ(preview->Picture2->Image().size(), preview->Picture2->size());
  // The next click returns to the fitted state, redrawing it.
  preview->Toolbar1_ButtonClick("Zoom");
  EXPECT_EQ(preview->ZoomState(), 0);
  EXPECT_EQ(TakeCalls(), QStringList{"PrintSummaryList(1)"});
}

// --- Margins and orientation ---

class MarginsTest : public PreviewFixture {
 protected:
  void SetUp() override {
    Stubs();
    preview = Open("Standard");
    preview->Toolbar1_ButtonClick("Margins");
    store.onSave = [this](const QString& s, const QString& k, const QString& v) { saved << s + "/" + k + "=" + v; };
  }
  platform::ValidatedBox& Box(int k) { return *preview->Text1[static_cast<size_t>(k)]; }
  void Enter(int k, const QString& text) {
    Box(k).setText(text);
    Box(k).Leave();
    // A refusal puts the focus back in the box; the focus move it causes
    // is not checked.
    if (!sink->Log().empty() && sink->Log().back().number >= kTextLeftMarginRange) Box(k).Leave();
  }
  std::unique_ptr<General_Preview> preview;
  QStringList saved;
};

TEST_F(MarginsTest, TheBoxesShowInchesWithTwoDecimals) {
  EXPECT_FALSE(preview->Frame1->isHidden());
  EXPECT_EQ(Box(0).text(), "0.50");
  EXPECT_EQ(Box(2).text(), "1.25");
  EXPECT_EQ(preview->Label2[3]->text(), "in");
  EXPECT_TRUE(preview->Orientation[0]->isChecked());
  EXPECT_TRUE(preview->Orientation[0]->isEnabled());
}

TEST_F(MarginsTest, AnEntryIsRoundedToHundredthsOfAnInch) {
  Enter(2, "0.754");
  EXPECT_EQ(ws.settings.Page.MarginTop, 1080.0f);
  EXPECT_TRUE(saved.isEmpty());
}

TEST_F(MarginsTest, TheBoxesTakeOnlyTheirCharacters) {
  Box(0).setFocus();
  Box(0).setText("0.5");
  Box(0).setCursorPosition(3);
  QTest::keyClicks(&Box(0), "a7x");
  EXPECT_EQ(Box(0).text(), "0.57");
  QTest::keyClick(&Box(0), Qt::Key_Backspace);
  EXPECT_EQ(Box(0).text(), "0.57");
  Box(0).setCursorPosition(0);
  QTest::keyClick(&Box(0), Qt::Key_Delete);
  EXPECT_EQ(Box(0).text(), ".57");
  // Pasted text with other characters is refused whole.
  Box(0).selectAll();
  Box(0).insert("1in");
  EXPECT_EQ(Box(0).text(), ".57");
}

TEST_F(MarginsTest, ARefusedEntryIsNamedAndChangesNothing) {
  const std::tuple<int, const char*> cases[] = {{0, "0"}, {1, "abc"}, {2, "-0.5"}, {3, "12"}, {1, "8"}};
  const float before[] = {720, 720, 1800, 720};
  for (const auto& [box, text] : cases) {
    sink->ClearLog();
    Enter(box, text);
    ASSERT_EQ(sink->Log().size(), 1u) << text;
    EXPECT_EQ(sink->Log()[0].number, kTextLeftMarginRange + box) << text;
  }
  const platform::PageSetup& page = ws.settings.Page;
  EXPECT_EQ((std::vector<float>{page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom}),
            std::vector<float>(std::begin(before), std::end(before)));
}

TEST_F(MarginsTest, AcceptSavesInOrderAndRedrawsTheNewPage) {
  Enter(0, "1");
  preview->Orientation[1]->click();
  EXPECT_EQ(ws.settings.Page.PageOrientation, 1);
  TakeCalls();
  preview->AcceptMargins->click();
  EXPECT_EQ(saved, (QStringList{"Margins/Left=1440", "Margins/Right=720", "Margins/Top=1800", "Margins/Bottom=720",
                                "Margins/PageType=1"}));
  EXPECT_TRUE(preview->Frame1->isHidden());
  EXPECT_EQ(ws.printing.PrinterDialog->Orientation, 2);
  EXPECT_EQ(TakeCalls(), QStringList{"PrintStandard(0)"});
  EXPECT_NEAR(preview->Picture2Twips().width() / preview->Picture2Twips().height(), 15840.0 / 12240.0, 0.01);
}

TEST_F(MarginsTest, ResetThenAcceptSavesTheDefaultsInPortrait) {
  ws.settings.Page.MarginLeft = 300;
  ws.settings.Page.PageOrientation = 1;
  preview->ResetMargins->click();
  EXPECT_FALSE(preview->Frame1->isHidden());
  EXPECT_EQ(saved, (QStringList{"Margins/Left=720", "Margins/Right=720", "Margins/Top=1800", "Margins/Bottom=720",
                                "Margins/PageType=0"}));
  saved.clear();
  preview->AcceptMargins->click();
  EXPECT_EQ(saved.size(), 5);
  EXPECT_EQ(ws.settings.Page.PageOrientation, 0);
}

TEST_F(MarginsTest, MarginsThatLeaveNoPageAreRefusedBeforeAnythingIsSaved) {
  Enter(0, "3");
  Enter(1, "3");  // 6 of the 8.5 inches: accepted in portrait
  ASSERT_TRUE(sink->Log().empty());
  preview->Orientation[1]->click();
  preview->AcceptMargins->click();  // fine in landscape: 11 inches across
  EXPECT_EQ(saved.size(), 5);
  saved.clear();
  preview->Toolbar1_ButtonClick("Margins");
  Enter(2, "4");
  Enter(3, "4");  // 8 of landscape's 8.5 inches down
  ASSERT_TRUE(sink->Log().empty());
  preview->Orientation[0]->click();
  preview->Orientation[1]->click();
  preview->Orientation[0]->click();
  preview->AcceptMargins->click();  // portrait: 6 of 8.5 across is fine, 8 of 11 down too
  EXPECT_EQ(saved.size(), 5);
  saved.clear();
  preview->Toolbar1_ButtonClick("Margins");
  Enter(0, "4");
  preview->Orientation[1]->click();
  ws.settings.Page.MarginTop = 7000;  // as read from an older store
  sink->ClearLog();
  preview->AcceptMargins->click();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, kTextLeftMarginRange + 2);
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_FALSE(preview->Frame1->isHidden());
}

TEST_F(MarginsTest, LandscapeChosenAndNotAcceptedStaysForTheRunUnsaved) {
  preview->Orientation[1]->click();
  preview.reset();
  EXPECT_EQ(ws.settings.Page.PageOrientation, 1);
  EXPECT_TRUE(saved.isEmpty());
}

TEST_F(MarginsTest, TheSummaryFrameShowsLandscapeWithTheOptionsDisabled) {
  preview = Open("Summary");
  preview->DoMargins();
  EXPECT_TRUE(preview->Orientation[1]->isChecked());
  EXPECT_FALSE(preview->Orientation[0]->isEnabled());
  EXPECT_FALSE(preview->Orientation[1]->isEnabled());
}

// The margins frame on screen, driven with the mouse and the keys.
class MarginsOnScreenTest : public PreviewFixture {
 protected:
  void SetUp() override {
    Stubs();
    // The page the owner prints is laid out with the margins in force
    // when it is called.
    ws.printing.Catalog.Standardwave.PrintAnalysis = [this] {
      const platform::PageSetup& page = ws.settings.Page;
      printed.push_back({page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom});
    };
  }
  // A fresh preview with the default margins and the frame shown, in front.
  void OpenFrame() {
    ws.settings.Page = platform::PageSetup{};
    preview = Open("Standard", true);
    preview->Toolbar1_ButtonClick("Margins");
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get(), 20000));
    sink->ClearLog();
    printed.clear();
  }
  platform::ValidatedBox& Box(int k) { return *preview->Text1[static_cast<size_t>(k)]; }
  // A click into box `k` at `x` (a fraction of its width): it has the
  // focus and, once the click is done, its value selected.
  void ClickInto(int k, double x) {
    platform::ValidatedBox& box = Box(k);
    const QString value = box.text();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(static_cast<int>(box.width() * x), box.height() / 2));
    ASSERT_EQ(preview->focusWidget(), &box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.selectedText() == value; }, 20000))
        << "selected: \"" << box.selectedText().toStdString() << "\" of " << value.toStdString();
  }
  std::unique_ptr<General_Preview> preview;
  std::vector<std::vector<float>> printed;
};

// Wherever the click lands in the box, its value ends up selected, so what
// is typed replaces it ("2,5", never "0.502,5"), and leaving the box takes it.
TEST_F(MarginsOnScreenTest, AClickIntoAMarginBoxSelectsItsValueSoTypingReplacesIt) {
  struct Case {
    int box;
    double x;  // where the click lands, across the box
    const char* typed;
    float twips;  // the margin taken
  } const cases[] = {{0, 0.05, "2,5", 3600}, {0, 0.5, "2,5", 3600}, {0, 0.95, "1.75", 2520},
                     {1, 0.3, "0,25", 360},  {2, 0.9, "2", 2880},   {3, 0.5, "1,1", 1584}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " at " + std::to_string(c.x) + " \"" + c.typed + "\"");
    OpenFrame();
    ClickInto(c.box, c.x);
    QTest::keyClicks(&Box(c.box), QString::fromLatin1(c.typed));
    EXPECT_EQ(Box(c.box).text().toStdString(), c.typed);
    QTest::keyClick(&Box(c.box), Qt::Key_Tab);
    const platform::PageSetup& page = ws.settings.Page;
    const float margins[] = {page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom};
    EXPECT_EQ(margins[c.box], c.twips);
    EXPECT_TRUE(sink->Log().empty()) << sink->Log().front().text.toStdString();
  }
}

// A margin typed and not left when a toolbar button is clicked (the
// toolbar takes no focus): the entry is checked first. Taken, the button
// acts with it (Print prints the page with the new margin); refused, the
// box names it in words, shows its last value again and keeps the focus,
// and the button does nothing.
TEST_F(MarginsOnScreenTest, AToolbarButtonTakesOrRefusesAMarginStillBeingTyped) {
  struct Case {
    int box;
    const char* typed;
    const char* button;
    bool taken;
    const char* shown;  // the box afterwards
    float twips;        // the box's margin afterwards
  } const cases[] = {
      {0, "2,5", "Print", true, "2,5", 3600},      {0, "0.502,5", "Print", false, "0.50", 720},
      {1, "8", "Print", false, "0.50", 720},       {2, "abc", "Print", true, "1.25", 1800},
      {3, "1", "Zoom", true, "1", 1440},           {3, "-1", "Zoom", false, "0.50", 720},
      {0, "1,5", "Margins", true, "1.50", 2160},   {2, "0", "Next", false, "1.25", 1800},
      {1, "0,75", "Next", true, "0,75", 1080},     {0, "3", "Previous", true, "3", 4320},
      {2, "12", "Margins", false, "1.25", 1800},
  };
  const float defaults[] = {720, 720, 1800, 720};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " \"" + c.typed + "\" " + c.button);
    OpenFrame();
    ClickInto(c.box, 0.5);
    QTest::keyClicks(&Box(c.box), QString::fromLatin1(c.typed));
    auto* button = preview->findChild<QToolButton*>(QStringLiteral("Toolbar1_") + QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(preview->focusWidget(), &Box(c.box)) << "the toolbar took the focus";

    const platform::PageSetup& page = ws.settings.Page;
    std::vector<float> expected(std::begin(defaults), std::end(defaults));
    expected[static_cast<size_t>(c.box)] = c.twips;
    EXPECT_EQ((std::vector<float>{page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom}), expected);
    EXPECT_EQ(Box(c.box).text().toStdString(), c.shown);
    EXPECT_FALSE(Box(c.box).isModified());
    const QString key = QString::fromLatin1(c.button);
    if (!c.taken) {
      EXPECT_EQ(sink->Log().size(), 1u);
      if (!sink->Log().empty()) {
        EXPECT_EQ(sink->Log()[0].number, kTextLeftMarginRange + c.box);
      }
      EXPECT_TRUE(printed.empty());
      EXPECT_EQ(preview->ZoomState(), 0);
      EXPECT_FALSE(preview->Frame1->isHidden());
      continue;
    }
    EXPECT_TRUE(sink->Log().empty()) << sink->Log().front().text.toStdString();
    if (key == QLatin1String("Print")) {
      EXPECT_EQ(printed, std::vector<std::vector<float>>{expected});
    }
    if (key == QLatin1String("Zoom")) {
      EXPECT_NE(preview->ZoomState(), 0);
    }
  }
}

}  // namespace
}  // namespace quorvane::printing
