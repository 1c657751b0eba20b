// The settings store, the start-up table and the exit set.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "shell/ProgramSettings.h"
#include "common/StringTable.h"
#include "shell/SettingsStore.h"
#include "support/DesktopLocale.h"
#include "support/TroubledFolder.h"

namespace quorvane::shell {
namespace {

// Base of the file-backed tests here. GoogleTest builds a new fixture for each test, so every test
// has its own temporary folder and its own comment lines, and nothing stored by one test can reach
// another. The folder and its contents are removed when the fixture goes.
struct Fixture : ::testing::Test {
  QTemporaryDir dir;
  // Only composes a name inside the temporary folder. Until a test writes there, a store on this
  // path starts from a missing file.
  QString Path() const { return dir.filePath("Quorvane2003.ini"); }
  // Starts from a fresh ProgramSettings on each call, so a second load shows what the store gives
  // and nothing left from the first. "/prog" stands in for the program's folder and comes back as
  // the default in rows 4, 82 and 86 of the defaults table.
  ProgramSettings Load(SettingsStore& store) {
    ProgramSettings s;
    LoadProgramSettings(store, s, comments, "/prog");
    return s;
  }
  // Filled by Load beside the settings it returns. These are byte strings, not QString, because
  // the headings arrive here already encoded for the event record.
  std::array<std::string, 6> comments;
};

using Settings = Fixture;

// Takes a double so that integer and float fields can share one text comparison. A float field
// prints in its short form: 0.46f gives "0.46", not the longer digits of its double value.
QString Str(double v) { return NumberText(v); }

// No file exists at the path, so each value below can come only from the reading code's defaults.
TEST_F(Settings, EveryKeyReadsItsDefaultFromAnEmptyStore) {
  SettingsStore store(Path());
  const ProgramSettings s = Load(store);
  // Row, field as text, expected default (after the reading rules).
  struct Case {
    // Used only to name the failing row. The numbers jump from 26 to 33; the six comment lines are
    // checked separately after the table.
    int row;
    QString value;
    // Text, so that numbers, booleans and strings fit in one table.
    QString expected;
  };
  // These references point into s, which has to stay alive until the table is built; the table
  // itself holds copies as text.
  const auto& st = s.Startup;
  const auto& cm = s.Comm;
  const auto& pg = s.Page;
  const auto& ap = s.AutoProcess;
  const auto& an = s.Analysis;
  const auto& co = s.Colors;
  const auto& lo = s.Logo;
  const auto& ze = s.Zestrel;
  // Row 5 is 0 while rows 6 and 7 are -1: with no criterion stored, the first slot is switched on
  // and the other two stay off.
  const std::vector<Case> cases = {
      {1, Str(st.Language), "0"}, {2, st.DataType, "Wave Form"}, {3, st.ViewType, "List"}, {4, st.DefaultPath, "/prog"},
      {5, Str(st.VFIndex[0]), "0"},  // rule V
      {6, Str(st.VFIndex[1]), "-1"}, {7, Str(st.VFIndex[2]), "-1"}, {8, st.ChannelOrder[0], "Acoustic"},
      {9, st.ChannelOrder[1], "Radial"}, {10, st.ChannelOrder[2], "Vertical"}, {11, st.ChannelOrder[3], "Transverse"},
      {12, Str(cm.TimeOut), "20"}, {13, Str(cm.ComDelay), "0.5"}, {14, BoolText(st.UseCalDate), "True"},
      {15, BoolText(st.UseVS), "True"}, {16, Str(cm.ComPort), "1"}, {17, Str(cm.BaudRate), "9600"},
      {18, Str(cm.InstType), "1"}, {19, Str(cm.IgnoreChecksum), "0"}, {20, BoolText(cm.UseHexDump), "False"},
      {21, Str(cm.ContactChecks[0]), "1"}, {22, Str(cm.ContactChecks[1]), "1"}, {23, Str(cm.ContactChecks[2]), "1"},
      {24, Str(cm.ContactChecks[3]), "1"}, {25, Str(cm.ContactChecks[4]), "1"}, {26, Str(st.VFGraph), "0"},
      {33, Str(st.SeismicDefault), "0.2"}, {34, Str(st.AcousticDefault), "120"}, {35, BoolText(st.Is40IPS), "False"},
      {36, BoolText(st.IncludeOtherPeaks), "False"}, {37, BoolText(st.UseCalValues), "True"},
      {38, Str(st.SortOption), "0"}, {39, Str(st.SortDirection), "0"}, {40, Str(pg.MarginLeft), "720"},
      {41, Str(pg.MarginRight), "720"}, {42, Str(pg.MarginTop), "1800"}, {43, Str(pg.MarginBottom), "720"},
      {44, Str(pg.PageOrientation), "0"}, {45, Str(pg.PageHeight), "15840"}, {46, Str(pg.PageWidth), "12240"},
      {47, ap.ScaleType, "Variable"}, {48, Str(ap.MinAirScale), "20"}, {49, Str(ap.MinSeisScale), "20"},
      {50, Str(ap.ScaleFactor), "1"}, {51, Str(ap.SeismicFullScale), "100"}, {52, Str(ap.AcousticFullScale), "100"},
      {53, Str(ap.FixedSeisScale), "1"}, {54, Str(ap.FixedAirScale), "120"}, {55, ap.HeadingsCode, ""},
      {56, BoolText(an.VariableScale), "True"}, {57, BoolText(an.TranscribePrint), "False"},
      {58, an.FFTType, "Amplitude"}, {59, an.FFTFrequencyAxis, "Logarithmic"}, {60, an.FFTAmplitudeAxis, "Scaled"},
      {61, Str(an.HanningWindow), "0"}, {62, Str(an.FFTLowFreq), "1"}, {63, Str(an.FFTHighFreq), "100"},
      {64, Str(an.CurvesLowFreq), "1"}, {65, Str(an.CurvesHighFreq), "100"}, {66, Str(an.VFUnits), "0"},
      {67, Str(an.ResponseFrequency), "10"}, {68, Str(an.Damping), "5"}, {69, BoolText(an.SaveSummary), "False"},
      {70, Str(co.ColorAcoustic), "0"}, {71, Str(co.ColorBad), "128"}, {72, Str(co.ColorCalibration), "32768"},
      {73, Str(co.ColorHeadings), "0"}, {74, Str(co.ColorNormal), "0"}, {75, Str(co.ColorRadial), "0"},
      {76, Str(co.ColorVertical), "0"}, {77, Str(co.ColorTransverse), "0"}, {78, Str(co.ColorVS), "0"},
      {79, Str(ze.ZestrelCommPort), "0"}, {80, Str(ze.ZestrelBaudRate), "2"}, {81, ze.ZestrelFilePath, ""},
      {82, ze.ZestrelFileName, "/prog"}, {83, Str(ze.ZestrelCommDelay), "0.5"},
      {84, ze.ZestrelReceiveString, "ATS0=1 &B1"}, {85, Str(ze.ZestrelFormat), "0"}, {86, ze.ZestrelSMSPath, "/prog"},
      {87, ze.ZestrelReport, "Email"}, {88, Str(lo.UseLogo), "0"}, {89, Str(lo.LogoPosition), "0"},
      {90, lo.LogoPath, ""}, {91, lo.LogoFileName, ""},
  };
  // All rows fail on the same source line, so the row number in the message is what tells them
  // apart.
  for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << "row " << c.row;
  for (const auto& line : comments) EXPECT_EQ(line, "");
}

// Each case stores one raw text and looks at one typed field after loading. That covers the steps
// between the two: parsing, rounding, limits and the fallback to a default.
TEST_F(Settings, AfterReadingRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    // Picks the one field a case is about and returns it as text by value, so nothing refers to
    // the temporary settings object once the call is over.
    std::function<QString(const ProgramSettings&)> field;
    const char* expected;
  };
  // Margins below 100 become 720, even the top one, whose default for a missing key is 1800. The
  // rounding differs by key: NaturalFrequency 12.5 gives 13, while ComPort 2.5 gives 2 and 3.5
  // gives 4, so halves go to the even number there. ComDelay keeps two decimals and SeismicDefault
  // three. NaturalFrequency 0.4 ends as the default 10, but 0.6 as 1. A baud rate too large for 32
  // bits falls back to 9600.
  const std::vector<Case> cases = {
      {"Margins", "Top", "50", [](auto& s) { return Str(s.Page.MarginTop); }, "720"},
      {"Margins", "Left", "100", [](auto& s) { return Str(s.Page.MarginLeft); }, "100"},
      {"Margins", "Bottom", "99", [](auto& s) { return Str(s.Page.MarginBottom); }, "720"},
      {"Response", "NaturalFrequency", "0.4", [](auto& s) { return Str(s.Analysis.ResponseFrequency); }, "10"},
      {"Response", "NaturalFrequency", "0.6", [](auto& s) { return Str(s.Analysis.ResponseFrequency); }, "1"},
      {"Response", "NaturalFrequency", "12.5", [](auto& s) { return Str(s.Analysis.ResponseFrequency); }, "13"},
      {"Communications", "ComDelay", "0.456", [](auto& s) { return Str(s.Comm.ComDelay); }, "0.46"},
      {"Communications", "ComDelay", "0,25", [](auto& s) { return Str(s.Comm.ComDelay); }, "0.25"},
      {"Startup", "SeismicDefault", "0.1234", [](auto& s) { return Str(s.Startup.SeismicDefault); }, "0.123"},
      {"AutoProcess", "AirScale", "99.5", [](auto& s) { return Str(s.AutoProcess.AcousticFullScale); }, "100"},
      {"Colors", "Bad", "0", [](auto& s) { return Str(s.Colors.ColorBad); }, "128"},
      {"Colors", "Bad", "255", [](auto& s) { return Str(s.Colors.ColorBad); }, "255"},
      {"Communications", "ComPort", "2.5", [](auto& s) { return Str(s.Comm.ComPort); }, "2"},
      {"Communications", "ComPort", "3.5", [](auto& s) { return Str(s.Comm.ComPort); }, "4"},
      {"Communications", "ComPort", "x", [](auto& s) { return Str(s.Comm.ComPort); }, "1"},
      {"Communications", "BaudRate", "99999999999", [](auto& s) { return Str(s.Comm.BaudRate); }, "9600"},
      {"Startup", "UseVS", "0", [](auto& s) { return BoolText(s.Startup.UseVS); }, "False"},
      {"Startup", "Is40IPS", "true", [](auto& s) { return BoolText(s.Startup.Is40IPS); }, "True"},
      {"Startup", "Is40IPS", "-1", [](auto& s) { return BoolText(s.Startup.Is40IPS); }, "True"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, because several cases store the same key and an earlier value
    // must not show through.
    QTemporaryDir d;
    SettingsStore store(d.filePath("s.ini"));
    store.SaveSetting(c.section, c.key, c.stored);
    EXPECT_EQ(c.field(Load(store)), c.expected) << c.section << "/" << c.key << " = " << c.stored;
  }
  // A page size the paper table lacks is read as its nearest paper (A4).
  QTemporaryDir d;
  // Both sides have to be stored together, since the paper is matched as a pair: 16838 by 11906
  // comes back as 16840 by 11907.
  SettingsStore store(d.filePath("s.ini"));
  store.SaveSetting("Margins", "PageHeight", "16838");
  store.SaveSetting("Margins", "PageWidth", "11906");
  const ProgramSettings s = Load(store);
  EXPECT_EQ(s.Page.PageHeight, 16840);
  EXPECT_EQ(s.Page.PageWidth, 11907);
}

// The keys count from 1 and the array from 0, so "VF Index 2" lands in VFIndex[1].
TEST_F(Settings, RuleVKeepsAChosenCriterionAndItsGraph) {
  SettingsStore store(Path());
  store.SaveSetting("Startup", "VF Index 2", "3");
  store.SaveSetting("Startup", "VFGraph", "2");
  ProgramSettings s = Load(store);
  // The first slot stays -1 here. It becomes 0 only when no slot holds a criterion, as the second
  // half of the test shows.
  EXPECT_EQ(s.Startup.VFIndex, (std::array<int16_t, 3>{-1, 3, -1}));
  EXPECT_EQ(s.Startup.VFGraph, 2);
  // A separate file, so that the criterion stored above is absent and only the graph is present.
  SettingsStore other(dir.filePath("b.ini"));
  other.SaveSetting("Startup", "VFGraph", "2");
  s = Load(other);
  EXPECT_EQ(s.Startup.VFIndex[0], 0);
  EXPECT_EQ(s.Startup.VFGraph, 0) << "no criterion chosen overrides the stored graph";
}

// The inner block ends the first store before the second one opens the same path, so the values
// read below come from a store that never saw the saves.
TEST_F(Settings, HeadingsGoToTheCurrentEventAndValuesSurviveAReopen) {
  {
    SettingsStore store(Path());
    // The dash and the accented capital are outside ASCII, so this heading tests both the file's
    // encoding and the conversion for the event record.
    store.SaveSetting("Startup", "Heading1", "Quarry Nord – Étage 2");
    store.SaveSetting("Startup", "Language", "4");
    ASSERT_TRUE(store.Flush());
  }
  SettingsStore store(Path());
  ProgramSettings s = Load(store);
  EXPECT_EQ(s.Startup.Language, 4);
  // The en dash becomes byte 0x96 and the accented E byte 0xC9. In such a literal a hex escape
  // takes in every hex digit that follows, so a letter from a to f right after it would change the
  // byte.
  EXPECT_EQ(comments[0], std::string("Quarry Nord \x96 \xC9tage 2")) << "Windows-1252 in the event record";
}

// Records every save through the store's hook and compares the whole sequence, so a missing key,
// an extra key or a changed order all fail.
TEST_F(Settings, ExitSetIsWrittenInItsOrder) {
  SettingsStore store(Path());
  ProgramSettings s = Load(store);
  // Three values are moved off their defaults, so the list below shows that the exit set takes
  // them from s and not from the defaults.
  s.Comm.ComDelay = 0.46f;
  s.Comm.ModemString = "AT&F";
  s.Startup.UseVS = false;
  std::vector<QString> writes;
  // Set after Load, so the list holds the writes of the exit set alone. The vector is captured by
  // reference, which is why clearing it later is enough to record a second run.
  store.onSave = [&](const QString& section, const QString& key, const QString& value) {
    writes.push_back(section + "/" + key + "=" + value);
  };
  // With true the modem string is written, and written first. With false, further down, it is left
  // out: 26 writes become 25 and ComPort leads.
  SaveExitSettings(store, s, true);
  const std::vector<QString> expected = {
      "Communications/ModemString=AT&F", "Communications/ComPort=1",     "Communications/BaudRate=9600",
      "Communications/InstType=1",       "Startup/Order_0=Acoustic",     "Startup/Order_1=Radial",
      "Startup/Order_2=Vertical",        "Startup/Order_3=Transverse",   "Communications/TimeOut=20",
      "Communications/ComDelay=0.46",    "Startup/UseVS=False",          "Startup/VFGraph=0",
      "AutoProcess/ScaleType=Variable",  "AutoProcess/MinAirScale=20",   "AutoProcess/MinSeisScale=20",
      "AutoProcess/ScaleFactor=1",       "AutoProcess/SeisScale=100",    "AutoProcess/AirScale=100",
      "AutoProcess/FixedSeisScale=1",    "AutoProcess/FixedAirScale=120", "Transcribe/VariableScale=True",
      "Transcribe/Print=False",          "FFT/FFTType=Amplitude",        "FFT/FrequencyAxis=Logarithmic",
      "FFT/AmplitudeAxis=Scaled",        "FFT/Hanning=0",
  };
  EXPECT_EQ(writes, expected);
  writes.clear();
  SaveExitSettings(store, s, false);
  EXPECT_EQ(writes.size(), 25u);
  EXPECT_EQ(writes.front(), "Communications/ComPort=1");
  // What was written reads back.
  SettingsStore again(Path());
  // The first store is still open and no Flush was called in this test, so the second store on the
  // same path has to see the saved values all the same.
  EXPECT_EQ(again.GetSetting("Communications", "ComDelay", ""), "0.46");
  // Exact float equality is meant: 0.46f is written as "0.46" and must parse back to the very same
  // float.
  EXPECT_EQ(Load(again).Comm.ComDelay, 0.46f);
}

// Values as a person types them into the file, with a comma or without,
// quoted or not, on every desktop: each reads as its text, a number in it
// by the one rule ("0,5" and "0.5" are 0.5), and one that is no number
// takes its key's default. Written back, by the save of another key or by
// the program's own exit set, each means what it meant.
TEST_F(Settings, AValueHoldingACommaReadsAsWritten) {
  const struct Case {
    const char* typed;  // nullptr: the keys are missing
    const char* text;   // as read
    // Empty when the text is no number; the expected value is then the key's own fallback.
    std::optional<double> number;
  } cases[] = {
      {"0,5", "0,5", 0.5},           {"0.5", "0.5", 0.5},   {"\"0,5\"", "0,5", 0.5}, {"a, b", "a, b", std::nullopt},
      {"\"a, b\"", "a, b", std::nullopt}, {"abc", "abc", std::nullopt}, {nullptr, nullptr, std::nullopt},
  };
  // A marker that none of the cases types, so a missing key can be told from one that reads as
  // some other text.
  const QString missing = QStringLiteral("(missing)");
  // The keys, with their defaults where they hold a number.
  const struct Key {
    // The three number keys must come first and in the order of the numbers lambda, because the
    // expected values are built by the same index. The last key is plain text and has no fallback
    // to take.
    const char* section;
    const char* key;
    std::optional<float> fallback;
  } keys[] = {{"Communications", "ComDelay", 0.5f}, {"Startup", "SeismicDefault", 0.2f},
              {"AutoProcess", "FixedSeisScale", 1.0f}, {"Upload", "Comments1", std::nullopt}};
  auto numbers = [](const ProgramSettings& s) {
    return std::array<float, 3>{s.Comm.ComDelay, s.Startup.SeismicDefault, s.AutoProcess.FixedSeisScale};
  };
  for (const char* locale : testsupport::kDesktopLocales) {
    // Lives for the whole round, so every store of these cases is opened, saved and reopened under
    // the same locale.
    testsupport::DesktopLocale desktop(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + (c.typed ? c.typed : "missing"));
      // Removes what the previous case left, so the "missing" case really starts without the keys.
      QFile::remove(Path());
      {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Startup appears a second time below when SeismicDefault is typed, so the reader also has
        // to join two parts of one section.
        file.write("[Startup]\nLanguage=0\n");
        if (c.typed)
          for (const Key& k : keys)
            file.write(QStringLiteral("[%1]\n%2=%3\n").arg(k.section, k.key, c.typed).toUtf8());
      }
      // Built for the three number keys only. Typed "0,5" expects 0.5 in all three; typed "abc"
      // expects the fallbacks 0.5, 0.2 and 1.
      std::array<float, 3> expected{};
      for (size_t k = 0; k < expected.size(); ++k)
        expected[k] = c.number ? static_cast<float>(*c.number) : *keys[k].fallback;
      // Compares the stored text before any conversion to a number, so a comma lost in reading
      // shows here even where the number would fall back to its default.
      auto check = [&](const SettingsStore& store, const char* when) {
        SCOPED_TRACE(when);
        for (const Key& k : keys)
          EXPECT_EQ(store.GetSetting(k.section, k.key, missing), c.text ? QString::fromUtf8(c.text) : missing) << k.key;
      };
      {
        SettingsStore store(Path());
        check(store, "as typed");
        EXPECT_EQ(numbers(Load(store)), expected);
        // The file written again for another key.
        store.SaveSetting("Startup", "Language", "1");
        ASSERT_TRUE(store.Flush());
      }
      {
        SettingsStore store(Path());
        check(store, "rewritten");
        const ProgramSettings s = Load(store);
        // Proves that the rewrite reached the file. Without it, the checks around this line could
        // pass on the file as first typed.
        EXPECT_EQ(s.Startup.Language, 1);
        EXPECT_EQ(numbers(s), expected);
        // Writes ComDelay and FixedSeisScale again as plain numbers. SeismicDefault and Comments1
        // are not in the exit set, so their earlier text has to survive beside the new lines.
        SaveExitSettings(store, s, false);
      }
      SettingsStore store(Path());
      EXPECT_EQ(numbers(Load(store)), expected) << "after the exit set";
      EXPECT_EQ(store.GetSetting("Upload", "Comments1", missing), c.text ? QString::fromUtf8(c.text) : missing);
    }
  }
}

// How the file's own forms read: blanks around a comma as they stand,
// quotes and escapes as the store writes them, a comment after ";", a
// section written with its name escaped or not, the last of two equal keys.
TEST_F(Settings, TheFileSFormsReadAsTheStoreWritesThem) {
  {
    // Declared in its own block so that the file is closed, and its buffer written out, before the
    // store opens it.
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Upload]\nComments1=  Quarry A ,  north wall  \nComments2=x,\"y, z\" , w\n"
               "Comments3=a\\tb, \"c\\\"d\" ; note\nComments4=1,2\nComments4=3,4\n"
               "[Auto SMS]\nSMSString=AT+CMGS=1,2\n[Auto%20SMS]\nDelay=2,5\n");
  }
  SettingsStore store(Path());
  // Blanks at both ends of the value are dropped; those around the inner comma stay.
  EXPECT_EQ(store.GetSetting("Upload", "Comments1", ""), "Quarry A ,  north wall");
  // The quotes go and the comma inside them stays. The blank between the closing quote and the
  // next comma is dropped, while the one after that comma is kept.
  EXPECT_EQ(store.GetSetting("Upload", "Comments2", ""), "x,y, z, w");
  // The escapes become a real tab and a quote character, and the text ends before the blank that
  // leads to the semicolon.
  EXPECT_EQ(store.GetSetting("Upload", "Comments3", ""), "a\tb, c\"d");
  EXPECT_EQ(store.GetSetting("Upload", "Comments4", ""), "3,4");
  EXPECT_EQ(store.GetSetting("Auto SMS", "SMSString", ""), "AT+CMGS=1,2");
  // SMSString stands under the plain section name and Delay under the escaped one; both are found
  // through the plain name.
  EXPECT_EQ(store.GetSetting("Auto SMS", "Delay", ""), "2,5");
  // Written again, each keeps its text.
  store.SaveSetting("Upload", "Wrap", "1");
  ASSERT_TRUE(store.Flush());
  SettingsStore again(Path());
  for (const char* key : {"Comments1", "Comments2", "Comments3", "Comments4"})
    EXPECT_EQ(again.GetSetting("Upload", key, ""), store.GetSetting("Upload", key, "")) << key;
  EXPECT_EQ(again.GetSetting("Auto SMS", "SMSString", ""), "AT+CMGS=1,2");
  EXPECT_EQ(again.GetSetting("Auto SMS", "Delay", ""), "2,5");
}

// A settings file that cannot be written is told once, with what is known
// of the cause; the values saved keep holding meanwhile.
TEST_F(Settings, AFileThatCannotBeWrittenIsToldOnce) {
  struct Case {
    const char* what;
    // Called inside the loop after the root check, so a skipped case creates nothing on disk.
    std::function<QString()> make;  // the file's path, made unwritable
    SettingsWriteFailure::Cause cause;
    bool needsUser;  // the system lets root write it all the same (a file no one may write is read-only for all)
  };
  const Case cases[] = {
      {"a folder in the file's place",
       [&] {
         QDir().mkpath(dir.filePath("taken.ini"));
         return dir.filePath("taken.ini");
       },
       SettingsWriteFailure::Cause::Other, false},
      {"a file in its folder's place",
       [&] {
         QFile f(dir.filePath("plain"));
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         return dir.filePath("plain/Quorvane2003.ini");
       },
       SettingsWriteFailure::Cause::Other, false},
      {"a read-only file",
       [&] {
         const QString path = dir.filePath("readonly.ini");
         {
           // The file has to exist, flushed and with its store gone, before the permissions are
           // taken away; otherwise the store under test would meet a missing file instead of a
           // read-only one.
           SettingsStore first(path);
           first.SaveSetting("Startup", "Language", "0");
           EXPECT_TRUE(first.Flush());
         }
         QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         return path;
       },
       SettingsWriteFailure::Cause::ReadOnly, false},
      {"a folder without permission",
       [&] {
         QDir().mkpath(dir.filePath("locked"));
         // Read and enter but not write: the folder can be looked into, yet no file can be created
         // in it.
         QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         return dir.filePath("locked/Quorvane2003.ini");
       },
       SettingsWriteFailure::Cause::FolderNotWritable, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Permission bits do not stop root, so the write would succeed and the wait below would run
    // into its time limit.
    if (c.needsUser && geteuid() == 0) continue;
    SettingsStore store(c.make());
    std::vector<SettingsWriteFailure> told;
    // Counts reports, not failed attempts; the two saves that follow must lead to a single entry.
    store.onWriteFailed = [&](const SettingsWriteFailure& f) { told.push_back(f); };
    store.SaveSetting("Startup", "Language", "2");
    store.SaveSetting("Startup", "Heading1", "North wall");
    // The keys are written together from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 20000));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].path, store.Path());
    EXPECT_EQ(told[0].cause, c.cause);
    if (c.cause == SettingsWriteFailure::Cause::Other) {
      EXPECT_FALSE(told[0].detail.isEmpty());
    }
    // Once only, whatever comes next; the values hold until the end.
    store.SaveSetting("Startup", "Heading2", "Bench 3");
    // Flush goes on returning false for a caller that asks, although the failure is not reported a
    // second time.
    EXPECT_FALSE(store.Flush());
    // Gives a write that is still queued the chance to report, so the count after it is
    // meaningful.
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(store.GetSetting("Startup", "Heading1", {}), "North wall");
  }
  // Gives the owner write permission back before the temporary folder is cleaned up. If the case
  // was skipped, the folder does not exist and the call merely returns false.
  QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // A file that can be written says nothing.
  SettingsStore fine(Path());
  bool toldFine = false;
  fine.onWriteFailed = [&](const SettingsWriteFailure&) { toldFine = true; };
  fine.SaveSetting("Startup", "Language", "2");
  // Lets the scheduled write run before Flush is called, so both ways of writing have had their
  // chance to report.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fine.Flush());
  EXPECT_FALSE(toldFine);
}

// A file that cannot be opened gives "(missing)" and an empty file gives no bytes, so the two
// never compare equal.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Returns void because the ASSERT macros need it. A failure leaves only this helper, and the
// calling test runs on. Opening for writing empties an existing file first.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A settings file that is no settings file is kept under a name that says
// so; the store starts with no keys, says so, and saves to a new file from
// then on. An empty file is no damage: it holds no keys, and is written
// over at the next save without a word.
TEST_F(Settings, AFileThatCannotBeReadIsSetAsideAndTheNextSaveIsKept) {
  StringTable strings = StringTable::BuiltIn();
  // Holds the table by reference. The message functions take this lookup, so they get their
  // wording by number from whatever the table then gives.
  const auto text = [&](int n) { return QString::fromStdString(strings.Text(n)); };
  QByteArray binary;
  // Unsigned overflow wraps by definition, so this yields the same 4096 bytes on every run and a
  // failure can be repeated.
  for (unsigned k = 0; k < 4096; ++k) binary += static_cast<char>((k * 2654435761u) >> 13);
  binary.insert(0, "[Startup]\nLanguage=1\n");  // keys that would be read out of it are not used
  const struct {
    const char* what;
    QByteArray bytes;
    bool damaged;
  } cases[] = {
      {"garbage", "Blast report, 11/03/26\nPPV 12.7 mm/s at 30 m\n[Startup\nLanguage=1\n", true},
      {"binary", binary, true},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, so one case's set-aside file cannot take another's name. The garbage
    // folder is used again after the loop.
    const QString path = dir.filePath(QStringLiteral("%1/Quorvane2003.ini").arg(c.what));
    const QString kept = path + ".damaged";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    WriteBytes(path, c.bytes);
    {
      SettingsStore store(path);
      std::vector<SettingsWriteFailure> told;
      store.onWriteFailed = [&](const SettingsWriteFailure& f) { told.push_back(f); };
      // Two of the cases contain a line Language=1. Getting the default back shows that nothing is
      // taken from a damaged file, not even a line that looks right.
      EXPECT_EQ(store.GetSetting("Startup", "Language", "default"), "default");
      ASSERT_EQ(store.Damage().has_value(), c.damaged);
      if (c.damaged) {
        EXPECT_EQ(store.Damage()->path, path);
        EXPECT_EQ(store.Damage()->keptAs, kept);
        EXPECT_EQ(FileBytes(kept), c.bytes) << "kept whole";
        const SettingsWriteMessage m = SettingsDamageMessage(*store.Damage(), text);
        EXPECT_EQ(m.number, 4720);
        EXPECT_EQ(m.text, "The settings file " + path + " is damaged and cannot be read. It is kept as " + kept +
                              ", and the program starts with its default settings; changes to the settings are "
                              "saved again from now on.");
      } else {
        EXPECT_FALSE(QFile::exists(kept));
      }
      // The next save.
      store.SaveSetting("Startup", "Language", "2");
      // The damaged file has left its place, so this save creates a new one and must not count as
      // a write failure.
      EXPECT_TRUE(store.Flush());
      EXPECT_TRUE(told.empty());
    }
    SettingsStore again(path);
    EXPECT_FALSE(again.Damage().has_value());
    EXPECT_EQ(again.GetSetting("Startup", "Language", {}), "2");
  }

  // A second damaged file does not replace the first one kept.
  const QString path = dir.filePath("garbage/Quorvane2003.ini");
  // Overwrites the good file saved in the loop while the earlier ".damaged" file still lies beside
  // it, so the next free name has to be found.
  WriteBytes(path, "not settings either\n");
  SettingsStore store(path);
  ASSERT_TRUE(store.Damage().has_value());
  EXPECT_EQ(store.Damage()->keptAs, path + ".damaged-2");
  EXPECT_EQ(FileBytes(path + ".damaged-2"), "not settings either\n");
  EXPECT_EQ(FileBytes(path + ".damaged"), cases[0].bytes);
}

// A damaged file that cannot be moved (a folder the user may not write
// in) is said with the reason, and none of it is used.
TEST_F(Settings, ADamagedFileThatCannotBeMovedIsSaidAndNotUsed) {
  std::string whyNot;
  const auto folder = testsupport::TroubledFolder::Make(testsupport::Trouble::ReadOnlyFolder, dir.path().toStdString(),
                                                        "Quorvane2003.ini", "[Startup]\nLanguage=1\n[Startup\n", &whyNot);
  // Where the folder cannot be set up, Make returns nothing and gives the reason, and the test is
  // skipped instead of failing.
  if (!folder) GTEST_SKIP() << whyNot;
  const QString path = QString::fromStdString(folder->File("Quorvane2003.ini"));
  // The store is created and destroyed inside this step, so all it does to the file happens within
  // Run.
  folder->Run([&] {
    SettingsStore store(path);
    ASSERT_TRUE(store.Damage().has_value());
    // An empty keptAs is how the caller learns that the file was not moved; detail then carries
    // the reason, which the message repeats in brackets.
    EXPECT_TRUE(store.Damage()->keptAs.isEmpty());
    EXPECT_FALSE(store.Damage()->detail.isEmpty());
    EXPECT_EQ(store.GetSetting("Startup", "Language", "default"), "default");
    StringTable strings = StringTable::BuiltIn();
    const SettingsWriteMessage m = SettingsDamageMessage(
        *store.Damage(), [&](int n) { return QString::fromStdString(strings.Text(n)); });
    EXPECT_EQ(m.number, 4721);
    EXPECT_TRUE(m.text.startsWith("The settings file " + path + " is damaged and cannot be read, and it could not be "
                                  "kept under another name (" + store.Damage()->detail + ")."))
        << m.text.toStdString();
  });
  // Checked after the store is gone, so a late write from its destructor would show up as well.
  EXPECT_EQ(folder->Earlier(), "[Startup]\nLanguage=1\n[Startup\n");
}

// The settings file changed on disk between two saves. A save says it
// failed exactly when the file was not written; a file that can no longer
// be read is kept whole under another name, said once, and the file written
// then holds every value in force; one that cannot be moved is left as it
// is and nothing is written over it.
TEST_F(Settings, ASaveAfterTheFileChangedSaysWhetherItWasWritten) {
  QByteArray random;
  for (unsigned k = 0; k < 2048; ++k) random += static_cast<char>((k * 2246822519u) >> 11);
  enum class Where { Folder, ReadOnlyFolder };
  struct Case {
    const char* what;
    std::function<void(const QString& path)> change;
    Where where;
    bool unreadable;  // the INI reader refuses the file as changed
    bool written;
  };
  // Turns a function on the file's bytes into a change on a path. The function is captured by
  // value, because the result is kept in the table after the argument is gone.
  const auto edit = [](const std::function<QByteArray(QByteArray)>& how) {
    return [how](const QString& path) { WriteBytes(path, how(FileBytes(path))); };
  };
  // The first four edits make the whole file unreadable and the fifth adds a valid key. The
  // read-only folder appears twice: once with the file untouched, so only the folder stops the
  // save, and once with a bad line added.
  const Case cases[] = {
      {"a typo line", edit([](QByteArray b) { return b + "ShowCalibration\n"; }), Where::Folder, true, true},
      {"a byte-order mark", edit([](QByteArray b) { return "\xEF\xBB\xBF" + b; }), Where::Folder, true, true},
      {"a # line", edit([](QByteArray b) { return "# checked 3 March\n" + b; }), Where::Folder, true, true},
      {"random bytes", edit([&](QByteArray) { return random; }), Where::Folder, true, true},
      {"a key typed by hand", edit([](QByteArray b) { return b + "[Page]\nMarginLeft=900\n"; }), Where::Folder, false,
       true},
      {"a read-only file",
       [](const QString& path) {
         QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
       },
       Where::Folder, false, false},
      {"a read-only folder", [](const QString&) {}, Where::ReadOnlyFolder, false, false},
      {"a typo line in a read-only folder", edit([](QByteArray b) { return b + "ShowCalibration\n"; }),
       Where::ReadOnlyFolder, true, false},
  };
  StringTable strings = StringTable::BuiltIn();
  const auto text = [&](int n) { return QString::fromStdString(strings.Text(n)); };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string place = dir.filePath(QString::number(++n)).toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(place)));
    std::unique_ptr<testsupport::TroubledFolder> troubled;
    if (c.where == Where::ReadOnlyFolder) {
      // The user the folder is made for must reach it.
      QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ExeOther);
      std::string whyNot;
      troubled = testsupport::TroubledFolder::Make(testsupport::Trouble::ReadOnlyFolder, place, "", "", &whyNot);
      ASSERT_TRUE(troubled) << whyNot;
      // The first save has to succeed to give a good starting file. Changes are refused again
      // before the file is edited.
      troubled->TakeChanges(true);
    }
    const QString folder = troubled ? QString::fromStdString(troubled->Path()) : QString::fromStdString(place);
    const QString path = folder + "/Quorvane2003.ini";
    // Every step that touches the store goes through here, including its destruction, so the
    // troubled cases never use it outside Run.
    const auto run = [&](const std::function<void()>& step) {
      if (troubled)
        troubled->Run(step);
      else
        step();
    };
    // Held by pointer because the store must outlive the step that creates it and be destroyed in
    // a later one.
    std::unique_ptr<SettingsStore> store;
    std::vector<SettingsWriteFailure> failures;
    std::vector<SettingsDamage> damages;
    bool written = false;
    run([&] {
      store = std::make_unique<SettingsStore>(path);
      store->onWriteFailed = [&](const SettingsWriteFailure& f) { failures.push_back(f); };
      store->onDamaged = [&](const SettingsDamage& d) { damages.push_back(d); };
      store->SaveSetting("Startup", "Language", "2");
      store->SaveSetting("Startup", "Heading1", "North wall, bench 3");
      written = store->Flush();
    });
    ASSERT_TRUE(written);
    if (troubled) troubled->TakeChanges(false);
    c.change(path);
    // Taken after the change, so it is the reference both for "left as it was" and for "kept
    // whole".
    const QByteArray changed = FileBytes(path);

    run([&] {
      store->SaveSetting("Startup", "UseCalValues", "False");
      written = store->Flush();
    });
    EXPECT_EQ(written, c.written);
    const QByteArray now = FileBytes(path);
    const QString kept = path + ".damaged";
    if (written) {
      EXPECT_TRUE(failures.empty());
      // Only UseCalValues was saved after the change, so the other two must come from the values
      // the store still holds. The heading is quoted in the file because it contains a comma.
      for (const char* line : {"UseCalValues=False", "Language=2", "Heading1=\"North wall, bench 3\""})
        EXPECT_TRUE(now.contains(line)) << line << "\n" << now.toStdString();
      if (!c.unreadable) {
        EXPECT_TRUE(now.contains("MarginLeft=900") || !changed.contains("MarginLeft")) << "their keys are kept";
      }
    } else {
      EXPECT_EQ(now, changed) << "the file as it was";
    }
    if (c.unreadable) {
      ASSERT_EQ(damages.size(), 1u);
      EXPECT_EQ(damages[0].path, path);
      EXPECT_TRUE(damages[0].duringRun);
      // In these cases moving the file aside and writing the new one succeed or fail together, so
      // an empty name goes with an unwritten file.
      EXPECT_EQ(damages[0].keptAs.isEmpty(), !written);
      const SettingsWriteMessage m = SettingsDamageMessage(damages[0], text);
      // The numbers differ from 4720 and 4721, which are for damage found when the store opens;
      // here the file went bad under a running program.
      EXPECT_EQ(m.number, written ? 4722 : 4723);
      EXPECT_TRUE(m.text.startsWith("The settings file " + path + " was changed while the program was running"))
          << m.text.toStdString();
      if (written) {
        EXPECT_EQ(FileBytes(kept), changed) << "kept whole";
      }
      EXPECT_TRUE(failures.empty()) << "said once, as the damage";
    } else {
      EXPECT_TRUE(damages.empty());
      EXPECT_FALSE(QFile::exists(kept));
      // A readable file that could not be written gives exactly one failure report; an unreadable
      // one is reported as damage only.
      EXPECT_EQ(failures.size(), written ? 0u : 1u);
    }
    if (!failures.empty() && QByteArray(c.what) == "a read-only file") {
      EXPECT_EQ(failures[0].cause, SettingsWriteFailure::Cause::ReadOnly);
    }

    // The next save says nothing new.
    run([&] {
      store->SaveSetting("Startup", "UseCalDate", "False");
      // Where the file was replaced, this save meets a good file and succeeds. Where writing is
      // blocked, it fails again, but without adding to either list.
      EXPECT_EQ(store->Flush(), c.written);
    });
    EXPECT_LE(damages.size(), 1u);
    EXPECT_LE(failures.size(), 1u);
    EXPECT_EQ(store->GetSetting("Startup", "UseCalValues", {}), "False") << "in force all the same";
    // Destroys the store inside Run as well, before the final comparison looks for a last write.
    run([&] { store.reset(); });
    if (!c.written) {
      EXPECT_EQ(FileBytes(path), changed) << "not even when the store goes";
    }
  }
}

// Works on failures built by hand, in the order path, cause, folder and detail, so it needs no
// file system. Each cause has its own number and uses only the parts its wording needs.
TEST(SettingsText, TheMessageNamesTheFileAndTheCause) {
  StringTable strings = StringTable::BuiltIn();
  const auto text = [&](int n) { return QString::fromStdString(strings.Text(n)); };
  const struct {
    SettingsWriteFailure failure;
    int number;
    QString message;
  } cases[] = {
      {{"/home/u/.config/Quorvane/Quorvane2003.ini", SettingsWriteFailure::Cause::ReadOnly, {}, {}},
       4430,
       "The settings file /home/u/.config/Quorvane/Quorvane2003.ini is read-only. Changes to the settings apply until "
       "the program ends, but they are not saved."},
      {{"/c/Z.ini", SettingsWriteFailure::Cause::FolderNotWritable, "/c", {}},
       4431,
       "The settings file /c/Z.ini cannot be written: there is no permission to write in its folder /c. Changes to "
       "the settings apply until the program ends, but they are not saved."},
      {{"/c/Z.ini", SettingsWriteFailure::Cause::Other, {}, "No space left on device"},
       4432,
       "The settings file /c/Z.ini cannot be written (No space left on device). Changes to the settings apply until "
       "the program ends, but they are not saved."},
  };
  for (const auto& c : cases) {
    const SettingsWriteMessage m = SettingsWriteFailureMessage(c.failure, text);
    EXPECT_EQ(m.number, c.number);
    EXPECT_EQ(m.text, c.message);
  }
  strings.SetLanguageOffset(5000);
  // The lookup refers to the same table, so the changed offset takes effect without building a new
  // one.
  EXPECT_TRUE(SettingsWriteFailureMessage(cases[0].failure, text).text.startsWith("Le fichier de paramètres /home/u/"));
}

TEST(SettingsText, NumbersAndBooleans) {
  EXPECT_EQ(NumberText(0.5), "0.5");
  EXPECT_EQ(NumberText(-1), "-1");
  // The float widens to a double slightly off 0.46; the text must still be the short form, because
  // it is what goes into the settings file.
  EXPECT_EQ(NumberText(0.46f), "0.46");
  EXPECT_EQ(NumberText(15840), "15840");
  EXPECT_EQ(BoolText(true), "True");
  EXPECT_EQ(ParseNumber("1,5"), 1.5);
  // No part of the text is taken as a number: "1.2.3" gives an empty result and not 1.2, which
  // lets the caller use the default.
  EXPECT_FALSE(ParseNumber("1.2.3").has_value());
  EXPECT_FALSE(ParseBool("maybe").has_value());
}

}  // namespace
}  // namespace quorvane::shell
