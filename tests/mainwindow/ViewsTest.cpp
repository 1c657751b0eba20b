// The main window's views: the list, the list with a preview of the
// highlighted file, and the thumbnail pages, driven by control names on
// folders of generated files.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "mainwindow/MainForm.h"
#include "shell/Preferences.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/VbScrollBar.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

using Kind = MainForm::ThumbnailCell::Kind;

// One blast event written under `count` names, NAME001.DTB and on.
void WriteCopies(const QString& dir, const QString& prefix, int count) {
  testsupport::SynthOptions o;
  o.recordLength = 2048;
  // The event is encoded once and the same bytes go out under each name, so the copies differ in
  // nothing but their names.
  const std::string bytes = testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o));
  // Numbers start at 1 and are padded with zeros to three digits: prefix AB and count 26 give
  // AB001.DTB to AB026.DTB, so sorting by name is also sorting by number.
  for (int i = 1; i <= count; ++i)
    testsupport::WriteFile(QDir(dir).filePath(QStringLiteral("%1%2.DTB").arg(prefix).arg(i, 3, 10, QChar('0'))).toStdString(),
                           bytes);
}

// Fixture for the view tests. The sample folder is written once and shared by the whole suite, so
// a test that adds or removes files must do so in a folder of its own. Settings, workspace and
// message sink are new for each test. The form that Open returns belongs to the test body, so it
// is gone before the workspace and store it was built on.
class Views : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    samples = new QTemporaryDir;
    testsupport::WriteSampleFolder(samples->path().toStdString());
    // A file whose header cannot be read, one whose data was overwritten in
    // the unit, and a bar-graph file that holds nothing.
    testsupport::WriteFile(samples->filePath("ZZBROKEN.DTB").toStdString(), std::string(300, 'x'));
    testsupport::SynthOptions o;
    // A sound event apart from its overwritten flag: the header can be read, which sets this file
    // apart from ZZBROKEN.DTB.
    auto over = testsupport::MakeBlastEvent(o);
    over.overwritten = true;
    testsupport::WriteFile(samples->filePath("ZOVER.DTB").toStdString(), testsupport::WriteBinaryEvent(over));
    testsupport::WriteFile(samples->filePath("BGBAD.BAR").toStdString(), "BAR009\r\n");
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the folder from the disk, so no form may still be
    // using it here.
    delete samples;
    samples = nullptr;
  }
  void SetUp() override {
    ws.messages = sink;
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", samples->path());
    // Hooked up after the default path is stored, so `saved` starts without that entry. Each later
    // save is noted as section/key=value, for example Startup/ViewType=List.
    store->onSave = [this](const QString& section, const QString& key, const QString& value) {
      saved.push_back(section + "/" + key + "=" + value);
    };
  }
  // Builds the main window as a program start would: the view and folder go into the store, the
  // store is loaded into the workspace, and then the form is made and shown. The order matters,
  // because a setting saved after LoadProgramSettings would not be in ws.settings when the form is
  // built. An empty folder keeps the path already stored, which is the sample folder unless the
  // test changed it.
  std::unique_ptr<MainForm> Open(const QString& view = "List", const QString& folder = {}) {
    store->SaveSetting("Startup", "ViewType", view);
    if (!folder.isEmpty()) store->SaveSetting("Startup", "DefaultPath", folder);
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    auto form = std::make_unique<MainForm>(ws, *store);
    form->resize(1000, 700);
    form->show();
    // Forgets what was saved while opening, so a test sees the saves of its own actions alone.
    saved.clear();
    return form;
  }
  QTableView* Grid(MainForm& form) { return form.findChild<QTableView*>("MSFlexGrid1"); }
  // Cells count from 0, so k = 3 is the fourth thumbnail of the page, Thumbnail_3. The result is
  // null if no picture has that name.
  platform::PictureBox* Thumb(MainForm& form, int k) {
    return form.findChild<platform::PictureBox*>(QStringLiteral("Thumbnail_%1").arg(k));
  }
  // The row counts from 0 in the order the list has now, so it must be looked up again after a
  // sort or a change of folder or data type. The name must match exactly; -1 means it is not
  // listed.
  int RowOf(MainForm& form, const QString& name) {
    for (int i = 0; i < form.ReviewList().Count(); ++i)
      if (form.ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) return i;
    return -1;
  }
  // Moves the highlight as the user does.
  void Highlight(MainForm& form, const QString& name) {
    const int row = RowOf(form, name);
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with the
    // old highlight.
    ASSERT_GE(row, 0) << name.toStdString();
    // Qt reports a change of the current index only when it differs from the one before.
    // Highlighting the row that is already current therefore triggers nothing, and a test that
    // needs a new read must come from another row.
    Grid(form)->setCurrentIndex(Grid(form)->model()->index(row, 1));
  }
  // Read from the shared workspace and not from the form, so it shows what the other windows would
  // take as the current file.
  QString Current() const { return QString::fromStdString(ws.events.Current.CurrentFileName); }
  // The recording of a picture as JSON objects; `op` keeps those of one kind.
  static std::vector<QJsonObject> Ops(platform::PictureBox* box, const QString& op = {}) {
    std::vector<QJsonObject> out;
    // Each recorded line is one JSON object. A line that does not parse becomes an empty object:
    // it is kept when `op` is empty and dropped when a kind is asked for.
    for (const std::string& line : box->Recording()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (op.isEmpty() || o["op"].toString() == op) out.push_back(o);
    }
    return out;
  }
  // Keeps the order of the recording, which lets tests use first() for the start of the heading
  // and last() for the closing note.
  static QStringList Texts(platform::PictureBox* box) {
    QStringList out;
    for (const QJsonObject& o : Ops(box, "text")) out << o["text"].toString();
    return out;
  }
  static bool HasOverlay(platform::PictureBox* box, const QString& name) {
    // Overlays are held by name apart from the recording, so a label or frame found here does not
    // turn up in Texts.
    return box->Overlays().count(name) > 0;
  }

  // A pointer, so that the folder is made when the suite starts and not during static
  // initialisation.
  static QTemporaryDir* samples;
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
  QStringList saved;
};
QTemporaryDir* Views::samples = nullptr;

TEST_F(Views, EachViewCommandTicksItsViewAloneAndSavesItAtOnce) {
  auto form = Open();
  struct Case {
    const char* command;
    const char* view;
    const char* ticked;
    bool grid, picture;
  } cases[] = {
      {"Menu_View_ListGraph", "ListGraph", "Menu_View_ListGraph", true, true},
      {"Menu_View_Thumbnails", "Thumbnail", "Menu_View_Thumbnails", false, true},
      {"Menu_View_List", "List", "Menu_View_List", true, false},
      {"Menu_PopUpFileThumbnails", "Thumbnail", "Menu_View_Thumbnails", false, true},
      {"Menu_PopUpFileListGraph", "ListGraph", "Menu_View_ListGraph", true, true},
      {"Menu_PopUpFileListOnly", "List", "Menu_View_List", true, false},
  };
  // The order makes each command change the view: from List at opening the cases go to ListGraph,
  // Thumbnail, List, Thumbnail, ListGraph and List. No command finds its own view already showing.
  for (const Case& c : cases) {
    saved.clear();
    form->Action(c.command)->trigger();
    // The whole list is compared, so a second save or a save of another key fails as surely as a
    // missing one.
    EXPECT_EQ(saved, QStringList{QStringLiteral("Startup/ViewType=") + c.view}) << c.command;
    EXPECT_EQ(ws.settings.Startup.ViewType, c.view);
    // The pop-up entries are judged by the ticks of the View menu too, so both ways of choosing a
    // view must end in the same state.
    for (const char* v : {"Menu_View_List", "Menu_View_ListGraph", "Menu_View_Thumbnails"})
      EXPECT_EQ(form->Action(v)->isChecked(), QString(v) == c.ticked) << c.command << " " << v;
    // isHidden tells whether the control itself was hidden, whatever the state of its parents.
    EXPECT_EQ(!Grid(*form)->isHidden(), c.grid) << c.command;
    EXPECT_EQ(!form->PreviewPicture()->isHidden(), c.picture) << c.command;
  }
}

TEST_F(Views, TheSavedViewComesBackAtTheFirstShow) {
  const struct {
    const char* saved;
    const char* ticked;
  } cases[] = {{"List", "Menu_View_List"},
               {"ListGraph", "Menu_View_ListGraph"},
               {"Thumbnail", "Menu_View_Thumbnails"},
               {"Gallery", "Menu_View_Thumbnails"}};
  // "Gallery" is none of the names that the view commands save; such a value has to end in the
  // thumbnails view.
  for (const auto& c : cases) {
    auto form = Open(c.saved);
    EXPECT_TRUE(form->Action(c.ticked)->isChecked()) << c.saved;
    const QStringList texts = Texts(form->PreviewPicture());
    if (QString(c.saved) == "ListGraph") {
      // Calling first() on an empty list is not allowed, so the test must stop here if nothing was
      // printed.
      ASSERT_FALSE(texts.isEmpty());
      EXPECT_EQ(texts.first(), Current() + "   ") << "the highlighted file is previewed";
    }
    if (QString(c.ticked) == "Menu_View_Thumbnails") {
      EXPECT_EQ(form->ThumbnailCells()[0].kind, Kind::Event) << c.saved;
    }
  }
}

TEST_F(Views, EveryKeyMoveHighlightsAndPreviewsItsRow) {
  auto form = Open("ListGraph");
  Grid(*form)->setFocus();
  for (int k = 1; k <= 4; ++k) {
    QTest::keyClick(Grid(*form), Qt::Key_Down);
    const QString name = form->ReviewList().Rows()[static_cast<size_t>(k)].Col[Col_FileName];
    EXPECT_EQ(Current(), name) << "move " << k;
    // HighlightedRow counts from 1 while the list counts from 0: the first Down key goes from row
    // 0 to row 1, which is reported as 2.
    EXPECT_EQ(form->HighlightedRow(), k + 1);
    const QStringList texts = Texts(form->PreviewPicture());
    ASSERT_FALSE(texts.isEmpty()) << "move " << k;
    EXPECT_EQ(texts.first(), name + "   ");
  }
}

TEST_F(Views, GreyAndOverwrittenRowsClearThePreviewAndKeepTheCommands) {
  auto form = Open("ListGraph");
  Highlight(*form, "EV002.DTB");
  ASSERT_FALSE(Texts(form->PreviewPicture()).isEmpty());
  // Taken while a good event is highlighted, as the state that the unreadable rows must leave
  // unchanged.
  const bool fft = form->CommandOn("Command_FFTAnalysis");
  for (const char* name : {"ZZBROKEN.DTB", "ZOVER.DTB"}) {
    // Goes back to a good file before each bad one, so there is a drawn preview to clear and a
    // current file name to lose.
    Highlight(*form, "EV002.DTB");
    Highlight(*form, name);
    EXPECT_TRUE(Texts(form->PreviewPicture()).isEmpty()) << name;
    EXPECT_TRUE(Ops(form->PreviewPicture(), "polyline").empty()) << name;
    EXPECT_EQ(Current(), "") << name;
    EXPECT_EQ(form->CommandOn("Command_FFTAnalysis"), fft) << name;
  }
  // A calibration record: display, but no spectrum or curves.
  Highlight(*form, "EV006.DTB");
  EXPECT_TRUE(form->CommandOn("Command_DisplayWaveForm"));
  EXPECT_FALSE(form->CommandOn("Command_FFTAnalysis"));
  EXPECT_FALSE(form->CommandOn("Menu_Analysis_Curves"));
  // A bar-graph file in the mixed list.
  form->Action("Menu_File_WaveBar")->trigger();
  // The same two commands serve both kinds of file, so their wording must follow the highlighted
  // row, and line up again when an event is highlighted afterwards.
  Highlight(*form, "BG002.BAR");
  EXPECT_EQ(form->Button("Command_DisplayWaveForm")->toolTip(), "Display Bar graph");
  EXPECT_EQ(form->Action("Menu_Analysis_Display")->text(), "Display Bar graph");
  EXPECT_FALSE(form->CommandOn("Command_FFTAnalysis"));
  ASSERT_FALSE(Texts(form->PreviewPicture()).isEmpty());
  EXPECT_EQ(Texts(form->PreviewPicture()).first(), "BG002.BAR   ");
  Highlight(*form, "EV002.DTB");
  EXPECT_EQ(form->Button("Command_DisplayWaveForm")->toolTip(), "Display Wave Form");
  EXPECT_TRUE(form->CommandOn("Command_FFTAnalysis"));

  // The list only: a highlight reads nothing, yet the name follows it.
  form->Action("Menu_View_List")->trigger();
  // Empties the picture by hand, so that a text found after the next highlight could only come
  // from a new drawing.
  form->PreviewPicture()->Device().Cls();
  Highlight(*form, "EV003.DTA");
  EXPECT_EQ(Current(), "EV003.DTA");
  EXPECT_TRUE(Texts(form->PreviewPicture()).isEmpty());
}

TEST_F(Views, FailedReadsAndStaleFailures) {
  auto form = Open("ListGraph");
  // EV020 is cut inside its wave data: its heading ends with the list's
  // words for it, and what was read is drawn.
  Highlight(*form, "EV020.DTB");
  const QStringList texts = Texts(form->PreviewPicture());
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.first(), "EV020.DTB   ");
  const QString note = form->ReviewList().Rows()[static_cast<size_t>(RowOf(*form, "EV020.DTB"))].Col[Col_Comments];
  EXPECT_TRUE(note.startsWith("Damaged file: the wave data ends at ")) << note.toStdString();
  // The words end the heading line, before the channels are drawn.
  const qsizetype words = texts.indexOf("   " + note);
  // Strictly above 0, since the next check reads the text before this one; -1 would mean that the
  // note was not printed at all.
  ASSERT_GT(words, 0) << texts.join("|").toStdString();
  EXPECT_TRUE(texts[words - 1].contains(" dB")) << texts[words - 1].toStdString();
  EXPECT_FALSE(texts.contains("No Wave Form Available"));
  // Four traces, as many as a whole event gives: the cut shortens the data but drops no channel.
  EXPECT_EQ(Ops(form->PreviewPicture(), "polyline").size(), 4u);
  EXPECT_EQ(ws.events.Status.TextBuffer, "");
  EXPECT_TRUE(sink->Log().empty()) << "a preview shows no box";
  // Drawn again at a new size, it keeps its words.
  form->resize(900, 650);
  // The redraw after a resize may come later, so the check is repeated while events are handled,
  // for up to ten seconds.
  QTRY_VERIFY_WITH_TIMEOUT(Texts(form->PreviewPicture()).contains("   " + note), 10000);
  // A failure left by another read does not hide a good bar-graph file.
  form->Action("Menu_File_BarGraph")->trigger();
  Highlight(*form, "BG002.BAR");
  // Planted while another bar-graph file is current, so that the move to BG001.BAR is a real
  // change of row and has to read the file with this old failure still in place.
  ws.events.Status.TextBuffer = "F";
  Highlight(*form, "BG001.BAR");
  EXPECT_TRUE(Texts(form->PreviewPicture()).contains("A (100 dB)"));
  EXPECT_EQ(Current(), "BG001.BAR");
  // The air scale is 120 for peaks below 120 and the peak plus 5 from there on: a peak of 118
  // gives 120, a peak of 120 gives 125.
  EXPECT_EQ(ws.BarReport.BarAirScale, ws.events.Bar.BarAcousticPeak >= 120 ? ws.events.Bar.BarAcousticPeak + 5 : 120);
}

// Records the caption of the progress frame each time it shows: one
// caption a read.
class FrameWatch : public QObject {
 public:
  // The frame needs a QLabel among its children, since eventFilter uses the first one found
  // without a check. Qt drops the filter by itself when this object is destroyed.
  explicit FrameWatch(QWidget* frame) : frame_(frame) { frame->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    // The text is taken as the frame shows, so a caption set later in the same read would not be
    // noticed.
    if (event->type() == QEvent::Show) captions << frame_->findChild<QLabel*>()->text();
    // False passes the event on, so watching does not change how the frame behaves.
    return false;
  }
  QStringList captions;

 private:
  QWidget* frame_;
};

TEST_F(Views, AHighlightMovedDuringAReadIsPreviewedWhenTheReadEnds) {
  auto form = Open("ListGraph");
  Highlight(*form, "EV001.DTB");
  // Installed after EV001 has been read, so the captions begin with the next read.
  FrameWatch reads(form->findChild<QFrame*>("Frame_Analysis"));
  // The user moves on while EV002's preview is under way.
  QTimer::singleShot(0, form.get(), [&] { Highlight(*form, "EV005.DTB"); });
  // The timer set above can fire only when events are handled, and that first happens inside this
  // call. The move to EV005 therefore arrives nested in the read of EV002.
  Highlight(*form, "EV002.DTB");
  // Exactly two captions in this order: the read under way is not started again, and the row moved
  // to is read once.
  EXPECT_EQ(reads.captions,
            (QStringList{"Wave form decompression [EV002.DTB]", "Wave form decompression [EV005.DTB]"}));
  EXPECT_EQ(Current(), "EV005.DTB");
  EXPECT_EQ(Texts(form->PreviewPicture()).first(), "EV005.DTB   ");
}

TEST_F(Views, APreviewIsDrawnAgainAtANewSizeWithoutReading) {
  auto form = Open("ListGraph");
  Highlight(*form, "EV002.DTB");
  const size_t traces = Ops(form->PreviewPicture(), "polyline").size();
  ASSERT_EQ(traces, 4u);
  // With the workspace's event emptied, a redraw that relied on it would lose the traces and the
  // heading checked below.
  ws.events.Current = {};  // another window's read
  form->resize(800, 900);
  // Delivers the pending layout request so that the picture gets its new size first; SettleResize
  // then finishes the resize without waiting for it.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  form->PreviewPicture()->SettleResize();
  EXPECT_EQ(Ops(form->PreviewPicture(), "polyline").size(), traces);
  EXPECT_EQ(Texts(form->PreviewPicture()).first(), "EV002.DTB   ");
}

TEST_F(Views, ThePreviewPopUpOpensOnTheRightButtonOnly) {
  auto form = Open("ListGraph");
  Highlight(*form, "EV002.DTB");
  // The left button goes first, while no menu has been opened yet, so a visible menu could only be
  // its doing.
  QTest::mouseRelease(form->PreviewPicture(), Qt::LeftButton);
  EXPECT_FALSE(form->Menu_PopUpGraph->isVisible());
  QTest::mouseRelease(form->PreviewPicture(), Qt::RightButton);
  EXPECT_TRUE(form->Menu_PopUpGraph->isVisible());
  // Separators and hidden entries are left out, so the list is what the user can choose from, in
  // menu order.
  QStringList entries;
  for (QAction* a : form->Menu_PopUpGraph->actions())
    if (!a->isSeparator() && a->isVisible()) entries << a->objectName();
  EXPECT_EQ(entries, (QStringList{"Menu_PopUpGraphWaveForm", "Menu_PopUpGraphFFT", "Menu_PopUpGraphCurves",
                                  "Menu_PopUpGraphColors", "Menu_PopUpGraphOrder"}));
  EXPECT_EQ(form->Action("Menu_PopUpGraphWaveForm")->text(), "Display Wave Form");
  // Closed before the next part, or a later check of isVisible could be answered by this menu
  // still being open.
  form->Menu_PopUpGraph->hide();
  // Bar graphs: the display entry and the colours only.
  form->Action("Menu_File_BarGraph")->trigger();
  Highlight(*form, "BG002.BAR");
  QTest::mouseRelease(form->PreviewPicture(), Qt::RightButton);
  entries.clear();
  for (QAction* a : form->Menu_PopUpGraph->actions())
    if (!a->isSeparator() && a->isVisible()) entries << a->objectName();
  EXPECT_EQ(entries, (QStringList{"Menu_PopUpGraphWaveForm", "Menu_PopUpGraphColors"}));
  EXPECT_EQ(form->Action("Menu_PopUpGraphWaveForm")->text(), "Display Bar graph");
  form->Menu_PopUpGraph->hide();
  // No menu over an overwritten row.
  form->Action("Menu_File_WaveForm")->trigger();
  Highlight(*form, "ZOVER.DTB");
  QTest::mouseRelease(form->PreviewPicture(), Qt::RightButton);
  EXPECT_FALSE(form->Menu_PopUpGraph->isVisible());
}

TEST_F(Views, ThePreviewPopUpOpensThePreferencesOnColoursOrChannelOrder) {
  auto form = Open("ListGraph");
  Highlight(*form, "EV002.DTB");
  ws.settings.Colors.ColorHeadings = 0x123456;
  int page = 0;
  int32_t sample = -1;
  // Stands in for the modal loop: it shows the dialog, notes its state, changes a colour and
  // returns. The cast is unchecked, so nothing but the Preferences window may be opened while this
  // is set.
  form->showModal = [&](QDialog& dialog) {
    auto& p = static_cast<shell::Preferences&>(dialog);
    p.show();
    page = p.SelectedPage();
    sample = p.PictureColorValue();
    ws.settings.Colors.ColorRadial = 0x0000FF;  // as if chosen in the window
    p.close();
    return 0;
  };
  form->Action("Menu_PopUpGraphColors")->trigger();
  EXPECT_EQ(page, shell::Preferences::kColors);
  EXPECT_EQ(sample, 0x123456) << "the sample shows the headings colour";
  // The list is read again: the preview shows the new colours.
  bool red = false;
  // One trace in the new colour is enough, since a single channel's colour was changed.
  for (const QJsonObject& o : Ops(form->PreviewPicture(), "polyline")) red |= o["color"].toInt() == 0x0000FF;
  EXPECT_TRUE(red);
  form->Action("Menu_PopUpGraphOrder")->trigger();
  EXPECT_EQ(page, shell::Preferences::kGeneral);
}

// The state of every command of the window, by name.
QStringList CommandStates(MainForm& form) {
  // Takes in hidden controls as well and leaves out those without a name. Sorting makes two calls
  // comparable whatever order the children are found in.
  QStringList states;
  for (QToolButton* b : form.findChildren<QToolButton*>())
    if (!b->objectName().isEmpty()) states << b->objectName() + (b->isEnabled() ? " on" : " off");
  for (QAction* a : form.findChildren<QAction*>())
    if (!a->objectName().isEmpty()) states << a->objectName() + (a->isEnabled() ? " on" : " off");
  states.sort();
  return states;
}

TEST_F(Views, BackFromTheThumbnailsTheListViewsGiveTheirCommandsBack) {
  auto form = Open("List");
  Highlight(*form, form->ReviewList().Rows()[0].Col[Col_FileName]);
  form->Button("Command_SelectClear")->click();
  // The snapshot is taken with a file marked, so the commands that depend on marks are part of
  // what must come back.
  ASSERT_TRUE(ws.FilesSelected);
  const QStringList listed = CommandStates(*form);
  // Both list views must restore the very same states, although the second round reaches the
  // thumbnails from the plain list left by the first.
  for (const char* back : {"Menu_View_List", "Menu_View_ListGraph"}) {
    form->Action("Menu_View_Thumbnails")->trigger();
    EXPECT_FALSE(form->Button("Command_SelectClear")->isEnabled());
    EXPECT_FALSE(form->Button("Command_DeleteFiles")->isEnabled());
    form->Action(back)->trigger();
    EXPECT_EQ(CommandStates(*form), listed) << back;
  }
}

TEST_F(Views, ThumbnailPagesOfTwentyFive) {
  QTemporaryDir folder;
  WriteCopies(folder.path(), "AB", 26);
  auto form = Open("Thumbnail", folder.path());
  auto* scroll = form->ThumbnailScrollBar();
  // 26 files at 25 a page: the last one forces a second page, the smallest case with a scroll bar.
  EXPECT_EQ(form->ThumbnailPages(), 2);
  EXPECT_FALSE(scroll->isHidden());
  EXPECT_EQ(scroll->Min(), 1);
  EXPECT_EQ(scroll->Max(), 2);
  for (int k = 0; k < 25; ++k) EXPECT_EQ(form->ThumbnailCells()[static_cast<size_t>(k)].kind, Kind::Event) << k;
  EXPECT_EQ(form->FramedThumbnail(), 0);
  EXPECT_EQ(Current(), "AB001.DTB");
  EXPECT_EQ(form->ThumbnailCells()[7].title.left(8), "AB008   ");
  // Page 2: the 26th file alone, in the top left cell.
  scroll->ScrollTo(2);
  // The offset is the list row of the page's first cell: (2 - 1) * 25 = 25, so cell 0 shows row
  // 25, the 26th file.
  EXPECT_EQ(form->ThumbnailOffset(), 25);
  EXPECT_EQ(form->ThumbnailCells()[0].file, "AB026.DTB");
  EXPECT_EQ(form->ThumbnailCells()[1].kind, Kind::Hidden);
  EXPECT_TRUE(Thumb(*form, 1)->isHidden());
  EXPECT_EQ(Current(), "AB026.DTB");
  // The grid is hidden in this view, yet its current row has to follow the page, because the
  // commands work on the highlighted file.
  EXPECT_EQ(Grid(*form)->currentIndex().row(), 25);
  // The page's own drawing: 25 title lines, then each thumbnail's traces.
  scroll->ScrollTo(1);
  // Titles are printed on the page's picture and traces on the thumbnails' own, so the two are
  // counted in different recordings.
  EXPECT_EQ(Texts(form->PreviewPicture()).size(), 25);
  EXPECT_EQ(Ops(Thumb(*form, 3), "polyline").size(), 4u);
  // 25 files: one page, no scroll bar.
  QFile::remove(QDir(folder.path()).filePath("AB026.DTB"));
  form->FileRefresh();
  // Exactly 25 files must give one page and not a second, empty one.
  EXPECT_EQ(form->ThumbnailPages(), 1);
  EXPECT_TRUE(scroll->isHidden());
}

TEST_F(Views, ThumbnailTitlesAndFilesThatCannotBeRead) {
  QTemporaryDir folder;
  WriteCopies(folder.path(), "ABCDEFGHIJKLMNOP", 1);
  QFile::copy(samples->filePath("EV020.DTB"), folder.filePath("EV020.DTB"));
  QFile::copy(samples->filePath("BGBAD.BAR"), folder.filePath("BGBAD.BAR"));
  QFile::copy(samples->filePath("BG001.BAR"), folder.filePath("BG001.BAR"));
  // Stored before Open, which loads the settings. With both kinds listed and sorted by name the
  // cells are ABCDEFGHIJKLMNOP001.DTB, BG001.BAR, BGBAD.BAR and EV020.DTB, in that order.
  store->SaveSetting("Startup", "DataType", "Wave Bar");
  auto form = Open("Thumbnail", folder.path());
  const auto& cells = form->ThumbnailCells();
  ASSERT_EQ(cells[0].file, "ABCDEFGHIJKLMNOP001.DTB");
  // A long name keeps its first five and last three characters, so that the number at the end
  // stays readable.
  EXPECT_TRUE(cells[0].title.startsWith("ABCDE...001   ")) << cells[0].title.toStdString();
  EXPECT_EQ(cells[1].kind, Kind::Bar);
  EXPECT_EQ(cells[2].kind, Kind::NoBarGraph);
  EXPECT_EQ(Texts(Thumb(*form, 2)), QStringList{"No Bar Graph"});
  // The damaged EV020: what was read, and the list's words for it.
  EXPECT_EQ(cells[3].kind, Kind::Damaged);
  EXPECT_TRUE(cells[3].title.startsWith("EV020   ")) << cells[3].title.toStdString();
  EXPECT_TRUE(cells[3].note.startsWith("Damaged: wave data ends at ")) << cells[3].note.toStdString();
  EXPECT_EQ(Texts(Thumb(*form, 3)).last(), cells[3].note);
  EXPECT_EQ(Ops(Thumb(*form, 3), "polyline").size(), 4u);
  EXPECT_TRUE(sink->Log().empty()) << "no error box for a file that cannot be drawn";
}

TEST_F(Views, AStopPressedWhileAFileIsReadEndsThePageBeforeTheNext) {
  QTemporaryDir folder;
  WriteCopies(folder.path(), "AB", 10);
  // Opened as a list so that the signal is connected before the thumbnails are loaded.
  auto form = Open("List", folder.path());
  auto* bar = form->findChild<QProgressBar*>("ProgressBar1");
  auto* cancel = form->findChild<QPushButton*>("Command_CancelLoad");
  int reads = 0;
  // A read shows 1 on the bar of its own range as it starts (the first
  // file's read finds 1 there already). Counting ends with the click: on a
  // loaded machine the read in hand can show 1 again before it ends.
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
    // The conditions run from left to right, so `reads` grows only for a 1 on a range above 24.
    // The first file gives no signal, the second makes the count 1 and the third makes it 2, which
    // presses the button.
    if (reads < 2 && value == 1 && bar->maximum() > 24 && ++reads == 2) cancel->click();  // during the third file's read
  });
  form->Action("Menu_View_Thumbnails")->trigger();
  const auto& cells = form->ThumbnailCells();
  EXPECT_EQ(cells[2].kind, Kind::Event) << "the file being read is drawn";
  EXPECT_EQ(cells[3].kind, Kind::Blank) << "the next one stays blank";
  // Cell 3 was already put up, empty, when the stop was noticed; cell 4 was not reached.
  EXPECT_FALSE(Thumb(*form, 3)->isHidden());
  EXPECT_TRUE(Thumb(*form, 4)->isHidden());
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(Texts(form->PreviewPicture()).size(), 3) << "three title lines";
  EXPECT_EQ(form->FramedThumbnail(), 0);
  EXPECT_TRUE(form->findChild<QFrame*>("Frame_Analysis")->isHidden());
}

TEST_F(Views, ThumbnailClicksDoubleClicksAndTheSelectedLabels) {
  auto form = Open("Thumbnail");
  // A click frames the thumbnail and makes its file current.
  QTest::mouseClick(Thumb(*form, 7), Qt::LeftButton);
  EXPECT_EQ(form->FramedThumbnail(), 7);
  // On the first page the offset is 0, so the cell number and the list row are the same.
  EXPECT_EQ(Grid(*form)->currentIndex().row(), 7);
  EXPECT_EQ(Current(), form->ReviewList().Rows()[7].Col[Col_FileName]);
  EXPECT_TRUE(HasOverlay(form->PreviewPicture(), "frame"));
  EXPECT_TRUE(HasOverlay(Thumb(*form, 7), "frame"));
  EXPECT_FALSE(HasOverlay(Thumb(*form, 0), "frame"));
  // A calibration record: "Cal (X)", then no mark at all.
  const int cal = RowOf(*form, "EV006.DTB");
  // The row number is used as a cell number below, which holds on the first page alone.
  ASSERT_LT(cal, 25);
  QTest::mouseDClick(Thumb(*form, cal), Qt::LeftButton);
  EXPECT_EQ(form->ReviewList().Rows()[static_cast<size_t>(cal)].Col[Col_Selected], "Cal (X)");
  // The list row keeps "Cal (X)" while the grid's first column shows a plain "X".
  EXPECT_EQ(Grid(*form)->model()->index(cal, 0).data().toString(), "X");
  EXPECT_TRUE(HasOverlay(Thumb(*form, cal), "selected"));
  EXPECT_EQ(ws.SelectedFiles, QStringList{"EV006.DTB"});
  QTest::mouseDClick(Thumb(*form, cal), Qt::LeftButton);
  EXPECT_EQ(form->ReviewList().Rows()[static_cast<size_t>(cal)].Col[Col_Selected], "");
  EXPECT_FALSE(HasOverlay(Thumb(*form, cal), "selected"));
  EXPECT_FALSE(ws.FilesSelected);
  // A file whose header could not be read takes no mark.
  const int broken = RowOf(*form, "ZZBROKEN.DTB");
  ASSERT_LT(broken, 25);
  QTest::mouseDClick(Thumb(*form, broken), Qt::LeftButton);
  EXPECT_EQ(form->ReviewList().Rows()[static_cast<size_t>(broken)].Col[Col_Selected], "");
  // Select All and Clear All paint and erase the labels of the page; the
  // labels lie over the pictures, never in them.
  form->Button("Command_SelectAll")->click();
  int labels = 0;
  for (int k = 0; k < 25; ++k)
    if (!Thumb(*form, k)->isHidden() && HasOverlay(Thumb(*form, k), "selected")) ++labels;
  // The counts agree only if each marked file has its label on this page, so the folder must not
  // list more than 25 files.
  EXPECT_EQ(labels, ws.SelectedFiles.size());
  for (int k = 0; k < 25; ++k) EXPECT_FALSE(Texts(Thumb(*form, k)).contains("Selected")) << k;
  form->Button("Command_ClearAll")->click();
  for (int k = 0; k < 25; ++k) EXPECT_FALSE(HasOverlay(Thumb(*form, k), "selected")) << k;
}

TEST_F(Views, TheThumbnailsFollowTheFolderTheSortAndTheDataType) {
  // A scratch file of that name in the working folder is nobody's to delete.
  QTemporaryDir work;
  const QString previous = QDir::currentPath();
  // The working folder belongs to the whole process, so a relative path used anywhere in the
  // program now leads here.
  QDir::setCurrent(work.path());
  QFile scratch(work.filePath("tempfile.dta"));
  ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
  scratch.close();

  QTemporaryDir folder;
  WriteCopies(folder.path(), "AB", 30);
  auto form = Open("Thumbnail", folder.path());
  form->ThumbnailScrollBar()->ScrollTo(2);
  ASSERT_EQ(form->ThumbnailOffset(), 25);
  // F5 starts again at the first page.
  QTest::keyClick(form.get(), Qt::Key_F5);
  EXPECT_EQ(form->ThumbnailOffset(), 0);
  EXPECT_EQ(form->ThumbnailCells()[0].file, "AB001.DTB");
  // A sort by name, descending, redraws the page in the new order.
  form->findChild<QRadioButton*>("Option1_0")->click();
  form->findChild<QRadioButton*>("Option2_1")->click();
  form->findChild<QPushButton*>("Command_AcceptSort")->click();
  // Thirty names in reverse put AB030.DTB into the first cell.
  EXPECT_EQ(form->ThumbnailCells()[0].file, "AB030.DTB");
  EXPECT_EQ(Current(), "AB030.DTB");
  // Another data type rebuilds the pages.
  form->Action("Menu_File_BarGraph")->trigger();
  // The folder holds events alone, so the bar-graph list is empty and even the first cell is
  // hidden.
  EXPECT_EQ(form->ThumbnailCells()[0].kind, Kind::Hidden);
  form->Dir1_Change(samples->path());
  // The letter B sorts after the digits, so in descending order BGBAD.BAR comes before BG002.BAR.
  EXPECT_EQ(form->ThumbnailCells()[0].file, "BGBAD.BAR") << "still sorted by name, descending";
  EXPECT_EQ(form->ThumbnailCells()[0].kind, Kind::NoBarGraph);
  EXPECT_EQ(form->ThumbnailCells()[1].kind, Kind::Bar);
  // The labels speak the language chosen.
  form->Button("Command_SelectAll")->click();
  // The language changes after the labels are painted, so labels already on the page must be
  // renewed.
  form->Button("Command_Language_1")->click();
  ASSERT_TRUE(HasOverlay(Thumb(*form, 1), "selected"));
  EXPECT_EQ(Thumb(*form, 1)->Overlays().at("selected").text, "sélectionné");
  EXPECT_TRUE(QFile::exists(work.filePath("tempfile.dta")));
  // Put back before `work` is removed at the end of the test, or later tests would run in a folder
  // that no longer exists.
  QDir::setCurrent(previous);
}

}  // namespace
}  // namespace quorvane::mainwindow
