// The heading editor window, driven by control names.
#include <gtest/gtest.h>

#include <QTest>

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <fstream>

#include "shell/EditHeadings.h"
#include "support/ListMessageSink.h"
#include "shell/ScreenForms.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::shell {
namespace {

namespace ts = quorvane::testsupport;

// Drives the heading editor window on three small files in a temporary folder, calling its click
// handlers directly and then reading the files back from disk. Every test opens the window on the
// fixture's workspace, whose message sink records what the window says and supplies the answers to
// its questions. The Text1 boxes show the headings of the chosen file and the Text2 boxes hold the
// replacements. Answers have to be queued before the handler that asks for them is called.
std::string Read(const QString& path) { return ts::ReadFile(path.toStdString()); }

class EditHeadingsTest : public ::testing::Test {
 protected:
  // The selection mixes files to keep with entries to drop: a .DTA name, an empty name and
  // EV009.DTB, which is never written. EV004.DTB exists but holds no record, so it is listed and
  // only fails once its contents are read.
  void SetUp() override {
    ws.CurrentFolder = dir.path() + "/";
    ts::SynthOptions o;
    o.recordLength = 128;
    o.headingBlock = false;
    ts::EventFileSpec spec = ts::MakeBlastEvent(o);
    spec.comments = HeadingLines{"Quarry", "", "", "", "", "Last"};
    ts::WriteFile((ws.CurrentFolder + "EV001.DTB").toStdString(), ts::WriteBinaryEvent(spec));
    // EV003.DTB gets no heading block, so the first replacement in it has to append one.
    spec.comments.reset();
    ts::WriteFile((ws.CurrentFolder + "EV003.DTB").toStdString(), ts::WriteBinaryEvent(spec));
    ts::WriteFile((ws.CurrentFolder + "EV004.DTB").toStdString(), "no record here");
    ws.SelectedFiles = {"EV001.DTB", "EV002.DTA", "EV003.DTB", "EV004.DTB", "", "EV009.DTB"};
    ws.MarkedFiles = ws.SelectedFiles;
  }
  std::unique_ptr<EditHeadings> Open() {
    // The sink has to be in the workspace before a handler reports anything.
    ws.messages = sink;
    sink->splitFailures = true;
    return std::make_unique<EditHeadings>(ws);
  }
  static QLineEdit* Box(EditHeadings& d, const char* column, int k) {
    return d.findChild<QLineEdit*>(QStringLiteral("%1_%2").arg(column).arg(k));
  }
  static QListWidget* List(EditHeadings& d) { return d.findChild<QListWidget*>("List1"); }

  QTemporaryDir dir;
  Workspace ws;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();
  // These references are bound to lists inside the sink, so they must be declared after it, and
  // the sink must not be replaced during a test.
  QStringList& messages = sink->messages;
  QStringList& failures = sink->failures;
  QStringList& questions = sink->questions;
  QList<bool>& answers = sink->answers;
};

TEST_F(EditHeadingsTest, ListsTheSelectedBinaryFilesAndShowsTheirHeadings) {
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), "Edit Record Headings");
  QStringList names;
  for (int i = 0; i < List(*d)->count(); ++i) names << List(*d)->item(i)->text();
  EXPECT_EQ(names, (QStringList{"EV001.DTB", "EV003.DTB", "EV004.DTB"}));
  // No row is highlighted yet, so the click gives the hint instead of headings. value(0) yields an
  // empty string on an empty list, so a missing message fails the check without a crash.
  d->List1_Click();
  EXPECT_EQ(messages.value(0), "Highlight a data file with the mouse or cursor keys and then click on View Headings.");
  List(*d)->setCurrentRow(0);
  d->List1_Click();
  EXPECT_EQ(Box(*d, "Text1", 0)->text(), "Quarry");
  EXPECT_EQ(Box(*d, "Text1", 5)->text(), "Last");
  // Typing stops at 40 characters.
  QTest::keyClicks(Box(*d, "Text2", 0), QString(45, 'x'));
  EXPECT_EQ(Box(*d, "Text2", 0)->text(), QString(40, 'x'));
}

TEST_F(EditHeadingsTest, ReplaceHighlightedAllAndDelete) {
  auto d = Open();
  const QString ev1 = ws.CurrentFolder + "EV001.DTB", ev3 = ws.CurrentFolder + "EV003.DTB";
  const std::string before3 = Read(ev3);
  Box(*d, "Text2", 0)->setText("North wall");
  // Declined: nothing changes.
  answers = {false};
  d->Command_ReplaceAll_Click();
  EXPECT_EQ(Read(ev3), before3);
  // The highlighted file only.
  List(*d)->item(1)->setSelected(true);
  // With no answer queued the question still has to count as agreed, since the file is expected to
  // change.
  answers.clear();
  d->Command_ReplaceHighlighted_Click();
  EXPECT_EQ(questions.last(), "Replace selected headings.  Are you sure?");
  // The added 251 bytes are a line break (2), the marker #Comments (9) and six lines of 40
  // characters (240).
  EXPECT_EQ(Read(ev3).size(), before3.size() + 251);
  EXPECT_EQ(CurrentHeadings(Read(ev3))[0], "North wall");
  EXPECT_EQ(CurrentHeadings(Read(ev1))[0], "Quarry");
  // The box is refreshed by the replacement itself; List1_Click is not called in this test.
  EXPECT_EQ(Box(*d, "Text1", 0)->text(), "North wall");

  // Every file; the one that is not an event file asks whether to go on.
  questions.clear();
  // The first answer confirms the replacement, the second lets the run go on past EV004.DTB.
  answers = {true, true};
  d->Command_ReplaceAll_Click();
  EXPECT_EQ(questions, (QStringList{"Replace all headings.  Are you sure?", "EV004.DTB is not a valid file.  Continue?"}));
  EXPECT_EQ(CurrentHeadings(Read(ev1))[0], "North wall");
  EXPECT_EQ(Read(ws.CurrentFolder + "EV004.DTB"), "no record here");

  // Six empty boxes: the delete question; No leaves every file as it was.
  d->Command_Clear_Click();
  const std::string before1 = Read(ev1);
  questions.clear();
  // Yes to the replacement, then No to the delete question.
  answers = {true, false};
  d->Command_ReplaceAll_Click();
  EXPECT_EQ(questions.last(),
            "There are no replacement headings.  Do you want to delete any existing headings in the files?");
  EXPECT_EQ(Read(ev1), before1);
  // The third answer stops the run at EV004.DTB, by which time EV001.DTB has already been handled.
  answers = {true, true, false};
  d->Command_ReplaceAll_Click();
  const std::string after1 = Read(ev1);
  // Deleting leaves the size alone, because only the flag byte changes and the old text stays in
  // the file.
  EXPECT_EQ(after1.size(), before1.size());
  // Below 16 means the heading bit is off. Without the cast, a byte of 0x80 or more could be
  // negative and pass.
  EXPECT_LT(static_cast<unsigned char>(after1[after1.find('#') + 13]), 16);
}

TEST_F(EditHeadingsTest, ThePickerFillsTheReplacementBoxes) {
  auto d = Open();
  QStringList status;
  d->status = [&](const QString& s) { status << s; };
  d->picker = [&] {
    status << "Headings";
    return std::optional<HeadingLines>(HeadingLines{"A", "B", "C", "D", "E", "F"});
  };
  d->Command_Headings_Click();
  EXPECT_EQ(Box(*d, "Text2", 5)->text(), "F");
  EXPECT_EQ(status, (QStringList{"Headings", "Edit Record Headings"})) << "panel 4 names the editor again";
  // Without a headings database the message of the database and nothing else.
  auto e = std::make_unique<EditHeadings>(ws);
  // The second window has no picker set, and the sink is shared with the first, so old messages
  // are cleared.
  messages.clear();
  e->Command_Headings_Click();
  EXPECT_EQ(messages, QStringList{"The headings database does not exist or has been corrupted.  Contact the vendor for instructions."});
}

// Heading bytes are Windows-1252 both ways: 0x80..0x9F are the characters
// of the code page, kept as they are.
TEST_F(EditHeadingsTest, HeadingsInTheCodePageShowAndWriteByteForByte) {
  const QString path = ws.CurrentFolder + "EV003.DTB";
  std::string bytes = Read(path);
  bytes += "\r\n#Comments";
  // The 14 characters of text are padded with 26 blanks to one 40-byte line; 200 blanks make up
  // the other five.
  bytes += (std::string("Site \x96 north \x80") + std::string(40, ' ')).substr(0, 40) + std::string(200, ' ');
  ts::WriteFile(path.toStdString(), bytes);
  auto d = Open();
  List(*d)->setCurrentRow(1);  // EV003.DTB
  d->List1_Click();
  // Byte 0x96 is an en dash and 0x80 the euro sign; read as Latin-1, both would turn into control
  // characters.
  EXPECT_EQ(Box(*d, "Text1", 0)->text(), QString::fromUtf8("Site \u2013 north \u20AC"));

  Box(*d, "Text2", 0)->setText(QString::fromUtf8("\u201CQuarry\u201D \u2014 O\u2019Neil\u2026"));
  List(*d)->item(1)->setSelected(true);
  d->Command_ReplaceHighlighted_Click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  const std::string after = Read(path);
  EXPECT_EQ(after.substr(after.find("#Comments") + 9, 40),
            ("\x93Quarry\x94 \x97 O\x92Neil\x85" + std::string(40, ' ')).substr(0, 40));
  EXPECT_EQ(Box(*d, "Text1", 0)->text(), Box(*d, "Text2", 0)->text());
}

// A line the event file cannot hold is refused with a message before any
// file is opened: one longer than 40 characters (the picker allows 50) or
// one with a character the code page lacks.
TEST_F(EditHeadingsTest, LinesThatDoNotFitAreRefusedBeforeAnyFileIsTouched) {
  const QString path = ws.CurrentFolder + "EV001.DTB";
  const std::string before = Read(path);
  struct Case {
    QString line;
    QString message;
  };
  const QString fifty = QString(50, 'L');
  const Case cases[] = {
      {fifty, "Heading line 2 has 50 characters; an event file holds at most 40."},
      {QString::fromUtf8("Blast \u03A9 zone"), QString::fromUtf8("Heading line 2 holds the character \u03A9, which event files cannot store.")},
  };
  for (const Case& c : cases) {
    auto d = Open();
    // toStdString gives UTF-8, which matches the code page only for plain ASCII. The fifty L's are
    // the one line that takes this way.
    d->picker = [&] { return std::optional<HeadingLines>(HeadingLines{"A", c.line.toStdString(), "", "", "", ""}); };
    // Typing stops at 40 characters, so the long line has to come through the picker.
    if (c.line == fifty) {
      d->Command_Headings_Click();
      // Cutting the line here would hide the loss from the user, and the refusal could no longer
      // report 50 characters.
      EXPECT_EQ(Box(*d, "Text2", 1)->text(), fifty) << "the picker's line is kept whole";
      EXPECT_EQ(Box(*d, "Text2", 1)->cursorPosition(), 0) << "the box shows the start of its text";
    } else {
      Box(*d, "Text2", 0)->setText("A");
      Box(*d, "Text2", 1)->setText(c.line);
    }
    messages.clear();
    d->Command_ReplaceAll_Click();
    EXPECT_EQ(messages, QStringList{c.message});
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(Read(path), before);
  }
}

TEST_F(EditHeadingsTest, TheBoxesAreAsWideAsTheDesign) {
  auto d = Open();
  // Widths are settled by the layout when the window is shown, so this comes before measuring.
  d->show();
  for (const char* column : {"Text1", "Text2"}) EXPECT_GE(Box(*d, column, 0)->width(), Twips(*d, 2835)) << column;
  Box(*d, "Text2", 3)->setText(QString(40, 'w'));
  d->picker = [] { return std::optional<HeadingLines>(HeadingLines{"", "", "", std::string(40, 'p'), "", ""}); };
  d->Command_Headings_Click();
  // QLineEdit::setText leaves the cursor at the end, which would show the tail of a long line.
  EXPECT_EQ(Box(*d, "Text2", 3)->cursorPosition(), 0);
}

}  // namespace
}  // namespace quorvane::shell
