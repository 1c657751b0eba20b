#include "transfer/Transcribe.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QValidator>
#include <cmath>
#include <optional>
#include <utility>

#include "common/NumberFormat.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/SlotGuard.h"
#include "platform/widgets/TypedLimit.h"
#include "platform/widgets/VbScrollBar.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/HeadingsDatabase.h"
#include "shell/Help.h"
#include "shell/PictureButton.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::transfer {
namespace {

const QString kSection = QStringLiteral("AutoProcess");
// How many characters a box selects when it takes the focus.
constexpr const char* kSelectLength = "selectLength";

// The window as designed, in twips: left, top, width, height.
struct Rect {
  double left, top, width, height;
};
// The fixed seismic scales: 0.05 to 40 in/s on the spin bar's grid.
constexpr shell::ScaleLimits kSeismicLimits{0.05, 40, 0.01};
constexpr double kClientWidth = 8715;
constexpr double kClientHeight = 2745;

QString Fmt(double value, const char* pattern) { return shell::ScreenFormat(value, pattern); }

// A range test that takes the stated bounds (1.27 mm/s) even where a
// conversion lands a hair beside them.
bool Within(double v, double low, double high) {
  constexpr double kTolerance = 1e-9;
  return v >= low - std::fabs(low) * kTolerance && v <= high + std::fabs(high) * kTolerance;
}

// Shows a text the window writes itself: whole, even when it is longer
// than the box lets the user type (the typing limit would cut it while the
// box has the focus).
void Show(platform::ValidatedBox* box, const QString& text) {
  const QValidator* limit = box->validator();
  box->setValidator(nullptr);
  box->SetValidText(text);
  box->setValidator(limit);
}

}  // namespace

// The pages' view of the window.
class Transcribe::PagesHost : public TranscriptionHost {
 public:
  explicit PagesHost(Transcribe& w) : w_(w) {}
  bool FixedAmplitude() const override { return w_.Option1->isChecked(); }
  QString HeadingLine(int index) const override { return w_.Text1[static_cast<size_t>(index)]->text(); }
  void SetStatus(const QString& text) override { w_.Label6->setText(text); }
  // A print command keeps its busy state to its own end, so no second Print
  // can start between its copies.
  void PrintedDocumentEnded() override {
    if (!w_.running_) w_.SetBusy(false);
  }

 private:
  Transcribe& w_;
};

Transcribe::Transcribe(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), host_(std::make_unique<PagesHost>(*this)) {
  setObjectName(QStringLiteral("Transcribe"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  showModal = [](QDialog& d) { return d.exec(); };
  BuildControls();
  PlaceControls();
  Form_Load();
  platform::ReportCatalog& c = ws_.printing.Catalog;
  previousPages_ = std::exchange(c.PrintTranscription, [this](int32_t& first) {
    PrintTranscription(ws_, *host_, first);
  });
  previousPrint_ = std::exchange(c.Transcribe.Command_Print_Click, [this] { Command_Print_Click(); });
}

TranscriptionHost& Transcribe::Host() { return *host_; }

Transcribe::~Transcribe() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  c.PrintTranscription = std::move(previousPages_);
  c.Transcribe.Command_Print_Click = std::move(previousPrint_);
}

void Transcribe::BuildControls() {
  auto guard = [this](auto body) { return platform::Guarded(ws_.Messages(), this, std::move(body)); };
  Command_Print = shell::PictureButton(this, "Command_Print", "document-print");
  Command_Preview = shell::PictureButton(this, "Command_Preview", "document-print-preview");
  Command_Headings = shell::PictureButton(this, "Command_Headings", "x-office-address-book");
  Command_Cancel = shell::PictureButton(this, "Command_Cancel", "process-stop");
  Command_Word = shell::PictureButton(this, "Command_Word", "x-office-document");

  auto label = [](QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto box = [this](QWidget* parent, const char* name, int maxLength, bool (Transcribe::*check)()) {
    auto* b = new platform::ValidatedBox(group_, parent);
    b->setObjectName(QString::fromLatin1(name));
    // The limit bounds what the user types; a scale the window writes may
    // be longer (40.00 in the in/s box).
    platform::LimitTyping(*b, maxLength);
    b->setProperty(kSelectLength, maxLength);
    b->validate = [this, check](platform::ValidatedBox&) { return (this->*check)(); };
    b->installEventFilter(this);
    return b;
  };
  auto spin = [this](QWidget* parent, const char* name, int min, int max) {
    auto* s = new platform::VbScrollBar(Qt::Vertical, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->SetRange(min, max);
    s->SetSmallChange(1);
    s->SetLargeChange(1);
    s->SetValue(max);
    return s;
  };
  Frame_Scaling = new QGroupBox(this);
  Frame_Scaling->setObjectName(QStringLiteral("Frame_Scaling"));
  Option1 = new QRadioButton(Frame_Scaling);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(Frame_Scaling);
  Option2->setObjectName(QStringLiteral("Option2"));
  Label2 = label(Frame_Scaling, "Label2");
  SeismicScale = box(Frame_Scaling, "SeismicScale", 4, &Transcribe::SeismicScale_LostFocus);
  Label4 = label(Frame_Scaling, "Label4", QStringLiteral("in/s"));
  MetricScale = box(Frame_Scaling, "MetricScale", 5, &Transcribe::MetricScale_LostFocus);
  seismicBoxes_ = std::make_unique<shell::SeismicScaleBoxes>(ws_, *this, *SeismicScale, *MetricScale);
  seismicBoxes_->show = [](platform::ValidatedBox& b, const QString& text) { Show(&b, text); };
  Label5 = label(Frame_Scaling, "Label5", QStringLiteral("mm/s"));
  VScroll1 = spin(Frame_Scaling, "VScroll1", 4000, 5);
  Label3 = label(Frame_Scaling, "Label3");
  AcousticScale = box(Frame_Scaling, "AcousticScale", 3, &Transcribe::AcousticScale_LostFocus);
  Label7 = label(Frame_Scaling, "Label7", QStringLiteral("dB"));
  VScroll2 = spin(Frame_Scaling, "VScroll2", 160, 120);
  VScroll2->SetValue(160);
  VScroll1->SetValue(5);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Label6 = label(Frame1, "Label6");
  Label6->setWordWrap(true);
  Label1 = label(this, "Label1");
  for (int i = 0; i < 6; ++i) {
    auto* line = new QLineEdit(this);
    line->setObjectName(QStringLiteral("Text1_%1").arg(i));
    line->setMaxLength(50);
    line->setProperty(kSelectLength, 50);
    line->installEventFilter(this);
    Text1[static_cast<size_t>(i)] = line;
    connect(line, &QLineEdit::textChanged, this, guard([this, i](const QString&) { Text1_Change(i); }));
  }

  connect(Option1, &QRadioButton::toggled, this, guard([this](bool) { Option1_Click(); }));
  connect(Option2, &QRadioButton::toggled, this, guard([this](bool) { Option2_Click(); }));
  connect(VScroll1, &platform::VbScrollBar::Change, this, guard([this](int) { VScroll1_Change(); }));
  connect(VScroll2, &platform::VbScrollBar::Change, this, guard([this](int) { VScroll2_Change(); }));
  const std::pair<QPushButton*, void (Transcribe::*)()> commands[] = {
      {Command_Print, &Transcribe::Command_Print_Click},       {Command_Preview, &Transcribe::Command_Preview_Click},
      {Command_Headings, &Transcribe::Command_Headings_Click}, {Command_Cancel, &Transcribe::Command_Cancel_Click},
      {Command_Word, &Transcribe::Command_Word_Click}};
  for (const auto& [b, handler] : commands)
    connect(b, &QPushButton::clicked, this, guard([this, handler = handler](bool) { (this->*handler)(); }));
}

void Transcribe::PlaceControls() {
  auto px = [this](double twips) { return shell::Twips(*this, twips); };
  auto place = [&](QWidget* w, const Rect& r) {
    w->setGeometry(px(r.left), px(r.top), std::max(1, px(r.width)), std::max(1, px(r.height)));
  };
  QPushButton* buttons[5] = {Command_Print, Command_Preview, Command_Headings, Command_Cancel, Command_Word};
  for (int i = 0; i < 5; ++i) place(buttons[i], Rect{60.0 + 540 * i, 0, 492, 480});
  place(Frame_Scaling, Rect{60, 540, 4200, 1320});
  place(Option1, Rect{120, 240, 1980, 285});
  place(Option2, Rect{2100, 240, 2040, 285});
  place(Label2, Rect{120, 630, 840, 255});
  place(SeismicScale, Rect{960, 600, 660, 285});
  place(Label4, Rect{1680, 630, 420, 255});
  place(MetricScale, Rect{2160, 600, 780, 285});
  place(Label5, Rect{3000, 630, 480, 255});
  place(VScroll1, Rect{3600, 570, 255, 345});
  place(Label3, Rect{120, 990, 840, 255});
  place(AcousticScale, Rect{960, 960, 660, 285});
  place(Label7, Rect{1680, 990, 420, 255});
  place(VScroll2, Rect{3600, 930, 255, 345});
  place(Frame1, Rect{60, 1920, 4200, 765});
  place(Label6, Rect{120, 270, 3960, 420});
  place(Label1, Rect{4380, 540, 4275, 255});
  for (int i = 0; i < 6; ++i) place(Text1[static_cast<size_t>(i)], Rect{4380, 840.0 + 300 * i, 4275, 285});
  setFixedSize(px(kClientWidth), px(kClientHeight));
}

// ---- Opening, activation, help and closing ----

void Transcribe::Form_Load() {
  setWindowTitle(ws_.Text(kWindowTextWaveFormTranscription));
  Command_Print->setToolTip(ws_.Text(kWindowTextPrintTip));
  Command_Preview->setToolTip(ws_.Text(kWindowTextPreviewTip));
  Command_Headings->setToolTip(ws_.Text(kWindowTextHeadingsTip));
  Command_Cancel->setToolTip(ws_.Text(kWindowTextCancelTip));
  Command_Word->setToolTip(QStringLiteral("Send to Word Document"));
  Frame_Scaling->setTitle(ws_.Text(kWindowTextScaling));
  Option1->setText(ws_.Text(kWindowTextFixedAmplitude));
  Option2->setText(ws_.Text(kWindowTextVariableAmplitude));
  Label2->setText(ws_.Text(kWindowTextSeismic));
  Label3->setText(ws_.Text(kWindowTextAcoustic));
  Frame1->setTitle(ws_.Text(kWindowTextStatusBox));
  Label1->setText(ws_.Text(kWindowTextHeadingsLabel));
  shell::SetBrandIcon(*this, ws_.Brand);
  ws_.transcription.TranscribeCancel = 0;
  if (ws_.settings.Analysis.VariableScale) {
    Option2->setChecked(true);
    Option2_Click();
  } else {
    Option1->setChecked(true);
    Option1_Click();
  }
  // The stored scales. A spin bar that moves shows its value in the boxes;
  // opening the window stores and saves nothing, so a stored scale between
  // the bar's steps (one typed in mm/s in the batch window) stays as it is.
  // One outside the bar's range keeps its text, and its bar stays pinned.
  const auto& s = ws_.settings.AutoProcess;
  // A stored scale the bar cannot take keeps the digits it needs.
  seismicBoxes_->Show(s.FixedSeisScale, kSeismicLimits);
  opening_ = true;
  VScroll1->SetValue(RoundL(static_cast<double>(s.FixedSeisScale) * 100));
  Show(AcousticScale, Fmt(s.FixedAirScale, "0"));
  VScroll2->SetValue(RoundL(s.FixedAirScale));
  opening_ = false;
  for (size_t i = 0; i < 6; ++i) {
    const QSignalBlocker block(Text1[i]);
    Text1[i]->setText(shell::FromCodePage(ws_.UserHeadings[i]));
  }
  headingsAtLoad_ = ws_.UserHeadings;
  SetBusy(false);
  Command_Cancel->setEnabled(true);
}

void Transcribe::Form_Activate() {
  ws_.Activity(ws_.Text(kWindowTextWaveFormTranscription));
  platform::SetBusyPointer(false);
}

void Transcribe::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void Transcribe::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpTranscribe);
    return;
  }
  QDialog::keyPressEvent(event);
}

// F1 over any box, and a box's text selected over its maximum length when
// it takes the focus.
bool Transcribe::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    shell::ShowHelp(ws_, this, kHelpTranscribe);
    return true;
  }
  if (event->type() == QEvent::FocusIn)
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, [box] {
        box->setCursorPosition(0);
        box->setSelection(0, box->property(kSelectLength).toInt());
      });
  return QDialog::eventFilter(watched, event);
}

void Transcribe::done(int result) {
  ws_.events.Current.CurrentFileName.clear();
  // Lines the user typed are kept as the user's own heading lines.
  if (ws_.UserHeadings != headingsAtLoad_) shell::SaveUserHeadings(store_, ws_.UserHeadings);
  QDialog::done(result);
}

// ---- Scaling ----

void Transcribe::Option1_Click() {
  if (!Option1->isChecked()) return;
  VScroll1->setEnabled(true);
  VScroll2->setEnabled(true);
  ws_.settings.Analysis.VariableScale = false;
}

void Transcribe::Option2_Click() {
  if (!Option2->isChecked()) return;
  VScroll1->setEnabled(false);
  VScroll2->setEnabled(false);
  ws_.settings.Analysis.VariableScale = true;
}

// A scale typed in either box is moved to the spin bar's grid of 0.01 in/s
// and becomes the fixed scale; one outside 0.05 to 40 in/s is refused in
// words and the box shows the fixed scale again, with the focus.
bool Transcribe::SeismicScale_LostFocus() { return TakeSeismicScale(shell::ScaleUnit::Inches); }

bool Transcribe::MetricScale_LostFocus() { return TakeSeismicScale(shell::ScaleUnit::Millimetres); }

bool Transcribe::TakeSeismicScale(shell::ScaleUnit unit) {
  const std::optional<double> inches = seismicBoxes_->Take(unit, kSeismicLimits);
  if (!inches) return false;
  // Both boxes show the scale taken; the bar's change handling keeps it.
  VScroll1->SetValue(RoundL(*inches * 100));
  return true;
}

bool Transcribe::AcousticScale_LostFocus() {
  const std::optional<double> v = shell::ScreenNumber(AcousticScale->text());
  if (!v || !Within(*v, 120, 160)) {
    Show(AcousticScale, Fmt(VScroll2->Value(), "0"));
    return false;
  }
  Show(AcousticScale, Fmt(*v, "0"));
  VScroll2->SetValue(RoundL(shell::ScreenNumber(AcousticScale->text()).value_or(*v)));
  return true;
}

void Transcribe::VScroll1_Change() {
  // A stored scale beyond the bar's range keeps its own text and setting.
  if (VScroll1->Clamped()) return;
  const int v = VScroll1->Value();
  seismicBoxes_->Show(v / 100.0, kSeismicLimits);
  if (opening_) return;
  ws_.settings.AutoProcess.FixedSeisScale = static_cast<float>(shell::ScreenNumber(SeismicScale->text()).value_or(v / 100.0));
  store_.SaveSetting(kSection, QStringLiteral("FixedSeisScale"), SeismicScale->text());
}

void Transcribe::VScroll2_Change() {
  if (VScroll2->Clamped()) return;
  const int v = VScroll2->Value();
  Show(AcousticScale, QString::number(v));
  if (opening_) return;
  ws_.settings.AutoProcess.FixedAirScale = static_cast<float>(v);
  store_.SaveSetting(kSection, QStringLiteral("FixedAirScale"), AcousticScale->text());
}

void Transcribe::SetTranscribeScales() {
  auto& t = ws_.transcription;
  t.TranscribeSeisScale = static_cast<float>(shell::ScreenNumber(SeismicScale->text()).value_or(0));
  t.TranscribeAirScale = static_cast<float>(shell::ScreenNumber(AcousticScale->text()).value_or(0));
}

// ---- Heading lines ----

// Every change of a line is the user's own heading line. A character the
// code page cannot hold is refused: the line keeps what it had.
void Transcribe::Text1_Change(int index) {
  QLineEdit* line = Text1[static_cast<size_t>(index)];
  std::string& comment = ws_.UserHeadings[static_cast<size_t>(index)];
  std::string bytes;
  QString offending;
  if (!shell::ToCodePage(line->text(), bytes, &offending)) {
    const QSignalBlocker block(line);
    line->setText(shell::FromCodePage(comment));
    ws_.Messages().Inform(ws_.Text(kWindowTextLineNotInCodePage).arg(index + 1).arg(offending),
                          kWindowTextLineNotInCodePage, this);
    return;
  }
  comment = bytes;
}

void Transcribe::Command_Headings_Click() {
  const auto lines = shell::OpenHeadingsPicker(ws_, store_, QStringLiteral("Transcription"),
                                               kWindowTextHeadingsMissing, this, showModal,
                                               [this](const QString& text) { ws_.Activity(text); });
  if (lines)
    for (size_t k = 0; k < 6; ++k) Text1[k]->setText(shell::FromCodePage((*lines)[k]));
  Form_Activate();
}

// ---- Outputs ----

void Transcribe::SetBusy(bool busy) {
  Command_Cancel->setEnabled(busy);
  for (QPushButton* b : {Command_Print, Command_Preview, Command_Headings, Command_Word}) b->setEnabled(!busy);
}

// The printer dialog, then every copy from file 1 and page 1; Cancel
// Transcription ends the copies too.
void Transcribe::Command_Print_Click() {
  if (running_) return;
  SetTranscribeScales();
  Label6->clear();
  ws_.transcription.TranscribeCancel = 0;
  platform::PrintCommand command(shell::Printing(ws_, store_, windowTitle(), false), this);
  platform::PagingState& paging = ws_.printing.PagingState;
  running_ = true;
  bool started = false;
  platform::PrintOutcome outcome = platform::PrintOutcome::Failed;
  try {
    outcome = command.Run(platform::PrintStyle{}, [&] {
      if (!started) {
        started = true;
        SetBusy(true);
      }
      if (ws_.printing.CopyIndex > 1 && ws_.transcription.TranscribeCancel == 1) return;
      paging.PageNumber = 1;
      paging.PageStart = 1;
      PrintTranscription(ws_, *host_, 1);
    });
  } catch (...) {
    running_ = false;
    throw;
  }
  running_ = false;
  if (outcome == platform::PrintOutcome::Printed) SetBusy(false);
  paging.PageNumber = 1;
  platform::SetBusyPointer(false);
}

void Transcribe::Command_Preview_Click() {
  SetTranscribeScales();
  ws_.transcription.TranscribeCancel = 0;
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::Transcription);
  printing::ShowPreview(ws_, store_, this);
  Form_Activate();
}

void Transcribe::Command_Word_Click() {
  SetTranscribeScales();
  ws_.transcription.TranscribeCancel = 0;
  SetBusy(true);
  ws_.printing.ReportName = QString::fromLatin1(printing::ReportKind::WordTranscription);
  running_ = true;
  const struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } reset{running_};
  printing::ExportToWord(ws_, store_, this);
  running_ = false;
  SetBusy(false);
  platform::SetBusyPointer(false);
  ws_.Activity(ws_.Text(kWindowTextWaveFormTranscription));
}

// Sets the cancel word; a running print or export stops at its next test.
// While a print command runs, its other buttons wait for its end.
void Transcribe::Command_Cancel_Click() {
  ws_.transcription.TranscribeCancel = 1;
  platform::SetBusyPointer(false);
  if (running_)
    Command_Cancel->setEnabled(false);
  else
    SetBusy(false);
}

void RegisterTranscription(shell::Workspace& ws, shell::SettingsStore& store) {
  ws.tools.Register(QStringLiteral("Transcribe"), [&ws, &store](QWidget* owner) {
    return std::unique_ptr<QDialog>(std::make_unique<Transcribe>(ws, store, owner));
  });
}

}  // namespace quorvane::transfer
