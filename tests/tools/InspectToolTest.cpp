// The inspector as a person runs it: a sample folder, then reads of its files.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <sstream>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "support/BadEntries.h"
#include "support/DesktopLocale.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"
#include "support/XlsxReader.h"

namespace {

// Runs the inspector as a child process and checks its exit code, its printed text and the files
// it leaves behind. Each test first fills a temporary folder of its own, either with make-samples
// or with events it builds itself, and then hands the paths to further runs. Output is searched as
// plain text, not parsed as JSON, so the order and spacing of the printed fields matter. The tests
// expect status 0 for work done, 1 for input refused or unreadable, 2 for bad arguments and 3 for
// a cancelled export.
struct Result {
  // The exit code, or -1 when the child ended without one.
  int status;
  std::string out;
};

// The arguments become shell text as they stand. That lets a test pass an escaped blank or an
// empty "" argument, but it also means a path must hold nothing the shell would split or expand.
// Standard error is dropped, so tests that need the messages start the tool through a lambda of
// their own.
Result RunInspect(const std::string& args) {
  std::string cmd = std::string(QUORVANE_INSPECT) + " " + args + " 2>/dev/null";
  Result r{0, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // Closed only after the read loop has met the end of the output; closing earlier could break the
  // pipe while the tool is still writing.
  int status = pclose(p);
  // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
  // WEXITSTATUS turns it back into 2. A child ended by a signal gets -1, a value no test expects,
  // so a crash cannot pass for a refusal.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another. The
// random number in the folder name keeps runs at the same time apart.
class InspectTool : public ::testing::Test {
 protected:
  // Only chooses the name and does not create the folder. Tests that write files themselves call
  // create_directories first; the others leave it to make-samples.
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("quorvane-inspect-" + std::to_string(rd()));
  }
  // remove_all does not mind a folder that was never made, so a test that stops early still tears
  // down.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, and a plain char may be negative, so
  // each one goes through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// make-samples writes the same files on every desktop, a French or German
// one included.
TEST_F(InspectTool, SamplesAreTheSameBytesOnEveryDesktop) {
  // Locale name, then file name, then the bytes of the file.
  std::map<std::string, std::map<std::string, std::string>> made;
  for (const char* locale : quorvane::testsupport::kDesktopLocales) {
    SCOPED_TRACE(locale);
    // Held to the end of the loop body, so that the tool is started while this object is still
    // alive.
    const quorvane::testsupport::DesktopLocale desktop(locale);
    const std::filesystem::path dir = dir_ / locale;
    const Result run = RunInspect("make-samples " + dir.string());
    ASSERT_EQ(run.status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      made[locale][entry.path().filename().string()] = quorvane::testsupport::ReadFile(entry.path().string());
    // Without a lower bound, runs that made no files at all would compare as equal further down.
    ASSERT_GT(made[locale].size(), 20u);
  }
  // Equal counts together with a match for each name in the C set also rule out extra files. The
  // bytes are compared inside EXPECT_TRUE, so a failure prints the locale and the file name and
  // not two whole binary files.
  for (const char* locale : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
    ASSERT_EQ(made[locale].size(), made["C"].size()) << locale;
    for (const auto& [name, bytes] : made["C"]) EXPECT_TRUE(made[locale][name] == bytes) << locale << " " << name;
  }
}

TEST_F(InspectTool, SampleFolderReadsBackAndTheDamagedFileFails) {
  // make-samples prints the names of the files it wrote, one per line, relative to the folder. The
  // loop below takes its work from that list and not from the directory.
  Result made = RunInspect("make-samples " + dir_.string());
  ASSERT_EQ(made.status, 0);
  int events = 0, failed = 0, bars = 0, images = 0;
  std::istringstream names(made.out);
  std::string name;
  while (std::getline(names, name)) {
    const std::string path = (dir_ / name).string();
    // Put in capitals so that the comparison holds whichever case the sample names use.
    const std::string ext = Upper(std::filesystem::path(name).extension().string());
    if (ext == ".BAR") {
      Result bar = RunInspect("bar " + path);
      EXPECT_EQ(bar.status, 0) << name;
      EXPECT_NE(bar.out.find("\"BarData\":[[0,"), std::string::npos) << name;
      ++bars;
    } else if (ext == ".DUM") {
      // split prints the names of the event files it cut out of the image. They are looked up in
      // dir_, so the tool has to write them beside the image.
      Result split = RunInspect("split " + path + " --cal-date 01/02/2026");
      ASSERT_EQ(split.status, 0) << name;
      std::istringstream parts(split.out);
      std::string part;
      int n = 0;
      // Each part must read as a whole event by itself. The count after the loop is needed because
      // a split that printed no names would otherwise pass without a check.
      while (std::getline(parts, part)) {
        EXPECT_EQ(RunInspect("event " + (dir_ / part).string()).status, 0) << part;
        ++n;
      }
      EXPECT_GE(n, 5);
      ++images;
    } else {
      Result ev = RunInspect("event " + path);
      // Status 1 is let through here because the damaged sample still prints its JSON object with
      // the samples it has. The totals after the loop hold such files to exactly one.
      ASSERT_TRUE(ev.status == 0 || ev.status == 1) << name;
      EXPECT_EQ(ev.out.front(), '{') << name;
      EXPECT_NE(ev.out.find("\"EventData\":[["), std::string::npos) << name;
      (ev.status == 0 ? events : failed)++;
    }
  }
  EXPECT_GE(events, 15);
  EXPECT_EQ(failed, 1) << "one damaged file";
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(images, 1);

  Result list = RunInspect("list " + dir_.string());
  EXPECT_EQ(list.status, 0);
  // EV020 is cut short: a damaged event, listed with its header.
  EXPECT_NE(list.out.find("EV020.DTB     #020  "), std::string::npos);
  EXPECT_NE(list.out.find("damaged event, wave data ends at "), std::string::npos);
  EXPECT_NE(list.out.find("calibration"), std::string::npos);
  EXPECT_NE(list.out.find("bar graph"), std::string::npos);
  // Times with two-digit minutes, as a clock shows them: BG001 starts at
  // 9:07, EV009 at 8:04.
  EXPECT_NE(list.out.find("11/5/2026 9:07  S/N 5000  bar graph"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("11/4/2026 8:04  S/N 3127"), std::string::npos) << list.out;
  // The hour may be a single digit but the minutes may not: 9:07 must not come out as 9:7.
  EXPECT_EQ(list.out.find(" 9:7 "), std::string::npos) << list.out;
}

// The list gives the verdict the program's lists give: random bytes and a
// header no unit writes are no event files; a file cut short is a damaged
// event with its header.
TEST_F(InspectTool, ListTellsEventsDamagedEventsAndFilesThatAreNone) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  std::ifstream in(dir_ / "EV001.DTB", std::ios::binary);
  // The extra parentheses around the first iterator are needed; without them the line would
  // declare a function and not a string.
  std::string ev1((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string month13 = ev1;
  // The header starts 6 bytes from the '#', and byte 38 counted from 1 is offset 37. Only the
  // month changes, to 13, so the rest of the file is still that of a good event.
  month13[month13.find('#') + 6 + 37] = 13;  // header byte 38, the month
  // A fixed seed gives the same noise on each run, since the standard fixes the sequence of
  // mt19937. Taking the remainder, and not a distribution, keeps it the same across libraries too.
  std::mt19937 random(5);
  std::string noise(4000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  // EV020 with the calibration-date trailer a download writes behind it.
  std::ifstream in20(dir_ / "EV020.DTB", std::ios::binary);
  const std::string ev20 =
      std::string((std::istreambuf_iterator<char>(in20)), std::istreambuf_iterator<char>()) + "\r\n#CalDate12/31/2005\r\n";
  for (const auto& [file, bytes] : {std::pair<const char*, const std::string*>{"MONTH13.DTB", &month13},
                                    {"RANDOM.DTE", &noise}, {"EV020T.DTB", &ev20}}) {
    std::ofstream out(dir_ / file, std::ios::binary);
    out << *bytes;
  }
  const Result list = RunInspect("list " + dir_.string());
  ASSERT_EQ(list.status, 0);
  std::map<std::string, std::string> lines;
  std::istringstream rows(list.out);
  // Rows are keyed by the text up to the first blank, which is the file name. The checks below
  // therefore do not depend on the order in which the folder is listed.
  for (std::string row; std::getline(rows, row);) lines[row.substr(0, row.find(' '))] = row;
  // The name column is 14 characters wide: MONTH13.DTB has 11 and 3 blanks, RANDOM.DTE has 10 and
  // 4. That is why substr(14), used below on the EV020 rows, leaves just what the list says about
  // the file.
  EXPECT_EQ(lines["MONTH13.DTB"], "MONTH13.DTB   not an event file");
  EXPECT_EQ(lines["RANDOM.DTE"], "RANDOM.DTE    not an event file");
  // rfind with position 0 can match only at the very start, so this tests for a prefix without
  // searching the rest of the row.
  EXPECT_EQ(lines["EV020.DTB"].rfind("EV020.DTB     #020  11/7/2026 09:27  S/N 5000  ", 0), 0u) << lines["EV020.DTB"];
  EXPECT_NE(lines["EV020.DTB"].find(" sps  damaged event, wave data ends at "), std::string::npos)
      << lines["EV020.DTB"];
  EXPECT_NE(lines["EV001.DTB"].find("  event  PPV R/V/T "), std::string::npos) << lines["EV001.DTB"];
  // The trailer is no part of the record: the same end, the same peaks.
  EXPECT_EQ(lines["EV020T.DTB"].substr(14), lines["EV020.DTB"].substr(14));
}

// The split reads no more of an image than a unit's memory can hold: under
// an address-space limit far below the file's size, a valid image with a
// long tail (a hole, which takes no disk) is cut into the same files as the
// image alone and the bytes left unread are named; random bytes are refused
// with a plain message.
TEST_F(InspectTool, SplitReadsNoMoreOfAnImageThanAUnitCanHold) {
  const quorvane::testsupport::MemoryImage image = quorvane::testsupport::SampleMemoryImage();
  // make-samples is not run in this test, so the folder has to be made here before the images are
  // written.
  std::filesystem::create_directories(dir_);
  std::mt19937 random(9);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  noise[6] = 'x';  // not a hex digit: the page number is not readable
  // 300 MiB, or 314,572,800 bytes. The limit set below is 160,000 KiB, or 163,840,000 bytes, so a
  // tool that read the whole file into memory could not finish.
  constexpr std::uintmax_t kTail = 300u << 20;
  const std::pair<const char*, const std::string*> files[] = {{"ALONE.DUM", &image.bytes}, {"TAIL.DUM", &image.bytes},
                                                              {"RANDOM.DUM", &noise}};
  for (const auto& [name, bytes] : files) {
    // The stream is a temporary and closes at the semicolon. The file is thus complete on disk
    // before resize_file lengthens it; ALONE.DUM keeps its true size as the yardstick.
    std::ofstream(dir_ / name, std::ios::binary) << *bytes;
    if (std::string(name) != "ALONE.DUM") std::filesystem::resize_file(dir_ / name, bytes->size() + kTail);
  }
  // Differs from RunInspect in two ways: the limit is set in the same shell that starts the tool,
  // so it binds that run and not the test program, and standard error is merged in because the
  // messages are checked.
  const auto split = [&](const std::string& name) {
    const std::string cmd = "ulimit -v 160000; " + std::string(QUORVANE_INSPECT) + " split " + (dir_ / name).string() +
                            " --cal-date 01/02/2026 2>&1";
    Result r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  };
  // A file that does not exist reads as an empty string, so a part missing from the TAIL set shows
  // up as a difference.
  const auto bytesOf = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };

  const Result alone = split("ALONE.DUM");
  ASSERT_EQ(alone.status, 0) << alone.out;
  const Result tail = split("TAIL.DUM");
  ASSERT_EQ(tail.status, 0) << tail.out;
  EXPECT_NE(tail.out.find((dir_ / "TAIL.DUM").string()), std::string::npos) << tail.out;
  EXPECT_NE(tail.out.find("bytes after them were ignored"), std::string::npos) << tail.out;
  int cut = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    // Keeps only the files cut from ALONE.DUM. The 5 letters of ALONE are then replaced by TAIL to
    // find the twin, which relies on split naming its files after the image.
    if (name.rfind("ALONE", 0) != 0 || name == "ALONE.DUM") continue;
    EXPECT_EQ(bytesOf(dir_ / ("TAIL" + name.substr(5))), bytesOf(entry.path())) << name;
    ++cut;
  }
  // Guards the loop above, which would check nothing if split named its files in another way.
  EXPECT_GE(cut, 5);

  const Result noisy = split("RANDOM.DUM");
  EXPECT_EQ(noisy.status, 1) << noisy.out;
  EXPECT_NE(noisy.out.find((dir_ / "RANDOM.DUM").string() + " is damaged: its page number is not readable."),
            std::string::npos)
      << noisy.out;
}

TEST_F(InspectTool, SecondEvent) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  // Without --current there is no loaded event to compare against, and the second event is
  // accepted as it is.
  Result alone = RunInspect("event2 " + (dir_ / "EV003.DTA").string());
  EXPECT_EQ(alone.status, 0);
  EXPECT_NE(alone.out.find("\"EventNumber2\":\"003\""), std::string::npos);
  EXPECT_NE(alone.out.find("\"EventData2\":[["), std::string::npos);
  // EV002 records at another sample rate.
  Result refused = RunInspect("event2 " + (dir_ / "EV003.DTA").string() + " --current " + (dir_ / "EV002.DTB").string());
  // A refusal still prints its object on standard output, so both the status and the ModeFlag are
  // checked.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("\"ModeFlag\":\"Failed\""), std::string::npos);
}

TEST_F(InspectTool, CrossCorrelationOfAnEventWithItself) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string ev = (dir_ / "EV001.DTB").string();
  // The same file on both sides must give full agreement in the four channels and in the vector
  // sum, which makes the expected figures exact.
  Result same = RunInspect("analyse " + ev + " --what cross-correlation --compare " + ev);
  ASSERT_EQ(same.status, 0) << same.out;
  EXPECT_NE(same.out.find("\"lines\":[\"Acoustic: 100.00%\",\"Radial: 100.00%\",\"Vertical: 100.00%\","
                          "\"Transverse: 100.00%\",\"Vector Sum: 100.00%\"]"),
            std::string::npos)
      << same.out;
  // ModeFlag carries the same lines as one text. The doubled backslash looks for the two
  // characters \n, the way JSON writes a line break.
  EXPECT_NE(same.out.find("\"ModeFlag\":\"Cross Correlation results\\n\\nAcoustic: 100.00%"), std::string::npos);
  // No channel ticked: no line, no sum.
  Result none = RunInspect("analyse " + ev + " --what cross-correlation --compare " + ev + " --channels \"\"");
  EXPECT_NE(none.out.find("\"P\":[0,0,0,0,0],\"Q\":[0,0,0,0,0],\"lines\":[]"), std::string::npos) << none.out;
  // Without a second event: bad arguments.
  EXPECT_EQ(RunInspect("analyse " + ev + " --what cross-correlation").status, 2);
}

// The second event's calibration pulse is no motion: a shorter record of
// the same motion gives the same figures as that record with its pulse
// flat, whatever window runs past its motion.
TEST_F(InspectTool, CrossCorrelationTakesNothingOfTheSecondEventsPulse) {
  namespace ts = quorvane::testsupport;
  ts::SynthOptions o;
  o.recordLength = 2048;  // samples 0..2610 at 1024 per second
  o.decay = 1;            // still moving where the shorter record ends
  const ts::EventFileSpec longer = ts::MakeBlastEvent(o);
  // The same motion recorded to sample 1536, then the unit's pulse.
  auto shorter = [&](bool pulse) {
    // Works on a copy, so the longer record stays whole and both variants start from the same
    // motion.
    ts::EventFileSpec spec = longer;
    spec.header.recordLength = 1024;
    // The last sample index, not the count. The motion is kept to bound - 50, which is sample
    // 1536, so bound is 1586. Header and wave must both be set to the shorter length.
    const int bound = ts::SampleBoundFor(1024);
    spec.wave.sampleBound = bound;
    for (auto& row : spec.wave.rows) {
      row.resize(static_cast<size_t>(bound) + 1);
      // Clears the last 50 samples, 1537 to 1586. The flat variant ends like this, while the other
      // gets its pulse from sample 1541 on, inside the cleared stretch.
      for (int i = bound - 49; i <= bound; ++i) row[static_cast<size_t>(i)] = 0;
    }
    if (pulse) ts::AddCalibrationPulse(spec.wave, spec.header, bound - 45, {1, 1, 1, 1});
    // The range stops at bound - 50, before the pulse, and is the same for both variants. Their
    // headers therefore give the motion's peaks and do not differ because of the pulse.
    ts::FillPeaks(spec.header, spec.wave, 512, bound - 50);
    return spec;
  };
  std::filesystem::create_directories(dir_);
  // G is the longer record, F the shorter one with its pulse, and FQ the shorter one with that
  // stretch flat.
  const std::string g = (dir_ / "G.DTB").string(), f = (dir_ / "F.DTB").string(), flat = (dir_ / "FQ.DTB").string();
  ts::WriteFile(g, ts::WriteBinaryEvent(longer));
  ts::WriteFile(f, ts::WriteBinaryEvent(shorter(true)));
  ts::WriteFile(flat, ts::WriteBinaryEvent(shorter(false)));
  // The first window ends on the last sample of motion, 1536, the second inside the stretch of the
  // pulse. The last two run past the end of the shorter record at 1586 but stay within the longer
  // one.
  for (const char* window : {"--right 1536", "--right 1560", "--right 2090", "--left 1000 --right 2090"}) {
    SCOPED_TRACE(window);
    const Result withPulse = RunInspect("analyse " + g + " --what cross-correlation --compare " + f + " " + window);
    const Result without = RunInspect("analyse " + g + " --what cross-correlation --compare " + flat + " " + window);
    ASSERT_EQ(withPulse.status, 0) << withPulse.out;
    ASSERT_EQ(without.status, 0) << without.out;
    // Makes sure there are real figures to compare; two outputs that were equal but empty would
    // satisfy the next line.
    EXPECT_NE(withPulse.out.find("\"lines\":[\"Acoustic: "), std::string::npos) << withPulse.out;
    EXPECT_EQ(withPulse.out, without.out);
  }
}

// Heading bytes are Windows-1252: 0x96 is the en dash, 0x80 the euro sign.
TEST_F(InspectTool, HeadingsAreShownInTheirCodePage) {
  quorvane::testsupport::SynthOptions o;
  o.recordLength = 128;
  quorvane::testsupport::EventFileSpec spec = quorvane::testsupport::MakeBlastEvent(o);
  // The literals are split because a hex escape takes in each hex digit that follows it: "\x80500"
  // would be read as one oversized escape, and the f and e of fee would be swallowed after \x93.
  // The blank after \x96 ends that escape by itself.
  spec.comments = std::array<std::string, 6>{"Site \x96 north", "\x80" "500 \x93" "fee\x94", "", "", "", "Caf\xE9"};
  std::filesystem::create_directories(dir_);
  const std::string file = (dir_ / "CP.DTB").string();
  quorvane::testsupport::WriteFile(file, quorvane::testsupport::WriteBinaryEvent(spec));
  Result ev = RunInspect("event " + file);
  ASSERT_EQ(ev.status, 0);
  EXPECT_NE(ev.out.find("\"EventComments\":[\"Site \u2013 north\",\"\u20AC500 \u201Cfee\u201D\",\"\",\"\",\"\",\"Caf\u00E9\"]"),
            std::string::npos)
      << ev.out.substr(ev.out.find("\"EventComments"), 200);
}

TEST_F(InspectTool, OptionsAndArguments) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  // With --info the sample array is there but empty, so a reader of the JSON finds the same field
  // in both kinds of output.
  Result info = RunInspect("event " + file + " --info");
  ASSERT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("\"ModeFlag\":\"Information\""), std::string::npos);
  EXPECT_NE(info.out.find("\"EventData\":[]"), std::string::npos);
  Result gain = RunInspect("event " + file + " --info --gain-override 4");
  EXPECT_NE(gain.out.find("\"SeismicScale\":0.25"), std::string::npos);

  // Status 2 is for a command line that cannot be taken, such as a missing file argument, an
  // unknown option or a value that is no number. A well-formed command naming a file that is not
  // there gives 1.
  EXPECT_EQ(RunInspect("").status, 2);
  EXPECT_EQ(RunInspect("event").status, 2);
  EXPECT_EQ(RunInspect("event " + file + " --bogus").status, 2);
  EXPECT_EQ(RunInspect("event " + file + " --gain-override x").status, 2);
  EXPECT_EQ(RunInspect("event " + (dir_ / "missing.dtb").string()).status, 1);
}

TEST_F(InspectTool, AnalysesPrintTheirResultFields) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  struct Case {
    const char* args;
    // The keys are cut off before most of the figures, so this table checks that each analysis
    // prints its fields, not that the numbers are right.
    std::vector<const char*> keys;
  } cases[] = {
      {"--what spectrum --low 2 --high 80 --hanning 1", {"\"FFTSize\":", "\"AnalysisPeaks\":[", "\"AnalysisPeakFreqs\":["}},
      {"--what displacement", {"\"AnalysisData\":[[", "\"AnalysisDataBounds\":[0,2,0,", "\"RightSample\":"}},
      {"--what filter", {"\"PeakDisplacement\":", "\"ChannelMaxR\":", "\"DisplayScale\":"}},
      {"--what acceleration", {"\"PeakAcceleration\":", "\"VectorSumMax\":", "\"AnalysisData\":[["}},
      {"--what points", {"\"CurvePeaks\":[[", "\"AnalysisDataBounds\":[1,3,0,", "\"CurvePeaksBounds\":[1,3,0,"}},
      {"--what response --damping 5", {"\"ResponseMax\":", "\"AnalysisDataBounds\":[0,2,0,50]", "\"AnalysisPeakFreqs\":["}},
      {"--what response-wave --frequency 12", {"\"VectorSumMax\":", "\"AnalysisData\":[[", "\"AnalysisPeaks\":[", "\"DisplayScale\":"}},
      {"--what ponderation", {"\"PonderationFreqR\":", "\"PonderationFreqT\":", "\"ChannelMaxV\":"}},
      {"--what convert-spectrum --convert acceleration", {"\"ConvertSpectrum\":[[", "\"AnalysisPeaks\":[", "\"FFTSize\":"}},
      {"--what convert-points", {"\"ConvertCurveFrequencies\":[[", "\"ConvertCurvePeaks\":[["}},
  };
  for (const auto& c : cases) {
    Result r = RunInspect("analyse " + file + " " + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    for (const char* key : c.keys) EXPECT_NE(r.out.find(key), std::string::npos) << c.args << " " << key;
  }
  // A damping of 100 is a proper number, so the command line is accepted and the analysis itself
  // refuses it: status 1 with an Error object. An unknown analysis name or a value that is no
  // number, below, stops earlier with 2.
  Result refused = RunInspect("analyse " + file + " --what response --damping 100");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("\"Error\":{\"ErrorNumber\":5"), std::string::npos);
  EXPECT_EQ(RunInspect("analyse " + file + " --what nothing").status, 2);
  EXPECT_EQ(RunInspect("analyse " + file + " --what spectrum --low x").status, 2);
}

TEST_F(InspectTool, OutputSavesTheTextDataFileOfEveryModeWithAWriter) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  struct Case {
    // Passes through the shell: the backslash in the heading case keeps "Shot 42" together as one
    // argument.
    const char* args;
    const char* extension;
    // In the mode 3 case the left time is 0.00244140625 s, which at 1024 samples per second is 2.5
    // samples. Rounded to sample 2, the first row starts at 2 / 1024 = 0.001953125 s, written as
    // 0.0019531.
    const char* line;  // a line the file holds
  } cases[] = {
      {"--mode 0 --heading 1=Shot\\ 42 --decimal-comma", ".txt", "Shot 42\r\n"},
      {"--mode 1 --low 2 --high 80 --power --hanning --axis Relative", ".FFT", "Frequency Range:2 to80 Hz\r\n"},
      {"--mode 2 --curves-low 5 --curves-high 60", ".PVF", "Frequency Range:5 to60 Hz\r\n"},
      // 2.5 samples round to the even 2.
      {"--mode 3 --left-time 0.00244140625 --right-time 0.2", ".dis", "mm)\r\n0.0019531     "},
      {"--mode 4 --left 10 --right 20 --lang fr", ".acc", "Fichier       "},
      {"--mode 5 --low 1 --high 40 --damping 2", ".PRS", "Damping Value:2%\r\n"},
      {"--mode 51 --frequency 10.1", ".PRW", "Natural Frequency:10.1 Hz\r\n"},
      {"--mode 10 --left-time 0.5 --right-time 1.5", ".PON", "\r\nPonderated Radial (in/s) (mm/s): "},
      {"--mode 31 --low 2 --high 80", ".FFT", "FFT (Displacement)\r\n\r\n"},
      // The band is taken in whole hertz: 0.5 Hz is 0.
      {"--mode 41 --low 0.5 --high 80 --axis Relative", ".FFT", "Frequency Range: 0 to 80 Hz\r\n"},
      {"--mode 32 --curves-low 5 --curves-high 60", ".PVF", "Frequency Range: 5 to 60 Hz\r\n"},
      {"--mode 42", ".PVF", "\r\nTransverse Values\r\n(Hz)          (g's)\r\n"},
  };
  for (const Case& c : cases) {
    // The base has no extension; the mode supplies it. Modes 1, 31 and 41 all write saved.FFT, one
    // over the other, so their expected lines differ and a file left from an earlier case would
    // not match.
    const std::string base = (dir_ / "saved").string();
    const Result r = RunInspect("output " + file + " " + c.args + " --save " + base);
    ASSERT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.out, "{\"path\":\"" + base + c.extension + "\"}\n");
    std::ifstream in(base + c.extension, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find(c.line), std::string::npos) << c.args;
  }
  // Refused: a band beyond the response spectra, a mode that saves nothing;
  // bad arguments.
  EXPECT_EQ(RunInspect("output " + file + " --mode 5 --high 60 --save " + (dir_ / "r").string()).status, 1);
  // A refusal must come before the file is created, so that no empty or partial file is left.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "r.PRS"));
  // An upper end above half the sample rate lies beyond the converted spectra.
  EXPECT_EQ(RunInspect("output " + file + " --mode 31 --high 600 --save " + (dir_ / "f").string()).status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "f.FFT"));
  EXPECT_EQ(RunInspect("output " + file + " --mode 60 --save " + (dir_ / "c").string()).status, 1);
  // In turn: no destination, a window with only one end, and an axis name that is not known. The
  // path x is relative, so these runs must stop before writing or the file would land in the
  // working directory and not in dir_.
  EXPECT_EQ(RunInspect("output " + file + " --mode 0").status, 2);
  EXPECT_EQ(RunInspect("output " + file + " --mode 0 --left 1 --save x").status, 2);
  EXPECT_EQ(RunInspect("output " + file + " --mode 1 --axis Other --save x").status, 2);

  // --dispatch needs no event file: it prints which routines the mode leads to. The whole line is
  // compared, so the order of the keys and the null for a mode without a save are fixed as well.
  const Result row = RunInspect("output --mode 62 --compare-mode -1 --dispatch");
  ASSERT_EQ(row.status, 0);
  EXPECT_EQ(row.out, "{\"ProcessType\":62,\"CompareMode\":-1,\"Save\":null,\"Excel\":\"\",\"Word\":\"Word USBM\","
                     "\"Print\":{\"StatusText\":1603,\"Status\":\"Printing Curves Analysis\",\"Pages\":"
                     "[\"PrintStandard(1)\",\"PrintCurves\"]},\"Preview\":\"Curves\"}\n");
  // The extension appears here in small letters, while the file that mode 2 saves above ends in
  // .PVF. On a file system that tells case apart the two are different names.
  const Result save = RunInspect("output --mode 2 --dispatch");
  EXPECT_NE(save.out.find("\"Save\":{\"Extension\":\".pvf\",\"Writer\":\"SaveUSBM\",\"Filter\":\"Curves (*.pvf)|*.pvf\""),
            std::string::npos)
      << save.out;
}

TEST_F(InspectTool, PonWritesTheWeightedVelocityFileAndPrintsItsMaximaAndWindow) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  const std::string base = (dir_ / "weighted").string();
  const Result r = RunInspect("pon " + file + " --out " + base + " --left-time 0.25 --right-time 1.25");
  ASSERT_EQ(r.status, 0) << r.out;
  // The printed path includes the .PON that the tool adds to the base given with --out.
  EXPECT_EQ(r.out.rfind("{\"path\":\"" + base + ".PON\",\"ChannelMaxR\":", 0), 0u) << r.out;
  for (const char* key : {"\"ChannelMaxV\":", "\"ChannelMaxT\":", "\"LeftSample\":", "\"RightSample\":"})
    EXPECT_NE(r.out.find(key), std::string::npos) << key;
  std::ifstream in(base + ".PON", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.rfind("Ponderation Wave Form Data File\r\n\r\n", 0), 0u);

  // A window of no samples is refused and writes nothing; bad arguments.
  EXPECT_EQ(RunInspect("pon " + file + " --out " + (dir_ / "none").string() + " --left-time 1 --right-time 1").status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.PON"));
  // The first command has no --out; the second gives the left end of a window without the right.
  EXPECT_EQ(RunInspect("pon " + file).status, 2);
  EXPECT_EQ(RunInspect("pon " + file + " --out x --left-time 1").status, 2);
}

TEST_F(InspectTool, OutputWritesTheSpreadsheetOfEveryModeAndNothingAfterACancel) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  struct Case {
    const char* args;
    const char* writer;
    // Counted from 1, as a spreadsheet numbers its rows.
    int row;
    const char* text;  // the text of column A in `row`
  } cases[] = {
      {"--mode 0 --left 10 --right 20", "Excel_Waveform", 24, "Sample Time"},
      {"--mode 1 --low 2 --high 80 --power", "Excel_FFT", 23, "FFT"},
      {"--mode 2 --curves-low 5 --curves-high 60", "Excel_Curves", 25, "Frequency"},
      {"--mode 3 --left 10 --right 20", "Excel_Convert", 24, "Sample Time"},
      {"--mode 4 --left 10 --right 20 --lang fr", "Excel_Convert", 8, "Num\xc3\xa9ro = 001"},
      {"--mode 5 --low 1 --high 40 --damping 2", "Excel_Response", 24, "Damping Value = 2%"},
      {"--mode 10 --left 0 --right 1024", "Excel_Ponderation", 25, "Sample Time"},
      {"--mode 31 --low 1 --high 50", "Excel_ConvertFFT", 1, "FFT (Displacement)"},
      {"--mode 42", "Excel_ConvertCurves", 23, "Frequency"},
      {"--mode 51 --frequency 12.5", "Excel_ResponseWave", 25, "Natural Frequency =  12.5 Hz"},
  };
  for (const Case& c : cases) {
    const std::string out = (dir_ / "sheet.xlsx").string();
    // The path is shared by the whole table, so the last workbook goes first; otherwise an export
    // that wrote nothing would be checked against the sheet of the case before.
    std::filesystem::remove(out);
    const Result r = RunInspect("output " + file + " " + c.args + " --xlsx " + out);
    ASSERT_EQ(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(std::string("\"writer\":\"") + c.writer + "\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"progressInRange\":true"), std::string::npos) << r.out;
    const auto sheet = quorvane::testsupport::ReadXlsx(QString::fromStdString(out));
    ASSERT_TRUE(sheet.ok) << c.args;
    EXPECT_EQ(sheet.Text(c.row, 1).toStdString(), c.text) << c.args;
  }
  // Cancelled at the first test of the heading block, or in the rows: no file.
  for (const char* k : {"1", "12"}) {
    const std::string out = (dir_ / "cancelled.xlsx").string();
    const Result r = RunInspect("output " + file + " --mode 0 --cancel-at " + k + " --xlsx " + out);
    // A cancel has a status of its own, which tells it apart from an export that met an error and
    // ends with 1.
    EXPECT_EQ(r.status, 3) << k;
    EXPECT_NE(r.out.find("\"cancelled\":true"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // A band beyond the response spectra or beyond the spectrum (which the
  // graph could not search either: the export goes on, as the window's
  // does): the trapped error, then the workbook as far as it got.
  struct Beyond {
    const char* args;
    // Mode 5 is asked for 40 to 60 Hz, but the last row written, 37, holds 50 Hz, where the
    // response spectra end.
    int lastRow;  // the last row written and the frequency in its column A; 0: not checked
    double frequency;
  } const beyond[] = {{"--mode 5 --low 40 --high 60", 37, 50}, {"--mode 1 --low 400 --high 600", 0, 0}};
  for (const Beyond& c : beyond) {
    const std::string partial = (dir_ / "partial.xlsx").string();
    std::filesystem::remove(partial);
    const Result r = RunInspect("output " + file + " " + c.args + " --xlsx " + partial);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.out.find("\"error\":{\"number\":9"), std::string::npos) << r.out;
    const auto sheet = quorvane::testsupport::ReadXlsx(QString::fromStdString(partial));
    // Unlike a cancelled export, a failed one keeps its workbook: it must open and hold cells
    // although the status is 1.
    ASSERT_TRUE(sheet.ok) << c.args;
    EXPECT_FALSE(sheet.cells.empty()) << c.args;
    if (c.lastRow == 0) continue;
    ASSERT_TRUE(sheet.At(c.lastRow, 1)) << c.args;
    EXPECT_EQ(sheet.At(c.lastRow, 1)->number, c.frequency) << c.args;
  }
  // The comparison modes give an empty workbook; bad arguments.
  EXPECT_EQ(RunInspect("output " + file + " --mode 60 --xlsx " + (dir_ / "c.xlsx").string()).status, 0);
  EXPECT_TRUE(quorvane::testsupport::ReadXlsx(QString::fromStdString((dir_ / "c.xlsx").string())).cells.empty());
  // --cancel-at goes only with --xlsx, its count starts at 1, and --save and --xlsx exclude each
  // other.
  EXPECT_EQ(RunInspect("output " + file + " --mode 0 --cancel-at 1 --save x").status, 2);
  EXPECT_EQ(RunInspect("output " + file + " --mode 0 --cancel-at 0 --xlsx x.xlsx").status, 2);
  EXPECT_EQ(RunInspect("output " + file + " --mode 0 --save x --xlsx x.xlsx").status, 2);
}

TEST_F(InspectTool, ResponseListGivesTheGridAndThePrintedPages) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  const std::string ops = (dir_ / "list.jsonl").string();
  // --ops records the drawing steps as text in place of a PDF, so that the printed heading and the
  // page breaks can be searched.
  const Result r = RunInspect("response-list " + file + " --low 1 --high 50 --damping 5 --ops " + ops);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"grid\":[[\"Frequency Hz\",\"Radial Response\",\"Vertical Response\",\"Transverse Response\"],"
                       "[\"1\",\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("[\"50\",\""), std::string::npos);
  EXPECT_NE(r.out.find("\"pages\":2"), std::string::npos) << r.out;
  std::ifstream in(ops);
  const std::string recording((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(recording.find("\"text\":\"Frequency Limits: 1 Hz. to 50 Hz. - Damping = 5%\""), std::string::npos);
  // Goes with the two pages reported above: the 50 rows of the full band do not fit on one. The
  // single row from 3 to 3 Hz further down takes one page.
  EXPECT_NE(recording.find("\"op\":\"newpage\""), std::string::npos);
  EXPECT_NE(recording.find("\"op\":\"enddoc\""), std::string::npos);

  const std::string pdf = (dir_ / "list.pdf").string();
  const Result printed = RunInspect("response-list " + file + " --low 3 --high 3 --damping 12 --pdf " + pdf);
  ASSERT_EQ(printed.status, 0) << printed.out;
  EXPECT_NE(printed.out.find("\"pages\":1"), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find("\"Damping\":12"), std::string::npos);
  std::ifstream pdfIn(pdf, std::ios::binary);
  const std::string pdfText((std::istreambuf_iterator<char>(pdfIn)), {});
  // The signature that opens a PDF file.
  EXPECT_EQ(pdfText.rfind("%PDF", 0), 0u);

  // Bad arguments: no output, both outputs, a band outside 1..50 Hz or upside down.
  for (const char* bad : {" --low 1 --high 5", " --low 1 --high 5 --ops a --pdf b", " --low 0 --high 5 --ops a",
                          " --low 1 --high 51 --ops a", " --low 9 --high 5 --ops a", " --low x --high 5 --ops a"})
    EXPECT_EQ(RunInspect("response-list " + file + bad).status, 2) << bad;
}

// The text of a JSON field that holds a string, a flat value or an array of
// number arrays.
std::string Field(const std::string& json, const std::string& key) {
  // The quotes and the colon are part of the search, so EventData does not find EventData2. The
  // first match in the text is taken, at whatever depth it stands.
  const std::string name = "\"" + key + "\":";
  const size_t at = json.find(name);
  // Returned as text, not raised as an error, so the failed comparison names the key. The bandpass
  // test looks for this beginning to see whether a field is there.
  if (at == std::string::npos) return "<missing " + key + ">";
  const size_t from = at + name.size();
  size_t to;
  if (json.compare(from, 1, "\"") == 0) {
    // The quotes stay in the result, so callers compare with "\"ok\"" and not with ok. An escaped
    // quote inside the string would end it too early.
    to = json.find('"', from + 1) + 1;
  } else if (json.compare(from, 2, "[[") == 0) {
    // Ends at the first pair of closing brackets, which is right for rows of plain numbers but
    // would cut anything nested deeper.
    to = json.find("]]", from) + 2;
  } else {
    // An array that does not open with two brackets is cut at its first comma: [1,2] comes back as
    // [1. That is enough to tell that the field is there.
    to = json.find_first_of(",}", from);
  }
  return json.substr(from, to - from);
}

TEST_F(InspectTool, BandpassFiltersTheLoadedCopyOnly) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  const Result recorded = RunInspect("event " + file);
  ASSERT_EQ(recorded.status, 0);

  // The limits 0 0 leave the acoustic channel unfiltered, so the caption below names only the
  // seismic band.
  const Result once = RunInspect("bandpass " + file + " --seismic 2 50 --acoustic 0 0");
  ASSERT_EQ(once.status, 0);
  EXPECT_EQ(Field(once.out, "status"), "\"ok\"");
  EXPECT_EQ(Field(once.out, "textNumber"), "0");
  EXPECT_EQ(Field(once.out, "FFTSize"), "2048");
  // -1 stands for filtered; the refused run further down gives 0.
  EXPECT_EQ(Field(once.out, "WaveFiltered"), "-1");
  EXPECT_EQ(Field(once.out, "SeismicFilterFrom"), "2");
  EXPECT_EQ(Field(once.out, "SeismicFilterTo"), "50");
  EXPECT_EQ(Field(once.out, "AcousticFilterFrom"), "0");
  EXPECT_EQ(Field(once.out, "Caption"), "\"Wave Form Analysis [EV001.DTB] Filtered: Seismic 2 to 50 hertz.  \"");
  EXPECT_NE(Field(once.out, "EventData"), Field(recorded.out, "EventData"));
  for (const char* key : {"PeakCounts", "PeakFreqA", "PeakFreqR", "PeakFreqV", "PeakFreqT", "VectorSumPeak"})
    EXPECT_EQ(Field(once.out, key).rfind("<missing", 0), std::string::npos) << key;
  // The file is never written: same digest, and a new read gives the
  // recorded samples.
  EXPECT_EQ(Field(once.out, "sha256Before").size(), 66u);
  EXPECT_EQ(Field(once.out, "sha256Before"), Field(once.out, "sha256After"));
  EXPECT_EQ(RunInspect("event " + file).out, recorded.out);

  // The second pass works on samples already filtered, so the caption gives what is left of both
  // bands: from the higher of 2 and 5, to the lower of 50 and 80, hence 5 to 50. For the acoustic
  // channel, 3 with an upper limit of 0 is a lower cut alone.
  const Result twice = RunInspect("bandpass " + file + " --seismic 2 50 --acoustic 0 0 --again 5 80 3 0");
  ASSERT_EQ(twice.status, 0);
  EXPECT_EQ(Field(twice.out, "Caption"),
            "\"Wave Form Analysis [EV001.DTB] Filtered: Seismic 5 to 50 hertz.  "
            "Filtered: Acoustic Frequencies Below 3 hertz.\"");

  // A window whose two ends are the same sample is refused, and the samples printed must then be
  // the recorded ones, not a half-filtered copy.
  const Result refused = RunInspect("bandpass " + file + " --seismic 2 50 --acoustic 0 0 --left 100 --right 100");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(Field(refused.out, "status"), "\"refused\"");
  EXPECT_EQ(Field(refused.out, "textNumber"), "1263");
  EXPECT_EQ(Field(refused.out, "WaveFiltered"), "0");
  EXPECT_EQ(Field(refused.out, "EventData"), Field(recorded.out, "EventData"));

  // In turn: no acoustic band, a limit that is no number, a sample index with a fraction, --again
  // with three of its four limits, and an unknown option.
  for (const char* bad : {"--seismic 2 50", "--seismic 2 x --acoustic 0 0", "--seismic 2 50 --acoustic 0 0 --left 1.5",
                          "--seismic 2 50 --acoustic 0 0 --again 1 2 3", "--seismic 2 50 --acoustic 0 0 --bogus"})
    EXPECT_EQ(RunInspect("bandpass " + file + " " + bad).status, 2) << bad;
  EXPECT_EQ(RunInspect("bandpass " + (dir_ / "missing.dtb").string() + " --seismic 2 50 --acoustic 0 0").status, 1);
}

TEST_F(InspectTool, TransferPrintsTheResultAndFailsOnAnUnreadableEvent) {
  ASSERT_EQ(RunInspect("make-samples " + dir_.string()).status, 0);
  const std::string file = (dir_ / "EV001.DTB").string();
  struct Case {
    std::string args;
    int status;
    // Left empty for bad arguments, where the status alone is checked. An event that cannot be
    // read still prints a result, with its rows empty.
    std::vector<std::string> fields;
  } cases[] = {
      {file + " " + file, 0, {"\"TextBuffer\":\"\"", "\"messages\":[]", "\"TransferMax\":1,", "\"K\":201", "\"rows\":[[0,0,0,0],"}},
      {file + " " + file + " --ground-channel V --response-channel V --hanning 1", 0, {"\"TransferMax\":1,"}},
      {(dir_ / "missing.dtb").string() + " " + file, 1, {"\"TextBuffer\":\"F\"", "\"K\":0", "\"rows\":[]"}},
      {file, 2, {}},
      {file + " " + file + " --ground-channel X", 2, {}},
      {file + " " + file + " --hanning 2", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunInspect("transfer " + c.args);
    EXPECT_EQ(r.status, c.status);
    for (const std::string& f : c.fields) EXPECT_NE(r.out.find(f), std::string::npos) << f << "\n" << r.out.substr(0, 400);
  }
}

// A folder walk finishes whatever the folder holds: an entry that cannot be
// looked at is passed over and named on standard error, an event that
// cannot be read is listed as the program's list lists it, and a folder
// that cannot be listed is said, with status 1.
TEST_F(InspectTool, ListFinishesOverEntriesItCannotLookAtOrRead) {
  namespace testsupport = quorvane::testsupport;
  using testsupport::BadEntry;
  for (const BadEntry kind : testsupport::kBadEntries) {
    SCOPED_TRACE(testsupport::BadEntryName(kind));
    // One fixture serves the whole loop, so the folder is emptied by hand for each kind. The
    // BadEntryFolder of the round before has gone out of scope by then.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    testsupport::SynthOptions o;
    o.eventNo = 1;
    const std::string event = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
    testsupport::WriteFile((dir_ / "EV001.DTB").string(), event);
    // Has to outlive the runs below, as it stands for the bad entry that they meet.
    const testsupport::BadEntryFolder folder(dir_.string(), kind, event);
    ASSERT_TRUE(folder.Made());
    // Root is not held back by permission bits, so an unreadable entry would be readable to a tool
    // run as root. The prefix lets the tool run as another user in that case.
    const std::string inspect = folder.ToolPrefix() + QUORVANE_INSPECT;
    // Tries the tool once as that user, who may have no access to the build folder. The skip
    // returns from the test, so the kinds that remain are not run either.
    if (folder.AsOtherUser() && std::system((inspect + " --help >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "run as root, and the unprivileged user cannot run " << QUORVANE_INSPECT;
    // As RunInspect, but with the prefix and with standard error merged in, since the entries
    // passed over are named there.
    const auto run = [&](const std::string& args) {
      Result r{0, {}};
      FILE* p = popen((inspect + " " + args + " 2>&1").c_str(), "r");
      std::array<char, 4096> buf;
      for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
      const int status = pclose(p);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return r;
    };
    const Result list = run("list " + dir_.string());
    EXPECT_EQ(list.status, 0) << list.out;
    EXPECT_NE(list.out.find("EV001.DTB     #001  "), std::string::npos) << list.out;
    // A file that can be looked at but not opened keeps its row in the list. The other kinds fail
    // at the look itself, so they have a message and no row.
    if (kind == BadEntry::UnreadableFile) {
      EXPECT_NE(list.out.find("EV002.DTB     not an event file"), std::string::npos) << list.out;
    } else {
      EXPECT_NE(list.out.find("passed over " + (dir_ / "EV002.DTB").string() + ": "), std::string::npos) << list.out;
      // The blanks that pad the name column tell a row from the message, where a colon follows the
      // path directly.
      EXPECT_EQ(list.out.find("EV002.DTB     "), std::string::npos) << list.out;
    }
    if (kind == BadEntry::UnreadableFolder) {
      // The folder itself cannot be listed.
      const Result locked = run("list " + (dir_ / "EV004.DTB").string());
      EXPECT_EQ(locked.status, 1) << locked.out;
      EXPECT_NE(locked.out.find("cannot list " + (dir_ / "EV004.DTB").string() + ": "), std::string::npos) << locked.out;
    }
  }
}

}  // namespace
