// The telephone parameters dialog, driven by control names.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "communications/SetupTelephone.h"
#include "instrument/LinkTestSupport.h"
#include "instrument/PtyRig.h"
#include "support/ListMessageSink.h"

namespace quorvane::communications {
using namespace instrument;
namespace {

// The dialog runs here on a real Link whose line, clock and user interface are test doubles, so a
// test works the controls and then looks at line.writes and messages. Declaration order matters:
// line takes clock, link takes line, clock, ui and strings, and messages is another name for the
// list inside sink, so each must follow what it refers to.
class SetupTelephoneTest : public ::testing::Test {
 protected:
  SetupTelephoneTest() : link(line, clock, ui, strings, LinkSettings{}) {}
  // The sink is attached before Load because loading can itself report a message. The dialog keeps
  // a pointer to the fixture's sink, and is handed back without being shown.
  std::unique_ptr<SetupTelephone> Open(const TelephoneParameters& p) {
    auto d = std::make_unique<SetupTelephone>(link);
    d->messages = &sink;
    d->Load(p);
    return d;
  }
  // The lookup goes by object name and yields null for a name the dialog does not have; callers
  // dereference the result at once, so names here must match the dialog's exactly.
  static QLineEdit* Field(SetupTelephone& d, const QString& name) { return d.findChild<QLineEdit*>(name); }
  static QRadioButton* Option(SetupTelephone& d, int k) {
    return d.findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(k));
  }

  FakeClock clock;
  ScriptedLine line{clock};
  RecordingUi ui;
  StringTable strings = StringTable::BuiltIn();
  Link link;
  testsupport::ListMessageSink sink;
  QStringList& messages = sink.messages;
};

TEST_F(SetupTelephoneTest, LoadSelectsTheNumberInUseAndEmptiesInvalidNumbers) {
  TelephoneParameters p;
  // "777" is found at index 1, so that option is selected and no message is given, while "INVALID"
  // leaves its box empty.
  p.PhoneNumber = {"555", "777", "INVALID"};
  p.InUse = "777";
  auto d = Open(p);
  EXPECT_EQ(d->windowTitle(), "Setup Automatic Telephone Features");
  EXPECT_EQ(d->InUse(), 1);
  EXPECT_EQ(Field(*d, "PhoneNumber_2")->text(), "");
  EXPECT_TRUE(messages.isEmpty());

  // An empty number in use while a number is empty: the message, nothing selected.
  p.PhoneNumber = {"555", "in use", ""};
  // The empty number in use equals the third number, so the match is an empty box. The text "in
  // use" is loaded like any other number.
  p.InUse = "";
  auto e = Open(p);
  EXPECT_EQ(messages, QStringList{"No phone number is entered."});
  EXPECT_EQ(e->InUse(), -1);
  EXPECT_EQ(Field(*e, "PhoneNumber_1")->text(), "in use");
}

// Read from the unit and shown: what the load has to say (the unit's empty
// number in use matches an empty number) goes where the caller sends the
// dialog's messages, not into a box of the dialog's own.
TEST_F(SetupTelephoneTest, RunRoutesTheMessagesOfTheLoad) {
  PhoneUnit unit;
  unit.values.erase("T3");
  unit.values.erase("PC");
  line.respond = [&unit](const std::string& w) { return unit(w); };
  LinkSettings settings;
  settings.ContactChecks = {1, 0, 0, 0, 0};
  // A second Link on the same scripted line, since the settings are given at construction and the
  // fixture's link was built with default ones.
  Link contacted(line, clock, ui, strings, settings);
  bool shown = false;
  SetupTelephone::Run(contacted, nullptr, [&](SetupTelephone& d) {
    d.messages = &sink;
    // The zero timer fires once the dialog's event loop is running, after the load; closing the
    // dialog from there lets Run return. The shown flag proves that these checks ran at all.
    QTimer::singleShot(0, &d, [&] {
      shown = true;
      EXPECT_EQ(d.InUse(), -1);
      EXPECT_EQ(Field(d, "PhoneNumber_1")->text(), "777");
      d.Command2_Click();
    });
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(messages, QStringList{"No phone number is entered."});
}

TEST_F(SetupTelephoneTest, DelaysAndOptions) {
  auto d = Open(TelephoneParameters{});
  struct Case {
    const char* field;
    const char* text;
    bool ok;
  };
  // The limits are tried from both sides: 0 is accepted for DialDelay but 1 is too small for
  // ReDialDelay, whose 2 and 250 pass. The last text set in each box is a valid one, which the
  // Accept further down relies on.
  const Case cases[] = {{"DialDelay", "251", false}, {"DialDelay", "-1", false}, {"DialDelay", "x", false},
                        {"DialDelay", "0", true},    {"ReDialDelay", "1", false}, {"ReDialDelay", "2", true},
                        {"ReDialDelay", "250", true}};
  for (const Case& c : cases) {
    Field(*d, c.field)->setText(c.text);
    const bool ok = QString(c.field) == "DialDelay" ? d->DialDelay_LostFocus() : d->ReDialDelay_LostFocus();
    EXPECT_EQ(ok, c.ok) << c.field << " " << c.text;
  }
  EXPECT_EQ(Field(*d, "DialDelay")->maxLength(), 3);
  // Drops anything reported so far, so that the next comparison sees only what the click on an
  // option with an empty number says.
  messages.clear();
  Option(*d, 0)->click();
  EXPECT_EQ(messages, QStringList{"No phone number is entered."});
  EXPECT_EQ(d->InUse(), -1);
  Field(*d, "PhoneNumber_2")->setText("123");
  Option(*d, 2)->click();
  EXPECT_EQ(d->InUse(), 2);

  // Cancel sends nothing; Accept and Configure contacts the unit, then
  // writes.
  PhoneUnit unit;
  line.respond = [&unit](const std::string& w) { return unit(w); };
  d->Command2_Click();
  EXPECT_TRUE(line.writes.empty());
  d->Command1_Click();
  EXPECT_EQ(line.writes.front(), "\x01");
  const auto r1 = std::find(line.writes.begin(), line.writes.end(), "R1\r");
  // Must stop the test here, because the next check steps back one write from r1.
  ASSERT_NE(r1, line.writes.end());
  EXPECT_EQ(*(r1 - 1), "^");
  // Option index 2 goes out as 3: the boxes count from 0, the unit's numbers from 1.
  EXPECT_NE(std::find(line.writes.begin(), line.writes.end(), "3 PS\r"), line.writes.end());
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

// Numbers written to the simulated unit, read back into the dialog and
// accepted unchanged: the unit gets the very lines it was first given, the
// number in use with them. A number the read would not give back whole is
// refused when its box is left, and Accept sends nothing.
TEST(SetupTelephoneRoundTrip, NumbersAcceptedUnchangedAreWrittenBackAsTheUnitHeldThem) {
  const std::array<std::array<QString, 3>, 2> rounds = {
      {{"5550147", "030 5550192", "0049 (30) 555-1234"}, {"+49-30/555", "", "5550147"}}};
  for (const auto& numbers : rounds) {
    SCOPED_TRACE(numbers[0].toStdString());
    testsupport::UnitConfig config;
    // The unit starts with numbers unlike those typed, so reading the typed ones back shows that
    // they were really written.
    config.telephone.numbers = {"1", "2", "3"};
    PtyRig rig(config, 9600);
    rig.settings.ContactChecks = {1, 0, 0, 0, 0};
    Link link = rig.Make();
    testsupport::ListMessageSink sink;
    // Waits for run mode after accepting, so the next exchange with the unit starts only when this
    // one is over.
    auto write = [&](SetupTelephone& d) {
      d.messages = &sink;
      d.Command1_Click();
      EXPECT_TRUE(rig.EventuallyInRunMode());
    };
    SetupTelephone typed(link);
    typed.messages = &sink;
    TelephoneParameters start;
    start.DialDelay = "5";
    start.ReDialDelay = "10";
    typed.Load(start);
    sink.messages.clear();  // the empty numbers' own notes on loading
    for (size_t k = 0; k < 3; ++k)
      typed.findChild<QLineEdit*>(QStringLiteral("PhoneNumber_%1").arg(k))->setText(numbers[k]);
    typed.findChild<QRadioButton*>(QStringLiteral("Option1_0"))->click();
    write(typed);
    // A copy taken now; its size later marks where the second dialog's writes begin in the longer
    // list.
    const std::vector<std::string> first = rig.unit.TelephoneWrites();
    ASSERT_FALSE(first.empty());
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(first[k], "R" + std::to_string(k + 1) + " " + numbers[k].toStdString());

    TelephoneParameters read;
    ASSERT_TRUE(link.ReadTelephoneParameters(read));
    EXPECT_TRUE(rig.EventuallyInRunMode());
    SetupTelephone again(link);
    again.messages = &sink;
    again.Load(read);
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("PhoneNumber_%1").arg(k))->text(), numbers[k]);
    EXPECT_EQ(again.InUse(), 0);
    write(again);
    const std::vector<std::string> all = rig.unit.TelephoneWrites();
    // Comparing the whole tail checks order and count too: a line missing, added or changed by the
    // second accept fails.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(first.size()), all.end()), first);
    EXPECT_TRUE(sink.messages.isEmpty());
  }
}

TEST_F(SetupTelephoneTest, ANumberTheReadWouldNotGiveBackWholeIsRefused) {
  auto d = Open(TelephoneParameters{});
  // Valid delays, so that a refused Accept can only be due to the number.
  Field(*d, "DialDelay")->setText("5");
  Field(*d, "ReDialDelay")->setText("10");
  struct Case {
    QString number;
    bool ok;
  };
  const Case cases[] = {{"030 5550192", true}, {"0049 (30) 555-1234", true}, {"+49-30/555", true}, {"", true},
                        {"555 IN 1", false},   {"555^1", false},             {QString::fromUtf8("555\u00e91"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number.toStdString());
    messages.clear();
    Field(*d, "PhoneNumber_1")->setText(c.number);
    EXPECT_EQ(d->PhoneNumber_LostFocus(1), c.ok);
    EXPECT_EQ(messages, c.ok ? QStringList{} : QStringList{"Invalid."});
    if (c.ok) continue;
    // Emptied for each refused number, so the check covers this Accept alone. The same dialog
    // serves all cases, and its result stays other than Accepted only while no case gets through.
    line.writes.clear();
    d->Command1_Click();
    EXPECT_TRUE(line.writes.empty()) << "nothing is sent";
    EXPECT_NE(d->result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace quorvane::communications
