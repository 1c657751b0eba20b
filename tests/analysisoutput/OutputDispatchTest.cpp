// The output commands' choice by analysis mode and the save dialog's
// proposal.
#include <gtest/gtest.h>

#include "analysisoutput/OutputDispatch.h"

namespace quorvane::analysisoutput {
namespace {

TEST(OutputDispatch, SaveEntriesOfEveryMode) {
  const StringTable strings = StringTable::BuiltIn();
  struct Case {
    int mode;
    const char* writer;  // nullptr: Save does nothing
    const char* filter;
    const char* proposal;  // for the event file x.dtb
  } cases[] = {
      {0, "SaveWaveForm", "Text Files (*.TXT)|*.TXT", "x.txt"},
      {1, "SaveFFT", "FFT (*.fft)|*.fft", "x.fft"},
      {2, "SaveUSBM", "Curves (*.pvf)|*.pvf", "x.pvf"},
      {3, "SaveConvert", "Displacement (*.dis)|*.dis", "x.dis"},
      {4, "SaveConvert", "Acceleration (*.acc)|*.acc", "x.acc"},
      {5, "SaveResponse", "Response Spectra (*.prs)|*.prs", "x.prs"},
      {10, "SavePonderation", "Ponderation Files (*.pon)|*.pon", "x.pon"},
      {31, "SaveConvertFFT", "FFT (*.fft)|*.fft", "x.fft"},
      {42, "SaveConvertCurves", "Curves (*.pvf)|*.pvf", "x.pvf"},
      {51, "SaveResponseWave", "Response Wave Form (*.prw)|*.prw", "x.prw"},
      {60, nullptr, "", ""},
      {61, nullptr, "", ""},
      {62, nullptr, "", ""},
      {65, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    const auto row = OutputDispatch(c.mode);
    ASSERT_TRUE(row) << c.mode;
    if (!c.writer) {
      EXPECT_FALSE(row->save) << c.mode;
      continue;
    }
    ASSERT_TRUE(row->save) << c.mode;
    EXPECT_EQ(row->save->writer, c.writer);
    EXPECT_EQ(SaveFilter(*row->save, strings), c.filter);
    EXPECT_EQ(ProposedSaveName("x.dtb", *row->save), c.proposal);
    EXPECT_EQ(row->save->filterIndex, c.mode == 10 ? 1 : 0);
  }
  EXPECT_FALSE(OutputDispatch(7));
}

TEST(OutputDispatch, ComparedCurvesPrintWhatThePreviewShows) {
  const auto overlaid = OutputDispatch(62, -1);
  EXPECT_EQ(overlaid->preview, "Curves");
  EXPECT_EQ(overlaid->word, "Word USBM");
  EXPECT_EQ(overlaid->print->statusText, 1603);
  EXPECT_EQ(overlaid->print->pages, (std::vector<std::string>{"PrintStandard(1)", "PrintCurves"}));
  const auto apart = OutputDispatch(62, 0);
  EXPECT_EQ(apart->preview, "Compare Curves");
  EXPECT_EQ(apart->word, "Word Compare Curves");
  EXPECT_EQ(apart->print->pages, std::vector<std::string>{"PrintCompareCurves"});
  // Mode 65 prints and previews the standard report, mode 61 previews the
  // spectrum page but prints the two spectra.
  EXPECT_EQ(OutputDispatch(65)->preview, "Standard");
  EXPECT_EQ(OutputDispatch(65)->print->pages, std::vector<std::string>{"PrintStandard(0)"});
  EXPECT_EQ(OutputDispatch(61)->preview, "FFT");
  EXPECT_EQ(OutputDispatch(61)->print->pages, std::vector<std::string>{"PrintCompareFFT"});
  EXPECT_EQ(OutputDispatch(10)->print->statusText, 1218);  // "Ponderation", in the window's language
  // Mode 60 prints the wave-form comparison alone, as the preview shows it.
  EXPECT_EQ(OutputDispatch(60)->print->statusText, 1608);
  EXPECT_EQ(OutputDispatch(60)->print->pages, std::vector<std::string>{"PrintCompareWaves"});
}

}  // namespace
}  // namespace quorvane::analysisoutput
