// Cutting a memory image into event files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "common/Progress.h"
#include "eventfile/CharStream.h"
#include "eventfile/MemoryImage.h"
#include "eventfile/ReaderFixture.h"
#include "support/SampleEvents.h"

namespace quorvane::eventfile {
namespace {

constexpr long long kBlock = 16399;
constexpr long long kPage = 16380;

// A compacted image, built byte by byte (positions from 1).
struct ImageBuilder {
  explicit ImageBuilder(long long pages, unsigned pageX = 5) : bytes(static_cast<size_t>(kBlock + pages * kPage), '\0') {
    bytes[15] = static_cast<char>(255);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", pageX);
    bytes.replace(5, 4, buf);
  }
  void Put(long long pos, const std::string& data) { bytes.replace(static_cast<size_t>(pos - 1), data.size(), data); }
  void Entry(int i, const std::string& entry) { Put(48LL * i + 24, entry); }
  // The record mark, length and data around reference position p.
  void Record(long long p, const std::string& data, bool headingFlag = false) {
    const size_t l = data.size() - 1 - (headingFlag ? 240 : 0);
    Put(p - 10, "\xA5\x5A");
    Put(p - 8, std::string{static_cast<char>(l >> 8), static_cast<char>(l & 255)});
    Put(p + 5, data);
  }
  // The same image as it arrives from the unit: 4 bytes before every page.
  std::string Fresh() const {
    std::string out = bytes.substr(0, static_cast<size_t>(kBlock));
    out[15] = 0;
    for (size_t pos = static_cast<size_t>(kBlock); pos < bytes.size(); pos += static_cast<size_t>(kPage))
      out += std::string("\x01\x02\x03\x04", 4) + bytes.substr(pos, static_cast<size_t>(kPage));
    return out;
  }
  std::string bytes;
};

// A directory entry: the example header with its locating bytes and length.
std::string EntryBytes(unsigned w, unsigned b4, unsigned recordLength, unsigned flags = 0x11) {
  std::string e = BytesOfHex(kExampleHex);
  e[0] = static_cast<char>(w >> 8);
  e[1] = static_cast<char>(w & 255);
  e[2] = 0;
  e[3] = static_cast<char>(b4);
  e[7] = static_cast<char>(flags);
  e[46] = static_cast<char>(recordLength >> 8);
  e[47] = static_cast<char>(recordLength & 255);
  return e;
}

// Wave data of zeros for a record length of 100, with the read-ahead byte.
std::string Wave() { return std::string((100 + 562 - 1) * 5 + 1, '\0'); }

std::string Lines() {
  std::string s;
  for (int k = 0; k < 6; ++k) s += ("Heading " + std::to_string(k) + std::string(40, ' ')).substr(0, 40);
  return s;
}

using MemoryImage = ReaderTest;

TEST_F(MemoryImage, FreshImageIsSplitAndStaysAsSent) {
  ImageBuilder img(3);
  const std::string wave = Wave() + Lines();
  // X = 5; entry 0 at compacted position 16600 (page 0); entry 3 on page 1.
  img.Entry(0, EntryBytes(16600 - 12, 6, 100));
  img.Record(16600, wave, true);
  img.Entry(3, EntryBytes(400, 8, 100, 0x01));
  img.Record(400 + 12 + 2 * kPage, Wave());
  std::string e7 = EntryBytes(500, 6, 100);
  e7.replace(0, 5, std::string(5, '\0'));
  img.Entry(7, e7);
  std::string e12 = EntryBytes(3, 6, 100);
  img.Entry(12, e12);
  const std::string fresh = img.Fresh();
  Write("DUMP.dum", fresh);
  const std::string base = (dir_ / "DUMP").string();

  // The window that shows the progress gets a value and a yield for every
  // directory entry, so that it is never left frozen.
  struct Recorded : Progress {
    void SetRange(int lo, int hi) override { range = {lo, hi}; }
    void SetValue(int v) override { values.push_back(v); }
    void Yield() override { yieldsAt.push_back(values.empty() ? -1 : values.back()); }
    std::pair<int, int> range;
    std::vector<int> values, yieldsAt;
  } progress;
  SplitResult r = GenerateFiles(base, "01/02/2003", &progress);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.records, 3);
  EXPECT_EQ(r.recordsWritten, 3);
  EXPECT_TRUE(r.AllWritten());
  EXPECT_EQ(progress.range, std::make_pair(0, 340));
  for (int i = 0; i <= 340; ++i)
    EXPECT_NE(std::find(progress.yieldsAt.begin(), progress.yieldsAt.end(), i), progress.yieldsAt.end()) << i;
  EXPECT_EQ(progress.values.back(), 0);
  ASSERT_EQ(r.files.size(), 3u);
  EXPECT_EQ(r.files[0], base + "000.dtb");
  EXPECT_EQ(r.files[1], base + "003.dtb");
  EXPECT_EQ(r.files[2], base + "012.dtb");
  EXPECT_EQ(ReadWholeFile(base + ".dum"), fresh) << "the image stays as the unit sent it";
  EXPECT_EQ(ReadWholeFile(r.files[0]), "#000\r\n" + EntryBytes(16600 - 12, 6, 100) + "\r\n" + wave + "\r\n#CalDate01/02/2003\r\n");
  EXPECT_EQ(ReadWholeFile(r.files[2]), "#012\r\n" + e12 + "\r\n");

  // The files read as events.
  Read("DUMP000.dtb");
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(ws.Current.EventNumber, "000");
  EXPECT_EQ(ws.Current.SampleBound, 662);
  EXPECT_EQ(ws.Current.CalibrationDate, "01/02/2003");
  EXPECT_EQ(ws.Current.EventComments[5], "Heading 5");
  Read("DUMP003.dtb");
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(ws.Current.RightSample, 612);

  // A second run writes the same files.
  SplitResult again = GenerateFiles(base, "01/02/2003");
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.files, r.files);
  EXPECT_EQ(ReadWholeFile(base + ".dum"), fresh);

  // A file that holds a different event is replaced only when the caller
  // agrees; one that holds the same bytes is not even asked about.
  Write("DUMP003.dtb", "another event");
  std::vector<std::string> asked;
  for (bool agree : {false, true}) {
    asked.clear();
    SplitResult k = GenerateFiles(base, "01/02/2003", nullptr, [&](const std::string& path) {
      asked.push_back(path);
      return agree;
    });
    ASSERT_TRUE(k.ok);
    EXPECT_EQ(asked, std::vector<std::string>{base + "003.dtb"});
    EXPECT_EQ(ReadWholeFile(base + "003.dtb") == "another event", !agree);
    EXPECT_EQ(k.warnings.size(), agree ? 0u : 1u);
    EXPECT_EQ(k.AllWritten(), agree) << "a kept file leaves its record written nowhere";
    EXPECT_EQ(k.notAllWritten, agree ? "" : "Records written from the memory dump: 2; not written: 1. The dump file is kept.");
  }
}

TEST_F(MemoryImage, ReferencePositionsAndLengths) {
  // X = 5, b4 = 7, w = 356: P = 16748; mark at 16738, length at 16740, data from 16753.
  ImageBuilder img(2);
  img.Entry(0, EntryBytes(356, 7, 100, 0x10));
  const std::string data = std::string(300, 'd') + std::string(241, 'h');
  img.Put(16738, "\xA5\x5A");
  img.Put(16740, std::string{1, 44});  // L = 300
  img.Put(16753, data);
  // Flag 15: L + 1 bytes only.
  img.Entry(1, EntryBytes(356 + 2000, 7, 100, 0x0F));
  img.Record(16748 + 2000, std::string(301, 'e'));
  Write("P.DUM", img.bytes);
  SplitResult r = GenerateFiles((dir_ / "P").string(), "");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string f0 = ReadWholeFile((dir_ / "P000.dtb").string());
  ASSERT_EQ(f0.size(), 56u + 541 + 12) << r.warnings.size();
  EXPECT_EQ(f0.substr(56, 541), data) << "L + 241 bytes with the heading flag";
  EXPECT_EQ(f0.substr(56 + 541), "\r\n#CalDate\r\n");
  const std::string f1 = ReadWholeFile((dir_ / "P001.dtb").string());
  EXPECT_EQ(f1.size(), 56u + 301 + 12);
}

TEST_F(MemoryImage, CircularDataArea) {
  ImageBuilder img(2);
  const long long len = static_cast<long long>(img.bytes.size());
  // b4 = X + 1, w = 356: P = 368, the mark is read at len - 16041.
  img.Entry(0, EntryBytes(356, 6, 100, 0));
  img.Put(len - 16041, "\xA5\x5A");
  img.Put(len - 16039, std::string{0, 9});
  // A record that runs past the end continues at the start of the area.
  const long long p = len - 20;
  img.Entry(1, EntryBytes(static_cast<unsigned>(p - 12 - kPage), 7, 100, 0));
  img.Put(p - 10, "\xA5\x5A");
  img.Put(p - 8, std::string{0, 49});  // L = 49: 50 bytes
  std::string tailPart(static_cast<size_t>(len - (p + 5)), 't');
  img.Put(p + 5, tailPart);
  img.Put(kBlock, std::string(50 - tailPart.size(), 's'));
  Write("C.dum", img.bytes);
  SplitResult r = GenerateFiles((dir_ / "C").string(), "x");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string f0 = ReadWholeFile((dir_ / "C000.dtb").string());
  EXPECT_EQ(f0.substr(56, 10), img.bytes.substr(372, 10)) << "data from P + 5";
  const std::string f1 = ReadWholeFile((dir_ / "C001.dtb").string());
  EXPECT_EQ(f1.substr(56, 50), tailPart + std::string(50 - tailPart.size(), 's'));
}

TEST_F(MemoryImage, DamagedImagesFailClearly) {
  // Shorter than its directory: nothing is written and the image stays.
  const std::string shortImage = ImageBuilder(1).Fresh().substr(0, 9000);
  Write("S.DUM", shortImage);
  SplitResult s = GenerateFiles((dir_ / "S").string(), "");
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.error.find("damaged"), std::string::npos);
  EXPECT_TRUE(s.files.empty());
  EXPECT_EQ(ReadWholeFile((dir_ / "S.DUM").string()), shortImage);

  // An unreadable page number.
  ImageBuilder bad(1);
  bad.Put(6, "ZZZZ");
  Write("X.dum", bad.bytes);
  EXPECT_FALSE(GenerateFiles((dir_ / "X").string(), "").ok);

  // Entries that point outside the image, or run past it, give a file with
  // the header only and a warning; the others are split normally.
  ImageBuilder img(1);
  img.Entry(0, EntryBytes(60000, 200, 100));
  img.Entry(1, EntryBytes(16600 - 12, 6, 100, 0));
  img.Record(16600, Wave());
  img.Entry(2, EntryBytes(16700 - 12, 6, 100, 0));
  img.Put(16690, "\xA5\x5A\xFF\xFF");
  Write("O.dum", img.bytes);
  SplitResult o = GenerateFiles((dir_ / "O").string(), "d");
  ASSERT_TRUE(o.ok) << o.error;
  ASSERT_EQ(o.warnings.size(), 2u);
  EXPECT_NE(o.warnings[0].find("Entry 000"), std::string::npos);
  EXPECT_NE(o.warnings[1].find("Entry 002"), std::string::npos);
  EXPECT_EQ(ReadWholeFile((dir_ / "O000.dtb").string()).size(), 56u + 10 + 1 + 2);
  EXPECT_EQ(o.records, 3);
  EXPECT_EQ(o.recordsWritten, 1) << "a record the image does not give is not written";
  EXPECT_FALSE(o.AllWritten());
  Read("O001.dtb");
  EXPECT_EQ(ws.Status.TextBuffer, "");

  // A failed write stops the run; files written before stay.
  std::filesystem::remove(dir_ / "O002.dtb");
  std::filesystem::create_directory(dir_ / "O002.dtb");
  SplitResult w = GenerateFiles((dir_ / "O").string(), "d");
  EXPECT_FALSE(w.ok);
  EXPECT_NE(w.error.find("O002.dtb"), std::string::npos);
  EXPECT_EQ(w.files.size(), 2u);
  EXPECT_EQ(w.recordsWritten, 1);
  EXPECT_NE(w.notAllWritten.find("not written: 2"), std::string::npos) << w.notAllWritten;

  // A missing image.
  EXPECT_FALSE(GenerateFiles((dir_ / "none").string(), "").ok);
}

// A last page that ended early is not data; the records before it are.
TEST_F(MemoryImage, AShortLastPageIsLeftOut) {
  ImageBuilder img(2);
  img.Entry(0, EntryBytes(16600 - 12, 6, 100, 0));
  img.Record(16600, Wave());
  std::string fresh = img.Fresh();
  fresh.resize(fresh.size() - 1000);
  Write("T.dum", fresh);
  SplitResult r = GenerateFiles((dir_ / "T").string(), "");
  ASSERT_TRUE(r.ok) << r.error;
  Read("T000.dtb");
  EXPECT_EQ(ws.Status.TextBuffer, "");
  EXPECT_EQ(ReadWholeFile((dir_ / "T.dum").string()), fresh);
}

// A record cut from an image has its own heading lines, taken from where the
// cut put them (behind the wave data, in front of the trailer), whatever the
// last bytes of its wave data are.
TEST_F(MemoryImage, CutRecordsHaveTheirOwnHeadingLines) {
  const std::array<std::string, 6> site = {"North pit, bench 4", " Shot 26-105", "Face B", "", "Drill 12", "Checked"};
  const std::array<std::string, 6> blank{};
  const auto block = [](const std::array<std::string, 6>& lines) {
    std::string b;
    for (const std::string& line : lines) b += (line + std::string(40, ' ')).substr(0, 40);
    return b;
  };
  // The wave data decodes whole whatever its last bytes: they only step the
  // samples.
  const auto waveEnding = [](const std::string& last) {
    std::string wave = Wave();
    wave.replace(wave.size() - last.size(), last.size(), last);
    return wave;
  };
  struct Case {
    const char* what;
    std::string wave;
    std::array<std::string, 6> lines;
  };
  const Case cases[] = {
      {"wave data ending in one printable byte", waveEnding("p"), site},
      {"wave data ending in a run of printable bytes", waveEnding(std::string(300, 'g')), site},
      {"wave data ending in bytes that are not printable", waveEnding(std::string(8, '\x01')), site},
      {"a blank block behind printable wave data", waveEnding("gP"), blank},
      {"a blank block behind a run of printable wave data", waveEnding(std::string(250, '`')), blank},
  };
  ImageBuilder img(2);
  long long p = 17000;  // w = p - 12 - 16380 on page X + 2: its first byte is not 0
  for (size_t n = 0; n < std::size(cases); ++n) {
    const std::string data = cases[n].wave + block(cases[n].lines);
    img.Entry(static_cast<int>(n), EntryBytes(static_cast<unsigned>(p - 12 - kPage), 7, 100, 0x11));
    img.Record(p, data, true);
    p += 15 + static_cast<long long>(data.size());
  }
  ASSERT_LT(p, kBlock + 2 * kPage);
  Write("CUT.dum", img.Fresh());
  const SplitResult r = GenerateFiles((dir_ / "CUT").string(), "12/31/2005");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.files.size(), std::size(cases));
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].what);
    Read("CUT00" + std::to_string(n) + ".dtb");
    EXPECT_EQ(ws.Status.Verdict, FileVerdict::Event);
    EXPECT_EQ(ws.Current.CalibrationDate, "12/31/2005");
    for (size_t k = 0; k < 6; ++k) {
      std::string own = cases[n].lines[k];
      while (!own.empty() && own.back() == ' ') own.pop_back();
      EXPECT_EQ(ws.Current.EventComments[k], own) << k;
    }
  }
}

// A memory image costs what a unit's memory can hold, whatever the size of
// its file: the split runs in a child whose address space leaves room for
// little more than the program already mapped. A valid image is cut; one
// followed by a long tail is cut the same and the message names the bytes
// left unread; random bytes are refused with a plain message.
TEST_F(MemoryImage, AnImageCostsWhatAUnitsMemoryCanHold) {
  const testsupport::MemoryImage valid = testsupport::SampleMemoryImage();  // three pages, about 64 kB
  constexpr long long kLarge = 200LL << 20;
  std::mt19937 random(7);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random() % 256);
  ASSERT_TRUE(HexDigitValue(noise[5]) < 0 || HexDigitValue(noise[6]) < 0 || HexDigitValue(noise[7]) < 0 ||
              HexDigitValue(noise[8]) < 0)
      << "the noise must not hold a readable page number";

  struct Case {
    const char* name;
    std::string start;  // the bytes written; the rest up to `size` is a hole of zeros
    long long size;
    bool ok;
    const char* says;  // in the error, or in the warning
  };
  const Case cases[] = {
      {"VALID", valid.bytes, static_cast<long long>(valid.bytes.size()), true, ""},
      {"TAIL", valid.bytes, static_cast<long long>(valid.bytes.size()) + kLarge, true, "were ignored"},
      {"RANDOM", noise, kLarge, false, "page number is not readable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path image = dir_ / (std::string(c.name) + ".DUM");
    Write(image.filename().string(), c.start);
    std::filesystem::resize_file(image, static_cast<std::uintmax_t>(c.size));

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      // What the child has mapped already, and 64 MB more.
      long long mappedKb = 0;
      std::ifstream status("/proc/self/status");
      for (std::string key; status >> key;)
        if (key == "VmSize:") status >> mappedKb;
      const rlim_t limit = static_cast<rlim_t>(mappedKb + 64 * 1024) * 1024;
      const rlimit space{limit, limit};
      if (mappedKb == 0 || ::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(3);
      const SplitResult r = GenerateFiles((dir_ / c.name).string(), "12/31/2005");
      std::string report = (r.ok ? "ok\n" : "failed\n") + r.error + "\n";
      for (const std::string& w : r.warnings) report += w + "\n";
      for (size_t done = 0; done < report.size();) {
        const ssize_t n = ::write(pipeEnds[1], report.data() + done, report.size() - done);
        if (n <= 0) ::_exit(4);
        done += static_cast<size_t>(n);
      }
      ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the split ran out of memory or crashed: signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(report.rfind(c.ok ? "ok\n" : "failed\n", 0), 0u) << report;
    EXPECT_NE(report.find(c.says), std::string::npos) << report;
    if (*c.says != '\0') {
      EXPECT_NE(report.find(image.string()), std::string::npos) << "the message names the image";
    }
    if (c.ok) {
      // The records cut from the image, the same with a tail as without.
      for (int entry : valid.nonEmpty) {
        const std::string file = (dir_ / c.name).string() + (entry < 10 ? "00" : "0") + std::to_string(entry) + ".dtb";
        EXPECT_EQ(ReadWholeFile(file), testsupport::ExpectedSplitFile(valid, entry, "12/31/2005")) << file;
      }
    }
    if (std::string(c.name) == "TAIL") {
      const long long ignored = c.size - kImageLargestBytes;
      EXPECT_NE(report.find(" " + std::to_string(ignored) + " bytes after them were ignored"), std::string::npos) << report;
    }
  }
}

// A file kept that differs from the cut only in its calibration date holds
// this very record: the warning says so, and the record counts as written,
// so the image may go; a file that holds another event is told as such. The
// image's events name the unit it came from.
TEST_F(MemoryImage, AKeptFileWithOnlyAnotherCalibrationDateHoldsThisRecord) {
  const testsupport::MemoryImage image = testsupport::SampleMemoryImage();  // unit 5000, entries 0 to 7
  Write("UNIT.dum", image.bytes);
  const std::string base = (dir_ / "UNIT").string();
  EXPECT_EQ(ImageSerialNumber(base), std::optional<uint32_t>(5000));
  EXPECT_EQ(ImageSerialNumber((dir_ / "NONE").string()), std::nullopt);
  const std::string same = "Entry 002: " + base + "002.dtb already holds this record with another calibration date and was kept.";
  const std::string other = "Entry 002: " + base + "002.dtb already holds a different event and was kept.";
  struct Case {
    const char* what;
    std::string earlier;  // the file UNIT002.dtb before the cut
    std::string warning;
    bool allWritten;
  };
  const Case cases[] = {
      {"the record with another date", testsupport::ExpectedSplitFile(image, 2, "12/31/2005"), same, true},
      {"the record with no date", testsupport::ExpectedSplitFile(image, 2, ""), same, true},
      {"another event", testsupport::ExpectedSplitFile(image, 3, "3/5/2026"), other, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("UNIT002.dtb", c.earlier);
    const SplitResult r = GenerateFiles(base, "3/5/2026", nullptr, [](const std::string&) { return false; });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(r.AllWritten(), c.allWritten) << r.notAllWritten;
    EXPECT_EQ(ReadWholeFile(base + "002.dtb"), c.earlier) << "the file the user kept stays";
    EXPECT_EQ(ReadWholeFile(base + "001.dtb"), testsupport::ExpectedSplitFile(image, 1, "3/5/2026"));
  }
}

}  // namespace
}  // namespace quorvane::eventfile
