// The pending e-mail list and the log page's text.
#include <gtest/gtest.h>

#include "companion/LineLog.h"
#include "companion/PendingEmails.h"

namespace quorvane::companion {
namespace {

// Checks the list of e-mails waiting to be sent and the text log beside it. Rows are appended,
// selected and removed by a row number in which 0 is the header, so the first e-mail is row 1. The
// log tests feed text and raw received bytes and compare the whole text that results.
PendingEmail Row(const std::string& message) {
  PendingEmail row;
  row.date = "12/14/2026";
  row.message = message;
  return row;
}

TEST(PendingEmails, RemoveTakesOnlyTheCurrentRow) {
  PendingEmails list;
  list.Append(Row("one"));
  list.Append(Row("two"));
  list.Append(Row("three"));
  EXPECT_EQ(list.CurrentRow(), 3);
  list.SetCurrentRow(1);  // the first e-mail: only it goes
  list.Remove();
  // Row 1 stays current after the removal and now holds what was row 2.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Cell(1, 2), "two");
  EXPECT_EQ(list.CurrentRow(), 1);
  list.SetCurrentRow(0);  // the header: nothing
  list.Remove();
  EXPECT_EQ(list.Count(), 2);
  // Removing the last row moves the current row back to 1, so it still points at an e-mail.
  list.SetCurrentRow(2);
  list.Remove();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.CurrentRow(), 1);
  list.SetGrid();
  EXPECT_EQ(list.GridRows(), 1);
}

TEST(PendingEmails, RecipientsAndAttachmentsStaySeparate) {
  PendingEmail row;
  // Entries that are no usable address are dropped, here "abc" and the empty one.
  SetRecipients(row, {"abc", "ops@quarry.example", ""});
  EXPECT_EQ(row.recipients, std::vector<std::string>{"ops@quarry.example"});
  EXPECT_EQ(row.recipientsCell, "ops@quarry.example ");
  SetRecipients(row, {"a@b.cd", "e@f.gh", "i@j.kl"});
  EXPECT_EQ(row.recipientsCell, "a@b.cd e@f.gh i@j.kl");
  EXPECT_EQ(row.recipients.size(), 3u);
  // These paths contain blanks, so the joined cell cannot be split back into files; the vector
  // keeps them apart.
  row.attachments = {"/data/My Site/SITE010.dtb", "/data/My Site/SITE011.dtb"};
  EXPECT_EQ(AttachmentsCell(row.attachments), "/data/My Site/SITE010.dtb /data/My Site/SITE011.dtb ");
}

TEST(LineLog, EmptiedWhenItReaches8000Characters) {
  LineLog log;
  log.Append(std::string(7990, 'x'));
  log.Append("123456789");  // 7999
  EXPECT_EQ(log.Text().size(), 7999u);
  // This line would pass 8000 characters, and it is dropped together with the old text.
  log.Append("Program Activated 1/1/2026 09:00\r\n");
  EXPECT_EQ(log.Text(), "");
  // Characters, not bytes, count.
  log.Append(std::string(3999, 'x'));
  log.Append("\u00e9\u00e9\u00e9\u00e9");
  EXPECT_FALSE(log.Text().empty());
}

TEST(LineLog, ReceivedBytesAreWindows1252WithoutNuls) {
  LineLog log;
  // The length of 21 is needed because the text holds a NUL, at which a plain literal would end.
  log.AppendReceived(std::string("RING\r\n\0CONNECT\x93 9600\x94", 21));
  EXPECT_EQ(log.Text(), "RING\r\nCONNECT\u201C 9600\u201D");
}

}  // namespace
}  // namespace quorvane::companion
