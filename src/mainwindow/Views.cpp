// The main window's three views of the list: the list only, the list with a
// preview of the highlighted file, and pages of 25 thumbnails.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "eventfile/EventVerdict.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/FileReviewModel.h"
#include "platform/widgets/BarProgress.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/VbScrollBar.h"
#include "shell/FileVerdicts.h"
#include "shell/Preferences.h"

namespace quorvane::mainwindow {
namespace {

enum ViewText : int {
  kTextWaveDecompression = 4135,
  kTextCheckingFiles = 4138,
  kTextOverwritten = 1178,
};

// The thumbnail page's coordinates: five columns and five rows of 1 x 1
// cells, a thumbnail 0.9 wide and 0.8 high at the bottom left of its cell's
// gap, the title line in the gap above it.
constexpr double kPageLeft = -0.05, kPageTop = -0.2, kPageRight = 5, kPageBottom = 5;
constexpr double kThumbWidth = 0.9, kThumbHeight = 0.8;

QRectF CellRect(int k) { return {static_cast<double>(k % 5), static_cast<double>(k / 5), kThumbWidth, kThumbHeight}; }

}  // namespace

void MainForm::BuildViews(QWidget* listArea) {
  auto* layout = new QVBoxLayout(listArea);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(MSFlexGrid1, 1);

  // The preview, and the container of the thumbnails.
  Picture2 = new platform::PictureBox(ws_.metrics, listArea);
  Picture2->setObjectName("Picture2");
  Picture2->setFocusPolicy(Qt::StrongFocus);
  Picture2->hide();
  layout->addWidget(Picture2, 1);
  QFont labelFont(QStringLiteral("Liberation Sans"));
  labelFont.setPointSizeF(previews::SelectionLabelFont().size);
  labelFont.setBold(true);
  for (int k = 0; k < kThumbnails; ++k) {
    auto* t = new platform::PictureBox(ws_.metrics, Picture2);
    t->setObjectName(QStringLiteral("Thumbnail_%1").arg(k));
    t->setFont(labelFont);  // the "Selected" label's
    t->hide();
    Thumbnail[static_cast<size_t>(k)] = t;
    connect(t, &platform::PictureBox::MouseUp, this, [this, k](int button, int, double, double) {
      if (button == 1) platform::RunGuarded(ws_.Messages(), this, [this, k] { Thumbnail_Click(k); });
    });
    connect(t, &platform::PictureBox::DblClick, this,
            [this, k] { platform::RunGuarded(ws_.Messages(), this, [this, k] { Thumbnail_DblClick(k); }); });
  }

  HScroll1 = new platform::VbScrollBar(Qt::Horizontal, listArea);
  HScroll1->setObjectName("HScroll1");
  HScroll1->SetSmallChange(1);
  HScroll1->SetLargeChange(1);
  HScroll1->SetRange(1, 1);
  HScroll1->hide();
  layout->addWidget(HScroll1);
  connect(HScroll1, &platform::VbScrollBar::Change, this,
          [this](int value) { platform::RunGuarded(ws_.Messages(), this, [this, value] { HScroll1_Change(value); }); });
  connect(Picture2, &platform::PictureBox::MouseUp, this, [this](int button, int shift, double x, double y) {
    platform::RunGuarded(ws_.Messages(), this, [&] { Picture2_MouseUp(button, shift, x, y); });
  });
  connect(Picture2, &platform::PictureBox::DblClick, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Picture2_DblClick(); }); });
  connect(Picture2, &platform::PictureBox::Resized, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Picture2_Resized(); }); });

  // The preview graph's pop-up menu.
  Menu_PopUpGraph = new QMenu(this);
  Menu_PopUpGraph->setObjectName("Menu_PopUpGraph");
  AddAction(Menu_PopUpGraph, "Menu_PopUpGraphWaveForm", 1138);
  AddAction(Menu_PopUpGraph, "Menu_PopUpGraphFFT", 1139);
  AddAction(Menu_PopUpGraph, "Menu_PopUpGraphCurves", 1140);
  Menu_PopUpGraph->addSeparator();
  AddAction(Menu_PopUpGraph, "Menu_PopUpGraphColors", 4172);
  AddAction(Menu_PopUpGraph, "Menu_PopUpGraphOrder", 4173);
  const auto guarded = [this](const char* name, void (MainForm::*handler)()) {
    connect(actions_[name], &QAction::triggered, this,
            [this, handler] { platform::RunGuarded(ws_.Messages(), this, [this, handler] { (this->*handler)(); }); });
  };
  guarded("Menu_PopUpGraphWaveForm", &MainForm::Menu_PopUpGraphWaveForm_Click);
  guarded("Menu_PopUpGraphFFT", &MainForm::Menu_PopUpGraphFFT_Click);
  guarded("Menu_PopUpGraphCurves", &MainForm::Menu_PopUpGraphCurves_Click);
  guarded("Menu_PopUpGraphColors", &MainForm::Menu_PopUpGraphColors_Click);
  guarded("Menu_PopUpGraphOrder", &MainForm::Menu_PopUpGraphOrder_Click);
  guarded("Menu_View_ListGraph", &MainForm::Menu_View_ListGraph_Click);
  guarded("Menu_PopUpFileListGraph", &MainForm::Menu_View_ListGraph_Click);
  guarded("Menu_View_Thumbnails", &MainForm::Menu_View_Thumbnails_Click);
  guarded("Menu_PopUpFileThumbnails", &MainForm::Menu_View_Thumbnails_Click);
}

bool MainForm::ThumbnailsOn() const { return actions_["Menu_View_Thumbnails"]->isChecked(); }

int MainForm::ThumbnailPages() const { return (list_.Count() + kThumbnails - 1) / kThumbnails; }

previews::PreviewStyle MainForm::PreviewStyle() const { return previews::PreviewStyleOf(ws_); }

eventfile::ReaderEnvironment MainForm::ReaderEnv(Progress* progress) const {
  eventfile::ReaderEnvironment env;
  env.strings = &ws_.strings;
  env.gains.Is40IPS = ws_.settings.Startup.Is40IPS ? 1 : 0;
  env.gains.GainOverride = ws_.settings.GainOverride;
  env.ReportName = ws_.printing.ReportName.toStdString();
  env.numberLocale = shell::ScreenNumbers();
  env.dateLocale.shortDatePattern = shell::ShortDatePattern().toStdString();
  env.progressFor = [progress](std::string_view tag) -> Progress* { return tag == "Main" ? progress : nullptr; };
  return env;
}

const FileRow* MainForm::RowNamed(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  const FileRow* first = nullptr;
  for (const FileRow& r : list_.Rows()) {
    if (r.Col[Col_FileName] != name) continue;
    if (r.diskName == currentDisk_) return &r;
    if (!first) first = &r;
  }
  return first;
}

void MainForm::MakeCurrent(const FileRow& r) {
  ws_.events.Current.CurrentFileName = r.Col[Col_FileName].toStdString();
  currentDisk_ = r.diskName;
}

void MainForm::SetGridRow(int row) {
  if (row < 0 || row >= list_.Count()) return;
  settingRow_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{settingRow_};
  MSFlexGrid1->setCurrentIndex(model_->index(row, Col_FileName));
  MSFlexGrid1->selectRow(row);
}

// ---- The list views ----

void MainForm::RestoreView() {
  try {
    ws_.printing.ReportName.clear();
    const QString& view = ws_.settings.Startup.ViewType;
    if (view == QLatin1String("List"))
      Menu_View_List_Click();
    else if (view == QLatin1String("ListGraph"))
      Menu_View_ListGraph_Click();
    else
      Menu_View_Thumbnails_Click();
    viewRestored_ = true;
    FocusView();
  } catch (...) {
    // The next activation tries again.
    platform::SetBusyPointer(false);
  }
}

void MainForm::Menu_View_List_Click() { GenerateList(); }
void MainForm::Menu_View_ListGraph_Click() { GenerateListGraph(); }
void MainForm::Menu_View_Thumbnails_Click() { GenerateThumbnails(); }

void MainForm::GenerateList() {
  ws_.settings.Startup.ViewType = QStringLiteral("List");
  HScroll1->hide();
  store_.SaveSetting("Startup", "ViewType", ws_.settings.Startup.ViewType);
  actions_["Menu_View_List"]->setChecked(true);
  MSFlexGrid1->show();
  Picture2->hide();
  if (list_.Count() > 0 && highlightedRow_ > 0) SetGridRow(std::min(highlightedRow_, list_.Count()) - 1);
  ApplyListCommands();
  FocusList();
}

void MainForm::GenerateListGraph() {
  ws_.settings.Startup.ViewType = QStringLiteral("ListGraph");
  HScroll1->hide();
  store_.SaveSetting("Startup", "ViewType", ws_.settings.Startup.ViewType);
  actions_["Menu_View_ListGraph"]->setChecked(true);
  MSFlexGrid1->show();
  Picture2->show();
  for (platform::PictureBox* t : Thumbnail) t->hide();
  // The grid over the upper half, the preview under it down to the status bar.
  listArea_->layout()->activate();
  Picture2->SettleResize();
  Picture2->Device().Cls();
  preview_ = {};
  const QModelIndex current = MSFlexGrid1->currentIndex();
  if (list_.Count() > 0 && current.isValid()) {
    const FileRow& r = list_.Rows()[static_cast<size_t>(current.row())];
    if (r.kind != RowKind::Overwritten && r.kind != RowKind::Failed) ShowEvent();
  }
  ApplyListCommands();
  FocusList();
}

void MainForm::MSFlexGrid1_Click() {
  // While the copy-or-move frame holds a move, the grid takes no highlight.
  if (pendingMove_) return;
  const QModelIndex current = MSFlexGrid1->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row();
  highlightedRow_ = row + 1;
  auto& ev = ws_.events.Current;
  const FileRow& r = list_.Rows()[static_cast<size_t>(row)];
  if (r.Col[Col_FileName].toStdString() == ev.CurrentFileName && r.diskName == currentDisk_) return;
  MakeCurrent(r);
  Picture2->Device().Cls();
  preview_ = {};
  if (r.kind == RowKind::Failed || r.kind == RowKind::Overwritten) {
    ev.CurrentFileName.clear();
    return;
  }
  if (actions_["Menu_View_ListGraph"]->isChecked()) ShowEvent();
  ApplyRowCommands(row);
}

// ---- The preview ----

// One read at a time: a preview or a page asked for while a file is read
// runs when that read is over (the latest request wins), and none starts
// while the list itself is being read.
void MainForm::ShowEvent() {
  if (list_.Count() == 0 || loading_) return;
  readGate_.Run([this] { ShowEventNow(); });
}

void MainForm::ShowEventNow() {
  auto& ev = ws_.events.Current;
  auto& st = ws_.events.Status;
  const QString name = QString::fromStdString(ev.CurrentFileName).toUpper();
  const FileRow* row = RowNamed(name);
  if (!row) return;
  const QString path = QDir(ws_.CurrentFolder).filePath(row->diskName);
  ws_.events.FileIndex = 0;
  if (!name.endsWith(QLatin1String("BAR"))) {
    platform::SetBusyPointer(true);
    SetFrameCaption(ws_.Text(kTextWaveDecompression) + QStringLiteral(" [") + name + QStringLiteral("]"));
    Command_CancelLoad->hide();
    Frame_Analysis->show();
    Frame_Analysis->raise();
    QApplication::processEvents();
    // No sample of the file before survives a read that fails.
    ev.SampleBound = 0;
    ev.EventData.Clear();
    ev.EventFileName = path.toStdString();
    st.ModeFlag.clear();
    st.TextBuffer.clear();
    st.CallerTag = "Main";
    platform::BarProgress progress(ProgressBar1);
    eventfile::ReadEvent(ws_.events, ReaderEnv(&progress));
    st.CallerTag.clear();
    ProgressBar1->setValue(1);
    Frame_Analysis->hide();
    Command_CancelLoad->show();
    if (QString::fromStdString(st.TextBuffer) == ws_.Text(kTextOverwritten)) {
      st.TextBuffer.clear();
      platform::SetBusyPointer(false);
      Picture2->Device().Cls();
      preview_ = {};
      return;
    }
    preview_.kind = PreviewShown::Kind::Event;
    preview_.file = name;
    // A damaged file shows what was read, and says so.
    const bool damaged = st.TextBuffer == "F" && st.Verdict == eventfile::FileVerdict::Damaged;
    preview_.readFailed = st.TextBuffer == "F" && !damaged;
    // A file that is no event file shows its name and the list's words.
    const bool notAnEvent = preview_.readFailed && st.Verdict == eventfile::FileVerdict::NotAnEvent;
    preview_.damage = damaged      ? shell::DamageNote(ws_, ev, false)
                      : notAnEvent ? ws_.Text(eventfile::kTextNotAnEventFile)
                                   : QString();
    DrawWaveForm();
    st.TextBuffer.clear();
    platform::SetBusyPointer(false);
    return;
  }
  ev.EventFileName = path.toStdString();
  st.TextBuffer.clear();
  eventfile::ReadBarEvent(ws_.events);
  platform::SetBusyPointer(false);
  // A bar-graph file that fails to read leaves no bars; a damaged record
  // shows the bars read, and says so.
  if (eventfile::BarVerdict(ws_.events.Bar) == eventfile::FileVerdict::NotAnEvent) {
    Picture2->Device().Cls();
    preview_ = {};
    ev.CurrentFileName.clear();
    return;
  }
  preview_.kind = PreviewShown::Kind::Bar;
  preview_.file = name;
  preview_.damage = shell::BarDamageNote(ws_, ws_.events.Bar, false);
  DrawBarGraph();
}

void MainForm::DrawWaveForm() {
  auto event = std::make_shared<eventfile::CurrentEvent>(ws_.events.Current);
  preview_.event = event;
  previews::DrawWaveForm(Picture2->Device(), *event, preview_.file, preview_.readFailed, PreviewStyle(),
                         preview_.damage);
  platform::SetBusyPointer(false);
  FocusList();
}

void MainForm::DrawBarGraph() {
  const QModelIndex current = MSFlexGrid1->currentIndex();
  if (current.isValid() && list_.Rows()[static_cast<size_t>(current.row())].kind == RowKind::Failed) {
    Picture2->Device().Cls();
    return;
  }
  auto bar = std::make_shared<eventfile::BarEvent>(ws_.events.Bar);
  auto start = std::make_shared<eventfile::CurrentEvent>(ws_.events.Current);
  start->EventData.Clear();  // a bar-graph record has no samples of its own
  preview_.bar = bar;
  preview_.event = start;
  const previews::BarScales scales =
      previews::DrawBarGraph(Picture2->Device(), *bar, *start, preview_.file, PreviewStyle(), preview_.damage);
  ws_.BarReport.BarAirScale = scales.BarAirScale;
  ws_.BarReport.BarSeisScale = scales.BarSeisScale;
}

// A new size: the preview or the page is drawn again from what it showed,
// without reading any file.
void MainForm::Picture2_Resized() {
  if (ThumbnailsOn()) {
    RedrawThumbnails();
    return;
  }
  if (preview_.kind == PreviewShown::Kind::Event && preview_.event)
    previews::DrawWaveForm(Picture2->Device(), *preview_.event, preview_.file, preview_.readFailed, PreviewStyle(),
                           preview_.damage);
  else if (preview_.kind == PreviewShown::Kind::Bar && preview_.bar && preview_.event)
    previews::DrawBarGraph(Picture2->Device(), *preview_.bar, *preview_.event, preview_.file, PreviewStyle(),
                           preview_.damage);
}

// The right button on the preview: its pop-up menu.
void MainForm::Picture2_MouseUp(int button, int, double, double) {
  if (button != 2 || list_.Count() == 0) return;
  const QModelIndex current = MSFlexGrid1->currentIndex();
  if (!current.isValid() || list_.Rows()[static_cast<size_t>(current.row())].kind == RowKind::Overwritten) return;
  actions_["Menu_PopUpGraphWaveForm"]->setText(buttons_["Command_DisplayWaveForm"]->toolTip());
  const bool wave = ws_.settings.Startup.DataType == QLatin1String("Wave Form");
  for (const char* name : {"Menu_PopUpGraphFFT", "Menu_PopUpGraphCurves", "Menu_PopUpGraphOrder"})
    actions_[name]->setVisible(wave);
  actions_["Menu_PopUpGraphColors"]->setVisible(true);
  Menu_PopUpGraph->popup(QCursor::pos());
}

// ---- The thumbnail view ----

void MainForm::GenerateThumbnails() {
  ws_.settings.Startup.ViewType = QStringLiteral("Thumbnail");
  store_.SaveSetting("Startup", "ViewType", ws_.settings.Startup.ViewType);
  actions_["Menu_View_Thumbnails"]->setChecked(true);
  MSFlexGrid1->hide();
  Picture2->show();
  listArea_->layout()->activate();
  Picture2->SettleResize();
  Picture2->Device().SetFontName(QStringLiteral("Small Fonts"));
  Picture2->Device().SetFontSize(6);
  for (platform::PictureBox* t : Thumbnail) {
    t->Device().SetFontName(QStringLiteral("Small Fonts"));
    t->Device().SetFontSize(6);
  }
  preview_ = {};
  framedThumbnail_ = -1;
  thumbnailOffset_ = 0;
  DrawThumbnails();
  SetEnabled({"Command_SelectClear"}, false);
}

// A folder change or refresh starts again at the first page.
void MainForm::ResetThumbnailPage() {
  thumbnailOffset_ = 0;
  scrollReset_ = true;
  HScroll1->SetValue(1);
  HScroll1->hide();
  scrollReset_ = false;
}

void MainForm::HScroll1_Change(int value) {
  if (scrollReset_) return;
  thumbnailOffset_ = (value - 1) * kThumbnails;
  DrawThumbnails();
  Picture2->setFocus();
}

void MainForm::DrawThumbnails() {
  if (loading_) {
    pagePending_ = true;
    return;
  }
  readGate_.Run([this] { DrawThumbnailsNow(); });
}

void MainForm::DrawThumbnailsNow() {
  const int n = list_.Count();
  const int s = thumbnailOffset_;
  for (platform::PictureBox* t : Thumbnail) t->hide();
  for (ThumbnailCell& c : cells_) c = {};
  Picture2->Device().Cls();
  framedThumbnail_ = -1;
  auto& ev = ws_.events.Current;
  auto& st = ws_.events.Status;
  if (n == 0) {
    DisableCommands();
    ev.CurrentFileName.clear();
    return;
  }
  DisableSelectedCommands();
  SetEnabled({"Command_SelectAll", "Command_ClearAll", "Command_SelectClear", "Menu_Edit", "Command_DisplayWaveForm",
              "Menu_Analysis_Display"},
             true);
  for (platform::PictureBox* t : Thumbnail) t->Device().Cls();

  platform::SetBusyPointer(true);
  stopRequested_ = false;
  SetFrameCaption(ws_.Text(kTextCheckingFiles));
  Command_CancelLoad->show();
  Frame_Analysis->show();
  Frame_Analysis->raise();
  QApplication::processEvents();
  ProgressBar1->setRange(0, 24);
  ProgressBar1->setValue(1);

  scrollReset_ = true;
  if (n <= kThumbnails) {
    HScroll1->hide();
  } else {
    HScroll1->SetMin(1);
    HScroll1->SetMax(ThumbnailPages());
    HScroll1->show();
  }
  scrollReset_ = false;
  listArea_->layout()->activate();
  Picture2->SettleResize();
  Picture2->Device().Scale(kPageLeft, kPageTop, kPageRight, kPageBottom);

  const previews::PreviewStyle style = PreviewStyle();
  platform::BarProgress progress(ProgressBar1);
  const eventfile::ReaderEnvironment env = ReaderEnv(&progress);
  for (int k = 0; k < kThumbnails; ++k) {
    const int p = s + k;
    if (p > n - 1) break;
    ThumbnailCell& cell = cells_[static_cast<size_t>(k)];
    cell.kind = ThumbnailCell::Kind::Blank;
    cell.note.clear();
    platform::PictureBox* t = Thumbnail[static_cast<size_t>(k)];
    t->show();
    PlaceThumbnails();
    QApplication::processEvents();
    // A Stop pressed meanwhile, or while the file before was read, ends the
    // page here.
    if (stopRequested_) break;
    ProgressBar1->setValue(std::min(k + 1, 24));
    const FileRow& row = list_.Rows()[static_cast<size_t>(p)];
    cell.file = row.Col[Col_FileName];
    ev.CurrentFileName = cell.file.toStdString();
    st.TextBuffer.clear();
    ev.EventFileName = QDir(ws_.CurrentFolder).filePath(row.diskName).toStdString();
    st.CallerTag = "Main";
    const bool bar = cell.file.endsWith(QLatin1String("BAR"));
    if (!bar) {
      ev.EventData.Clear();
      ev.SampleBound = 0;
      eventfile::ReadEvent(ws_.events, env);
    } else {
      eventfile::ReadBarEvent(ws_.events);
    }
    st.ModeFlag.clear();
    st.CallerTag.clear();
    cell.title = previews::ThumbnailTitle(cell.file, ev, style);
    // A bar-graph file that fails to read leaves no bars; a damaged record
    // shows the bars read with its note. An event file gets the verdict the
    // list gives it: a damaged event shows what was read, and a file that is
    // no event file says so.
    const bool failed = bar ? eventfile::BarVerdict(ws_.events.Bar) == eventfile::FileVerdict::NotAnEvent
                            : st.TextBuffer == "F";
    if (!failed) {
      if (bar) {
        cell.kind = ThumbnailCell::Kind::Bar;
        cell.bar = std::make_shared<eventfile::BarEvent>(ws_.events.Bar);
        cell.note = shell::BarDamageNote(ws_, ws_.events.Bar, true);
      } else {
        cell.kind = ThumbnailCell::Kind::Event;
        cell.event = std::make_shared<eventfile::CurrentEvent>(ev);
      }
    } else if (!bar && st.Verdict == eventfile::FileVerdict::Damaged) {
      cell.kind = ThumbnailCell::Kind::Damaged;
      cell.event = std::make_shared<eventfile::CurrentEvent>(ev);
      cell.note = shell::DamageNote(ws_, ev, true);
    } else if (!bar && st.Verdict == eventfile::FileVerdict::NotAnEvent) {
      // Its name alone: no date or time of bytes that are no header.
      cell.kind = ThumbnailCell::Kind::NotAnEvent;
      cell.title = previews::ThumbnailTitle(cell.file, eventfile::CurrentEvent{}, style);
    } else {
      cell.kind = bar ? ThumbnailCell::Kind::NoBarGraph : ThumbnailCell::Kind::NoWaveForm;
    }
    st.TextBuffer.clear();
    DrawCell(k);
  }

  platform::SetBusyPointer(false);
  st.ModeFlag.clear();
  ProgressBar1->setValue(1);
  Frame_Analysis->hide();
  stopRequested_ = false;
  // The first thumbnail of the page is framed and current.
  FrameThumbnail(0);
  if (s < n) {
    SetGridRow(s);
    MakeCurrent(list_.Rows()[static_cast<size_t>(s)]);
  }
  ApplyThumbnailOverlays();
  update();
}

// Puts the visible thumbnails on their cells of the page.
void MainForm::PlaceThumbnails() {
  for (int k = 0; k < kThumbnails; ++k) {
    platform::PictureBox* t = Thumbnail[static_cast<size_t>(k)];
    if (t->isHidden()) continue;
    const QRectF cell = CellRect(k);
    const QPointF a = Picture2->ToPixel(cell.left(), cell.top());
    const QPointF b = Picture2->ToPixel(cell.right(), cell.bottom());
    t->setGeometry(QRectF(a, b).toAlignedRect());
    t->SettleResize();
  }
}

// Thumbnail k's title line on the page and its picture, from its cell.
void MainForm::DrawCell(int k) {
  const ThumbnailCell& cell = cells_[static_cast<size_t>(k)];
  platform::PictureBox* t = Thumbnail[static_cast<size_t>(k)];
  platform::OutputDevice& page = Picture2->Device();
  if (cell.kind == ThumbnailCell::Kind::Hidden || cell.kind == ThumbnailCell::Kind::Blank) return;
  const previews::PreviewStyle style = PreviewStyle();
  page.SetForeColor(0);
  page.SetCurrentX(k % 5);
  page.SetCurrentY(k / 5 - page.TextHeight(u"A"));
  page.Print(cell.title);
  platform::OutputDevice& d = t->Device();
  switch (cell.kind) {
    case ThumbnailCell::Kind::Event:
      previews::DrawEventThumbnail(d, *cell.event, style);
      break;
    case ThumbnailCell::Kind::Damaged:
      previews::DrawEventThumbnail(d, *cell.event, style, cell.note);
      break;
    case ThumbnailCell::Kind::NotAnEvent:
      d.Cls();
      previews::DrawThumbnailText(d, ws_.Text(eventfile::kTextNotAnEventFile));
      break;
    case ThumbnailCell::Kind::Bar:
      previews::DrawBarThumbnail(d, *cell.bar, style, cell.note);
      break;
    case ThumbnailCell::Kind::NoWaveForm:
      d.Cls();
      previews::DrawThumbnailText(d, style.NoWaveForm);
      break;
    case ThumbnailCell::Kind::NoBarGraph:
      d.Cls();
      previews::DrawThumbnailText(d, style.NoBarGraph);
      break;
    default:
      break;
  }
}

// The page at a new size: thumbnails placed and drawn again from their
// cells, titles, frame and labels with them.
void MainForm::RedrawThumbnails() {
  Picture2->Device().Cls();
  Picture2->Device().Scale(kPageLeft, kPageTop, kPageRight, kPageBottom);
  PlaceThumbnails();
  for (int k = 0; k < kThumbnails; ++k) DrawCell(k);
  const int framed = framedThumbnail_;
  framedThumbnail_ = -1;
  if (framed >= 0) FrameThumbnail(framed);
  ApplyThumbnailOverlays();
}

// The black frame round thumbnail `index`: drawn over the page along the
// thumbnail's edges and on the thumbnail's own border.
void MainForm::FrameThumbnail(int index) {
  if (framedThumbnail_ >= 0) Thumbnail[static_cast<size_t>(framedThumbnail_)]->RemoveOverlay(QStringLiteral("frame"));
  const QRectF cell = CellRect(index);
  Picture2->SetOverlay(QStringLiteral("frame"), platform::OverlayKind::Frame, cell.left(), cell.top(), cell.right(),
                       cell.bottom(), 0);
  platform::PictureBox* t = Thumbnail[static_cast<size_t>(index)];
  const platform::ScaleRect sc = t->Device().UserScale();
  t->SetOverlay(QStringLiteral("frame"), platform::OverlayKind::Frame, sc.left, sc.top, sc.left + sc.width,
                sc.top + sc.height, 0);
  framedThumbnail_ = index;
}

// The "Selected" labels of the page shown follow the marks of their rows.
void MainForm::ApplyThumbnailOverlays() {
  if (!ThumbnailsOn()) return;
  const previews::PreviewStyle style = PreviewStyle();
  for (int k = 0; k < kThumbnails; ++k) {
    platform::PictureBox* t = Thumbnail[static_cast<size_t>(k)];
    const int row = thumbnailOffset_ + k;
    if (t->isHidden() || !list_.IsMarked(row)) {
      t->RemoveOverlay(QStringLiteral("selected"));
      continue;
    }
    const QPointF at = previews::SelectionLabelAt(t->Device());
    t->SetOverlay(QStringLiteral("selected"), platform::OverlayKind::Label, at.x(), at.y(), at.x(), at.y(),
                  previews::kSelectionLabelColor, style.SelectedText);
  }
}

void MainForm::Thumbnail_Click(int index) {
  const int row = index + thumbnailOffset_;
  if (row >= list_.Count()) return;
  FrameThumbnail(index);
  SetGridRow(row);
  MakeCurrent(list_.Rows()[static_cast<size_t>(row)]);
}

// A double-click marks the thumbnail's file, or clears its mark, as a
// double-click on its row does.
void MainForm::Thumbnail_DblClick(int index) {
  // The click that comes with a double-click made the thumbnail current;
  // made so here too when the click came later.
  if (MSFlexGrid1->currentIndex().row() != index + thumbnailOffset_) Thumbnail_Click(index);
  const QModelIndex current = MSFlexGrid1->currentIndex();
  if (list_.Count() == 0 || !current.isValid()) return;
  if (!list_.DoubleClick(current.row())) return;
  UpdateGrid();
  ApplyThumbnailOverlays();
  CollectSelectedFiles();
}

// ---- The preview's pop-up: the preferences on their colours or channel
// order ----

void MainForm::Menu_PopUpGraphColors_Click() {
  OpenPreferencesOn(shell::Preferences::kColors,
                    [this](shell::Preferences& window) { window.SetPictureColor(ws_.settings.Colors.ColorHeadings); });
}
void MainForm::Menu_PopUpGraphOrder_Click() { OpenPreferencesOn(shell::Preferences::kGeneral); }

}  // namespace quorvane::mainwindow
