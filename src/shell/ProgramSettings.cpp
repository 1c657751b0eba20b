/*
 * Moves the program's settings between the settings store and the ProgramSettings structure.
 * Loading goes through a numbered table whose rows each read one key through a Reader and put the
 * result into a field, so a caller can load the whole table or only a range of it. Rows run in
 * table order, and a few of them correct fields that earlier rows filled, so their order matters.
 * Saving does not mirror loading: the exit set covers only part of the keys and ends with a flush,
 * and the heading lines have a writer of their own. The serial device name bypasses the structure
 * and is read from the store on request.
 */
#include "shell/ProgramSettings.h"

#include <cmath>
#include <functional>
#include <vector>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "instrument/SerialLine.h"
#include "platform/printer/PaperSizes.h"

namespace quorvane::shell {
namespace {

// Typed reads of one key: the stored text converted to the field's type, or
// the default when the key is missing or its text does not convert.
class Reader {
 public:
  explicit Reader(const SettingsStore& store) : store_(store) {}

  QString Text(const char* section, const char* key, const QString& def) const {
    return store_.GetSetting(section, key, def);
  }
  // The range check in Whole makes the cast lossless for stored values: a stored 40000 does not
  // wrap to a negative number but gives the default.
  int16_t Int(const char* section, const char* key, int def) const {
    return static_cast<int16_t>(Whole(section, key, def, -32768, 32767));
  }
  // Serves the keys that 16 bits cannot hold: a colour goes up to 0x00FFFFFF, which is 16777215,
  // and a baud rate of 38400 is already above 32767.
  int32_t Long(const char* section, const char* key, long def) const {
    return static_cast<int32_t>(Whole(section, key, def, INT32_MIN, INT32_MAX));
  }
  // With `format`, the value is first formatted with that pattern (halves
  // away from zero) and then converted.
  float Single(const char* section, const char* key, double def, const char* format = nullptr) const {
    // The default travels as text and is parsed like a stored value, so a missing key takes the
    // same path as a present one, pattern included. Text that is not a number falls back to the
    // default on the next line.
    auto v = ParseNumber(store_.GetSetting(section, key, NumberText(def)));
    double value = v ? *v : def;
    if (format) {
      // With the pattern "0.00" a value of 0.456 becomes 0.46. If the formatted text does not
      // parse, the unrounded value stays.
      if (auto f = ParseNumber(QString::fromStdString(FormatNumber(value, format)))) value = *f;
    }
    return static_cast<float>(value);
  }
  bool Bool(const char* section, const char* key, bool def) const {
    // The second fallback covers text that is present but is no boolean; a missing key has already
    // been answered with the default's own text.
    auto v = ParseBool(store_.GetSetting(section, key, BoolText(def)));
    return v ? *v : def;
  }

 private:
  // Shared by Int and Long. A value outside lo..hi gives the default and is not clamped to the
  // nearer limit, so both limits must fit the type the caller casts to.
  long long Whole(const char* section, const char* key, long long def, long long lo, long long hi) const {
    auto v = ParseNumber(store_.GetSetting(section, key, NumberText(static_cast<double>(def))));
    if (!v) return def;
    // Rounding comes before the range check, so for Int 32767.4 is accepted as 32767 while 32767.5
    // becomes 32768 and gives the default. A stored 2.5 reads as 2 and 3.5 as 4. The check must
    // stay ahead of the cast below, because converting a double that does not fit is undefined.
    const double r = std::nearbyint(*v);  // halves to the even neighbour
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return def;
    return static_cast<long long>(r);
  }
  // A reference, not a copy: the store must outlive the Reader.
  const SettingsStore& store_;
};

// One step of the load table. `number` is what the caller's range selects by; `read` captures
// locals of LoadProgramSettings by reference, so a Row must not outlive that call.
struct Row {
  int number;
  std::function<void()> read;
};

}  // namespace

// Fields of rows outside first..last keep what they held, which lets a part of the settings be
// read again without touching the rest. A rule that spans several fields then works with the
// values already in `s`: loading row 46 alone pairs the new width with the height the structure
// has at that moment.
void LoadProgramSettings(const SettingsStore& store, ProgramSettings& s, std::array<std::string, 6>& userHeadings,
                         const QString& programFolder, int first, int last) {
  const Reader r(store);
  // These are references, so the rows write straight into the caller's structure.
  auto& st = s.Startup;
  auto& cm = s.Comm;
  auto& pg = s.Page;
  auto& ap = s.AutoProcess;
  auto& an = s.Analysis;
  auto& co = s.Colors;
  auto& lo = s.Logo;
  auto& ze = s.Zestrel;
  // Anything below 100 twips, zero and negative values included, becomes 720, half an inch. That
  // replacement is the same for all four sides and is not the key's default: a missing "Top" gives
  // 1800, but a stored "Top" of 50 gives 720.
  auto margin = [&](const char* key, double def) {
    float v = r.Single("Margins", key, def);
    return v < 100 ? 720.0f : v;
  };
  // `k` counts from 0 while the keys count from 1, so heading(0) reads "Heading1". The result goes
  // to the caller's array and not into `s`.
  auto heading = [&](int k) {
    const QString key = QStringLiteral("Heading%1").arg(k + 1);
    // A character the code page lacks (typed into the file by hand) cannot
    // reach an event file: it shows as '?'.
    Utf8ToCp1252(store.GetSetting("Startup", key, QString()).toStdString(), userHeadings[static_cast<size_t>(k)]);
  };

  // The position in this list decides when a row runs; the number only decides whether it runs.
  // Keep rows 5 to 7 and 26 ahead of row 68, and row 45 ahead of row 46, because the later rows
  // use or overwrite what the earlier ones read. Callers pass these numbers, so renumbering a row
  // changes what their ranges load. The key names are the stored format: several differ from their
  // field, such as "SeisScale" for SeismicFullScale, and have to match the names used when saving.
  const std::vector<Row> rows = {
      {1, [&] { st.Language = r.Int("Startup", "Language", 0); }},
      {2, [&] { st.DataType = r.Text("Startup", "DataType", "Wave Form"); }},
      {3, [&] { st.ViewType = r.Text("Startup", "ViewType", "List"); }},
      {4, [&] { st.DefaultPath = r.Text("Startup", "DefaultPath", programFolder); }},
      {5, [&] { st.VFIndex[0] = r.Int("Startup", "VF Index 1", -1); }},
      {6, [&] { st.VFIndex[1] = r.Int("Startup", "VF Index 2", -1); }},
      {7, [&] { st.VFIndex[2] = r.Int("Startup", "VF Index 3", -1); }},
      {8, [&] { st.ChannelOrder[0] = r.Text("Startup", "Order_0", "Acoustic"); }},
      {9, [&] { st.ChannelOrder[1] = r.Text("Startup", "Order_1", "Radial"); }},
      {10, [&] { st.ChannelOrder[2] = r.Text("Startup", "Order_2", "Vertical"); }},
      {11, [&] { st.ChannelOrder[3] = r.Text("Startup", "Order_3", "Transverse"); }},
      {12, [&] { cm.TimeOut = r.Int("Communications", "TimeOut", 20); }},
      {13, [&] { cm.ComDelay = r.Single("Communications", "ComDelay", 0.5, "0.00"); }},
      {14, [&] { st.UseCalDate = r.Bool("Startup", "UseCalDate", true); }},
      {15, [&] { st.UseVS = r.Bool("Startup", "UseVS", true); }},
      {16, [&] { cm.ComPort = r.Int("Communications", "ComPort", 1); }},
      {17, [&] { cm.BaudRate = r.Long("Communications", "BaudRate", 9600); }},
      {18, [&] { cm.InstType = r.Int("Communications", "InstType", 1); }},
      {19, [&] { cm.IgnoreChecksum = r.Int("Communications", "IgnoreChecksum", 0); }},
      {20, [&] { cm.UseHexDump = r.Bool("Communications", "UseHexDump", false); }},
      {21, [&] { cm.ContactChecks[0] = r.Int("Communications", "CheckSN", 1); }},
      {22, [&] { cm.ContactChecks[1] = r.Int("Communications", "CheckCalDate", 1); }},
      {23, [&] { cm.ContactChecks[2] = r.Int("Communications", "CheckGain", 1); }},
      {24, [&] { cm.ContactChecks[3] = r.Int("Communications", "CheckRecord", 1); }},
      {25, [&] { cm.ContactChecks[4] = r.Int("Communications", "CheckEprom", 1); }},
      {26, [&] { st.VFGraph = r.Int("Startup", "VFGraph", 0); }},
      {27, [&] { heading(0); }},
      {28, [&] { heading(1); }},
      {29, [&] { heading(2); }},
      {30, [&] { heading(3); }},
      {31, [&] { heading(4); }},
      {32, [&] { heading(5); }},
      {33, [&] { st.SeismicDefault = r.Single("Startup", "SeismicDefault", 0.2, "0.000"); }},
      {34, [&] { st.AcousticDefault = r.Int("Startup", "AcousticDefault", 120); }},
      {35, [&] { st.Is40IPS = r.Bool("Startup", "Is40IPS", false); }},
      {36, [&] { st.IncludeOtherPeaks = r.Bool("Startup", "IncludeOtherPeaks", false); }},
      {37, [&] { st.UseCalValues = r.Bool("Startup", "UseCalValues", true); }},
      {38, [&] { st.SortOption = r.Int("Startup", "Sort Option", 0); }},
      {39, [&] { st.SortDirection = r.Int("Startup", "Sort Direction", 0); }},
      {40, [&] { pg.MarginLeft = margin("Left", 720); }},
      {41, [&] { pg.MarginRight = margin("Right", 720); }},
      {42, [&] { pg.MarginTop = margin("Top", 1800); }},
      {43, [&] { pg.MarginBottom = margin("Bottom", 720); }},
      {44, [&] { pg.PageOrientation = r.Int("Margins", "PageType", 0); }},
      {45, [&] { pg.PageHeight = r.Single("Margins", "PageHeight", 15840); }},
      {46,
       [&] {
         // The width is read last because the paper lookup needs both dimensions.
         pg.PageWidth = r.Single("Margins", "PageWidth", 12240);
         // A size the paper table lacks (written by hand, or by another
         // program) is the nearest paper of the table: the pages are laid
         // out for a paper the printers and the PDF have.
         const platform::PaperSize paper = platform::NearestPaper(pg.PageHeight, pg.PageWidth);
         // Both dimensions are replaced, so this row also changes the height read by row 45. The
         // defaults, 15840 by 12240 twips, are 11 by 8.5 inches.
         pg.PageHeight = paper.height;
         pg.PageWidth = paper.width;
       }},
      {47, [&] { ap.ScaleType = r.Text("AutoProcess", "ScaleType", "Variable"); }},
      {48, [&] { ap.MinAirScale = r.Single("AutoProcess", "MinAirScale", 20, "0"); }},
      {49, [&] { ap.MinSeisScale = r.Single("AutoProcess", "MinSeisScale", 20); }},
      {50, [&] { ap.ScaleFactor = r.Int("AutoProcess", "ScaleFactor", 1); }},
      {51, [&] { ap.SeismicFullScale = r.Single("AutoProcess", "SeisScale", 100); }},
      {52, [&] { ap.AcousticFullScale = r.Single("AutoProcess", "AirScale", 100, "0"); }},
      {53, [&] { ap.FixedSeisScale = r.Single("AutoProcess", "FixedSeisScale", 1); }},
      {54, [&] { ap.FixedAirScale = r.Single("AutoProcess", "FixedAirScale", 120); }},
      {55, [&] { ap.HeadingsCode = r.Text("AutoProcess", "Code", QString()); }},
      {56, [&] { an.VariableScale = r.Bool("Transcribe", "VariableScale", true); }},
      {57, [&] { an.TranscribePrint = r.Bool("Transcribe", "Print", false); }},
      {58, [&] { an.FFTType = r.Text("FFT", "FFTType", "Amplitude"); }},
      {59, [&] { an.FFTFrequencyAxis = r.Text("FFT", "FrequencyAxis", "Logarithmic"); }},
      {60, [&] { an.FFTAmplitudeAxis = r.Text("FFT", "AmplitudeAxis", "Scaled"); }},
      {61, [&] { an.HanningWindow = r.Int("FFT", "Hanning", 0); }},
      {62, [&] { an.FFTLowFreq = r.Int("FFT", "StartFFTHz", 1); }},
      {63, [&] { an.FFTHighFreq = r.Int("FFT", "EndFFTHz", 100); }},
      {64, [&] { an.CurvesLowFreq = r.Int("Curves", "StartUsbmHz", 1); }},
      {65, [&] { an.CurvesHighFreq = r.Int("Curves", "EndUsbmHz", 100); }},
      {66, [&] { an.VFUnits = r.Int("Curves", "VFUnits", 0); }},
      {67,
       [&] {
         // The value is rounded to a whole number before the test below: a stored 0.6 becomes 1
         // and is kept, while 0.4 becomes 0 and is replaced by 10.
         an.ResponseFrequency = r.Single("Response", "NaturalFrequency", 10, "0");
         if (an.ResponseFrequency < 1) an.ResponseFrequency = 10;
       }},
      {68,
       [&] {
         an.Damping = r.Int("Response", "Damping", 5);
         // With no criterion chosen the first one is drawn, on the first graph kind.
         if (st.VFIndex[0] == -1 && st.VFIndex[1] == -1 && st.VFIndex[2] == -1) {
           // This overrides the graph kind from row 26: a stored "VFGraph" of 1 is dropped when
           // all three indexes are -1. One chosen index is enough to leave both fields alone.
           st.VFIndex[0] = 0;
           st.VFGraph = 0;
         }
       }},
      {69, [&] { an.SaveSummary = r.Bool("Summary", "SaveSummary", false); }},
      {70, [&] { co.ColorAcoustic = r.Long("Colors", "Acoustic", 0); }},
      {71,
       [&] {
         co.ColorBad = r.Long("Colors", "Bad", 128);
         // A stored 0 is black, which is also the default of the normal colour, so it is not
         // accepted here. The replacement 128 is 0x000080, a dark red in this byte order.
         if (co.ColorBad == 0) co.ColorBad = 128;
       }},
      {72, [&] { co.ColorCalibration = r.Long("Colors", "Calibration", 32768); }},
      {73, [&] { co.ColorHeadings = r.Long("Colors", "Headings", 0); }},
      {74, [&] { co.ColorNormal = r.Long("Colors", "Normal", 0); }},
      {75, [&] { co.ColorRadial = r.Long("Colors", "Radial", 0); }},
      {76, [&] { co.ColorVertical = r.Long("Colors", "Vertical", 0); }},
      {77, [&] { co.ColorTransverse = r.Long("Colors", "Transverse", 0); }},
      {78, [&] { co.ColorVS = r.Long("Colors", "VS", 0); }},
      {79, [&] { ze.ZestrelCommPort = r.Int("Zestrel", "CommPort", 0); }},
      {80, [&] { ze.ZestrelBaudRate = r.Int("Zestrel", "BaudRate", 2); }},
      {81, [&] { ze.ZestrelFilePath = r.Text("Zestrel", "FilePath", QString()); }},
      {82, [&] { ze.ZestrelFileName = r.Text("Zestrel", "FileName", programFolder); }},
      {83, [&] { ze.ZestrelCommDelay = r.Single("Zestrel", "CommDelay", 0.5, "0.00"); }},
      {84, [&] { ze.ZestrelReceiveString = r.Text("Zestrel", "ReceiveString", "ATS0=1 &B1"); }},
      {85, [&] { ze.ZestrelFormat = r.Int("Zestrel", "Format", 0); }},
      {86, [&] { ze.ZestrelSMSPath = r.Text("Zestrel", "SMSPath", programFolder); }},
      {87, [&] { ze.ZestrelReport = r.Text("Zestrel", "Report", "Email"); }},
      {88, [&] { lo.UseLogo = r.Int("Logo", "UseLogo", 0); }},
      {89, [&] { lo.LogoPosition = r.Int("Logo", "LogoPosition", 0); }},
      {90, [&] { lo.LogoPath = r.Text("Logo", "LogoPath", QString()); }},
      {91, [&] { lo.LogoFileName = r.Text("Logo", "LogoFileName", QString()); }},
  };
  // Both ends are included, and a range with `first` above `last` reads nothing.
  for (const Row& row : rows)
    if (row.number >= first && row.number <= last) row.read();
}

// The reverse of the heading rows: the Windows-1252 bytes become UTF-8 again under the same
// one-based keys. All six lines are written, so a line that was cleared replaces its old text.
// There is no flush here, unlike in SaveExitSettings.
void SaveUserHeadings(SettingsStore& store, const std::array<std::string, 6>& userHeadings) {
  for (size_t k = 0; k < userHeadings.size(); ++k)
    store.SaveSetting(QStringLiteral("Startup"), QStringLiteral("Heading%1").arg(k + 1),
                      QString::fromStdString(Cp1252ToUtf8(userHeadings[k])));
}

// Margins, colours, logo and the VFIndex entries are among the settings not written here, so a
// change to one of those must be saved where it is made. A key added to this set needs the same
// section and name as its row in the load table.
bool SaveExitSettings(SettingsStore& store, const ProgramSettings& s, bool modemStringFirst) {
  if (modemStringFirst) store.SaveSetting("Communications", "ModemString", s.Comm.ModemString);
  store.SaveSetting("Communications", "ComPort", NumberText(s.Comm.ComPort));
  store.SaveSetting("Communications", "BaudRate", NumberText(s.Comm.BaudRate));
  store.SaveSetting("Communications", "InstType", NumberText(s.Comm.InstType));
  // These keys count from 0, "Order_0" to "Order_3", unlike the heading keys.
  for (int k = 0; k < 4; ++k)
    store.SaveSetting("Startup", QStringLiteral("Order_%1").arg(k), s.Startup.ChannelOrder[static_cast<size_t>(k)]);
  store.SaveSetting("Communications", "TimeOut", NumberText(s.Comm.TimeOut));
  // Written without a pattern, but the next load rounds to two decimals: a delay of 0.256 comes
  // back as 0.26. MinAirScale and AcousticFullScale likewise come back as whole numbers.
  store.SaveSetting("Communications", "ComDelay", NumberText(s.Comm.ComDelay));
  store.SaveSetting("Startup", "UseVS", BoolText(s.Startup.UseVS));
  store.SaveSetting("Startup", "VFGraph", NumberText(s.Startup.VFGraph));
  store.SaveSetting("AutoProcess", "ScaleType", s.AutoProcess.ScaleType);
  store.SaveSetting("AutoProcess", "MinAirScale", NumberText(s.AutoProcess.MinAirScale));
  store.SaveSetting("AutoProcess", "MinSeisScale", NumberText(s.AutoProcess.MinSeisScale));
  store.SaveSetting("AutoProcess", "ScaleFactor", NumberText(s.AutoProcess.ScaleFactor));
  store.SaveSetting("AutoProcess", "SeisScale", NumberText(s.AutoProcess.SeismicFullScale));
  store.SaveSetting("AutoProcess", "AirScale", NumberText(s.AutoProcess.AcousticFullScale));
  store.SaveSetting("AutoProcess", "FixedSeisScale", NumberText(s.AutoProcess.FixedSeisScale));
  store.SaveSetting("AutoProcess", "FixedAirScale", NumberText(s.AutoProcess.FixedAirScale));
  store.SaveSetting("Transcribe", "VariableScale", BoolText(s.Analysis.VariableScale));
  store.SaveSetting("Transcribe", "Print", BoolText(s.Analysis.TranscribePrint));
  store.SaveSetting("FFT", "FFTType", s.Analysis.FFTType);
  store.SaveSetting("FFT", "FrequencyAxis", s.Analysis.FFTFrequencyAxis);
  store.SaveSetting("FFT", "AmplitudeAxis", s.Analysis.FFTAmplitudeAxis);
  store.SaveSetting("FFT", "Hanning", NumberText(s.Analysis.HanningWindow));
  // The flush result is the only failure reported to the caller; the single SaveSetting calls
  // above are not checked.
  return store.Flush();
}

// "PortDevice" is read from the store at each call and has no field in CommSettings, so a changed
// value takes effect at the next call without reloading.
QString CommPortDevice(const SettingsStore& store, const CommSettings& comm) {
  return instrument::SerialLine::DeviceForPort(
      comm.ComPort, store.GetSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"), QString()));
}

}  // namespace quorvane::shell
