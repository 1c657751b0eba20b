// The mail program is started with an argument list built from the message.
#include <gtest/gtest.h>

#include "platform/mail/MailSender.h"

namespace quorvane::platform {
namespace {

TEST(MailSender, ArgumentsCarryEachPartWholeAndLeaveOutOptionLikeAddresses) {
  MailMessage m;
  // The second address starts with a dash and would read as an option, and the third has a blank;
  // both are missing from the expected list.
  m.recipients = {"ops@quarry.example", "-x@evil.example", "a b@c.d", "site@quarry.example"};
  m.subject = "Seismograph Data";
  m.body = "SITE010.DTB (Properties)\n\nEvent: 010\n";
  m.attachments = {"/data/My Site/SITE010.dtb", "/data/x;rm -rf ~.dtb"};
  EXPECT_EQ(XdgEmailArguments(m),
            (QStringList{"--utf8", "--subject", "Seismograph Data", "--body", "SITE010.DTB (Properties)\n\nEvent: 010\n",
                         "--attach", "/data/My Site/SITE010.dtb", "--attach", "/data/x;rm -rf ~.dtb",
                         "ops@quarry.example", "site@quarry.example"}));
}

TEST(MailSender, TheSenderStartsTheProgramWithThoseArguments) {
  QStringList seen;
  // Stands in for starting the program: it keeps the arguments and reports success. It holds seen
  // by reference, so seen must outlive the sender.
  XdgEmailSender sender([&](const QStringList& args, QString*, MailFailed) {
    seen = args;
    return true;
  });
  MailMessage m;
  m.recipients = {"a@b.cd"};
  EXPECT_TRUE(sender.Send(m));
  // An empty subject and body leave out their options altogether.
  EXPECT_EQ(seen, (QStringList{"--utf8", "a@b.cd"}));
  RecordingMailSender fake;
  fake.fail = true;
  EXPECT_FALSE(fake.Send(m));
  // A send that fails is recorded as well.
  ASSERT_EQ(fake.sent.size(), 1u);
}

}  // namespace
}  // namespace quorvane::platform
