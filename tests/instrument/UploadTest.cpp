// The settings upload on a scripted line: the bytes in order, the settings
// lines, and the refusals that keep wrong values away from the units.
#include <gtest/gtest.h>

#include <set>

#include "instrument/LinkTestSupport.h"

namespace quorvane::instrument {
namespace {

// Units on one line: each answers a wake-up addressed to its serial number.
struct Units {
  std::set<unsigned> serials{1234, 7};
  std::string signature = std::string("\xA5\x5A", 2);
  std::string addressedReply;  // when set, what every addressed wake-up gets
  bool commandMode = false;
  std::string last;
  std::string operator()(const std::string& w) {
    // This has to come before every return, so that each write, answered or not, is there when the
    // next one is checked for a "\x03" ahead of it.
    const std::string before = std::exchange(last, w);
    if (w == "\x01") return signature;
    if (before == "\x03" && w.size() == 2) {
      // High byte first: 04 D2 is 4 * 256 + 210 = 1234. The casts matter where char is signed, as
      // D2 would then count as -46 and give 978.
      const unsigned n = static_cast<unsigned char>(w[0]) * 256u + static_cast<unsigned char>(w[1]);
      if (!addressedReply.empty()) return addressedReply;
      // A serial number not in the set gets silence, not an error. The address 00 00, which the
      // upload sends ahead of the settings, is such a one.
      return serials.count(n) ? signature : std::string();
    }
    if (w == "^") {
      commandMode = true;
      return {};
    }
    if (w == "\r" && !commandMode) return "REC 12";
    if (!commandMode || w.empty() || w.back() != '\r') return {};
    const std::string line = w.substr(0, w.size() - 1);
    if (line == "GO") commandMode = false;
    if (line == "B604 1 DUMP") return line + "\r\nB604  04 D2\r\n";
    if (line == "COLD") return line + " OK\r\n";
    return {};
  }
};

class UploadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    line.respond = [this](const std::string& w) { return units(w); };
    settings.BaudRate = 9600;
    settings.ComDelay = 0.5f;
    settings.ContactChecks = {1, 0, 0, 0, 0};
    // Slots 0 and 3 leave a gap between the serial numbers; the upload is expected to pass over
    // the empty ones.
    fields.SerialNumbers[0] = "1234";
    fields.SerialNumbers[3] = "7";
    fields.Year = 2003, fields.Month = 3, fields.Day = 14, fields.Hour = 9, fields.Minute = 5;
  }
  Link Make() { return Link(line, clock, ui, strings, settings); }
  // The fields are copied when the upload calls this, not when the test makes it. An empty
  // optional stands for a cancelled dialog.
  std::function<std::optional<UploadFields>()> Compose() {
    return [this]() -> std::optional<UploadFields> { return fields; };
  }
  // The writes from the first addressed wake-up on.
  std::vector<std::string> FromWakeUps() const {
    auto it = std::find(line.writes.begin(), line.writes.end(), std::string("\x03"));
    return std::vector<std::string>(it, line.writes.end());
  }

  // A terminal that keeps every line, also across the contacts that clear it.
  struct KeepingUi : RecordingUi {
    void ClearTerminal() override {}
  };
  FakeClock clock;
  ScriptedLine line{clock};
  KeepingUi ui;
  StringTable strings = StringTable::BuiltIn();
  LinkSettings settings;
  Units units;
  UploadFields fields;
};

TEST_F(UploadFixture, TwoUnitsAt9600ByteForByte) {
  fields.Comments[1] = "ABC";
  Link link = Make();
  link.UploadSetup(Compose());
  const std::vector<std::string> w = FromWakeUps();
  // Each unit is woken by its address, sent "5 SI" for the speed and released with "GO" before the
  // next one is woken. The settings then go out once, after address 00 00, and not per unit.
  // Addresses with a zero byte need an explicit length, since a C string would end there. The
  // comment is filled with blanks to 40 characters: 3 + 37.
  const std::vector<std::string> expected{
      "\x03", "\x04\xD2", "^", "5 SI\r", "GO\r",
      "\x03", std::string("\x00\x07", 2), "^", "5 SI\r", "GO\r",
      "\x03", std::string("\x00\x00", 2), "\x02", "^",
      "5 0 0 1 0 5 25 0 0 0 2 1 V1\r", "0 0 0 3 14 2003 9 5 V2\r",
      "C2\rABC" + std::string(37, ' '), "E1\r"};
  // Stops the test here if too little was written, since the slices below would run past the end
  // of w.
  ASSERT_GE(w.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + static_cast<long>(expected.size())), expected);
  // Then the reset (its own contact, "^", "COLD") and "GO".
  const std::vector<std::string> rest(w.begin() + static_cast<long>(expected.size()), w.end());
  EXPECT_NE(std::find(rest.begin(), rest.end(), "COLD\r"), rest.end());
  EXPECT_EQ(line.writes.back(), "GO\r");
  EXPECT_FALSE(units.commandMode);
  for (const char* text : {"Contact made with S/N 1234", "Contact made with S/N 7", "Baud rate set to 9600", "Setup complete."})
    EXPECT_TRUE(ui.Shown(text)) << text;
  EXPECT_EQ(ui.questions.size(), 1u);  // the warning only
}

TEST_F(UploadFixture, SettingsLines) {
  struct Case {
    int timer;
    std::string on, off;
    int rate;
    std::string recordTime, fieldsFrom8;
  };
  // The rate goes out as option + 1 and the record time as steps of 2^option, rounded with halves
  // to the even number: at option 1, "5" is 2.5 steps and becomes 2; at option 2, "6" is 1.5 and
  // becomes 2. Option 0 sends "2.5" unrounded, and -1 leaves both fields out. Blank timer texts
  // become 0.
  const Case cases[] = {
      {1, "8", "17", 1, "2", "1 8 17 2 1"},
      {0, "", "", 2, "6", "0 0 0 3 2"},
      {0, "", "", 1, "2.5", "0 0 0 2 1"},
      {0, "", "", 1, "5", "0 0 0 2 2"},
      {0, "", "", 0, "2.5", "0 0 0 1 2.5"},
      {0, "", "", -1, "2", "0 0 0"},
  };
  for (const Case& c : cases) {
    UploadFields f;
    f.TimerOption = c.timer;
    f.TimerOnText = c.on;
    f.TimerOffText = c.off;
    f.SampleRateOption = c.rate;
    f.RecordTimeText = c.recordTime;
    EXPECT_EQ(SetupLineV1("5", f), "5 0 0 1 0 5 25 " + c.fieldsFrom8 + " V1") << c.recordTime;
  }
  UploadFields f;
  f.TransducerOption = 3;
  f.AirOption = 1;
  f.WrapOption = 1;
  f.Year = 2003, f.Month = 3, f.Day = 14, f.Hour = 9, f.Minute = 5;
  EXPECT_EQ(SetupLineV2(f), "3 1 1 3 14 2003 9 5 V2");
  EXPECT_EQ(SpeedCode(38400), "7");
  EXPECT_EQ(SpeedCode(1200), "2");
  EXPECT_EQ(SpeedCode(4800), "");
}

TEST_F(UploadFixture, UnitsThatDoNotAnswer) {
  // A silent unit that the user skips: the next one is tried, the settings go out.
  units.serials = {7};
  // The first Yes answers the warning, the second the question whether to go on without unit 1234.
  ui.answers = {LinkUi::Answer::Yes, LinkUi::Answer::Yes};
  Link link = Make();
  link.UploadSetup(Compose());
  EXPECT_TRUE(ui.Shown("There was no response to serial number 1234."));
  EXPECT_EQ(ui.questions.back(), "There was no response to serial number 1234. Continue?");
  EXPECT_TRUE(ui.Shown("Contact made with S/N 7"));
  EXPECT_NE(std::find(line.writes.begin(), line.writes.end(), "E1\r"), line.writes.end());

  // Answered No: nothing further is sent.
  line.writes.clear();
  ui.answers = {LinkUi::Answer::Yes, LinkUi::Answer::No};
  link.UploadSetup(Compose());
  EXPECT_EQ(line.writes.back(), "\x04\xD2");

  // An answer without a known signature ends the run.
  line.writes.clear();
  // This terminal does not clear itself at a contact, so the lines of the two runs above are
  // removed by hand before the next text is looked for.
  ui.lines.clear();
  ui.answers = {LinkUi::Answer::Yes};
  units.addressedReply = "NOISE";
  link.UploadSetup(Compose());
  EXPECT_TRUE(ui.Shown("The instrument type is not recognized."));
  EXPECT_EQ(line.writes.back(), "\x04\xD2");
}

TEST_F(UploadFixture, RefusalsBeforeAnythingReachesTheUnits) {
  struct Case {
    const char* what;
    std::function<void(UploadFields&, LinkSettings&)> change;
  };
  const Case cases[] = {
      {"serial with a letter", [](UploadFields& f, LinkSettings&) { f.SerialNumbers[0] = "12a"; }},
      {"serial above 9999", [](UploadFields& f, LinkSettings&) { f.SerialNumbers[0] = "10000"; }},
      {"comment with a line end", [](UploadFields& f, LinkSettings&) { f.Comments[0] = "North\rGO"; }},
      {"comment with the attention key", [](UploadFields& f, LinkSettings&) { f.Comments[5] = "^ here"; }},
      {"a speed without a code", [](UploadFields&, LinkSettings& s) { s.BaudRate = 4800; }},
  };
  for (const Case& c : cases) {
    // Each case changes the shared fields or the speed, so both are set back first; otherwise a
    // refusal could come from the case before.
    fields = UploadFields{};
    fields.SerialNumbers[0] = "1234";
    settings.BaudRate = 9600;
    c.change(fields, settings);
    line.writes.clear();
    ui.messages.clear();
    Link link = Make();
    link.UploadSetup(Compose());
    EXPECT_EQ(ui.messages.size(), 1u) << c.what;
    // Only addressed wake-ups and what follows them are ruled out here; writes of an earlier
    // contact would not fail this check.
    EXPECT_TRUE(FromWakeUps().empty()) << c.what;
  }
  // The warning answered No, or the dialog cancelled: nothing at all, or nothing after the contact.
  line.writes.clear();
  ui.answers = {LinkUi::Answer::No};
  Link link = Make();
  link.UploadSetup(Compose());
  EXPECT_TRUE(line.writes.empty());
  link.UploadSetup([] { return std::optional<UploadFields>(); });
  EXPECT_TRUE(FromWakeUps().empty());
}

}  // namespace
}  // namespace quorvane::instrument
