/*
 * Runs the modal dialog where the user edits six heading lines and has a summary built, which then
 * opens for review. ws_.UserHeadings is the shared copy of the lines: the boxes write each
 * accepted change into it, the headings picker fills it, and the boxes are loaded from it. Build
 * hands the lines to GenerateSummary with the progress bar, and building_ blocks a second build as
 * well as closing until that returns. On closing, the lines are saved if they differ from those at
 * load.
 */
#include "summary/Createsummary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/widgets/BarProgress.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Help.h"
#include "shell/PictureButton.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
#include "summary/Reviewsummary.h"
#include "summary/SummaryTexts.h"
#include "summary/SummaryWindows.h"

namespace quorvane::summary {
Createsummary::Createsummary(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store) {
  setObjectName(QStringLiteral("Createsummary"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  // The review and the headings picker open through this function; the default blocks until the
  // dialog closes.
  showModal = [](QDialog& d) { return d.exec(); };
  BuildControls();
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Load(); });
}

Createsummary::~Createsummary() = default;

void Createsummary::BuildControls() {
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  Command_Headings = shell::PictureButton(this, "Command_Headings", "x-office-address-book");
  Command_Create = shell::PictureButton(this, "Command_Create", "media-playback-start");
  Command_Excel = shell::PictureButton(this, "Command_Excel", "x-office-spreadsheet");
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);

  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Command_Headings, Command_Create, Command_Excel}) buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addWidget(Label2);
  for (int i = 0; i < 6; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text2_%1").arg(i));
    box->setMaxLength(50);
    box->setMinimumWidth(shell::Twips(*this, 4600));
    box->installEventFilter(this);
    Text2[static_cast<size_t>(i)] = box;
    layout->addWidget(box);
    connect(box, &QLineEdit::textChanged, this, guard([this, i](const QString&) { Text2_Change(i); }));
  }
  layout->addWidget(ProgressBar1);
  shell::FixBorder(*this);

  connect(Command_Create, &QPushButton::clicked, this, guard([this](bool) { Command_Create_Click(); }));
  connect(Command_Excel, &QPushButton::clicked, this, guard([this](bool) { Command_Excel_Click(); }));
  connect(Command_Headings, &QPushButton::clicked, this, guard([this](bool) { Command_Headings_Click(); }));
}

void Createsummary::Form_Load() {
  setWindowTitle(ws_.Text(kTextCreateSummary));
  Command_Headings->setToolTip(ws_.Text(kTextHeadings));
  Command_Create->setToolTip(ws_.Text(kTextCreate));
  Command_Excel->setToolTip(QStringLiteral("Excel"));
  Label2->setText(ws_.Text(kTextSummaryHeadings));
  shell::SetBrandIcon(*this, ws_.Brand);
  // The user's own heading lines, never those of an event read before.
  headingsAtLoad_ = ws_.UserHeadings;
  // The copy of the lines is taken before this loop, because setText runs Text2_Change, which
  // writes to UserHeadings; done later compares against that copy.
  for (size_t i = 0; i < 6; ++i) Text2[i]->setText(shell::FromCodePage(ws_.UserHeadings[i]));
}

void Createsummary::Form_Activate() { ws_.Activity(ws_.Text(kTextCreateSummary)); }

void Createsummary::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown again after being hidden; the activity text is set here just for the
  // first show.
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void Createsummary::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpCreateSummary);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool Createsummary::eventFilter(QObject* watched, QEvent* event) {
  if (SummaryBoxEvent(ws_, this, kHelpCreateSummary, watched, event)) return true;
  return QDialog::eventFilter(watched, event);
}

void Createsummary::done(int result) {
  // Closing the window, Escape, accept and reject all end here, so this return keeps the dialog
  // open while Build is still using its progress bar and buttons.
  if (building_) return;
  // Lines the user typed are kept as the user's own heading lines.
  if (ws_.UserHeadings != headingsAtLoad_) shell::SaveUserHeadings(store_, ws_.UserHeadings);
  QDialog::done(result);
}

// A heading box's text is the user's own heading line at once. A character
// the event files cannot store is refused: the line keeps what it held.
void Createsummary::Text2_Change(int index) {
  QLineEdit* box = Text2[static_cast<size_t>(index)];
  std::string& line = ws_.UserHeadings[static_cast<size_t>(index)];
  std::string bytes;
  QString offending;
  if (!shell::ToCodePage(box->text(), bytes, &offending)) {
    const QSignalBlocker block(box);
    box->setText(shell::FromCodePage(line));
    ws_.Messages().Inform(ws_.Text(kTextLineNotInCodePage).arg(index + 1).arg(offending), kTextLineNotInCodePage, this);
    return;
  }
  line = bytes;
}

bool Createsummary::Build() {
  std::array<std::string, 6> headings;
  // A failed conversion needs no message here, because Text2_Change has already put back any text
  // that does not convert.
  for (size_t k = 0; k < 6; ++k) shell::ToCodePage(Text2[k]->text(), headings[k]);
  // Disabling the buttons stops clicks; the flag also stops done, which can be reached without
  // them. Both are undone once GenerateSummary returns.
  building_ = true;
  for (QPushButton* b : {Command_Headings, Command_Create, Command_Excel}) b->setEnabled(false);
  platform::BarProgress progress(ProgressBar1);
  const BuildOutcome outcome = GenerateSummary(ws_, headings, progress, this);
  building_ = false;
  for (QPushButton* b : {Command_Headings, Command_Create, Command_Excel}) b->setEnabled(true);
  // Anything but a refusal counts as built and leads on to the review.
  return outcome != BuildOutcome::Refused;
}

void Createsummary::Command_Create_Click() {
  if (building_ || !Build()) return;
  ShowReview(*this, ws_, store_, showModal);
}

void Createsummary::Command_Excel_Click() {
  if (building_ || !Build()) return;
  ShowReview(*this, ws_, store_, showModal, true);
}

void Createsummary::Command_Headings_Click() {
  shell::OpenHeadingsPicker(ws_, store_, QStringLiteral("Summary"), kTextHeadingsMissing, this, showModal,
                            [this](const QString& text) { ws_.Activity(text); });
  // The picker put its lines into the user's heading lines; the boxes show them.
  for (size_t k = 0; k < 6; ++k) Text2[k]->setText(shell::FromCodePage(ws_.UserHeadings[k]));
  // The picker can set its own activity text through the lambda above, so the dialog's text is put
  // back.
  Form_Activate();
}

}  // namespace quorvane::summary
