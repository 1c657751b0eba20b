#include "summary/SummaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/DateForms.h"
#include "common/FileDates.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/SummaryEntry.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"

namespace quorvane::summary {
namespace {

// What makes a file malformed; the message names it.
struct Malformed {
  std::string why;
};

// A file holding more rows than its kind can: `limit` rows, text `message`.
struct TooManyRows {
  int limit;
  int message;
};

// The longest field a summary file holds (its headings, names and numbers
// are far shorter): a longer one is no summary's.
constexpr size_t kLongestField = 64 * 1024;

// The bytes of a file a block at a time, so that a file far larger than
// any summary is never held whole.
class FileBytes {
 public:
  explicit FileBytes(QFile& file) : file_(file) {}

  // The next byte without taking it; -1 at the end of the file.
  int Peek() {
    if (at_ >= buffer_.size() && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[at_]);
  }
  int Get() {
    const int c = Peek();
    if (c >= 0) ++at_;
    return c;
  }
  // Reading goes on from byte `pos` of the file (from 0).
  void Seek(qint64 pos) {
    if (!file_.seek(pos)) throw Malformed{"the file cannot be read"};
    buffer_.clear();
    at_ = 0;
  }
  // Up to `n` bytes; fewer only at the end of the file.
  std::string Take(size_t n) {
    std::string out;
    for (int c; out.size() < n && (c = Get()) >= 0;) out += static_cast<char>(c);
    return out;
  }

 private:
  bool Fill() {
    buffer_.resize(kBlock);
    const qint64 got = file_.read(buffer_.data(), static_cast<qint64>(kBlock));
    if (got < 0) throw Malformed{"the file cannot be read"};
    buffer_.resize(static_cast<size_t>(got));
    at_ = 0;
    return got > 0;
  }

  static constexpr size_t kBlock = 64 * 1024;
  QFile& file_;
  std::string buffer_;
  size_t at_ = 0;
};

// Delimited fields of a text file, one after the other.
class FieldReader {
 public:
  explicit FieldReader(FileBytes& bytes) : in_(bytes) {}

  // The next field; a file that has ended is malformed.
  std::string Next(const char* what) {
    SkipBlanks();
    if (in_.Peek() < 0) throw Malformed{std::string("the file ends inside ") + what};
    std::string value;
    auto add = [&](int c) {
      if (value.size() >= kLongestField) throw Malformed{std::string("a field too long for a summary in ") + what};
      value += static_cast<char>(c);
    };
    if (in_.Peek() == '"') {
      in_.Get();
      for (int c; (c = in_.Get()) >= 0 && c != '"';) add(c);
      while (in_.Peek() >= 0 && !IsDelimiter(in_.Peek())) in_.Get();  // up to the delimiter
    } else {
      while (in_.Peek() >= 0 && !IsDelimiter(in_.Peek())) add(in_.Get());
      value = TrimRight(value);
      while (!value.empty() && value.back() == '\t') value.pop_back();
    }
    EndField();
    return value;
  }

  // True when nothing but blanks and line ends is left; otherwise those
  // before the next row are passed over.
  bool AtEnd() {
    for (int c = in_.Peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = in_.Peek()) in_.Get();
    return in_.Peek() < 0;
  }

 private:
  static bool IsDelimiter(int c) { return c == ',' || c == '\r' || c == '\n'; }
  void SkipBlanks() {
    while (in_.Peek() == ' ' || in_.Peek() == '\t') in_.Get();
  }
  void EndField() {
    const int c = in_.Get();
    if (c == '\r' && in_.Peek() == '\n') in_.Get();
  }

  FileBytes& in_;
};

// A number field: digits with an optional sign, decimal part and exponent;
// an empty field reads as 0.
double Number(const std::string& field, const char* what) {
  const std::string t = Trim(field);
  if (t.empty()) return 0;
  const std::optional<double> v = NumberFromText(t);
  const bool digitsOnly = std::all_of(t.begin(), t.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
  });
  if (!digitsOnly || !v) throw Malformed{std::string(what) + " is not a number: \"" + Cp1252ToUtf8(t) + "\""};
  return *v;
}

int32_t Whole(const std::string& field, const char* what) { return RoundL(Number(field, what)); }

// The runs of digits of a text, as numbers.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::string digits;
  for (char c : text + ' ') {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (!digits.empty()) {
      if (digits.size() > 6) return {};
      out.push_back(std::atoi(digits.c_str()));
      digits.clear();
    }
  }
  return out;
}

// A date in the file's own order, whatever the desktop (ReadFileDate): month
// first, a four-digit year first, or the day first where the file shows it
// (dots, or a first part above 12); a year of two digits in the window.
CivilDate Date(const std::string& field) {
  if (const std::optional<CivilDate> date = ReadFileDate(Trim(field))) return *date;
  throw Malformed{"not a date: \"" + Cp1252ToUtf8(Trim(field)) + "\""};
}

// A time hh:mm on the 24-hour clock (seconds may follow).
std::pair<int, int> Time(const std::string& field) {
  const std::string t = Trim(field);
  const std::vector<int> n = Numbers(t);
  const bool shaped = t.find(':') != std::string::npos &&
                      std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == ':'; });
  if (!shaped || n.size() < 2 || n.size() > 3 || n[0] > 23 || n[1] > 59) throw Malformed{"not a time: \"" + Cp1252ToUtf8(t) + "\""};
  return {n[0], n[1]};
}

struct Table {
  std::vector<shell::SummaryRow> rows = std::vector<shell::SummaryRow>(static_cast<size_t>(kSummaryFileRows) + 1);
  QStringList names;
  std::vector<bool> barRows;  // rows whose entry is a bar-graph record's (unit summaries)
  std::array<std::string, 6> headings;
  Table() {
    for (size_t r = 0; r < rows.size(); ++r) names << QString();
  }
  // Row r (from 1).
  shell::SummaryRow& Row(int r, const QString& name) {
    while (static_cast<int>(rows.size()) <= r) {
      rows.push_back({});
      names << QString();
    }
    names[r] = name;
    return rows[static_cast<size_t>(r)];
  }
};

QString Name(const std::string& field) { return shell::FromCodePage(field).toUpper(); }

// Headings after a version field, or after a first heading (four more and
// an empty sixth).
void Headings(FieldReader& in, Table& t, const std::string* first) {
  if (!first) {
    for (auto& h : t.headings) h = in.Next("the headings");
    return;
  }
  t.headings[0] = *first;
  for (size_t k = 1; k <= 4; ++k) t.headings[k] = in.Next("the headings");
  t.headings[5].clear();
}

// A row beyond the summary table's rows ends the read.
void RoomForRow(int r) {
  if (r > kSummaryFileRows) throw TooManyRows{kSummaryFileRows, kTextTooManySummaryRows};
}

void ReadTableFile(FileBytes& bytes, Table& t) {
  FieldReader in(bytes);
  const std::string first = in.Next("the headings");
  Headings(in, t, first == "V.2000" ? nullptr : &first);
  for (int r = 1; !in.AtEnd(); ++r) {
    RoomForRow(r);
    shell::SummaryRow row{};
    const QString name = Name(in.Next("a row"));
    for (size_t c = 1; c <= 23; ++c) row[c] = Whole(in.Next("a row"), "a column");
    t.Row(r, name) = row;
  }
}

// Field numbers (from 1) of one text summary row layout.
struct TextLayout {
  int fields;
  int scale, radial, vertical, transverse, radialHz, verticalHz, transverseHz, level, acousticHz, vectorSum,
      trigger, serial, battery, rate, seconds;
};
constexpr TextLayout kLayout2000{20, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20};
constexpr TextLayout kLayout2003{27, 5, 8, 11, 14, 10, 13, 16, 17, 18, 19, 21, 24, 25, 26, 27};

shell::SummaryRow TextRow(const std::vector<std::string>& f, const TextLayout& l) {
  auto field = [&](int k) -> const std::string& { return f[static_cast<size_t>(k - 1)]; };
  auto number = [&](int k, const char* what) { return Number(field(k), what); };
  shell::SummaryRow row{};
  row[2] = RoundL(number(2, "the event number"));
  const CivilDate date = Date(field(3));
  row[3] = date.month;
  row[4] = date.day;
  row[5] = date.year;
  const auto [hour, minute] = Time(field(4));
  row[20] = hour;
  row[21] = minute;
  const double s = number(l.scale, "the seismic scale");
  if (s == 0) throw Malformed{"a seismic scale of 0"};
  row[22] = RoundL(1 / s);
  auto counts = [&](int k, const char* what) { return RoundL(100 * number(k, what) / s); };
  row[12] = counts(l.radial, "the radial peak");
  row[13] = counts(l.vertical, "the vertical peak");
  row[14] = counts(l.transverse, "the transverse peak");
  row[17] = RoundL(10 * number(l.radialHz, "the radial frequency"));
  row[18] = RoundL(10 * number(l.verticalHz, "the vertical frequency"));
  row[19] = RoundL(10 * number(l.transverseHz, "the transverse frequency"));
  const double level = number(l.level, "the acoustic peak");
  row[11] = level == 0 ? 0 : RoundL(2e-5 * std::pow(10.0, level / 20));
  row[16] = RoundL(10 * number(l.acousticHz, "the acoustic frequency"));
  row[23] = counts(l.vectorSum, "the vector sum");
  row[7] = counts(l.trigger, "the seismic trigger");
  row[1] = RoundL(number(l.serial, "the serial number"));
  row[6] = RoundL(10 * number(l.battery, "the battery"));
  const int16_t rate = RoundI(number(l.rate, "the sample rate"));
  const int16_t seconds = RoundI(number(l.seconds, "the record time"));
  row[9] = rate;
  // Both are 16-bit whole numbers; their product is formed in 32 bits.
  row[10] = static_cast<int32_t>(seconds) * static_cast<int32_t>(rate);
  return row;
}

// False when the kind field names no text summary file.
bool ReadTextFile(FileBytes& bytes, Table& t) {
  FieldReader in(bytes);
  const std::string kind = in.Next("the headings");
  if (kind != "Wave Summary" && kind != "Bar Summary" && kind != "Wave Bar Summary") return false;
  const std::string version = in.Next("the headings");
  const bool versioned = version.find("V.200") != std::string::npos;
  Headings(in, t, versioned ? nullptr : &version);
  const TextLayout* layout = nullptr;
  int titles = 0;
  if (version == "V.2000") {
    layout = &kLayout2000;
    titles = 20;
  } else if (version == "V.2003W" || version == "V.2003WB") {
    layout = &kLayout2003;
    titles = 27;
  } else if (version == "V.2003B") {
    titles = 14;
  }
  for (int k = 0; k < titles; ++k) in.Next("the column titles");
  if (!layout) return true;
  for (int r = 1; !in.AtEnd(); ++r) {
    RoomForRow(r);
    std::vector<std::string> fields;
    for (int k = 0; k < layout->fields; ++k) fields.push_back(in.Next("a row"));
    const QString name = Name(fields[0]);
    t.Row(r, name) = TextRow(fields, *layout);
  }
  return true;
}

int Word(const std::array<unsigned char, 48>& b, size_t i) { return 256 * b[i] + b[i + 1]; }

// One 48-byte entry of the unit's summary, as the summary row of entry
// number `entry` (from 0). Each entry is decoded by its own kind, as the
// readers decode the record itself; the unit's mode is not saved with its
// summary, so an entry whose kind it would decide (SummaryEntryIsBar) is a
// wave-form record's.
shell::SummaryRow UnitRow(const std::array<unsigned char, 48>& b, int entry, bool& barGraph) {
  const std::string_view bytes(reinterpret_cast<const char*>(b.data()), b.size());
  const eventfile::SummaryEntry e = eventfile::DecodeSummaryEntry(bytes, false);
  auto held = [](const std::optional<int32_t>& value) { return value.value_or(kNoValue); };
  barGraph = e.barGraph;
  shell::SummaryRow row{};
  row[1] = e.serial;
  row[2] = entry;
  // A date or time that does not exist is none (kNoValue), never rolled.
  eventfile::PutDateColumns(row, 3, e.date, kNoValue);
  row[6] = e.battery;
  row[12] = held(e.peaks[0]);
  eventfile::PutTimeColumns(row, 20, e.time, kNoValue);
  row[22] = held(e.gainDivisor);
  if (e.barGraph) {
    // A bar row: the acoustic peak in dB, the end, the interval and bars.
    const int32_t acoustic = held(e.acoustic);
    row[9] = e.interval;
    row[10] = e.bars;
    row[11] = acoustic == kNoValue ? kNoValue : acoustic > 0 ? RoundI(20.0 * std::log10(acoustic / 100.0 / 2e-7)) : 0;
    eventfile::PutDateColumns(row, 15, e.endDate, kNoValue);
    eventfile::PutTimeColumns(row, 18, e.endTime, kNoValue);
    row[23] = held(e.vectorSum);
    return row;
  }
  row[7] = b[4];
  row[8] = e.acousticTrigger;
  // An entry that holds no record has no record length: no calibration mark.
  row[10] = held(e.recordLength);
  row[11] = held(e.acoustic);
  row[13] = held(e.peaks[1]);
  row[14] = held(e.peaks[2]);
  row[16] = Word(b, 28);
  row[17] = Word(b, 30);
  row[18] = Word(b, 32);
  row[19] = Word(b, 34);
  const int m = 16 * b[16] + b[17] / 16;
  const int x = b[17] % 16 - 1;
  row[23] = static_cast<int32_t>(std::floor(std::sqrt(std::ldexp(static_cast<double>(m), x))));
  return row;
}

// What a saved unit summary holds after its last whole entry: zero bytes
// (the rest of the unit's end mark), then the closing line end.
bool EndMarkRest(std::string_view rest) {
  if (rest.size() >= 2 && rest.substr(rest.size() - 2) == "\r\n") rest.remove_suffix(2);
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c == '\0'; });
}

// The six heading lines the download writes in front of the unit's
// summary, each ended by its line end: free text, each taken whole (a comma,
// a quotation mark or a "#" in a heading is part of it), blanks around it
// left out. Reading goes on behind the sixth line end.
void UnitHeadings(FileBytes& bytes, Table& t) {
  for (auto& h : t.headings) {
    std::string line;
    int c = bytes.Get();
    for (; c >= 0 && c != '\r' && c != '\n'; c = bytes.Get()) {
      if (line.size() >= kLongestField) throw Malformed{"a field too long for a summary in the headings"};
      line += static_cast<char>(c);
    }
    if (c < 0) throw Malformed{"the file ends inside the headings"};
    if (c == '\r' && bytes.Peek() == '\n') bytes.Get();
    h = Trim(line);
  }
}

void ReadUnitFile(FileBytes& bytes, Table& t) {
  // The "#" search starts behind the headings: nothing a heading holds is
  // taken for the summary's mark.
  UnitHeadings(bytes, t);
  for (int c = bytes.Get(); c != '#'; c = bytes.Get())
    if (c < 0) throw Malformed{"no \"#\" before the unit's summary"};
  if (bytes.Take(4).size() < 4) throw Malformed{"the file ends inside the mark before the rows"};
  int row = 0, entry = 0;
  while (bytes.Peek() >= 0) {
    ++row;
    ++entry;
    const std::string read = bytes.Take(48);
    if (read.size() < 48) {
      // Less than an entry is left: the rest of the unit's end mark and the
      // line end the download closes the file with, or an entry cut short.
      if (!EndMarkRest(read)) throw Malformed{"the file ends inside a row"};
      break;
    }
    std::array<unsigned char, 48> b{};
    std::copy(read.begin(), read.end(), b.begin());
    bool barGraph = false;
    const shell::SummaryRow r = UnitRow(b, entry - 1, barGraph);
    if (r[1] == 0) {
      // An empty entry keeps no row; the next entry takes its place.
      --row;
      continue;
    }
    // A record beyond those a unit holds: no unit's summary.
    if (row > kUnitSummaryRows) throw TooManyRows{kUnitSummaryRows, kTextTooManyUnitRecords};
    t.Row(row, QString()) = r;
    if (t.barRows.size() <= static_cast<size_t>(row)) t.barRows.resize(static_cast<size_t>(row) + 1, false);
    t.barRows[static_cast<size_t>(row)] = barGraph;
  }
}

}  // namespace

SummaryFileOutcome LoadSummaryFile(shell::Workspace& ws, const QString& path) {
  DimensionSummary(ws, kSummaryFileRows);
  SummaryFileOutcome out;
  QFile file(path);
  auto refuse = [&](int message, const QString& detail) {
    out.bytesRead = file.isOpen() ? file.pos() : 0;
    out.message = message;
    out.text = ws.Text(message);
    if (message != kTextNotSummaryFile) out.text = out.text.arg(QDir::toNativeSeparators(path));
    out.detail = detail;
    return out;
  };
  if (!file.open(QIODevice::ReadOnly)) return refuse(kTextNotSummaryFile, file.errorString());
  FileBytes bytes(file);
  const QString ending = QFileInfo(path).fileName().right(3).toUpper();
  Table t;
  try {
    if (ending == QLatin1String("GSX")) {
      ReadTableFile(bytes, t);
    } else if (ending == QLatin1String("SUM")) {
      ReadUnitFile(bytes, t);
    } else if (!ReadTextFile(bytes, t)) {
      return refuse(kTextNotSummaryFile, QStringLiteral("no text summary kind"));
    }
  } catch (const TooManyRows& many) {
    return refuse(many.message, QStringLiteral("more than %1 rows").arg(many.limit));
  } catch (const Malformed& m) {
    return refuse(kTextNotSummaryFile, QString::fromStdString(m.why));
  } catch (const RuntimeError& e) {
    return refuse(kTextNotSummaryFile, QString::fromStdString(e.what()));
  }
  ws.SummaryTable = std::move(t.rows);
  ws.SummaryFileNames = std::move(t.names);
  ws.SummaryNotes.clear();
  ws.SummaryBarRows = std::move(t.barRows);
  ws.SummaryHeadings = t.headings;
  out.bytesRead = file.pos();
  out.loaded = true;
  return out;
}

}  // namespace quorvane::summary
