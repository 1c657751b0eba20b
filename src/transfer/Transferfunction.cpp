/*
 * Runs the window that shows a computed transfer function as five graphs and passes it on to the
 * printer, the preview, Word or a data file. The constructor builds the controls, loads texts and
 * default limits, and lends the window's page and print functions to the report catalog until
 * destruction. Edits in the boxes go straight to the workspace, while channel choice and limit
 * texts are gathered afresh for a drawing. The first full drawing waits for the first show, when
 * the layout has its final size.
 */
#include "transfer/Transferfunction.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "common/NumberFormat.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/Help.h"
#include "shell/HeadingsDatabase.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "transfer/TransferGraphs.h"
#include "transfer/TransferPage.h"
#include "transfer/TransferSave.h"
#include "transfer/TransferTexts.h"

namespace quorvane::transfer {
namespace {

// The designed client area and places, in twips.
constexpr int kDesignWidth = 9210;
constexpr int kDesignHeight = 7110;

struct Place {
  int left, top, width, height;
};
// The order matters: index n is Picture n+1, and Form_Resize and DrawPicture both go by it.
// Indexes 0 and 1 are the left column, 2 and 3 the right one, and 4 is the wide graph below both.
constexpr Place kPictures[5] = {
    {60, 2400, 4515, 1515}, {60, 3960, 4515, 1515}, {4620, 2400, 4515, 1515}, {4620, 3960, 4515, 1515},
    {60, 5520, 9075, 1515}};
constexpr Place kGroundLabel = {60, 2160, 4455, 195};
constexpr Place kResponseLabel = {4680, 2160, 4455, 195};

}  // namespace

// The two hooks get working defaults here: showModal runs exec(), and channels answers 0 for both
// groups until the opener supplies the real buttons. Controls must exist before Form_Load fills
// them.
Transferfunction::Transferfunction(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Transferfunction"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  showModal = [](QDialog& d) { return d.exec(); };
  channels = [] { return std::pair<int, int>{0, 0}; };
  BuildControls();
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Load(); });
  // The page and its print owner, while the window is open.
  platform::ReportCatalog& c = ws_.printing.Catalog;
  // The former entries are kept rather than dropped, because the destructor puts them back. The
  // new ones capture this, so they must not stay in the catalog longer than the window lives.
  previousPage_ = std::exchange(c.PrintTransferFunction, [this] { DrawPage(); });
  previousPrint_ = std::exchange(c.Transferfunction.Command_Print_Click, [this] { Command_Print_Click(); });
}

// Restoring the saved entries presumes that windows which replace them close in the reverse order
// of opening; otherwise an older window would overwrite the entries of a newer one.
Transferfunction::~Transferfunction() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  c.PrintTransferFunction = std::move(previousPage_);
  c.Transferfunction.Command_Print_Click = std::move(previousPrint_);
}

void Transferfunction::BuildControls() {
  // Slots that draw or run commands are wrapped, since Qt does not support exceptions that leave a
  // slot.
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  auto place = [this](QWidget* w, const QString& name, const Place& p) {
    w->setObjectName(name);
    w->setGeometry(shell::Twips(*this, p.left), shell::Twips(*this, p.top), shell::Twips(*this, p.width),
                   shell::Twips(*this, p.height));
  };
  const std::array<std::pair<QPushButton**, const char*>, 6> buttons = {{
      {&Command_Redraw, "Command_Redraw"}, {&Command_Print, "Command_Print"}, {&Command_Preview, "Command_Preview"},
      {&Command_Headings, "Command_Headings"}, {&Command_Save, "Command_Save"}, {&Command_Word, "Command_Word"}}};
  const char* const icons[6] = {"view-refresh", "document-print", "document-print-preview",
                                "x-office-address-book", "document-save", "x-office-document"};
  for (int k = 0; k < 6; ++k) {
    auto* b = new QPushButton(this);
    // Buttons stand 480 twips apart but are 492 wide, so neighbours overlap by 12: the second
    // spans 480 to 972 and the third starts at 960.
    place(b, QString::fromLatin1(buttons[static_cast<size_t>(k)].second), {480 * k, 0, 492, 480});
    b->setIcon(shell::ThemeIcon(QString::fromLatin1(icons[k])));
    // Without this, Enter in one of the line edits could press a button, as QDialog makes
    // auto-default buttons answer that key.
    b->setAutoDefault(false);
    *buttons[static_cast<size_t>(k)].first = b;
  }
  Command_Word->setToolTip(QStringLiteral("Word"));

  for (int i = 0; i < 6; ++i) {
    auto* box = new QLineEdit(this);
    place(box, QStringLiteral("Text1_%1").arg(i), {5760, 360 + 300 * i, 3375, 285});
    box->setMaxLength(50);
    box->installEventFilter(this);
    Text1[static_cast<size_t>(i)] = box;
    // Each change is stored at once, including changes made by setText, so the page finds current
    // headings with no separate step to save them.
    connect(box, &QLineEdit::textChanged, this, [this, i](const QString& text) {
      std::string bytes;
      shell::ToCodePage(text, bytes);
      ws_.TransferHeadings[static_cast<size_t>(i)] = bytes;
    });
  }
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSizeF(8.25);
  auto label = [&](QLabel*& l, const char* name, const Place& p, bool right) {
    l = new QLabel(this);
    place(l, QString::fromLatin1(name), p);
    l->setFont(bold);
    if (right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  };
  label(Label2, "Label2", {120, 1380, 4212, 192}, true);
  label(Label1, "Label1", {4860, 1380, 432, 192}, false);
  label(Label3, "Label3", {180, 1800, 4152, 192}, true);
  label(Label4, "Label4", {4860, 1800, 432, 192}, false);
  Label1->setText(QStringLiteral("Hz."));
  Label4->setText(QStringLiteral("Hz."));
  Text2 = new platform::ValidatedBox(limits_, this);
  place(Text2, QStringLiteral("Text2"), {4380, 1320, 435, 285});
  // Two characters are enough for the lower limit, which may reach 25; the upper box takes three
  // because 100 is allowed.
  Text2->setMaxLength(2);
  Text3 = new platform::ValidatedBox(limits_, this);
  place(Text3, QStringLiteral("Text3"), {4380, 1740, 435, 285});
  Text3->setMaxLength(3);
  for (QLineEdit* box : {static_cast<QLineEdit*>(Text2), static_cast<QLineEdit*>(Text3)}) box->installEventFilter(this);
  Text2->validate = [this](platform::ValidatedBox&) { return CheckLower(); };
  Text3->validate = [this](platform::ValidatedBox&) { return CheckUpper(); };
  // These connections keep the raw text only. The numeric limits in the workspace are set by
  // Form_Load and then by the drawing code that reads the boxes.
  connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { ws_.transfer.LowFreqText = t.toStdString(); });
  connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) { ws_.transfer.HighFreqText = t.toStdString(); });

  QFont heading = font();
  heading.setBold(true);
  heading.setPointSizeF(6.75);
  Ground_label = new QLabel(this);
  place(Ground_label, QStringLiteral("Ground_label"), kGroundLabel);
  Response_label = new QLabel(this);
  place(Response_label, QStringLiteral("Response_label"), kResponseLabel);
  for (QLabel* l : {Ground_label, Response_label}) {
    l->setFont(heading);
    l->setAlignment(Qt::AlignCenter);
  }
  for (int n = 0; n < 5; ++n) {
    auto* picture = new platform::PictureBox(ws_.metrics, this);
    place(picture, QStringLiteral("Picture%1").arg(n + 1), kPictures[n]);
    Picture[static_cast<size_t>(n)] = picture;
    // A picture of a new size draws its graph again.
    connect(picture, &platform::PictureBox::Resized, this, guard([this, picture, n] {
              picture->Device().Cls();
              DrawPicture(n + 1);
            }));
  }
  // Tab order: the heading boxes, the limit boxes, the buttons.
  QWidget* previous = Text1[0];
  for (QWidget* w : {static_cast<QWidget*>(Text1[1]), static_cast<QWidget*>(Text1[2]),
                     static_cast<QWidget*>(Text1[3]), static_cast<QWidget*>(Text1[4]),
                     static_cast<QWidget*>(Text1[5]), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3),
                     static_cast<QWidget*>(Command_Redraw), static_cast<QWidget*>(Command_Print),
                     static_cast<QWidget*>(Command_Preview), static_cast<QWidget*>(Command_Headings),
                     static_cast<QWidget*>(Command_Save), static_cast<QWidget*>(Command_Word)}) {
    setTabOrder(previous, w);
    previous = w;
  }

  connect(Command_Redraw, &QPushButton::clicked, this, guard([this](bool) { Command_Redraw_Click(); }));
  connect(Command_Headings, &QPushButton::clicked, this, guard([this](bool) { Command_Headings_Click(); }));
  connect(Command_Print, &QPushButton::clicked, this, guard([this](bool) { Command_Print_Click(); }));
  connect(Command_Preview, &QPushButton::clicked, this, guard([this](bool) { Command_Preview_Click(); }));
  connect(Command_Word, &QPushButton::clicked, this, guard([this](bool) { Command_Word_Click(); }));
  connect(Command_Save, &QPushButton::clicked, this, guard([this](bool) { Command_Save_Click(); }));
  // The designed size in pixels is the base from which Form_Resize measures growth, so it has to
  // be taken before Form_Load enlarges the window.
  designSize_ = QSize(shell::Twips(*this, kDesignWidth), shell::Twips(*this, kDesignHeight));
  resize(designSize_);
}

void Transferfunction::Form_Load() {
  setWindowTitle(ws_.Text(kTextTransferFunction));
  Command_Redraw->setToolTip(ws_.Text(kTextRedraw));
  Command_Preview->setToolTip(ws_.Text(kTextPreview));
  Command_Print->setToolTip(ws_.Text(kTextPrint));
  Command_Headings->setToolTip(ws_.Text(kTextHeadings));
  Command_Save->setToolTip(ws_.Text(kTextSave));
  Label2->setText(ws_.Text(kTextLowerLimit));
  Label3->setText(ws_.Text(kTextUpperLimit));
  shell::SetBrandIcon(*this, ws_.Brand);
  // While the flag reads "Setup", Form_Resize returns at once and GraphsMayDraw refuses, so the
  // size change and the text changes below cause neither layout nor drawing.
  ws_.events.Status.ModeFlag = "Setup";
  // As wide as the screen, as tall as it less the main window's status bar.
  shell::FillAboveStatusBar(*this, shell::Twips(*this, static_cast<int>(ws_.status->HeightTwips())));
  // Pins the window to the size just computed, so the user cannot drag it to another.
  setFixedSize(size());
  // The numbers match the texts set below. They also serve as the stored limits that the graphs
  // fall back on when a box holds no usable number.
  ws_.transfer.TransferLowFreq = 0;
  ws_.transfer.TransferHighFreq = 40;
  Text2->SetValidText(QStringLiteral("0"));
  Text3->SetValidText(QStringLiteral("40"));
  ws_.events.ErrorMode = 0;
  ws_.events.Status.ModeFlag.clear();
  for (size_t i = 0; i < 6; ++i) Text1[i]->setText(shell::FromCodePage(ws_.TransferHeadings[i]));
}

// Besides the first show, this runs after the headings picker and the preview return, to put the
// activity text and window position back. The close on "F" is posted through a zero timer because
// during the first show exec() has not yet entered its event loop, and a direct reject would come
// too early to end it.
void Transferfunction::Form_Activate() {
  ws_.Activity(ws_.Text(kTextTransferFunction));
  move(0, 0);
  if (ws_.events.Status.TextBuffer == "F") QTimer::singleShot(0, this, &QDialog::reject);
}

void Transferfunction::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later show events must not repeat the setup. Within the block the order counts: pictures get
  // their geometry first, then their sizes are settled, and only then are the graphs drawn.
  if (shown_) return;
  shown_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] {
    Form_Resize();
    Form_Activate();
    // The first drawing, on pictures of their final size.
    for (platform::PictureBox* p : Picture) {
      // Blocking signals keeps a Resized emitted here from drawing the graph, which the redraw
      // after the loop does anyway.
      const QSignalBlocker quiet(p);
      p->SettleResize();
    }
    Command_Redraw_Click();
  });
}

void Transferfunction::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Resize(); });
}

// Places pictures and labels from their designed rectangles, never from their present ones, so
// repeated calls do not add up. With 300 pixels of extra width and 90 of extra height, Picture4
// moves right by 150 and down by 30 and grows by 150 by 30, while Picture5 moves down by 60 and
// grows by 300 by 30.
void Transferfunction::Form_Resize() {
  if (ws_.events.Status.ModeFlag == "Setup") return;
  const int dx = width() - designSize_.width();
  const int dy = height() - designSize_.height();
  if (dx == 0) return;
  auto at = [this](const Place& p) {
    return QRect(shell::Twips(*this, p.left), shell::Twips(*this, p.top), shell::Twips(*this, p.width),
                 shell::Twips(*this, p.height));
  };
  // Each from its designed place: the two columns share the extra width,
  // the three rows the extra height.
  for (int n = 0; n < 5; ++n) {
    QRect r = at(kPictures[n]);
    const bool right = n == 2 || n == 3;
    const bool second = n == 1 || n == 3;
    r.setHeight(r.height() + dy / 3);
    if (n == 4) {
      r.setWidth(r.width() + dx);
      r.moveTop(r.top() + 2 * dy / 3);
    } else {
      r.setWidth(r.width() + dx / 2);
      if (right) r.moveLeft(r.left() + dx / 2);
      if (second) r.moveTop(r.top() + dy / 3);
    }
    Picture[static_cast<size_t>(n)]->setGeometry(r);
  }
  // The labels take the same half share of the width as the pictures beneath them, so each heading
  // stays centred over its column; their height and top do not change.
  QRect g = at(kGroundLabel);
  g.setWidth(g.width() + dx / 2);
  Ground_label->setGeometry(g);
  QRect r = at(kResponseLabel);
  r.setWidth(r.width() + dx / 2);
  r.moveLeft(r.left() + dx / 2);
  Response_label->setGeometry(r);
}

void Transferfunction::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpTransferFunction);
    return;
  }
  // Other keys must reach QDialog, which among other things closes the window on Escape.
  QDialog::keyPressEvent(event);
}

// Selects the whole text when a heading or limit box gains focus. The selection waits for a zero
// timer, as the mouse press that gave the focus would otherwise place the cursor and undo it. With
// the box as the timer's context, the call is dropped if the box is destroyed first. The event
// itself is passed on, not consumed.
bool Transferfunction::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, [box] {
        // The maximum length serves as the selection length because it covers whatever text the
        // box can hold.
        box->setCursorPosition(0);
        box->setSelection(0, box->maxLength());
      });
  }
  return QDialog::eventFilter(watched, event);
}

// Reads the channel hook and both limit boxes at the moment of the call. The texts go on
// unconverted, so the graphs and the page each apply their own rule to a text that is no number.
GraphChoice Transferfunction::Choice() const {
  GraphChoice c;
  const auto [ground, response] = channels();
  c.groundChannel = ground;
  c.responseChannel = response;
  c.lowText = Text2->text();
  c.highText = Text3->text();
  return c;
}

// Draws one graph, with number running from 1 to 5. The wave graphs paint over what is there, so
// callers clear the picture first. When drawing is not allowed, nothing is touched and the heading
// labels keep their text.
void Transferfunction::DrawPicture(int number) {
  if (!GraphsMayDraw(ws_)) return;
  platform::PictureBox& p = *Picture[static_cast<size_t>(number - 1)];
  platform::OutputDevice& d = p.Device();
  const GraphChoice choice = Choice();
  switch (number) {
    case 1:
      Ground_label->setText(DrawGroundWave(d, ws_, choice));
      break;
    case 2:
      DrawGroundSpectrum(d, ws_, choice);
      break;
    case 3:
      Response_label->setText(DrawResponseWave(d, ws_, choice));
      break;
    case 4:
      DrawResponseSpectrum(d, ws_, choice);
      break;
    default:
      DrawTransferGraph(d, ws_, choice);
      break;
  }
  d.Flush();
  p.update();
}

// Clears each picture even when DrawPicture then declines to draw, so a refused redraw leaves
// blank pictures instead of outdated graphs.
void Transferfunction::Command_Redraw_Click() {
  for (int n = 1; n <= 5; ++n) {
    Picture[static_cast<size_t>(n - 1)]->Device().Cls();
    DrawPicture(n);
  }
}

// ---- Limit boxes ----

namespace {
// Gives no value for text that is not a number or whose magnitude exceeds 32767, the largest value
// of the 16-bit fields that hold the limits. The bound is tested before the conversion to int.
std::optional<int> WholeNumber(const QString& text) {
  const std::optional<double> v = shell::ScreenNumber(text);
  if (!v || std::abs(*v) > 32767) return std::nullopt;
  return RoundI(*v);
}
}  // namespace

// Accepts a lower limit from 0 to 25 that lies below the upper one. With 40 above, 25 passes and
// 26 is refused; with 20 above, 20 is refused because no span would remain. An unreadable upper
// box refuses it too. After a refusal the box goes back to 0.
bool Transferfunction::CheckLower() {
  const std::optional<int> lower = WholeNumber(Text2->text());
  const std::optional<int> upper = WholeNumber(Text3->text());
  if (!lower || !upper || *lower >= *upper || *lower < 0 || *lower > 25) {
    ws_.Inform(kTextLowerRefused, this);
    Text2->SetValidText(QStringLiteral("0"));
    return false;
  }
  return true;
}

// Accepts an upper limit above the lower one and up to 100: with 10 below, 11 and 100 pass, 10 and
// 101 do not. A refusal also sets the lower box to 0, after which any whole number from 1 to 100
// passes.
bool Transferfunction::CheckUpper() {
  const std::optional<int> lower = WholeNumber(Text2->text());
  const std::optional<int> upper = WholeNumber(Text3->text());
  if (!lower || !upper || *lower >= *upper || *upper > 100) {
    ws_.Inform(kTextUpperRefused, this);
    Text2->SetValidText(QStringLiteral("0"));
    Text3->SetValidText(Text3->text());  // the rejected text stays for the user to correct
    return false;
  }
  return true;
}

// ---- Headings ----

void Transferfunction::Command_Headings_Click() {
  const auto lines = shell::OpenHeadingsPicker(ws_, store_, QStringLiteral("Transfer"), kTextHeadingsMissing, this,
                                               showModal, [this](const QString& text) { ws_.Activity(text); });
  // Without a result from the picker the boxes keep their texts. Otherwise setText fires
  // textChanged, which carries the new lines into the workspace.
  if (lines)
    for (size_t i = 0; i < 6; ++i) Text1[i]->setText(shell::FromCodePage((*lines)[i]));
  Form_Activate();
}

// ---- The page and the data file ----

void Transferfunction::DrawPage() { PrintTransferFunction(ws_, Choice()); }

// Runs a report body once at a time: a call that arrives while another is running returns without
// doing anything. The four buttons are disabled meanwhile and enabled again on both the normal and
// the exception path, and the exception travels on to the caller.
void Transferfunction::RunReportCommand(const std::function<void()>& body) {
  if (reporting_) return;
  reporting_ = true;
  const std::array<QPushButton*, 4> commands = {Command_Print, Command_Preview, Command_Word, Command_Save};
  for (QPushButton* b : commands) b->setEnabled(false);
  // The body may run a nested event loop in which the window is destroyed. The buttons are its
  // children and would go with it, so restore touches nothing once this pointer is null.
  QPointer<Transferfunction> self(this);
  auto restore = [self, commands] {
    if (!self) return;
    self->reporting_ = false;
    for (QPushButton* b : commands) b->setEnabled(true);
  };
  try {
    body();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void Transferfunction::Command_Print_Click() {
  RunReportCommand([this] {
    platform::PrintCommand command(shell::Printing(ws_, store_, QString::fromLatin1(printing::ReportKind::Transfer)),
                                   this);
    command.Run(platform::PrintStyle{}, [this] { DrawPage(); });
    // The page's drawing resets the flag and the pointer only as its last step, which a page cut
    // short by an error does not reach.
    ws_.events.Status.ModeFlag.clear();
    platform::SetBusyPointer(false);
  });
}

void Transferfunction::Command_Preview_Click() {
  // ShowPreview takes no report argument, so the name has to be in place before the call.
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::Transfer);
  printing::ShowPreview(ws_, store_, this);
  Form_Activate();
}

void Transferfunction::Command_Word_Click() {
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordTransfer);
  const bool exported = printing::ExportToWord(ws_, store_, this);
  platform::SetBusyPointer(false);
  if (exported) ws_.Activity(ws_.Text(kTextTransferFunction));
}

void Transferfunction::Command_Save_Click() {
  // The ground file's name with ".tff" in place of its extension, in the
  // ground file's folder.
  QString name = QString::fromStdString(ws_.events.Current.CurrentFileName);
  // Cuts four characters, a dot and a three-letter extension: "site.evt" becomes "site.tff". The
  // clamp matters for names under four characters, since left() with a negative count returns the
  // whole string.
  name = name.left(std::max<qsizetype>(0, name.size() - 4)) + QStringLiteral(".tff");
  const QString folder = QString::fromStdString(ws_.transfer.TransferFolders[1]);
  platform::FileRequest request;
  request.fileName = folder.isEmpty() ? name : QDir(folder).filePath(name);
  request.filter = QStringLiteral("TFF Files (*.tff)");
  request.owner = this;
  const std::optional<QString> chosen = ws_.Messages().SaveFileName(request);
  if (!chosen || chosen->isEmpty()) return;  // Cancel writes nothing
  savetf(*chosen);
}

void Transferfunction::savetf(const QString& fileName) {
  const auto [ground, response] = channels();
  // The namespace is needed because the member of the same name hides the free function inside the
  // class.
  transfer::savetf(ws_, fileName, ground, response, this);
}

}  // namespace quorvane::transfer
