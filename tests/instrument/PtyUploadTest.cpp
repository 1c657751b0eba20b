// The settings upload and the telephone parameters over a real serial port,
// against the simulated seismograph.
#include <gtest/gtest.h>

#include "instrument/PtyRig.h"

namespace quorvane::instrument {
namespace {

namespace ts = quorvane::testsupport;

// The rig at 9600 bit/s; a contact reads the serial number only.
struct Rig : PtyRig {
  explicit Rig(ts::UnitConfig config) : PtyRig(std::move(config), 9600) { settings.ContactChecks = {1, 0, 0, 0, 0}; }
};

TEST(PtyUpload, UnitsAndSettingsAt9600) {
  ts::UnitConfig config;
  config.serial = 1234;
  Rig rig(config);
  Link link = rig.Make();
  UploadFields f;
  // Slots 1 and 2 stay blank and must be passed over: only 1234 and 7 are addressed in the bytes
  // expected below.
  f.SerialNumbers[0] = "1234";
  f.SerialNumbers[3] = "7";  // not on the line: skipped after the question
  f.Year = 2003, f.Month = 3, f.Day = 14, f.Hour = 9, f.Minute = 5;
  f.Comments[1] = "ABC";
  // Answers are queued before the upload because it asks its questions while it runs; a Yes to the
  // one about serial number 7 lets it go on.
  rig.ui.answers = {LinkUi::Answer::Yes, LinkUi::Answer::Yes};
  link.UploadSetup([&] { return std::optional<UploadFields>(f); });
  // Comments counts from 0 and the unit's lines from 1, so Comments[1] arrives as C2. Its three
  // characters are padded with 37 spaces to a width of 40.
  EXPECT_EQ(rig.unit.Uploads(), (std::vector<std::string>{"5 SI", "5 0 0 1 0 5 25 0 0 0 2 1 V1", "0 0 0 3 14 2003 9 5 V2",
                                                          "C2:ABC" + std::string(37, ' '), "E1"}));
  const std::string sent = rig.unit.Received();
  // The lengths 15 and 5 are needed because the literals hold zero bytes, at which a plain
  // conversion would stop. After \x03 comes the serial number, high byte first: 04 D2 is 1234, 00
  // 07 is 7, and 00 00 is the broadcast. Unit 7 gets no "^" since it never answers.
  const std::string expected = std::string("\x03\x04\xD2^5 SI\rGO\r\x03\x00\x07", 15) + std::string("\x03\x00\x00\x02^", 5) +
                               "5 0 0 1 0 5 25 0 0 0 2 1 V1\r0 0 0 3 14 2003 9 5 V2\rC2\rABC" + std::string(37, ' ') +
                               "E1\r";
  // A search, not a comparison, since the contact's own traffic is in the same record.
  EXPECT_NE(sent.find(expected), std::string::npos);
  EXPECT_EQ(rig.unit.BroadcastWakeUps(), 1);
  const auto actions = rig.unit.Actions();
  EXPECT_NE(std::find(actions.begin(), actions.end(), "COLD"), actions.end());
  EXPECT_TRUE(rig.EventuallyInRunMode());
  EXPECT_EQ(rig.ui.questions.back(), "There was no response to serial number 7. Continue?");
}

TEST(PtyUpload, TelephoneParametersReadAndWritten) {
  ts::UnitConfig config;
  config.telephone.numbers = {"5551234", "5559876", ""};
  config.telephone.inUse = 2;
  config.telephone.receiveString = "ATS0=1";
  config.telephone.sendString = "ATDT";
  config.telephone.dialDelay = "5";
  config.telephone.reDialDelay = "10";
  Rig rig(config);
  Link link = rig.Make();
  TelephoneParameters p;
  ASSERT_TRUE(link.ReadTelephoneParameters(p));
  EXPECT_EQ(p.PhoneNumber, (std::array<std::string, 3>{"5551234", "5559876", ""}));
  // The unit holds the number in use as a position counted from 1, and the reader turns it into
  // the number itself: position 2 gives 5559876.
  EXPECT_EQ(p.InUse, "5559876");
  EXPECT_EQ(p.ReceiveString, "ATS0=1");
  EXPECT_EQ(p.SendString, "ATDT");
  EXPECT_EQ(p.DialDelay, "5");
  EXPECT_EQ(p.ReDialDelay, "10");
  EXPECT_TRUE(rig.EventuallyInRunMode());

  p.PhoneNumber[2] = "5550000";
  p.DialDelay = "7";
  // The index here counts from 0, so 2 selects the third number, which the unit receives as "3 PS"
  // and holds as 3.
  link.WriteTelephoneParameters(p, 2);
  // The closing GO comes after every write: once the unit has taken it, it
  // has taken them all.
  EXPECT_TRUE(rig.EventuallyInRunMode());
  // All the fields are written again, not just the two changed ones.
  EXPECT_EQ(rig.unit.TelephoneWrites(), (std::vector<std::string>{"R1 5551234", "R2 5559876", "R3 5550000", "RN ATS0=1",
                                                                   "SN ATDT", "3 PS", "FN 7", "DN 10"}));
  const ts::TelephoneParameters held = rig.unit.Telephone();
  EXPECT_EQ(held.inUse, 3);
  EXPECT_EQ(held.dialDelay, "7");

  // A unit without the feature.
  ts::UnitConfig old;
  old.supportsTelephone = false;
  Rig oldRig(old);
  Link oldLink = oldRig.Make();
  EXPECT_FALSE(oldLink.ReadTelephoneParameters(p));
  EXPECT_EQ(oldRig.ui.messages.back(), "This EPROM does not support this feature.");
  // The refusal must still bring the unit back to run mode, or it would be left waiting for
  // commands.
  EXPECT_TRUE(oldRig.EventuallyInRunMode());
}

}  // namespace
}  // namespace quorvane::instrument
