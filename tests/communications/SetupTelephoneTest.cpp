// The telephone parameters dialog, driven by control names.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "communications/SetupTelephone.h"
#include "instrument/LinkTestSupport.h"
#include "support/ListMessageSink.h"

namespace quorvane::communications {
using namespace instrument;
namespace {

class SetupTelephoneTest : public ::testing::Test {
 protected:
  SetupTelephoneTest() : link(line, clock, ui, strings, LinkSettings{}) {}
  std::unique_ptr<SetupTelephone> Open(const TelephoneParameters& p) {
    auto d = std::make_unique<SetupTelephone>(link);
    d->messages = &sink;
    d->Load(p);
    return d;
  }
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
  p.PhoneNumber = {"555", "777", "INVALID"};
  p.InUse = "777";
  auto d = Open(p);
  EXPECT_EQ(d->windowTitle(), "Setup Automatic Telephone Features");
  EXPECT_EQ(d->InUse(), 1);
  EXPECT_EQ(Field(*d, "PhoneNumber_2")->text(), "");
  EXPECT_TRUE(messages.isEmpty());

  // An empty number in use while a number is empty: the message, nothing selected.
  p.PhoneNumber = {"555", "in use", ""};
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
  Link contacted(line, clock, ui, strings, settings);
  bool shown = false;
  SetupTelephone::Run(contacted, nullptr, [&](SetupTelephone& d) {
    d.messages = &sink;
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
  const Case cases[] = {{"DialDelay", "251", false}, {"DialDelay", "-1", false}, {"DialDelay", "x", false},
                        {"DialDelay", "0", true},    {"ReDialDelay", "1", false}, {"ReDialDelay", "2", true},
                        {"ReDialDelay", "250", true}};
  for (const Case& c : cases) {
    Field(*d, c.field)->setText(c.text);
    const bool ok = QString(c.field) == "DialDelay" ? d->DialDelay_LostFocus() : d->ReDialDelay_LostFocus();
    EXPECT_EQ(ok, c.ok) << c.field << " " << c.text;
  }
  EXPECT_EQ(Field(*d, "DialDelay")->maxLength(), 3);
  messages.clear();
  Option(*d, 0)->click();
  EXPECT_EQ(messages, QStringList{"No phone number is entered."});
  EXPECT_EQ(d->InUse(), -1);
  Field(*d, "PhoneNumber_2")->setText("123");
  Option(*d, 2)->click();
  EXPECT_EQ(d->InUse(), 2);

  // Cancel sends nothing; Accept and Configure writes.
  d->Command2_Click();
  EXPECT_TRUE(line.writes.empty());
  d->Command1_Click();
  EXPECT_EQ(line.writes.front(), "^");
  EXPECT_NE(std::find(line.writes.begin(), line.writes.end(), "3 PS\r"), line.writes.end());
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace quorvane::communications
