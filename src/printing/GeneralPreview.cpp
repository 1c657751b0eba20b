/*
 * Shows a report page as a picture in a dialog, lets the user turn pages, zoom, print and change
 * margins, and puts the same pages as pictures into a word-processor document. The report kind in
 * the workspace's print state steers it: DoGraphics points the shared output device at the page
 * picture, sets the font scale, resets the paging state and calls the drawing procedure the report
 * catalog holds for that kind. Next and Previous move the same paging state, so they depend on
 * DoGraphics having run first. For an export kind Form_Activate swaps the screen picture for a
 * paper-sized image, and DoGraphics hands the drawn page to ExportPages. Orientation and margins
 * live in the workspace's page settings, which this dialog changes in place; a forced landscape is
 * undone when it unloads.
 */
#include "printing/GeneralPreview.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/ValidatedBox.h"
#include "platform/widgets/VbScrollBar.h"
#include "printing/ReportKinds.h"
#include "shell/ScreenForms.h"
#include "shell/Workbooks.h"

namespace quorvane::printing {

using namespace ReportKind;

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr int kEntriesPerListPage = 15;  // summary entries and transcription files per page
constexpr double kPointsPerInchMargin = 72;

// Both axes use the vertical resolution, and 96 stands in for a missing one, so Tw has no zero to
// divide by. At 96 dpi one pixel is 15 twips, and 720 twips become 48 pixels.
double Dpi(const QWidget& w) { return w.logicalDpiY() > 0 ? w.logicalDpiY() : 96; }
int Px(const QWidget& w, double twips) { return static_cast<int>(std::lround(twips * Dpi(w) / kTwipsPerInch)); }
double Tw(const QWidget& w, int pixels) { return pixels * kTwipsPerInch / Dpi(w); }

// What a word-processor document of report `kind` holds, for its file
// name: the open event and the report ("EV014-Standard"), or the report
// alone for one of many events ("Summary", "RegressionDatabase").
QString DocumentStem(const shell::Workspace& ws, const QString& kind) {
  // A batch covers many events, so its name leaves out the open one. InsertBatchPages uses the
  // same stem for a document it starts itself.
  if (IsBatchKind(kind)) return QStringLiteral("AutomaticProcessing");
  QString stem;
  // The words of the kind are joined without spaces and "Word" is dropped, so a kind "Word
  // Regression Database" would give "RegressionDatabase".
  for (const QString& word : kind.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (word != QLatin1String("Word")) stem += word;
  // Reached when the kind is empty or holds nothing but "Word"; the stem must not be empty, as it
  // becomes a file name.
  if (stem.isEmpty()) stem = QStringLiteral("Report");
  const QString record = shell::FromCodePage(ws.events.Current.CurrentFileName);
  if (!record.isEmpty() && shell::OfOneEvent(kind))
    stem = QFileInfo(record).completeBaseName() + QLatin1Char('-') + stem;
  return stem;
}

// Width over height of the drawn page.
double PageAspect(const platform::PageSetup& page) {
  // The settings keep the paper's sides as for portrait, and the orientation only swaps them.
  // Paper of 12240 by 15840 twips gives 0.77 for orientation 0 and 1.29 otherwise.
  const double width = page.PageWidth, height = page.PageHeight;
  return page.PageOrientation == 0 ? width / height : height / width;
}

// The three arrays are read with one index and must stay the same length and order, which is also
// the order on the toolbar. A key serves as the action's object name, as its place in buttons_ and
// as the text Toolbar1_ButtonClick compares, so renaming one means changing those places too.
const char* const kKeys[] = {"Print", "Grid", "Previous", "Next", "Zoom", "Margins"};
const char* const kIcons[] = {"document-print", "view-grid", "go-previous", "go-next", "zoom-in", "document-page-setup"};
const int kTips[] = {kTextPrint, kTextShowGrid, kTextPreviousPage, kTextNextPage, kTextZoomIn, kTextMargins};

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// A margin box: the digits, the comma, minus sign, full stop and slash are
// the characters it takes (Backspace too is refused; Delete works); pasted
// text with other characters is refused whole. Gaining the focus selects
// its first four characters, so typing replaces a value such as "0.50";
// by a click too: the selection is made once the click has placed the
// cursor, which would otherwise clear it.
class MarginBox final : public platform::ValidatedBox {
 public:
  // The validator judges the whole text, which covers pasting; single keys are already sorted out
  // in keyPressEvent. It has the box as its parent and is deleted with it.
  MarginBox(platform::ValidationGroup& group, QWidget* parent) : ValidatedBox(group, parent) {
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[,\\-./0-9]*")), this));
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    ValidatedBox::focusInEvent(event);
    // A selection made under the pointer now would start a drag that the
    // button's release ends by clearing it.
    if (event->reason() != Qt::MouseFocusReason) setSelection(0, 4);
    // The queued call runs after the mouse press that gave the focus has been handled. By then the
    // focus may have moved on or a character may have been typed, so both are tested: selecting
    // typed text would let the next key overwrite it.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (window()->focusWidget() == this && !isModified()) setSelection(0, 4);
        },
        Qt::QueuedConnection);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // A refused key is accepted as an event although the box ignores it; otherwise Qt would pass
    // it on to the parent widgets and the dialog could act on it.
    if (Refused(*event)) {
      event->accept();
      return;
    }
    ValidatedBox::keyPressEvent(event);
  }

 private:
  // Keys without text, such as the arrows, pass. Tab, Backtab and Escape may carry control
  // characters below 44, and Delete may carry one above 57, so they are let through by key before
  // the character is looked at.
  static bool Refused(const QKeyEvent& e) {
    if (e.key() == Qt::Key_Backspace) return true;
    if (e.key() == Qt::Key_Delete || e.text().isEmpty()) return false;
    if (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab || e.key() == Qt::Key_Escape) return false;
    // Codes 44 to 57 are the comma, minus sign, full stop, slash and the ten digits in one run.
    // "5" is 53 and passes; "a" is 97 and is refused, and so is Enter with its code 13.
    const char16_t code = e.text().at(0).unicode();
    return code < 44 || code > 57;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The toolbar and the margins frame's buttons wait while a page is drawn.

class General_Preview::DrawingScope {
 public:
  // Scopes nest: DoPrint and DoZoom hold one while they call DoGraphics, which opens another. The
  // count goes 0, 1, 2, 1, 0, and just the outermost scope switches the buttons, so they stay
  // disabled until the outer action has ended as well. Without this a click handled in
  // YieldToEventLoop could start a second drawing inside the first.
  explicit DrawingScope(General_Preview& p) : p_(p) {
    if (p_.drawing_++ == 0) {
      p_.Toolbar1->setEnabled(false);
      p_.AcceptMargins->setEnabled(false);
      p_.ResetMargins->setEnabled(false);
    }
  }
  // Runs on an exception too, so a drawing procedure that throws doesn't leave the toolbar
  // disabled.
  ~DrawingScope() {
    if (--p_.drawing_ == 0) {
      p_.Toolbar1->setEnabled(true);
      p_.AcceptMargins->setEnabled(true);
      p_.ResetMargins->setEnabled(true);
    }
  }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  General_Preview& p_;
};

// Handles waiting events between steps of a drawing, through the hook in the print state if one is
// set. An export skips this, so no input is handled halfway through it.
void YieldToEventLoop(const platform::PrintState& printing) {
  if (IsWordKind(printing.ReportName)) return;
  if (printing.EventLoopYield)
    printing.EventLoopYield();
  else
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------
// Load, activation and unload

General_Preview::General_Preview(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), validation_(std::make_unique<platform::ValidationGroup>()) {
  // The controls must exist before Form_Load, which fills in their texts, margins and states.
  setObjectName(QStringLiteral("General_Preview"));
  BuildControls();
  Form_Load();
}

// Covers a preview that was never closed through done(), such as the hidden one in ExportToWord.
// The child widgets are still alive here, because the QWidget base deletes them later, so
// Form_Unload may still ask Picture2 for its device.
General_Preview::~General_Preview() {
  if (!unloaded_) Form_Unload();
}

// Null for an unknown key. The callers here use the result unchecked, which holds as long as they
// pass keys from kKeys.
QAction* General_Preview::Button(const QString& key) const {
  const auto it = buttons_.find(key);
  return it == buttons_.end() ? nullptr : it->second;
}

void General_Preview::BuildControls() {
  Toolbar1 = Named(new QToolBar(this), QStringLiteral("Toolbar1"));
  Toolbar1->setMovable(false);
  for (size_t k = 0; k < std::size(kKeys); ++k) {
    const QString key = QString::fromLatin1(kKeys[k]);
    QAction* action = Toolbar1->addAction(shell::ThemeIcon(QString::fromLatin1(kIcons[k])), key);
    action->setObjectName(key);
    // The key is captured by value, since the loop variable is gone by the time the button is
    // clicked.
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    if (auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action)))
      button->setObjectName(QStringLiteral("Toolbar1_") + key);
    buttons_[key] = action;
  }

  Picture1 = Named(new QWidget(this), QStringLiteral("Picture1"));
  Picture1->setAutoFillBackground(true);
  QPalette grey = Picture1->palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  Picture1->setPalette(grey);
  // The page picture is a child of Picture1, which clips it: scrolling means moving Picture2 to
  // negative positions inside Picture1. The scroll bars are created after it with the same parent
  // and so lie above the page.
  Picture2 = Named(new platform::PictureBox(ws_.metrics, Picture1), QStringLiteral("Picture2"));
  Picture2->SetScaleOnResize(true);
  HScroll1 = Named(new platform::VbScrollBar(Qt::Horizontal, Picture1), QStringLiteral("HScroll1"));
  VScroll1 = Named(new platform::VbScrollBar(Qt::Vertical, Picture1), QStringLiteral("VScroll1"));
  HScroll1->SetRange(0, 0);
  VScroll1->SetRange(0, 0);
  HScroll1->hide();
  VScroll1->hide();
  connect(HScroll1, &platform::VbScrollBar::Change, this, [this](int) { HScroll1_Change(); });
  connect(VScroll1, &platform::VbScrollBar::Change, this, [this](int) { VScroll1_Change(); });

  MSFlexGrid1 = Named(new QTableView(this), QStringLiteral("MSFlexGrid1"));
  MSFlexGrid1->setModel(new QStandardItemModel(this));
  MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  MSFlexGrid1->horizontalHeader()->hide();
  MSFlexGrid1->verticalHeader()->hide();
  // Lets eventFilter see the list being shown or hidden, which changes the room left for the page.
  MSFlexGrid1->installEventFilter(this);
  BuildMarginsFrame();

  // Most of the screen's height, and wide enough for a landscape page fitted
  // to that height (a portrait one fits in it too).
  QScreen* shown = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect screen = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
  // Nine tenths of the usable height, but at least 300 pixels: a screen with 1040 usable pixels
  // gives 936.
  const int height = std::max(300, screen.height() * 9 / 10);
  const platform::PageSetup& page = ws_.settings.Page;
  const double longSide = std::max(page.PageWidth, page.PageHeight), shortSide = std::min(page.PageWidth, page.PageHeight);
  // Without usable paper sizes the ratio of 11 by 8.5 inch paper stands in, which also avoids
  // dividing by zero.
  const double landscape = shortSide > 0 ? longSide / shortSide : 11.0 / 8.5;
  const int pictureHeight = height - Toolbar1->sizeHint().height();
  // Room for the vertical scroll bar is added to the landscape page's width. With 900 pixels of
  // picture height and a ratio of 1.294 the page needs 1165 pixels, plus the bar; the screen's
  // width caps the sum in the next step.
  const int width = static_cast<int>(std::ceil(pictureHeight * landscape)) + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  resize(std::min(screen.width(), width), height);
  // Qt holds back the resize event of a window that is not shown yet, so the layout is done here
  // directly. The hidden export needs this, as its window is never shown.
  Form_Resize();
}

// Builds the frame in which the margins are typed. The index 0 to 3 means left, right, top, bottom
// throughout: for the boxes, their unit labels, the settings arrays and the refusal texts in
// CheckMargin. Opposite margins are neighbours, which CheckMargin uses to find one from the other.
void General_Preview::BuildMarginsFrame() {
  Frame1 = Named(new QGroupBox(this), QStringLiteral("Frame1"));
  Frame1->setAutoFillBackground(true);
  auto* grid = new QGridLayout(Frame1);
  Label1 = Named(new QLabel(Frame1), QStringLiteral("Label1"));
  Label3 = Named(new QLabel(Frame1), QStringLiteral("Label3"));
  Label5 = Named(new QLabel(Frame1), QStringLiteral("Label5"));
  Label7 = Named(new QLabel(Frame1), QStringLiteral("Label7"));
  QLabel* captions[] = {Label1, Label3, Label5, Label7};  // left, right, top, bottom
  for (int k = 0; k < 4; ++k) {
    auto* box = Named(new MarginBox(*validation_, Frame1), QStringLiteral("Text1_%1").arg(k));
    box->setMaximumWidth(80);
    // The box calls this to have its text judged; CheckMargin also stores an accepted value in the
    // page settings.
    box->validate = [this, k](platform::ValidatedBox& b) { return CheckMargin(k, b); };
    Text1[static_cast<size_t>(k)] = box;
    Label2[static_cast<size_t>(k)] = Named(new QLabel(Frame1), QStringLiteral("Label2_%1").arg(k));
    grid->addWidget(captions[k], k, 0);
    grid->addWidget(box, k, 1);
    grid->addWidget(Label2[static_cast<size_t>(k)], k, 2);
  }
  Frame_Orientation = Named(new QGroupBox(Frame1), QStringLiteral("Frame_Orientation"));
  auto* orientation = new QVBoxLayout(Frame_Orientation);
  for (int k = 0; k < 2; ++k) {
    auto* option = Named(new QRadioButton(Frame_Orientation), QStringLiteral("Orientation_%1").arg(k));
    // Connected to clicked, which Qt sends for the user's choice and not for setChecked. DoMargins
    // and ResetMargins_Click can therefore set the buttons without triggering Orientation_Click.
    connect(option, &QRadioButton::clicked, this, [this, k] { Orientation_Click(k); });
    orientation->addWidget(option);
    Orientation[static_cast<size_t>(k)] = option;
  }
  grid->addWidget(Frame_Orientation, 4, 0, 1, 3);
  AcceptMargins = Named(new QPushButton(Frame1), QStringLiteral("AcceptMargins"));
  ResetMargins = Named(new QPushButton(Frame1), QStringLiteral("ResetMargins"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // one of them from elsewhere in the window.
  for (QPushButton* b : {AcceptMargins, ResetMargins}) b->setAutoDefault(false);
  connect(AcceptMargins, &QPushButton::clicked, this,
          platform::Guarded(ws_.Messages(), this, [this](bool) { AcceptMargins_Click(); }));
  connect(ResetMargins, &QPushButton::clicked, this,
          platform::Guarded(ws_.Messages(), this, [this](bool) { ResetMargins_Click(); }));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AcceptMargins);
  buttons->addWidget(ResetMargins);
  grid->addLayout(buttons, 5, 0, 1, 3);
}

void General_Preview::Form_Load() {
  platform::PageSetup& page = ws_.settings.Page;
  const QString kind = ws_.printing.ReportName;
  // Some kinds exist in landscape alone. The orientation is changed in the shared settings,
  // because the drawing procedures and the size calculations here read it there, and the former
  // value is kept for Form_Unload to put back.
  if (IsLandscapeKind(kind)) {
    savedOrientation_ = page.PageOrientation;
    page.PageOrientation = 1;
    landscapeForced_ = true;
  }
  setWindowTitle(ws_.Text(kTextPreview));
  for (size_t k = 0; k < std::size(kKeys); ++k) buttons_[QString::fromLatin1(kKeys[k])]->setToolTip(ws_.Text(kTips[k]));
  // The buttons whose names are their tips' English texts take them in the
  // window's language.
  for (const char* key : {"Print", "Margins"}) {
    QAction* button = Button(QString::fromLatin1(key));
    button->setText(button->toolTip());
  }
  // The batch page list is where a run to the screen starts: while its
  // button is enabled it says so in words beside its picture.
  QAction* grid = Button(QStringLiteral("Grid"));
  grid->setText(ws_.Text(kTextShowGrid));
  if (auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(grid))) {
    // Connected while the action is still enabled. Disabling it at the end of Form_Load therefore
    // sends the first signal and brings the button to its icon-only look.
    connect(grid, &QAction::enabledChanged, button, [this, button](bool on) {
      button->setToolButtonStyle(on ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
      // The toolbar lays its buttons out afresh for the new width.
      if (QLayout* row = Toolbar1->layout()) {
        row->invalidate();
        row->activate();
      }
    });
  }
  Frame1->setTitle(ws_.Text(kTextMargins));
  Label1->setText(ws_.Text(kTextLeft));
  Label5->setText(ws_.Text(kTextTop));
  Label3->setText(ws_.Text(kTextRight));
  Label7->setText(ws_.Text(kTextBottom));
  Orientation[0]->setText(ws_.Text(kTextPortrait));
  Orientation[1]->setText(ws_.Text(kTextLandscape));
  AcceptMargins->setText(ws_.Text(kTextAccept));
  ResetMargins->setText(ws_.Text(kTextReset));
  // The order matches the index of Text1. The settings hold twips and the boxes show inches with
  // two decimals: 720 appears as 0.50 and 1800 as 1.25.
  const float margins[] = {page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom};
  for (size_t k = 0; k < 4; ++k) {
    Text1[k]->SetValidText(
        QString::fromStdString(FormatNumber(margins[k] / kTwipsPerInch, "0.00", shell::ScreenNumbers())));
    Label2[k]->setText(QStringLiteral("in"));
  }
  if (ws_.Brand == QLatin1String("Karvel")) shell::SetBrandIcon(*this, ws_.Brand);
  // Zero is the page fitted to the window, anything else the enlarged page.
  zoomState_ = 0;
  ws_.WorkCount = 0;
  ws_.printing.PagingState.PageRowCount = 0;
  MSFlexGrid1->hide();
  Frame1->hide();
  move(0, 0);
  // DoGraphics enables the page list button again for batch kinds; the other kinds have no use for
  // it.
  Button(QStringLiteral("Grid"))->setEnabled(false);
}

// Qt sends a show event again when a hidden window comes back. The flag limits the first drawing,
// and with it any export, to one run.
void General_Preview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  Form_Activate();
}

// The first-show flag in showEvent blocks a second activation, so the page is drawn afresh here
// after the child closes, whatever its result.
int General_Preview::ShowModalChild(QDialog& child) {
  const int result = child.exec();
  Form_Activate();
  return result;
}

// Draws the page on the screen or, for an export kind, carries out the whole export: it opens the
// document, switches drawing to a paper-sized image and lets DoZoom draw and insert the pages.
// ExportFailed tells the outcome afterwards, because an export error is shown here and not thrown
// on.
void General_Preview::Form_Activate() {
  ws_.Activity(ws_.Text(kTextPreview));
  exportFailed_ = false;
  ClsPage();
  if (!IsWordKind(ws_.printing.ReportName)) {
    // A failure shows its description; the window stays open.
    platform::RunGuarded(ws_.Messages(), this, [this] { DoGraphics(); });
    return;
  }
  try {
    platform::SetBusyPointer(true);
    const platform::PageSetup& page = ws_.settings.Page;
    const QString folder = shell::ExportsFolder(ws_);
    auto word = std::make_shared<platform::WordApplication>(folder, ws_.printing.ExportPath);
    word->Stem = DocumentStem(ws_, ws_.printing.ReportName);
    // The print state shares the application, as ExportPages and InsertBatchPages fetch it from
    // there. It must be set before DoZoom, whose drawing ends in ExportPages.
    ws_.printing.WordApplication = word;
    if (word->Count() == 0) word->Add();
    platform::WordDocument::Setup& setup = word->ActiveDocument().PageSetup;
    setup.Orientation = page.PageOrientation != 0 ? 1 : 0;
    // The document gets one inch (72 points) on every side; the margins from the page settings are
    // not used for it.
    setup.LeftMargin = kPointsPerInchMargin;
    setup.RightMargin = kPointsPerInchMargin;
    setup.BottomMargin = kPointsPerInchMargin;
    setup.TopMargin = kPointsPerInchMargin;
    setup.PaperWidth = page.PageWidth;
    setup.PaperHeight = page.PageHeight;
    // The pages go to the document as pictures of the whole paper.
    const QSizeF paper = page.PageOrientation == 0 ? QSizeF(page.PageWidth, page.PageHeight)
                                                   : QSizeF(page.PageHeight, page.PageWidth);
    // Once these two members are set, PageDevice, PageHeightTwips and PagePicture turn from the
    // screen picture to this image. The device draws on the surface, so the surface is made first.
    exportSurface_ = platform::ImageSurface::Page(paper, kExportDpi, ws_.metrics);
    exportDevice_ = std::make_unique<platform::OutputDevice>(exportSurface_, ws_.metrics, false);
    // Sizes the page, draws it through DoGraphics and, unless a drawing procedure was missing,
    // inserts and saves it. Everything above must be ready by now.
    DoZoom();
  } catch (...) {
    // Read first, while the exception is still being handled, so that the message carries the
    // original number and description.
    const platform::CaughtError error = platform::CurrentError();
    exportFailed_ = true;
    platform::SetBusyPointer(false);
    platform::Message m;
    m.number = kTextWordMissing;
    m.error = error.number;
    m.text = error.description + QStringLiteral("\n\n") + ws_.Text(kTextWordMissing);
    m.owner = parentWidget();
    ws_.Messages().Show(m);
    ws_.events.Status.TextBuffer = "Failed";
  }
  // A batch run draws its pages on the paper's picture after this; every
  // other export is done.
  if (exportFailed_ || ws_.printing.ReportName != QLatin1String(WordAuto)) {
    // The print state holds a plain pointer to the device. It is cleared before the device is
    // destroyed, or later drawing would go through a dangling pointer; the surface goes last
    // because the device works on it.
    if (ws_.printing.OutputDevice == exportDevice_.get()) ws_.printing.OutputDevice = nullptr;
    exportDevice_.reset();
    exportSurface_.reset();
  }
  platform::SetBusyPointer(false);
}

// Accepting, rejecting and closing a QDialog end up here, so the settings are restored before
// exec() returns to the caller.
void General_Preview::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// Can run more than once without harm: the orientation is put back only while the forced flag is
// set, and the flag is cleared at once.
void General_Preview::Form_Unload() {
  unloaded_ = true;
  if (landscapeForced_) ws_.settings.Page.PageOrientation = savedOrientation_;
  landscapeForced_ = false;
  // The output device is cleared only when it belongs to this window. One that other code has set
  // in the meantime stays in place.
  platform::OutputDevice* device = ws_.printing.OutputDevice;
  if (device == &Picture2->Device() || (exportDevice_ && device == exportDevice_.get()))
    ws_.printing.OutputDevice = nullptr;
}

// ---------------------------------------------------------------------------
// The page picture

platform::OutputDevice& General_Preview::PageDevice() { return exportDevice_ ? *exportDevice_ : Picture2->Device(); }

// The height the page is drawn at, which DoGraphics divides by the paper's height to get the font
// scale.
double General_Preview::PageHeightTwips() const {
  return exportSurface_ ? exportSurface_->PhysicalSize().height() : picture2_.height();
}

void General_Preview::ClsPage() { PageDevice().Cls(); }

QSizeF General_Preview::Picture1Twips() const { return {Tw(*this, Picture1->width()), Tw(*this, Picture1->height())}; }

// picture2_ holds the page's place in twips and is the value the other methods change; the widget
// follows when this is called. A side is at least one pixel, so the picture does not become empty
// in a very small window.
void General_Preview::PlacePicture2() {
  Picture2->setGeometry(Px(*this, picture2_.left()), Px(*this, picture2_.top()),
                        std::max(1, Px(*this, picture2_.width())), std::max(1, Px(*this, picture2_.height())));
  Picture2->SettleResize();
}

// Checks that the catalog holds the procedures a page needs. The first one missing clears the
// page, is named in the status bar and sets missing_, which keeps DoGraphics from exporting an
// empty page. DoGraphics resets the flag before the next drawing.
bool General_Preview::Ready(std::initializer_list<std::pair<bool, const char*>> entries) {
  for (const auto& [present, name] : entries) {
    if (present) continue;
    ClsPage();
    missing_ = true;
    ws_.Activity(ws_.Text(kTextPageNotAvailable).arg(QString::fromLatin1(name)));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Dispatch

// The kinds of one page drawn by a page procedure, and the procedure.
General_Preview::PageProcedure General_Preview::OnePageProcedure(const QString& kind) {
  // A row lists the names under which one page is known: on the screen, in a batch run and for the
  // word processor. A new one-page report needs just a row here to be drawn and exported.
  struct Row {
    std::initializer_list<const char*> kinds;
    PageProcedure draw;
  };
  static const Row rows[] = {
      {{FFT, AutoFFT, WordFFT}, &General_Preview::Preview_FFT},
      {{Curves, AutoVF, WordUSBM}, &General_Preview::Preview_USBM},
      {{Ponderation, WordPonderation}, &General_Preview::Preview_Ponderation},
      {{Compare, WordCompare}, &General_Preview::Preview_Compare},
      {{Convert, AutoConvert, WordConvert}, &General_Preview::Preview_Convert},
      {{ConvertFFT, WordConvertFFT}, &General_Preview::Preview_Convert_FFT},
      {{ConvertCurves, WordConvertCurves}, &General_Preview::Preview_Convert_Curves},
      {{CompareFFT, WordCompareFFT}, &General_Preview::Preview_Compare_FFT},
      {{CompareCurves, WordCompareCurves}, &General_Preview::Preview_Compare_Curves},
      {{PSRVWaveform, WordPSRVWaveform}, &General_Preview::Preview_PSRV_Waveform},
      {{PSRV, AutoResponse, WordPSRV}, &General_Preview::Preview_PSRV},
      {{Transfer, WordTransfer}, &General_Preview::Preview_Transfer},
  };
  for (const Row& row : rows)
    if (IsOneOf(kind, row.kinds)) return row.draw;
  // Null sends DoGraphics on to the kinds it handles itself.
  return nullptr;
}

// Draws the first page of the current report and resets the paging state to it, so calling this
// after turning pages leads back to the start. For an export kind it then passes the page to
// ExportPages, which fetches the following ones.
void General_Preview::DoGraphics() {
  DrawingScope scope(*this);
  platform::PrintState& printing = ws_.printing;
  platform::PagingState& paging = printing.PagingState;
  const platform::PageSetup& page = ws_.settings.Page;
  platform::ReportCatalog& c = printing.Catalog;
  const QString kind = printing.ReportName;

  // Set on each drawing, because printing or another window may have left a different device in
  // the print state.
  printing.OutputDevice = &PageDevice();
  // Drawn height over paper height in the current orientation: a portrait page 15840 twips high
  // that is drawn 7920 high gets 0.5, so the text shrinks along with the page.
  printing.FontScale = static_cast<float>(PageHeightTwips() / (page.PageOrientation == 0 ? page.PageHeight : page.PageWidth));
  if (IsBatchKind(kind)) Button(QStringLiteral("Grid"))->setEnabled(true);
  missing_ = false;

  // Most branches draw one page, so that is the starting value. Lists also set `paged` to the
  // screen name of their kind, because HasNext and MoveNext know the lists by that name and would
  // find no next page for the export name.
  Export how = Export::OnePage;
  QString paged;
  if (IsOneOf(kind, {Standard, AutoStandard, WordStandard})) {
    if (Ready({{bool(c.PrintStandard), "PrintStandard"}})) {
      ClsPage();
      // The value 0 asks for the complete page; Do_Standard_Heading passes 1 and lets another
      // procedure draw below the heading.
      int16_t headingOnly = 0;
      c.PrintStandard(headingOnly);
    }
  } else if (const auto draw = OnePageProcedure(kind)) {
    (this->*draw)();
  } else if (IsOneOf(kind, {BarGraph, AutoBarGraph, WordBarGraph})) {
    paging.PageRowCount = 0;
    paging.PageStart = 1;
    Preview_Bargraph();
  } else if (IsOneOf(kind, {BarGraphList, AutoBarGraphList, WordBarGraphList})) {
    paging.PageRowCount = 0;
    paging.PageNumber = 1;
    paging.PageStart = 1;
    Preview_Bargraph_List();
    how = Export::AllPages;
    paged = QString::fromLatin1(BarGraphList);
  } else if (IsOneOf(kind, {Summary, WordSummary})) {
    // The summary is a landscape page, so its height is the paper's short side, whatever the
    // orientation setting says.
    printing.FontScale = static_cast<float>(PageHeightTwips() / page.PageWidth);
    paging.PageNumber = 1;
    paging.PageStart = 1;
    ClsPage();
    PrintSummaryPage();
    how = Export::AllPages;
    paged = QString::fromLatin1(Summary);
  } else if (IsOneOf(kind, {Transcription, WordTranscription})) {
    paging.PageNumber = 1;
    paging.PageStart = 1;
    ClsPage();
    PrintTranscriptionPage();
    how = Export::AllPages;
    paged = QString::fromLatin1(Transcription);
  } else if (IsOneOf(kind, {Regression, WordRegression})) {
    // For this kind PageStart is not a row number: 1 stands for the cover and 2 for the graph.
    paging.PageStart = 1;
    Preview_Regression_Cover();
    how = Export::CoverAndGraph;
  } else if (IsOneOf(kind, {RegressionDatabase, WordRegressionDatabase})) {
    // Both calls are optional in the catalog and are skipped when not set. PageStart 0 marks the
    // cover; the data pages count their records from 1.
    if (c.Regression_Data.SetGraphKind) c.Regression_Data.SetGraphKind(QString());
    if (c.SharedRecordset.MoveFirst) c.SharedRecordset.MoveFirst();
    paging.PageStart = 0;
    paging.PageRowCount = 0;
    Preview_Regression_Cover();
    how = Export::AllPages;
    paged = QString::fromLatin1(RegressionDatabase);
  } else if (IsOneOf(kind, {Predictions, WordPredictions})) {
    paging.PageRowCount = 0;
    paging.PageNumber = 1;
    paging.PageStart = 1;
    Preview_Predictions();
    how = Export::AllPages;
    paged = QString::fromLatin1(Predictions);
  } else if (kind == QLatin1String(AutoProcess)) {
    // A batch report draws through its own procedure, and its pages are not exported from here.
    if (Ready({{bool(c.Preview_AutoProcess), "Preview_AutoProcess"}})) c.Preview_AutoProcess();
    how = Export::None;
  } else {
    how = Export::None;
  }
  // A page that could not be drawn is not exported.
  if (how != Export::None && !missing_ && IsWordKind(kind)) ExportPages(how, paged);
}

// Runs the print procedure the catalog holds for the current kind and then draws the page on the
// screen again. A kind without a branch, such as an export kind, prints nothing and is only
// redrawn.
void General_Preview::DoPrint() {
  DrawingScope scope(*this);
  platform::ReportCatalog& c = ws_.printing.Catalog;
  const QString kind = ws_.printing.ReportName;
  // A missing procedure is named in the status bar and is not treated as an error, so the redraw
  // at the end still takes place.
  auto print = [this](const std::function<void()>& procedure, const char* name) {
    if (procedure)
      procedure();
    else
      ws_.Activity(ws_.Text(kTextPageNotAvailable).arg(QString::fromLatin1(name)));
  };
  // These twelve kinds share one print procedure, which gets no argument telling them apart here.
  if (IsOneOf(kind, {Standard, FFT, Curves, Convert, PSRV, PSRVWaveform, Ponderation, Compare, CompareFFT,
                     CompareCurves, ConvertFFT, ConvertCurves})) {
    print(c.Standardwave.PrintAnalysis, "Standardwave.PrintAnalysis");
  } else if (kind == QLatin1String(AutoStandard)) {
    print(c.AutomaticProcessing.PrintAutoStandard, "AutomaticProcessing.PrintAutoStandard");
  } else if (kind == QLatin1String(AutoFFT)) {
    print(c.AutomaticProcessing.PrintAutoFFT, "AutomaticProcessing.PrintAutoFFT");
  } else if (kind == QLatin1String(AutoVF)) {
    print(c.AutomaticProcessing.PrintAutoVF, "AutomaticProcessing.PrintAutoVF");
  } else if (kind == QLatin1String(AutoConvert)) {
    print(c.AutomaticProcessing.PrintAutoConvert, "AutomaticProcessing.PrintAutoConvert");
  } else if (kind == QLatin1String(AutoResponse)) {
    print(c.AutomaticProcessing.PrintAutoResponse, "AutomaticProcessing.PrintAutoResponse");
  } else if (kind == QLatin1String(AutoBarGraph)) {
    print(c.AutomaticProcessing.PrintAutoBarGraph, "AutomaticProcessing.PrintAutoBarGraph");
  } else if (kind == QLatin1String(AutoBarGraphList)) {
    print(c.AutomaticProcessing.PrintAutoList, "AutomaticProcessing.PrintAutoList");
  } else if (kind == QLatin1String(Summary)) {
    print(c.Reviewsummary.Command_Print_Click, "Reviewsummary.Command_Print_Click");
  } else if (kind == QLatin1String(Transcription)) {
    print(c.Transcribe.Command_Print_Click, "Transcribe.Command_Print_Click");
  } else if (kind == QLatin1String(Transfer)) {
    print(c.Transferfunction.Command_Print_Click, "Transferfunction.Command_Print_Click");
  } else if (kind == QLatin1String(BarGraph)) {
    print(c.Display_Bar_Graph.Command_Print_Click, "Display_Bar_Graph.Command_Print_Click");
  } else if (kind == QLatin1String(BarGraphList)) {
    print(c.Display_Bar_Graph.Command_PrintList_Click, "Display_Bar_Graph.Command_PrintList_Click");
  } else if (kind == QLatin1String(Regression)) {
    print(c.Seismic_Graph.Command_Print_Click, "Seismic_Graph.Command_Print_Click");
  } else if (kind == QLatin1String(RegressionDatabase)) {
    print(c.Regression_Data.Menu_File_Print_Click, "Regression_Data.Menu_File_Print_Click");
    ws_.printing.PagingState.PageStart = 0;
    ws_.printing.PagingState.PageRowCount = 0;
  } else if (kind == QLatin1String(Predictions)) {
    print(c.Predictions.Command_Print_Click, "Predictions.Command_Print_Click");
  }
  // Printing may have changed the output device, the font scale and the paging state. DoGraphics
  // sets them for the screen again and shows the first page.
  DoGraphics();
}

// ---------------------------------------------------------------------------
// The page procedures

void General_Preview::Do_Standard_Heading() {
  ClsPage();
  int16_t headingOnly = 1;
  ws_.printing.Catalog.PrintStandard(headingOnly);
}

void General_Preview::Do_Convert_Heading() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  if (!Ready({{bool(c.PrintConvertHeading), "PrintConvertHeading"}})) return;
  ClsPage();
  int16_t headingOnly = 1;
  c.PrintConvertHeading(headingOnly);
}

// The analysis pages below the standard heading.
#define QV_STANDARD_PAGE(Procedure, Renderer)                                                        \
  void General_Preview::Procedure() {                                                                \
    platform::ReportCatalog& c = ws_.printing.Catalog;                                               \
    if (!Ready({{bool(c.PrintStandard), "PrintStandard"}, {bool(c.Renderer), #Renderer}})) return;   \
    Do_Standard_Heading();                                                                           \
    c.Renderer();                                                                                    \
  }
// Both procedures are tested before anything is drawn, so a page does not end up with a heading
// and nothing below it. The name after the comma is the catalog member, and the macro also turns
// it into the text for the status bar.
QV_STANDARD_PAGE(Preview_FFT, PrintFFT)
QV_STANDARD_PAGE(Preview_USBM, PrintCurves)
QV_STANDARD_PAGE(Preview_Convert, PrintConvert)
QV_STANDARD_PAGE(Preview_PSRV, PrintResponse)
QV_STANDARD_PAGE(Preview_PSRV_Waveform, PrintResponseWave)
#undef QV_STANDARD_PAGE

// The converted-wave pages below the converted-wave heading.
#define QV_CONVERT_PAGE(Procedure, Renderer)                                                              \
  void General_Preview::Procedure() {                                                                     \
    platform::ReportCatalog& c = ws_.printing.Catalog;                                                    \
    if (!Ready({{bool(c.PrintConvertHeading), "PrintConvertHeading"}, {bool(c.Renderer), #Renderer}})) return; \
    Do_Convert_Heading();                                                                                 \
    c.Renderer();                                                                                         \
  }
QV_CONVERT_PAGE(Preview_Convert_FFT, PrintConvertFFT)
QV_CONVERT_PAGE(Preview_Convert_Curves, PrintConvertCurves)
#undef QV_CONVERT_PAGE

// Pages of one renderer.
#define QV_WHOLE_PAGE(Procedure, Renderer)                             \
  void General_Preview::Procedure() {                                  \
    platform::ReportCatalog& c = ws_.printing.Catalog;                 \
    if (!Ready({{bool(c.Renderer), #Renderer}})) return;               \
    ClsPage();                                                         \
    c.Renderer();                                                      \
  }
QV_WHOLE_PAGE(Preview_Ponderation, PrintPonderation)
QV_WHOLE_PAGE(Preview_Compare, PrintCompareWaves)
QV_WHOLE_PAGE(Preview_Compare_FFT, PrintCompareFFT)
QV_WHOLE_PAGE(Preview_Compare_Curves, PrintCompareCurves)
QV_WHOLE_PAGE(Preview_Bargraph, PrintBarGraph)
QV_WHOLE_PAGE(Preview_Regression_Graph, PrintRegressionGraph)
QV_WHOLE_PAGE(Preview_Regression_Data, PrintRegressionData)
#undef QV_WHOLE_PAGE

void General_Preview::Preview_Transfer() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  if (!Ready({{bool(c.PrintTransferFunction), "PrintTransferFunction"}})) return;
  ClsPage();
  c.PrintTransferFunction();
  platform::SetBusyPointer(false);
}

// The list pages from PageStart.
#define QV_LIST_PAGE(Procedure, Renderer)                              \
  void General_Preview::Procedure() {                                  \
    platform::ReportCatalog& c = ws_.printing.Catalog;                 \
    if (!Ready({{bool(c.Renderer), #Renderer}})) return;               \
    ClsPage();                                                         \
    c.Renderer(ws_.printing.PagingState.PageStart);                    \
  }
// The procedure gets the number of the first row to draw. HasNext and MoveNext afterwards rely on
// the PageRowCount it leaves in the paging state.
QV_LIST_PAGE(Preview_Bargraph_List, PrintBarGraphList)
QV_LIST_PAGE(Preview_Predictions, PrintPredictions)
#undef QV_LIST_PAGE

// Summary and transcription pages: the caller has cleared the picture.
void General_Preview::PrintSummaryPage() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  if (Ready({{bool(c.PrintSummaryList), "PrintSummaryList"}})) c.PrintSummaryList(ws_.printing.PagingState.PageStart);
}

void General_Preview::PrintTranscriptionPage() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  if (Ready({{bool(c.PrintTranscription), "PrintTranscription"}}))
    c.PrintTranscription(ws_.printing.PagingState.PageStart);
}

void General_Preview::Preview_Regression_Cover() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  if (!Ready({{bool(c.PrintRegressionCover), "PrintRegressionCover"}})) return;
  ClsPage();
  const QString& kind = ws_.printing.ReportName;
  // 0 asks for the cover of a single regression, 1 for that of the regression database.
  c.PrintRegressionCover(IsOneOf(kind, {Regression, WordRegression}) ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Paging

int General_Preview::SummaryEntries() const {
  // Without a counting procedure the list counts as empty, and HasNext then finds no further page.
  const auto& f = ws_.printing.Catalog.Reviewsummary.EntryCount;
  return f ? f() : 0;
}

int General_Preview::PredictionRows() const {
  const auto& f = ws_.printing.Catalog.Predictions.DataRowCount;
  return f ? f() : 0;
}

int General_Preview::RecordCount() const {
  const auto& f = ws_.printing.Catalog.SharedRecordset.RecordCount;
  return f ? f() : 0;
}

// Brings the shared recordset to the first record of the page: back to the start, then on by
// PageStart - 1. For PageStart 21 that is 20 records further. It must run before the data page is
// drawn.
void General_Preview::PositionRecordset() {
  auto& recordset = ws_.printing.Catalog.SharedRecordset;
  if (recordset.MoveFirst) recordset.MoveFirst();
  if (recordset.Move) recordset.Move(ws_.printing.PagingState.PageStart - 1);
}

// Tells whether a page follows the one drawn last, from its first row and its number of rows, both
// counted from 1. The sums are made in 64 bits so that they can't overflow. A kind not named here,
// including the export names, has no next page.
bool General_Preview::HasNext(const QString& kind) {
  const platform::PagingState& p = ws_.printing.PagingState;
  const long long start = p.PageStart, rows = p.PageRowCount;
  // With 16 entries the first page gives 1 + 15 <= 16, so there is a second page; with 15 entries
  // there is none.
  if (kind == QLatin1String(Summary)) return start + kEntriesPerListPage <= SummaryEntries();
  if (kind == QLatin1String(Transcription)) return start + kEntriesPerListPage <= ws_.SelectedFiles.size();
  if (kind == QLatin1String(Regression)) return start == 1;
  // From the cover, PageStart 0, a first data page follows even if there are no records.
  if (kind == QLatin1String(RegressionDatabase)) return start == 0 || start + rows <= RecordCount();
  if (kind == QLatin1String(Predictions)) return start + rows <= PredictionRows();
  if (IsOneOf(kind, {BarGraphList, AutoBarGraphList}))  // rows count from 1 for bar 0
    return p.PageFilled && rows > 0 && start + rows <= ws_.events.Current.RightSample + 1;
  return false;
}

bool General_Preview::HasPrevious(const QString& kind) {
  const platform::PagingState& p = ws_.printing.PagingState;
  const long long start = p.PageStart, rows = p.PageRowCount;
  // The fixed page length decides: from entry 16 the page before starts at 1, while from entry 1
  // there is none.
  if (IsOneOf(kind, {Summary, Transcription})) return start - kEntriesPerListPage >= 1;
  if (kind == QLatin1String(Regression)) return start == 2;
  // Going back is possible even on the cover, where MovePrevious simply draws the cover again.
  if (kind == QLatin1String(RegressionDatabase)) return true;
  if (kind == QLatin1String(Predictions)) return start - rows >= 1;
  if (IsOneOf(kind, {BarGraphList, AutoBarGraphList})) return rows > 0 && start - rows >= 1;
  return false;
}

// Expects that HasNext has just said yes, since nothing is tested here. The paging state is
// advanced before drawing, because PageRowCount must still be that of the page being left.
void General_Preview::MoveNext(const QString& kind) {
  platform::PagingState& p = ws_.printing.PagingState;
  if (IsOneOf(kind, {Summary, Transcription})) {
    p.PageStart += kEntriesPerListPage;
    p.PageNumber += 1;
    ClsPage();
    if (kind == QLatin1String(Summary))
      PrintSummaryPage();
    else
      PrintTranscriptionPage();
  } else if (kind == QLatin1String(Regression)) {
    p.PageStart = 2;
    Preview_Regression_Graph();
  } else if (kind == QLatin1String(RegressionDatabase)) {
    // From the cover the first data page follows; there is no row count to add yet.
    if (p.PageStart == 0) {
      p.PageStart = 1;
      p.PageNumber = 1;
    } else {
      p.PageStart += p.PageRowCount;
      p.PageNumber += 1;
    }
    PositionRecordset();
    Preview_Regression_Data();
  } else if (kind == QLatin1String(Predictions)) {
    p.PageStart += p.PageRowCount;
    p.PageNumber += 1;
    Preview_Predictions();
  } else if (IsOneOf(kind, {BarGraphList, AutoBarGraphList})) {
    p.PageStart += p.PageRowCount;
    p.PageNumber += 1;
    Preview_Bargraph_List();
  }
}

// The counterpart of MoveNext, to be called after HasPrevious has agreed. It too changes the
// paging state first and then draws.
void General_Preview::MovePrevious(const QString& kind) {
  platform::PagingState& p = ws_.printing.PagingState;
  if (IsOneOf(kind, {Summary, Transcription})) {
    p.PageStart -= kEntriesPerListPage;
    p.PageNumber -= 1;
    ClsPage();
    if (kind == QLatin1String(Summary))
      PrintSummaryPage();
    else
      PrintTranscriptionPage();
  } else if (kind == QLatin1String(Regression)) {
    p.PageStart = 1;
    Preview_Regression_Cover();
  } else if (kind == QLatin1String(RegressionDatabase)) {
    if (p.PageStart - p.PageRowCount >= 1 && p.PageNumber > 1) {
      p.PageStart -= p.PageRowCount;
      p.PageNumber -= 1;
      PositionRecordset();
      Preview_Regression_Data();
    } else {
      // No data page lies before this one, so the cover comes up. Start and number 0 are the
      // values from which MoveNext begins with data page 1 again.
      p.PageStart = 0;
      p.PageNumber = 0;
      Preview_Regression_Cover();
    }
  } else if (kind == QLatin1String(Predictions)) {
    p.PageStart -= p.PageRowCount;
    p.PageNumber -= 1;
    Preview_Predictions();
  } else if (IsOneOf(kind, {BarGraphList, AutoBarGraphList})) {
    p.PageStart -= p.PageRowCount;
    p.PageNumber -= 1;
    Preview_Bargraph_List();
  }
}

// Does nothing on the last page; DoPrevious likewise stays where it is on the first.
void General_Preview::DoNext() {
  DrawingScope scope(*this);
  const QString kind = ws_.printing.ReportName;
  if (HasNext(kind)) MoveNext(kind);
}

void General_Preview::DoPrevious() {
  DrawingScope scope(*this);
  const QString kind = ws_.printing.ReportName;
  if (HasPrevious(kind)) MovePrevious(kind);
}

// ---------------------------------------------------------------------------
// The word-processor export

QByteArray General_Preview::PagePicture() {
  // The device is flushed before the image is read, so that the picture holds the finished
  // drawing.
  PageDevice().Flush();
  const QImage& image = exportSurface_ ? exportSurface_->Image() : Picture2->Image();
  QByteArray png;
  QBuffer buffer(&png);
  // PNG keeps the pixels exactly, so the 80 affects the size and speed of writing and not the
  // look. A failure is thrown, ends the export and is shown by Form_Activate.
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", 80))
    throw RuntimeError(kErrPathAccess, ErrorDescription(kErrPathAccess) + ": page picture");
  return png;
}

// Puts the page just drawn, and for longer reports the pages after it, into the active document as
// pictures and saves it. The first page must already stand on the page device, because it is
// captured before anything else is drawn.
void General_Preview::ExportPages(Export how, const QString& pagedKind) {
  platform::PrintState& printing = ws_.printing;
  if (!printing.WordApplication) throw RuntimeError(kErrNoObject);
  platform::WordApplication& word = *printing.WordApplication;
  platform::WordDocument& document = word.ActiveDocument();
  platform::PagingState& p = printing.PagingState;
  if (how == Export::OnePage) {
    // The pictures are taken before the application is made visible or the document touched, so a
    // failed capture leaves the document as it was.
    const QByteArray page = PagePicture();
    word.Visible = true;
    document.AddPicture(page);
  } else if (how == Export::CoverAndGraph) {
    const QByteArray cover = PagePicture();
    // Draws over the cover on the same device, which is why the cover's picture was taken first.
    Preview_Regression_Graph();
    const QByteArray graph = PagePicture();
    word.Visible = true;
    // A picture goes in at the start of the document, so the graph is added first and ends up
    // behind the cover.
    document.AddPicture(graph);
    document.AddPicture(cover);
  } else {
    // Every page under its number, then inserted from the last number down,
    // each at the start of the document, so they stand in page order.
    const bool byCounter = pagedKind == QLatin1String(RegressionDatabase);
    const bool hourglass = byCounter || pagedKind == QLatin1String(Transcription);
    if (hourglass) platform::SetBusyPointer(true);
    // The regression database numbers its cover and data pages with this counter, as its cover has
    // no PageNumber of its own: the cover is 1, the first data page 2.
    if (byCounter) printing.WordPageCount = 1;
    // The map sorts by page number, so walking it backwards gives the last page first.
    std::map<int, QByteArray> pages;
    for (;;) {
      pages[byCounter ? printing.WordPageCount : p.PageNumber] = PagePicture();
      if (!HasNext(pagedKind)) break;
      // Remembered so the loop can end. With a row count of 0 HasNext could keep saying yes while
      // PageStart stands still.
      const int32_t before = p.PageStart;
      MoveNext(pagedKind);
      // A renderer that reported no rows would show the same page again.
      if (p.PageStart == before) break;
      if (byCounter) printing.WordPageCount = static_cast<int16_t>(printing.WordPageCount + 1);
    }
    word.Visible = true;
    // A page with a number below 1 is left out.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
      if (it->first >= 1) document.AddPicture(it->second);
    if (hourglass) platform::SetBusyPointer(false);
  }
  // Counts the pictures in the whole document, including those that were there before this call.
  exportedPages_ = static_cast<int>(document.Pictures().size());
  word.Save();
}

// Exports the current report without showing a window: building the preview and activating it does
// all the work. Returns whether the export succeeded; a document that can't be opened afterwards
// doesn't change that result.
bool ExportToWord(shell::Workspace& ws, shell::SettingsStore& store, QWidget* owner) {
  bool ok = false;
  // The hidden preview names itself in the status bar while it exports;
  // afterwards the window in front is the one that asked, and the bar
  // names it again, whether the export succeeded or not.
  const QString inFront = ws.status->Text();
  {
    General_Preview preview(ws, store, owner);
    preview.Form_Activate();
    // Read before the block ends. Leaving the block destroys the preview, which restores a forced
    // orientation and clears its output device.
    ok = !preview.ExportFailed();
  }
  if (ws.status->Text() != inFront) ws.Activity(inFront);
  const auto word = ws.printing.WordApplication;
  // With no saved document to show, the result is returned without opening anything.
  if (!ok || !word || word->Count() == 0 || word->ActiveDocument().FullName().isEmpty()) return ok;
  OpenWordDocument(ws, word->ActiveDocument().FullName(), owner);
  return ok;
}

void OpenWordDocument(shell::Workspace& ws, const QString& path, QWidget* owner) {
  constexpr int kTextDocumentNotOpened = 4944;  // %1 the document, %2 why
  const QString shown = QFileInfo(path).absoluteFilePath();
  // The callback may run after the owner window is gone, so it is held by a QPointer that then
  // turns null. The workspace is held by reference and has to outlive the callback.
  platform::OpenFileOrTell(*ws.desktop, path, [&ws, who = QPointer<QWidget>(owner), shown](const QString& why) {
    ws.Messages().Inform(ws.Text(kTextDocumentNotOpened).arg(shown, why), kTextDocumentNotOpened, who.data(),
                         platform::MessageIcon::Warning);
  });
}

// Moves the pages a batch run has collected into the document and returns what saving it returns,
// or an empty string when nothing is waiting.
QString InsertBatchPages(shell::Workspace& ws) {
  platform::PrintState& printing = ws.printing;
  if (printing.PendingWordPages.empty()) return {};
  std::vector<QByteArray> pages;
  // The waiting pages are taken out of the print state first, so a second call, even after a
  // failure below, does not insert them twice.
  pages.swap(printing.PendingWordPages);
  printing.WordPageCount = 0;
  // An application already open from the export is used again; otherwise one is made here, along
  // with its folder.
  if (!printing.WordApplication) {
    const QString folder = shell::ExportsFolder(ws);
    QDir().mkpath(folder);
    printing.WordApplication = std::make_shared<platform::WordApplication>(folder, printing.ExportPath);
    printing.WordApplication->Stem = QStringLiteral("AutomaticProcessing");
  }
  platform::WordApplication& word = *printing.WordApplication;
  if (word.Count() == 0) word.Add();
  word.Visible = true;
  // Each picture goes in at the start: the last page first.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) word.ActiveDocument().AddPicture(*it);
  return word.Save();
}

// Drawing starts from the window's first show event, inside exec(), and the call returns when the
// preview is closed.
void ShowPreview(shell::Workspace& ws, shell::SettingsStore& store, QWidget* owner) {
  General_Preview preview(ws, store, owner);
  preview.exec();
}

// ---------------------------------------------------------------------------
// Toolbar, zoom and resize

void General_Preview::Toolbar1_ButtonClick(const QString& key) {
  // A margin still being typed is taken, or refused in words, before any
  // button acts: Print never prints with margins other than the boxes show.
  bool committed = false;
  // `committed` stays false both when the typed margin is refused and when checking it throws, and
  // the button then does nothing.
  platform::RunGuarded(ws_.Messages(), this, [this, &committed] { committed = platform::CommitPendingEdit(*this); });
  if (!committed) return;
  try {
    if (key == QLatin1String("Print")) {
      DoPrint();
    } else if (key == QLatin1String("Grid")) {
      // Showing the list sends the event that eventFilter answers with a new layout.
      MSFlexGrid1->show();  // beside the page: Form_Resize makes room
      MSFlexGrid1->raise();
    } else if (key == QLatin1String("Previous")) {
      DoPrevious();
    } else if (key == QLatin1String("Next")) {
      DoNext();
    } else if (key == QLatin1String("Zoom")) {
      // The complement switches between 0 and -1, so two clicks lead back to the fitted page.
      zoomState_ = static_cast<int16_t>(~zoomState_);
      DoZoom();
    } else if (key == QLatin1String("Margins")) {
      DoMargins();
    }
  } catch (...) {
    // The action ends where it failed, without a message.
  }
  // Also reached after a failed action, so a busy pointer set by it does not remain.
  platform::SetBusyPointer(false);
}

// Sizes the page for the current zoom state, places it and draws it anew. The order matters: the
// scroll bars depend on the size, the widget's place on the scroll bars, and the drawing on the
// size the widget has then. As DoGraphics does the drawing, a list returns to its first page.
void General_Preview::DoZoom() {
  DrawingScope scope(*this);
  const platform::PageSetup& page = ws_.settings.Page;
  platform::SetBusyPointer(true);
  picture2_.moveTop(0);
  ClsPage();
  QAction* zoom = Button(QStringLiteral("Zoom"));
  // The enlarged page has the size of the paper less its margins. For 12240 by 15840 paper with
  // margins of 720 left, right and bottom and 1800 on top, portrait gives 10800 by 13320 twips.
  // Landscape swaps the paper's sides but not the margins: 14400 by 9720.
  if (zoomState_ != 0) {
    zoom->setToolTip(ws_.Text(kTextZoomOut));
    if (page.PageOrientation != 1) {
      picture2_.setHeight(page.PageHeight - page.MarginTop - page.MarginBottom);
      picture2_.setWidth(page.PageWidth - page.MarginLeft - page.MarginRight);
    } else {
      picture2_.setWidth(page.PageHeight - page.MarginLeft - page.MarginRight);
      picture2_.setHeight(page.PageWidth - page.MarginTop - page.MarginBottom);
    }
    HScroll1->raise();
    picture2_.moveLeft(0);
  } else {
    zoom->setToolTip(ws_.Text(kTextZoomIn));
    FitPage();
  }
  FitScrollBars();
  PlacePicture2();
  // Lets the window show the page at its new place before the drawing begins. The buttons are
  // disabled by the scope above, so a waiting click can't start another one.
  YieldToEventLoop(ws_.printing);
  DoGraphics();
  platform::SetBusyPointer(false);
}

// Picks paging steps to suit the range: 3600 gives 1000 and 100, and exactly 1000 still gives 100
// and 10. For 100 or less the two values stay as the caller passed them, so they must be set
// beforehand.
void ScrollBarSteps(int max, int& largeChange, int& smallChange) {
  if (max > 10000) {
    largeChange = 10000;
    smallChange = 1000;
  } else if (max > 1000) {
    largeChange = 1000;
    smallChange = 100;
  } else if (max > 100) {
    largeChange = 100;
    smallChange = 10;
  }
}

// The scroll bars follow the page picture, fitted or at paper size: each
// shows when the page is larger than the room the other bar leaves, and its
// range reaches the page's far edge. A page with a bar starts at the top left
// corner; one that fits across stays centred.
void General_Preview::FitScrollBars() {
  PlaceScrollBars();
  const QSizeF area = Picture1Twips();
  const double bar = Tw(*this, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // One bar takes room from the other direction and can make the second bar necessary. With an
  // area of 6000 by 9000, a bar of 255 and a page of 6100 by 8900, the page is too wide; the bar
  // below leaves a height of 8745, so the vertical bar is needed too.
  bool across = picture2_.width() > area.width(), down = picture2_.height() > area.height();
  if (across && !down) down = picture2_.height() > area.height() - bar;
  if (down && !across) across = picture2_.width() > area.width() - bar;
  const double roomAcross = area.width() - (down ? bar : 0), roomDown = area.height() - (across ? bar : 0);
  // The page stands where it was put: the bars start over from 0.
  const QSignalBlocker quietAcross(HScroll1), quietDown(VScroll1);
  // The range is the part of the page that doesn't fit, in twips: a page 6100 wide in a room of
  // 5745 can move by 355.
  HScroll1->SetMax(across ? CInt(picture2_.width() - roomAcross) : 0);
  VScroll1->SetMax(down ? CInt(picture2_.height() - roomDown) : 0);
  for (platform::VbScrollBar* b : {VScroll1, HScroll1}) {
    b->SetValue(0);
    // The present steps go in as defaults, because ScrollBarSteps leaves them alone for a short
    // range.
    int large = b->LargeChange(), small = b->SmallChange();
    ScrollBarSteps(b->Max(), large, small);
    b->SetLargeChange(large);
    b->SetSmallChange(small);
  }
  // A range of less than 2 twips can come from rounding and would show a bar that moves nothing
  // visible.
  across = across && HScroll1->Max() >= 2;
  VScroll1->setVisible(down);
  HScroll1->setVisible(across);
  if (across) picture2_.moveLeft(0);
}

// Each bar ends one thickness short of the corner, so the two don't overlap when both are shown.
void General_Preview::PlaceScrollBars() {
  const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int width = Picture1->width(), height = Picture1->height();
  HScroll1->setGeometry(0, height - thickness, width - thickness, thickness);
  VScroll1->setGeometry(width - thickness, 0, thickness, height - thickness);
}

// The bar counts in twips, like picture2_. Scrolling only moves the finished picture and does not
// draw the page again.
void General_Preview::HScroll1_Change() {
  picture2_.moveLeft(-HScroll1->Value());
  PlacePicture2();
}

void General_Preview::VScroll1_Change() {
  picture2_.moveTop(-VScroll1->Value());
  PlacePicture2();
}

void General_Preview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

// The batch page list, while it is shown, lies at the left under the
// toolbar, as wide as its columns; the page area takes the rest.
int General_Preview::PageListWidth() const {
  // isVisibleTo asks whether the list would show once the dialog does, so the answer is also right
  // before the window appears.
  if (!MSFlexGrid1 || !MSFlexGrid1->isVisibleTo(this)) return 0;
  int columns = 0;
  for (int c = 0; c < MSFlexGrid1->model()->columnCount(); ++c)
    if (!MSFlexGrid1->isColumnHidden(c)) columns += MSFlexGrid1->columnWidth(c);
  // Columns of 300 pixels, a frame of 1 on both sides and a scroll bar of 17 make 319; in a window
  // 600 wide the list still gets no more than 300.
  const int wanted = columns + 2 * MSFlexGrid1->frameWidth() + MSFlexGrid1->verticalScrollBar()->sizeHint().width();
  // The page keeps at least half of the window: a narrower list scrolls
  // across its columns.
  return std::max(0, std::min(wanted, width() / 2));
}

// Fits the page to the area's height and centres it across. Without the list a page that is then
// too wide keeps its height, and FitScrollBars, which the callers run next, gives it a horizontal
// bar and moves it to the left edge.
void General_Preview::FitPage() {
  const platform::PageSetup& page = ws_.settings.Page;
  const QSizeF area = Picture1Twips();
  picture2_.setHeight(area.height());
  picture2_.setWidth(picture2_.height() * PageAspect(page));
  if (PageListWidth() > 0 && picture2_.width() > area.width()) {
    // Beside the list the whole page still shows: fitted to the width.
    picture2_.setWidth(area.width());
    picture2_.setHeight(area.width() / PageAspect(page));
  }
  picture2_.moveTop(0);
  picture2_.moveLeft((area.width() - picture2_.width()) / 2);
}

bool General_Preview::eventFilter(QObject* watched, QEvent* event) {
  // The list shown or hidden: the page moves beside it or back.
  if (watched == MSFlexGrid1 && (event->type() == QEvent::Show || event->type() == QEvent::Hide) && !inResize_)
    Form_Resize();
  // The event is only observed; the list still receives it.
  return QDialog::eventFilter(watched, event);
}

// Lays out the window from the outside in: toolbar, page list, page area, then the page within
// that area. Each step reads sizes set by the one before. While it runs, inResize_ keeps
// eventFilter from starting it again.
void General_Preview::Form_Resize() {
  const QScopedValueRollback<bool> resizing(inResize_, true);
  const int toolbar = Toolbar1->sizeHint().height();
  Toolbar1->setGeometry(0, 0, width(), toolbar);
  const int list = PageListWidth();
  if (list > 0) MSFlexGrid1->setGeometry(0, toolbar, list, std::max(1, height() - toolbar));
  Picture1->setGeometry(list, toolbar, std::max(1, width() - list), std::max(1, height() - toolbar));
  PlaceScrollBars();
  FitPage();
  FitScrollBars();
  PlacePicture2();
  if (Frame1) {
    Frame1->adjustSize();
    Frame1->move(8, toolbar + 8);
  }
}

// ---------------------------------------------------------------------------
// Margins and orientation

void General_Preview::DoMargins() {
  // The boxes are filled from the settings on each opening, so they show the values in force.
  const platform::PageSetup& page = ws_.settings.Page;
  const float margins[] = {page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom};
  for (size_t k = 0; k < 4; ++k) {
    Text1[k]->SetValidText(
        QString::fromStdString(FormatNumber(margins[k] / kTwipsPerInch, "0.00", shell::ScreenNumbers())));
    Label2[k]->setText(QStringLiteral("in"));
  }
  for (int k = 0; k < 2; ++k) {
    QRadioButton* option = Orientation[static_cast<size_t>(k)];
    // In an exclusive group Qt does not let the checked button be unchecked. The rule is lifted
    // while the two are set from the settings and then put back.
    option->setAutoExclusive(false);
    option->setChecked(page.PageOrientation == k);
    option->setAutoExclusive(true);
  }
  // These reports are drawn in landscape alone, so the choice of orientation is blocked for them.
  const bool landscapeOnly = IsOneOf(ws_.printing.ReportName, {RegressionDatabase, WordRegressionDatabase, Summary, WordSummary});
  for (QRadioButton* option : Orientation) option->setEnabled(!landscapeOnly);
  Frame1->adjustSize();
  Frame1->show();
  Frame1->raise();
}

// Takes effect in the settings at once, so that CheckMargin measures a margin typed next against
// the paper as it now lies. It is saved when the margins are accepted.
void General_Preview::Orientation_Click(int index) { ws_.settings.Page.PageOrientation = static_cast<int16_t>(index); }

// Judges one margin as typed and, if it is good, writes it to the page settings. A refused one is
// explained to the user and leaves the settings as they were.
bool General_Preview::CheckMargin(int index, platform::ValidatedBox& box) {
  platform::PageSetup& page = ws_.settings.Page;
  // The four refusal texts must have consecutive numbers in the order left, right, top, bottom.
  const int refusal = kTextLeftMarginRange + index;
  double inches = 0;
  try {
    const std::optional<double> typed = shell::ScreenNumber(box.text());
    // Text that is not a number takes the same way out as a failed conversion: the handler below
    // shows the refusal.
    if (!typed) throw RuntimeError(kErrTypeMismatch);
    inches = *typed;
    // Hundredths of an inch, as the box shows them.
    inches = TextToNumber(FormatNumber(inches, "0.00"));
  } catch (const RuntimeError&) {
    ws_.Inform(refusal, this);
    return false;
  }
  // An entry of 0.504 has been rounded to 0.50 by now and gives 720 twips.
  const auto twips = static_cast<float>(inches * kTwipsPerInch);
  float* margins[] = {&page.MarginLeft, &page.MarginRight, &page.MarginTop, &page.MarginBottom};
  // The margin and the one opposite it must leave some of the paper.
  const bool across = index < 2;
  const double paper = across ? (page.PageOrientation == 0 ? page.PageWidth : page.PageHeight)
                              : (page.PageOrientation == 0 ? page.PageHeight : page.PageWidth);
  // Flipping the lowest bit finds the opposite side: 0 and 1 are left and right, 2 and 3 top and
  // bottom.
  const float opposite = *margins[index ^ 1];
  // On paper 12240 wide with a right margin of 720, a left margin of 8.00 inches is 11520 and
  // makes exactly 12240, which is refused; 7.99 inches still passes.
  if (twips == 0 || twips < 0 || twips + opposite >= paper) {
    ws_.Inform(refusal, this);
    return false;
  }
  *margins[index] = twips;
  return true;
}

// Checks the margins together, because each box was judged against the orientation of its moment.
// Left and right of 7200 each fit across 15840 in landscape but not across 12240 after a change to
// portrait. refusedText is set only when the result is false.
bool General_Preview::MarginsLeavePage(int& refusedText) const {
  const platform::PageSetup& page = ws_.settings.Page;
  const float margins[] = {page.MarginLeft, page.MarginRight, page.MarginTop, page.MarginBottom};
  for (int k = 0; k < 4; ++k)
    if (margins[k] < 0) {
      refusedText = kTextLeftMarginRange + k;
      return false;
    }
  // The marked button decides, since its orientation is the one AcceptMargins_Click is about to
  // apply.
  const bool portrait = Orientation[0]->isChecked();
  const double width = portrait ? page.PageWidth : page.PageHeight;
  const double height = portrait ? page.PageHeight : page.PageWidth;
  if (page.MarginLeft + page.MarginRight >= width) {
    refusedText = kTextLeftMarginRange;
    return false;
  }
  if (page.MarginTop + page.MarginBottom >= height) {
    // Two past the left margin's text is the one for the top margin, which stands for the pair.
    refusedText = kTextLeftMarginRange + 2;
    return false;
  }
  return true;
}

// Stores the margins in twips, not in the inches the boxes show, and the orientation as 0 or 1.
void General_Preview::SaveMargins() {
  const platform::PageSetup& page = ws_.settings.Page;
  const QString section = QStringLiteral("Margins");
  store_.SaveSetting(section, QStringLiteral("Left"), shell::NumberText(page.MarginLeft));
  store_.SaveSetting(section, QStringLiteral("Right"), shell::NumberText(page.MarginRight));
  store_.SaveSetting(section, QStringLiteral("Top"), shell::NumberText(page.MarginTop));
  store_.SaveSetting(section, QStringLiteral("Bottom"), shell::NumberText(page.MarginBottom));
  store_.SaveSetting(section, QStringLiteral("PageType"), QString::number(page.PageOrientation));
}

void General_Preview::AcceptMargins_Click() {
  int refused = 0;
  // A refusal leaves the frame open and neither saves nor redraws.
  if (!MarginsLeavePage(refused)) {
    ws_.Inform(refused, this);
    return;
  }
  platform::PageSetup& page = ws_.settings.Page;
  ClsPage();
  platform::PrintEnvironment env = shell::Printing(ws_, store_);
  if (Orientation[0]->isChecked()) {
    page.PageOrientation = 0;
    // The printer dialog counts orientation from 1, portrait 1 and landscape 2, while the page
    // settings use 0 and 1. Both are set together so that they agree.
    env.Dialog().Orientation = 1;
  } else {
    page.PageOrientation = 1;
    env.Dialog().Orientation = 2;
  }
  Frame1->hide();
  SaveMargins();
  // Changed margins or orientation alter the page's size, so it is sized and drawn anew and not
  // just repainted.
  DoZoom();
  platform::SetBusyPointer(false);
}

void General_Preview::ResetMargins_Click() {
  platform::PageSetup& page = ws_.settings.Page;
  page.PageOrientation = 0;
  // setChecked does not send clicked, so Orientation_Click does not run; the setting is written
  // directly above.
  Orientation[0]->setChecked(true);
  // The standard margins are half an inch, 720 twips, on three sides and 1.25 inches at the top.
  page.MarginLeft = 720;
  page.MarginRight = 720;
  page.MarginBottom = 720;
  page.MarginTop = 1800;
  SaveMargins();
}

}  // namespace quorvane::printing
