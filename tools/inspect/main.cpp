// quorvane-inspect: reads event files with the program's own readers and
// prints what they found, and writes folders of synthetic sample events.
//
//   quorvane-inspect event FILE [--info] [--is40ips] [--gain-override X]
//   quorvane-inspect event2 FILE [--info] [--current FILE] [--is40ips] [--gain-override X]
//   quorvane-inspect bar FILE [--info]
//   quorvane-inspect bar-text FILE [--left L] [--right R] --out PATH
//   quorvane-inspect bar-grid FILE [--left L] [--right R]
//   quorvane-inspect bar-xlsx FILE [--left L] [--right R] --out X.xlsx
//   quorvane-inspect convert-text EVENT --folder DIR [--lang L] [--decimal-comma] [--cancel-at-row K]
//   quorvane-inspect summary SOURCE [--files A,B] [--heading K=TEXT]... [--set S/K=V]...
//   quorvane-inspect summary-grid SOURCE [--files A,B] [--sort K] [--set S/K=V]... [--lang L] [--metrics M]
//   quorvane-inspect summary-xlsx SOURCE [--files A,B] [--set S/K=V]... [--lang L] --out X.xlsx
//   quorvane-inspect regression-fit DB --kind K[,K...] [--formula 0..5] [--powers a,b,c] [--answer yes|no]
//   quorvane-inspect predictions --kind K --fit I,S,C,SD,L95,U95,L99,U99 --start T --end T --step T [--decimal-comma]
//   quorvane-inspect regdb PATH [--create [--rows CSV]] [--select [--sort I,J] [--descending] [--filter ROW:OP:VALUE]... [--or]]
//   quorvane-inspect regdb-xlsx DB [selection] [--company L1|...|L6] --out X.xlsx
//   quorvane-inspect regdb-merge TARGET SOURCE... [--replace yes|no]
//   quorvane-inspect regdb-replace DB (--replace|--delete) --find ROW=TEXT... [--with ROW=TEXT...]
//                   [--answers yes,no,cancel,...] [selection]
//   quorvane-inspect split IMAGE [--cal-date TEXT]
//   quorvane-inspect analyse FILE --what KIND [options]  (see its usage)
//   quorvane-inspect transfer RESPONSE GROUND [--response-channel R|V|T] [--ground-channel R|V|T] [--hanning 0|1]
//   quorvane-inspect bandpass FILE --seismic FROM TO --acoustic FROM TO [options]  (see its usage)
//   quorvane-inspect output EVENT --mode M [options] --save PATH  (see its usage)
//   quorvane-inspect output --mode M --dispatch [--compare-mode 0|-1]
//   quorvane-inspect criteria DB [--index N]
//   quorvane-inspect vf-list EVENT --mode 2|32|42 [options]  (see its usage)
//   quorvane-inspect list DIR
//   quorvane-inspect make-samples DIR
//   quorvane-inspect make-event OUT --rate R --length N [--channel C=sine:HZ:COUNTS[+...]|zero]... [options]
//
// Exit status: 0 success, 1 the file could not be read ("F") or the filter was
// refused, 2 bad arguments.

#include <clocale>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "eventfile/MemoryImage.h"
#include "inspect/Json.h"
#include "support/SampleEvents.h"

namespace quorvane::tools {
// Takes the first argument as a command's name, gives the remaining arguments to that command's
// function and returns its result as the exit status. The commands that read events do it through
// Reader, which sets the file's name and mode in a workspace, runs a reader and leaves the results
// there to be printed as JSON. A TextBuffer of "F" after a read marks a file that could not be
// read. The folder listing instead asks for a verdict on each file and prints one line for each,
// going on after a file it cannot read.
int AnalyseCommand(const std::vector<std::string>& args);
int TransferCommand(const std::vector<std::string>& args);
int MakeEventCommand(const std::vector<std::string>& args);
int BandpassCommand(const std::vector<std::string>& args);
int BarTextCommand(const std::vector<std::string>& args);
int OutputCommand(const std::vector<std::string>& args);
int PonCommand(const std::vector<std::string>& args);
int ResponseListCommand(const std::vector<std::string>& args);
int CriteriaCommand(const std::vector<std::string>& args);
int VFListCommand(const std::vector<std::string>& args);
int BarGridCommand(const std::vector<std::string>& args);
int BarXlsxCommand(const std::vector<std::string>& args);
int ConvertTextCommand(const std::vector<std::string>& args);
int SummaryCommand(const std::vector<std::string>& args);
int SummaryGridCommand(const std::vector<std::string>& args);
int SummaryXlsxCommand(const std::vector<std::string>& args);
int RegdbCommand(const std::vector<std::string>& args);
int RegressionFitCommand(const std::vector<std::string>& args);
int RegdbXlsxCommand(const std::vector<std::string>& args);
int RegdbMergeCommand(const std::vector<std::string>& args);
int RegdbReplaceCommand(const std::vector<std::string>& args);
int PredictionsCommand(const std::vector<std::string>& args);
}

namespace fs = std::filesystem;
using namespace quorvane;
using namespace quorvane::eventfile;

namespace {

// For bad arguments the text goes to standard error and the 2 returned becomes the exit status.
// The help option passes standard output instead, and main drops the 2.
int Usage(std::ostream& out = std::cerr) {
  out << "usage:\n"
         "  quorvane-inspect --help\n"
               "  quorvane-inspect event FILE [--info] [--is40ips] [--gain-override X]\n"
               "  quorvane-inspect event2 FILE [--info] [--current FILE] [--is40ips] [--gain-override X]\n"
               "  quorvane-inspect bar FILE [--info]\n"
               "  quorvane-inspect bar-text FILE [--left L] [--right R] --out PATH\n"
               "  quorvane-inspect bar-grid FILE [--left L] [--right R]\n"
               "  quorvane-inspect bar-xlsx FILE [--left L] [--right R] --out X.xlsx\n"
               "  quorvane-inspect convert-text EVENT --folder DIR [--lang L] [--decimal-comma] [--cancel-at-row K]\n"
               "  quorvane-inspect summary SOURCE [--files A,B] [--heading K=TEXT]... [--set S/K=V]...\n"
               "  quorvane-inspect summary-grid SOURCE [--files A,B] [--sort K] [--set S/K=V]... [--lang L] [--metrics M]\n"
               "  quorvane-inspect summary-xlsx SOURCE [--files A,B] [--set S/K=V]... [--lang L] --out X.xlsx\n"
               "  quorvane-inspect regression-fit DB --kind K[,K...] [--formula 0..5] [--powers a,b,c] [--answer yes|no]\n"
               "  quorvane-inspect predictions --kind K --fit I,S,C,SD,L95,U95,L99,U99 --start TEXT --end TEXT --step TEXT\n"
               "                              [--decimal-comma] [--lang L]\n"
               "  quorvane-inspect regdb PATH [--create [--rows CSV]] [--select [--sort I,J] [--descending] [--filter ROW:OP:VALUE]... [--or]]\n"
               "                   [--add DIR --files A,B --units us|metric [--upgrade yes|no]]\n"
               "  quorvane-inspect regdb-xlsx DB [selection] [--company L1|...|L6] --out X.xlsx\n"
               "  quorvane-inspect regdb-merge TARGET SOURCE... [--replace yes|no]\n"
               "  quorvane-inspect regdb-replace DB (--replace|--delete) --find ROW=TEXT... [--with ROW=TEXT...]\n"
               "                   [--answers yes,no,cancel,...] [selection]\n"
               "  quorvane-inspect split IMAGE [--cal-date TEXT]\n"
               "  quorvane-inspect analyse FILE --what KIND [options]\n"
               "  quorvane-inspect transfer RESPONSE GROUND [--response-channel R|V|T] [--ground-channel R|V|T]\n"
               "                            [--hanning 0|1]\n"
               "  quorvane-inspect bandpass FILE --seismic FROM TO --acoustic FROM TO [options]\n"
               "  quorvane-inspect output EVENT --mode M [options] --save PATH\n"
               "  quorvane-inspect output --mode M --dispatch [--compare-mode 0|-1]\n"
               "  quorvane-inspect pon EVENT --out PATH [--left-time T --right-time T]\n"
               "  quorvane-inspect response-list EVENT --low L --high H [--damping D] (--ops OUT.jsonl | --pdf OUT.pdf)\n"
               "  quorvane-inspect criteria DB [--index N]\n"
               "  quorvane-inspect vf-list EVENT --mode 2|32|42 [options]  (see its usage)\n"
               "  quorvane-inspect list DIR\n"
               "  quorvane-inspect make-samples DIR\n"
               "  quorvane-inspect make-event OUT --rate R --length N [--channel C=sine:HZ:COUNTS[+sine:...]|zero]...\n"
               "                              [--lead N] [--peak C=COUNTS] [--gain CODE] [--serial N]\n"
               "                              [--date YYYY-MM-DD --time HH:MM]\n";
  return 2;
}

// Keeps together what a read needs: the texts, the reader's settings and the workspace that
// receives the result. env points to this object's own strings, so a copied Reader would still
// refer to the first one's table; pass it by pointer or reference. Each read replaces the file
// name and mode of the one before.
struct Reader {
  StringTable strings = StringTable::BuiltIn();
  ReaderEnvironment env;
  EventWorkspace ws;

  Reader() { env.strings = &strings; }

  // Reads the current event, the second event of a comparison, or a bar-graph record.
  void Read(const fs::path& path, bool info) {
    // ReadEvent is given no path: it works on the workspace, so the names and the mode must be in
    // place before the call.
    Prepare(path, info);
    ReadEvent(ws, env);
  }
  void Read2(const fs::path& path, bool info) {
    // The second event's path goes into the same Current fields as the first one's, so preparing
    // this read replaces the names set by an earlier Read.
    Prepare(path, info);
    ReadEvent2(ws, env);
  }
  void ReadBar(const fs::path& path, bool info) {
    // ReadBarEvent takes no environment, so the gain settings and strings play no part. TextBuffer
    // is not reset here either; callers judge the result with BarVerdict.
    ws.Current.EventFileName = path.string();
    ws.Status.ModeFlag = info ? kModeInformation : "";
    ReadBarEvent(ws);
  }

 private:
  void Prepare(const fs::path& path, bool info) {
    // Clears what an earlier read left. Without the reset of TextBuffer, an "F" from one file
    // could be taken for a failure of the next, as happens easily in event2, which reads up to two
    // times.
    ws.Current.EventFileName = path.string();
    ws.Current.CurrentFileName = path.filename().string();
    ws.Status.TextBuffer.clear();
    ws.Status.ModeFlag = info ? kModeInformation : "";
    // Goes with BatchLog[0], the entry the JSON output prints.
    ws.FileIndex = 0;
    ClearBatchLog(ws.BatchLog);
  }
};

// Texts from the event file are Windows-1252 bytes, while the output is UTF-8; a degree sign, B0
// in the file, becomes C2 B0. File names come from the command line and are not put through this.
std::string Latin(const std::string& s) { return Cp1252ToUtf8(s); }

// Prints whatever the workspace holds, also after a failed read, so a caller has to look at
// TextBuffer and LoadError before relying on the other fields.
std::string EventJson(const EventWorkspace& ws) {
  const CurrentEvent& e = ws.Current;
  tools::JsonObject o;
  o.Text("EventFileName", e.EventFileName)
      .Text("CurrentFileName", e.CurrentFileName)
      .Text("EventNumber", Latin(e.EventNumber))
      .Text("EventMonth", Latin(e.EventMonth))
      .Text("EventDay", Latin(e.EventDay))
      .Text("EventYear", Latin(e.EventYear))
      .Text("EventHour", Latin(e.EventHour))
      .Text("EventMinute", Latin(e.EventMinute))
      .Text("SerialNumber", Latin(e.SerialNumber))
      .Integer("SeismicTrigger", e.SeismicTrigger)
      .Integer("AcousticTrigger", e.AcousticTrigger)
      .Integer("SampleRate", e.SampleRate)
      .Integer("RecordLength", e.RecordLength)
      .Integer("SampleBound", e.SampleBound)
      .Integer("HasComments", e.HasComments)
      .Integer("AcousticRange", e.AcousticRange)
      .Integer("AcousticDivisor", e.AcousticDivisor)
      .Number("SeismicScale", e.SeismicScale)
      .Raw("PeakCounts", tools::JsonIntArray(e.PeakCounts))
      .Number("VectorSumPeak", e.VectorSumPeak)
      .Integer("PeakFreqA", e.PeakFreqA)
      .Integer("PeakFreqR", e.PeakFreqR)
      .Integer("PeakFreqV", e.PeakFreqV)
      .Integer("PeakFreqT", e.PeakFreqT)
      .Integer("BatteryLevel", e.BatteryLevel)
      .Text("CalibrationDate", Latin(e.CalibrationDate));
  std::vector<std::string> comments;
  for (const auto& c : e.EventComments) comments.push_back(Latin(c));
  o.Raw("EventComments", tools::JsonTextArray(comments));
  o.Integer("LeftSample", e.LeftSample).Integer("RightSample", e.RightSample);
  o.Text("TextBuffer", Latin(ws.Status.TextBuffer))
      .Text("ModeFlag", ws.Status.ModeFlag)
      .Integer("LoadError", ws.Status.LoadError);
  // Entry 0 is the one that belongs to the FileIndex set by Prepare.
  const BatchLogLine& log = ws.BatchLog[0];
  o.Raw("BatchLogEntry", tools::JsonObject()
                             .Text("BatchLogFile", log.BatchLogFile)
                             .Text("BatchLogNumber", log.BatchLogNumber)
                             .Text("BatchLogDate", log.BatchLogDate)
                             .Text("BatchLogTime", log.BatchLogTime)
                             .Text("BatchLogComment", log.BatchLogComment)
                             .Str());
  o.Raw("EventData", tools::SampleRowsJson(e.EventData));
  return o.Str();
}

// Gives the last dot and what follows in capitals: "a.dt1" gives ".DT1", and a name without a dot
// gives empty text. Pass a bare file name, since a dot in a folder's name would be found as well.
std::string ExtensionOf(const std::string& name) {
  std::string upper = ToUpperAscii(name);
  auto dot = upper.rfind('.');
  return dot == std::string::npos ? std::string() : upper.substr(dot);
}

// Accepts .BAR, and .DT with exactly one more character of any kind: ".DT1" and ".DTA" pass, ".DT"
// and ".DT10" do not. The case does not matter, because ExtensionOf returns capitals.
bool IsEventFileName(const std::string& name) {
  std::string ext = ExtensionOf(name);
  return (ext.size() == 4 && ext.compare(0, 3, ".DT") == 0) || ext == ".BAR";
}

// A record's minute as a clock shows it: two digits ("07"); a field that
// is no number stands as it is.
std::string ClockMinute(const std::string& minute) {
  // " 7" and "7" both give "07", and "07" stays. Empty text, more than two characters or anything
  // but digits returns the field untouched, with its spaces.
  const std::string t = Trim(minute);
  // The parameter is an unsigned char because isdigit is undefined for negative values, which a
  // plain char above 127 may have.
  if (t.empty() || t.size() > 2 || !std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); }))
    return minute;
  return t.size() == 1 ? "0" + t : t;
}

// One line per event file of a folder.
int ListCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  std::error_code ec;
  std::vector<fs::path> files;
  // An entry that cannot be looked at (a link that leads nowhere or round
  // in a loop, a file behind a folder without permission) is passed over,
  // as the program's file list passes it over; one with an event file's
  // name is said on standard error.
  for (fs::directory_iterator it(args[0], ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The name is tested before the file's type, so the message below concerns only entries that
    // look like event files.
    if (!IsEventFileName(name)) continue;
    // A separate error code is needed here: an error put into ec would end the loop over the
    // folder.
    std::error_code typeError;
    // The test follows links, so a link to a regular file is listed. A folder with an event file's
    // name gives false without an error and is left out silently.
    if (it->is_regular_file(typeError))
      files.push_back(it->path());
    else if (typeError)
      std::cerr << "passed over " << it->path().string() << ": " << typeError.message() << "\n";
  }
  // Set when the folder cannot be opened and also when a step through it fails. In both cases the
  // command ends before any line is printed, so a partly read folder does not pass for a full
  // list.
  if (ec) {
    std::cerr << "cannot list " << args[0] << ": " << ec.message() << "\n";
    return 1;
  }
  // The order in which a folder's entries arrive is unspecified; sorting makes the list the same
  // on each run.
  std::sort(files.begin(), files.end());
  // One reader serves the whole list. Bar graphs are read into its workspace, while for other
  // files only its settings are used.
  Reader r;
  for (const auto& path : files) {
    std::string name = path.filename().string();
    // Pads short names to 12 characters, the length of an 8.3 name, so the columns line up:
    // "A.DT1" gets seven spaces. Longer names are not cut.
    name.resize(std::max<size_t>(name.size(), 12), ' ');
    // The extension is taken from the path again, because name may now end in spaces and would no
    // longer match.
    if (ExtensionOf(path.filename().string()) == ".BAR") {
      r.ReadBar(path, true);
      const BarEvent& b = r.ws.Bar;
      const FileVerdict verdict = BarVerdict(b);
      if (verdict == FileVerdict::NotAnEvent) {
        // The list goes on, and an unreadable file does not change the exit status.
        std::cout << name << "  unreadable bar graph\n";
        continue;
      }
      // The date, time and serial number of a bar graph are read from Current, the event number
      // and bar figures from Bar.
      std::cout << name << "  #" << b.BarEventNumber << "  " << r.ws.Current.EventMonth << "/" << r.ws.Current.EventDay
                << "/" << r.ws.Current.EventYear << " " << r.ws.Current.EventHour << ":"
                << ClockMinute(r.ws.Current.EventMinute) << "  S/N " << r.ws.Current.SerialNumber;
      // A damaged record, as every list of the program says it.
      if (verdict == FileVerdict::Damaged)
        std::cout << "  damaged bar graph, the data ends at bar " << b.BarDataEnd << ", bars of ";
      else
        std::cout << "  bar graph, " << b.BarCount << " bars of ";
      // Ends the text of both branches above. The interval is in steps of six seconds, so 10
      // prints as 60 s.
      std::cout << FormatNumber(b.BarInterval * 6, "0") << " s\n";
      continue;
    }
    // The verdict every list of the program gives the file.
    const FileJudgement j = JudgeEventFile(path.string(), path.filename().string(), r.env);
    const CurrentEvent& e = j.event;
    if (j.verdict == FileVerdict::NotAnEvent) {
      std::cout << name << "  not an event file";
      // A reason is added for these two errors, where the file could not be reached; any other
      // file refused gets the plain words.
      if (j.LoadError == kErrFileNotFound || j.LoadError == kErrPathAccess) std::cout << ": " << ErrorDescription(j.LoadError);
      std::cout << "\n";
      continue;
    }
    // A RecordLength of 69 counts as a calibration and 70 as an event; the peak velocities below
    // use the same bound, so a calibration gets none.
    std::string kind = e.RecordLength < 70 ? "calibration" : "event";
    // Replaces either word, and the damage text is then built around it, which gives for example
    // "damaged overwritten, heading lines missing". The order of these steps matters.
    if (j.overwritten) kind = "overwritten";
    // When the wave data is whole, the damage is in the heading lines; otherwise the line says
    // where the waves stop. 1536 samples at 1024 a second print as 1.50 s, and the cast to double
    // is what keeps the fraction.
    if (j.verdict == FileVerdict::Damaged)
      kind = WaveDataWhole(e) ? "damaged " + kind + ", heading lines missing"
                              : "damaged " + kind + ", wave data ends at " +
                                    FormatNumber(static_cast<double>(e.WaveDataEnd) / e.SampleRate, "0.00") + " s";
    // Month and day are trimmed so that no space stands beside the slashes; the texts are turned
    // into UTF-8 for the terminal.
    std::cout << name << "  #" << Cp1252ToUtf8(e.EventNumber) << "  " << Trim(Cp1252ToUtf8(e.EventMonth)) << "/"
              << Trim(Cp1252ToUtf8(e.EventDay)) << "/" << Cp1252ToUtf8(e.EventYear) << " "
              << Cp1252ToUtf8(e.EventHour) << ":" << ClockMinute(Cp1252ToUtf8(e.EventMinute)) << "  S/N "
              << Cp1252ToUtf8(e.SerialNumber)
              << "  " << e.SampleRate << " sps  " << kind;
    if (e.RecordLength >= 70) {
      // Entries 1, 2 and 3 are printed as R, V and T. Counts times scale is in hundredths of an
      // inch per second: 200 counts at a scale of 0.5 give 1.000.
      std::cout << "  PPV R/V/T " << FormatNumber(e.PeakCounts[1] * e.SeismicScale / 100.0, "0.000") << "/"
                << FormatNumber(e.PeakCounts[2] * e.SeismicScale / 100.0, "0.000") << "/"
                << FormatNumber(e.PeakCounts[3] * e.SeismicScale / 100.0, "0.000") << " in/s";
    }
    std::cout << "\n";
  }
  return 0;
}

// Options shared by the reading commands.
struct ReadOptions {
  bool info = false;
  // Empty means not given yet; the parser uses that to refuse a second file name and a command
  // line without any.
  std::string file;
  // Empty means that no --current was given, and Event2Command then takes its rate from the
  // compared file.
  std::string current;
  std::string calDate;
};

// Parses FILE and the options a command allows; false on a bad argument.
bool ParseReadOptions(const std::vector<std::string>& args, Reader* r, ReadOptions& o, bool allowCurrent,
                      bool allowGains, bool allowCalDate) {
  // Options and the file name may come in any order. The gain options are written straight into
  // the reader's environment, so parsing has to be done before the first read.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--info") {
      // Accepted for every command that uses this parser; a command that has no such mode must
      // refuse it afterwards, as SplitCommand does.
      o.info = true;
    } else if (a == "--is40ips" && allowGains) {
      r->env.gains.Is40IPS = 1;
    } else if (a == "--gain-override" && allowGains) {
      // Moves on to the option's value, and fails if the option was the last argument. The value
      // is taken as it stands, even if it starts with a dash.
      if (++i >= args.size()) return false;
      const std::optional<double> v = NumberFromText(args[i]);
      // Zero passes; a negative number or a text that is no number is refused.
      if (!v || *v < 0) return false;
      r->env.gains.GainOverride = static_cast<float>(*v);
    } else if (a == "--current" && allowCurrent) {
      if (++i >= args.size()) return false;
      o.current = args[i];
    } else if (a == "--cal-date" && allowCalDate) {
      if (++i >= args.size()) return false;
      o.calDate = args[i];
    } else if (!a.empty() && a[0] == '-') {
      // Unknown options end here, and so do known ones the command does not allow, since their
      // branches above test the permission too.
      return false;
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      // A second file name is an error and does not replace the first.
      return false;
    }
  }
  return !o.file.empty();
}

int EventCommand(const std::vector<std::string>& args) {
  Reader r;
  ReadOptions o;
  if (!ParseReadOptions(args, &r, o, false, true, false)) return Usage();
  r.Read(o.file, o.info);
  // The JSON is printed for a failed read as well, so TextBuffer and LoadError can be seen beside
  // the exit status of 1.
  std::cout << EventJson(r.ws) << "\n";
  return r.ws.Status.TextBuffer == "F" ? 1 : 0;
}

int Event2Command(const std::vector<std::string>& args) {
  Reader r;
  ReadOptions o;
  if (!ParseReadOptions(args, &r, o, true, true, false)) return Usage();
  std::vector<std::string> messages;
  // Messages the reader would show to a user are collected and printed as an array. This must be
  // set before the first read.
  r.env.showMessage = [&](const std::string& m) { messages.push_back(m); };
  if (!o.current.empty()) {
    // The current event is read in the normal mode, not in information mode, even when --info is
    // given; that option applies to the compared file.
    r.Read(o.current, false);
    if (r.ws.Status.TextBuffer == "F") {
      std::cerr << "cannot read the current event " << o.current << "\n";
      return 1;
    }
  }
  if (o.current.empty() && !o.info) {
    // Without a current event, compare the file with one of its own rate.
    r.Read2(o.file, true);
    // The first pass is there to learn the rate and the number of samples. A file recorded at 2048
    // samples a second sets the current rate to 2048, so the two agree when the file is read again
    // below.
    r.ws.Current.SampleRate = r.ws.Compare.SampleRate2;
    r.ws.Current.SampleBound = r.ws.Compare.SampleBound2;
  }
  // Drops the messages of the preparing reads, so the output holds those of the final read alone.
  messages.clear();
  // Reads the file again even after the pass above, now in the mode asked for and against the rate
  // just set.
  r.Read2(o.file, o.info);
  const CompareEvent& c = r.ws.Compare;
  const CurrentEvent& e = r.ws.Current;
  tools::JsonObject out;
  out.Text("EventNumber2", Latin(c.EventNumber2))
      .Integer("SampleRate2", c.SampleRate2)
      .Number("SeismicScale2", c.SeismicScale2)
      .Raw("PeakCounts2", tools::JsonIntArray(c.PeakCounts2))
      .Integer("VectorSumPeak2", c.VectorSumPeak2)
      .Integer("PeakFreqA2", c.PeakFreqA2)
      .Integer("PeakFreqR2", c.PeakFreqR2)
      .Integer("PeakFreqV2", c.PeakFreqV2)
      .Integer("PeakFreqT2", c.PeakFreqT2)
      .Text("EventMonth2", Latin(c.EventMonth2))
      .Text("EventDay2", Latin(c.EventDay2))
      .Text("EventYear2", Latin(c.EventYear2))
      .Text("EventHour2", Latin(c.EventHour2))
      .Text("EventMinute2", Latin(c.EventMinute2))
      .Text("SerialNumber2", Latin(c.SerialNumber2))
      .Integer("RecordLength2", c.RecordLength2)
      .Integer("SampleBound2", c.SampleBound2)
      .Integer("AcousticTrigger2", c.AcousticTrigger2)
      .Integer("AcousticRange2", c.AcousticRange2)
      .Integer("HasComments2", c.HasComments2);
  std::vector<std::string> comments2;
  for (const auto& line : c.EventComments2) comments2.push_back(Latin(line));
  out.Raw("EventComments2", tools::JsonTextArray(comments2)).Text("CalibrationDate2", Latin(c.CalibrationDate2));
  out.Raw("EventData2", tools::SampleRowsJson(c.EventData2));
  std::vector<std::string> comments;
  for (const auto& line : e.EventComments) comments.push_back(Latin(line));
  // Taken after the second event's read, so that a change the read made to the current event shows
  // in the output.
  out.Raw("CurrentEvent", tools::JsonObject()
                              .Integer("AcousticTrigger", e.AcousticTrigger)
                              .Integer("AcousticRange", e.AcousticRange)
                              .Integer("HasComments", e.HasComments)
                              .Raw("EventComments", tools::JsonTextArray(comments))
                              .Text("CalibrationDate", Latin(e.CalibrationDate))
                              .Integer("LeftSample", e.LeftSample)
                              .Integer("RightSample", e.RightSample)
                              .Text("CurrentFileName", e.CurrentFileName)
                              .Str());
  out.Text("TextBuffer", Latin(r.ws.Status.TextBuffer))
      .Text("ModeFlag", r.ws.Status.ModeFlag)
      .Integer("LoadError", r.ws.Status.LoadError)
      .Text("BatchLogComment", Trim(r.ws.BatchLog[0].BatchLogComment))
      .Raw("Messages", tools::JsonTextArray(messages));
  std::cout << out.Str() << "\n";
  // Either sign of failure gives 1: the text "F" or the failed mode. The JSON has already been
  // printed by then.
  return r.ws.Status.TextBuffer == "F" || r.ws.Status.ModeFlag == kModeFailed ? 1 : 0;
}

int BarCommand(const std::vector<std::string>& args) {
  Reader r;
  ReadOptions o;
  if (!ParseReadOptions(args, &r, o, false, false, false)) return Usage();
  // A bar graph takes no gain options, so ParseReadOptions was told above to refuse them.
  r.ReadBar(o.file, o.info);
  const BarEvent& b = r.ws.Bar;
  const CurrentEvent& e = r.ws.Current;
  tools::JsonObject out;
  // The record's start is read from Current and its end from the Bar fields, so both structures
  // are needed for one record.
  out.Text("BarEventNumber", Latin(b.BarEventNumber))
      .Text("EventMonth", e.EventMonth)
      .Text("EventDay", e.EventDay)
      .Text("EventYear", e.EventYear)
      .Text("EventHour", e.EventHour)
      .Text("EventMinute", e.EventMinute)
      .Text("BarEndMonth", b.BarEndMonth)
      .Text("BarEndDay", b.BarEndDay)
      .Text("BarEndYear", b.BarEndYear)
      .Text("BarEndHour", b.BarEndHour)
      .Text("BarEndMinute", b.BarEndMinute)
      .Number("BarStartVoltage", b.BarStartVoltage)
      .Number("BarEndVoltage", b.BarEndVoltage)
      .Integer("BarAcousticPeak", b.BarAcousticPeak)
      .Integer("BarSeismicPeak", b.BarSeismicPeak)
      .Integer("BarVectorSumPeak", b.BarVectorSumPeak)
      .Number("SeismicScale", e.SeismicScale)
      .Integer("BarInterval", b.BarInterval)
      .Text("SerialNumber", e.SerialNumber)
      .Integer("BarCount", b.BarCount)
      .Integer("BarDataEnd", b.BarDataEnd);
  out.Raw("BarData", tools::SampleRowsJson(b.BarData));
  std::cout << out.Str() << "\n";
  // Only a file that is no bar graph at all gives 1; a damaged record still gives 0, with
  // BarDataEnd showing how far its data goes.
  return BarVerdict(b) == FileVerdict::NotAnEvent ? 1 : 0;
}

int SplitCommand(const std::vector<std::string>& args) {
  Reader r;
  ReadOptions o;
  // The reader is here only because the parser takes one; nothing is read through it. --info has
  // no meaning for a split, so it is refused after parsing.
  if (!ParseReadOptions(args, &r, o, false, false, true) || o.info) return Usage();
  std::string base = o.file;
  // GenerateFiles is given the name without its extension, whichever case that has: "A1.dum"
  // becomes "A1". A name that is nothing but ".DUM" is kept whole.
  if (base.size() > 4 && ToUpperAscii(base.substr(base.size() - 4)) == ".DUM") base.resize(base.size() - 4);
  SplitResult result = GenerateFiles(base, o.calDate);
  // Warnings and file names are printed before the result is tested, so the files listed by a
  // split that failed are still named.
  for (const auto& w : result.warnings) std::cerr << w << "\n";
  for (const auto& f : result.files) std::cout << fs::path(f).filename().string() << "\n";
  if (!result.ok) {
    std::cerr << result.error << "\n";
    return 1;
  }
  return 0;
}

int MakeSamplesCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  try {
    // The folder is written by the call before the loop prints the first name; an exception from
    // it therefore leaves standard output empty.
    for (const auto& name : testsupport::WriteSampleFolder(args[0])) std::cout << name << "\n";
  } catch (const std::exception& e) {
    std::cerr << "cannot write samples into " << args[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The desktop's locale, as the programs' application object takes it from
  // LANG: what a tool writes and reads is checked under the same conditions.
  std::setlocale(LC_ALL, "");
  // argv[1] is read next, so a call without a command has to end here.
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  // -h counts only in the command's place, while --help is found anywhere, even where an option's
  // value is expected. No command is run in that case.
  if (command == "-h" || std::find(argv + 1, argv + argc, std::string("--help")) != argv + argc) {
    Usage(std::cout);
    return 0;
  }
  // The program's name and the command are left out. The check of argc above makes argv + 2 a
  // valid end, so a command without arguments gets an empty list.
  const std::vector<std::string> args(argv + 2, argv + argc);
  // Names are compared exactly, capitals included. A new command needs a line here and one in the
  // usage text, since neither is made from the other.
  if (command == "event") return EventCommand(args);
  if (command == "event2") return Event2Command(args);
  if (command == "analyse") return quorvane::tools::AnalyseCommand(args);
  if (command == "transfer") return quorvane::tools::TransferCommand(args);
  if (command == "bandpass") return quorvane::tools::BandpassCommand(args);
  if (command == "output") return quorvane::tools::OutputCommand(args);
  if (command == "pon") return quorvane::tools::PonCommand(args);
  if (command == "response-list") return quorvane::tools::ResponseListCommand(args);
  if (command == "criteria") return quorvane::tools::CriteriaCommand(args);
  // This command constructs its own QGuiApplication, and Qt allows one at a time, so main must not
  // hold one when it calls it.
  if (command == "vf-list") return quorvane::tools::VFListCommand(args);
  if (command == "bar") return BarCommand(args);
  if (command == "bar-text") return quorvane::tools::BarTextCommand(args);
  if (command == "bar-grid") return quorvane::tools::BarGridCommand(args);
  if (command == "bar-xlsx") return quorvane::tools::BarXlsxCommand(args);
  if (command == "convert-text") return quorvane::tools::ConvertTextCommand(args);
  if (command == "summary") return quorvane::tools::SummaryCommand(args);
  if (command == "summary-grid") return quorvane::tools::SummaryGridCommand(args);
  if (command == "summary-xlsx") return quorvane::tools::SummaryXlsxCommand(args);
  if (command == "regdb") return quorvane::tools::RegdbCommand(args);
  if (command == "regression-fit") return quorvane::tools::RegressionFitCommand(args);
  if (command == "regdb-xlsx") return quorvane::tools::RegdbXlsxCommand(args);
  if (command == "regdb-merge") return quorvane::tools::RegdbMergeCommand(args);
  if (command == "regdb-replace") return quorvane::tools::RegdbReplaceCommand(args);
  if (command == "predictions") return quorvane::tools::PredictionsCommand(args);
  if (command == "split") return SplitCommand(args);
  if (command == "list") return ListCommand(args);
  if (command == "make-samples") return MakeSamplesCommand(args);
  if (command == "make-event") return quorvane::tools::MakeEventCommand(args);
  // Reached when no name matched; an unknown command gets the usage text and status 2.
  return Usage();
}
