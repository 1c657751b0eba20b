/*
 * Shows the printer choice as a modal form and stores the result in the PrinterDialog object. Show
 * builds the form from the object's values, hands it to the message sink, and on acceptance reads
 * the widgets back and then lays the sink's text answer over them. With no printer installed the
 * only choice is a PDF file, whose path is asked for after the form has closed. A cancelled form
 * leaves the values untouched.
 */
#include "platform/printer/PrinterDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "platform/printer/CurrentPrinter.h"
#include "platform/printer/PaperSizes.h"
#include "platform/widgets/MessageSink.h"

namespace quorvane::platform {
namespace {

// Numbers of the form's texts in the string table. The quality and two-sided texts are reached by
// adding an offset to the first of their run, so those runs must stay consecutive and in order.
enum DialogText : int {
  kTextPrint = 4960,
  kTextPrintSetup = 4961,
  kTextPrinter = 4962,
  kTextCopies = 4963,
  kTextOrientation = 4964,
  kTextPortrait = 4965,
  kTextLandscape = 4966,
  kTextPaperSize = 4967,
  kTextPrintQuality = 4968,
  kTextColour = 4969,
  kTextTwoSided = 4970,
  kTextPdfFile = 4971,
  kTextOK = 4972,
  kTextCancel = 4973,
  kTextPdfFilter = 4974,
  kTextDraft = 4975,  // to 4978: draft, low, medium, high
  kTextMonochrome = 4979,
  kTextColourPrint = 4980,
  kTextOneSided = 4981,  // to 4983: one-sided, long edge, short edge
};

QString Text(const StringTable& strings, int number) { return QString::fromStdString(strings.Text(number)); }

// Selects the entry whose data equals the value; without such an entry the selection stays where
// it was.
void Choose(QComboBox* box, int value) {
  const int i = box->findData(value);
  if (i >= 0) box->setCurrentIndex(i);
}

// The form the dialog shows.
class PrinterDialogForm final : public QDialog {
 public:
  // Fills every widget from the values and keeps the raw code as each combo entry's data, so
  // ReadBack never has to interpret a translated text.
  PrinterDialogForm(QWidget* owner, const PrinterDialog& values, const std::vector<PrinterInfo>& printers,
                    bool pdfChoice, const StringTable& strings)
      : QDialog(owner), printers_(printers) {
    setObjectName(QStringLiteral("PrinterDialog"));
    setWindowTitle(Text(strings, values.Flags == PrinterDialog::kSetupForm ? kTextPrintSetup : kTextPrint));
    auto* form = new QFormLayout;
    Combo_Printer = new QComboBox(this);
    Combo_Printer->setObjectName(QStringLiteral("Combo_Printer"));
    // Offered only when the printer list is empty, so it is then the single entry.
    if (pdfChoice) Combo_Printer->addItem(Text(strings, kTextPdfFile), CurrentPrinter::PdfFileName());
    for (const PrinterInfo& p : printers_) Combo_Printer->addItem(p.DeviceName, p.DeviceName);
    // Without a match the first entry stays selected, which Qt chose when it was added to the
    // empty box.
    for (int i = 0; i < Combo_Printer->count(); ++i)
      if (Combo_Printer->itemData(i).toString().compare(values.PrinterName, Qt::CaseInsensitive) == 0)
        Combo_Printer->setCurrentIndex(i);
    form->addRow(Text(strings, kTextPrinter), Combo_Printer);

    Spin_Copies = new QSpinBox(this);
    Spin_Copies->setObjectName(QStringLiteral("Spin_Copies"));
    Spin_Copies->setRange(1, 999);
    // Zero or negative counts become 1, and the spin box itself caps the value at 999.
    Spin_Copies->setValue(std::max<int>(1, values.Copies));
    form->addRow(Text(strings, kTextCopies), Spin_Copies);

    // The two radio buttons share this parent, which is what makes them exclude each other.
    auto* orientation = new QWidget(this);
    auto* ol = new QHBoxLayout(orientation);
    ol->setContentsMargins(0, 0, 0, 0);
    Option_Portrait = new QRadioButton(Text(strings, kTextPortrait), orientation);
    Option_Portrait->setObjectName(QStringLiteral("Option_Portrait"));
    Option_Landscape = new QRadioButton(Text(strings, kTextLandscape), orientation);
    Option_Landscape->setObjectName(QStringLiteral("Option_Landscape"));
    ol->addWidget(Option_Portrait);
    ol->addWidget(Option_Landscape);
    (values.Orientation == 2 ? Option_Landscape : Option_Portrait)->setChecked(true);
    form->addRow(Text(strings, kTextOrientation), orientation);

    Combo_Paper = new QComboBox(this);
    Combo_Paper->setObjectName(QStringLiteral("Combo_Paper"));
    for (const PaperSize& p : PaperTable()) Combo_Paper->addItem(QString::fromLatin1(p.name), p.code);
    // A code outside the paper table gets its own entry labelled with the number, so accepting the
    // form unchanged returns the same code.
    if (Combo_Paper->findData(values.PaperSize) < 0)
      Combo_Paper->addItem(QString::number(values.PaperSize), values.PaperSize);
    Choose(Combo_Paper, values.PaperSize);
    form->addRow(Text(strings, kTextPaperSize), Combo_Paper);

    Combo_Quality = new QComboBox(this);
    Combo_Quality->setObjectName(QStringLiteral("Combo_Quality"));
    // Grade -1 gives text 4975 and grade -4 gives 4978.
    for (int q = -1; q >= -4; --q) Combo_Quality->addItem(Text(strings, kTextDraft - 1 - q), q);
    // Any other quality is kept as a resolution entry: 600 appears as "600 dpi" and is returned as
    // 600.
    if (Combo_Quality->findData(values.PrintQuality) < 0)
      Combo_Quality->addItem(QStringLiteral("%1 dpi").arg(values.PrintQuality), values.PrintQuality);
    Choose(Combo_Quality, values.PrintQuality);
    form->addRow(Text(strings, kTextPrintQuality), Combo_Quality);

    Combo_Color = new QComboBox(this);
    Combo_Color->setObjectName(QStringLiteral("Combo_Color"));
    Combo_Color->addItem(Text(strings, kTextMonochrome), 1);
    Combo_Color->addItem(Text(strings, kTextColourPrint), 2);
    Choose(Combo_Color, values.ColorMode);
    form->addRow(Text(strings, kTextColour), Combo_Color);

    Combo_Duplex = new QComboBox(this);
    Combo_Duplex->setObjectName(QStringLiteral("Combo_Duplex"));
    // Mode 1 gives text 4981 and mode 3 gives 4983.
    for (int d = 1; d <= 3; ++d) Combo_Duplex->addItem(Text(strings, kTextOneSided + d - 1), d);
    Choose(Combo_Duplex, values.DuplexMode);
    form->addRow(Text(strings, kTextTwoSided), Combo_Duplex);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Command_OK"));
    buttons->button(QDialogButtonBox::Ok)->setText(Text(strings, kTextOK));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Command_Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Text(strings, kTextCancel));
    // Both buttons only close the form with a result; nothing reaches the PrinterDialog until Show
    // calls ReadBack.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
  }

  // Copies the widgets' state into the values. PaperSource has no widget and keeps its value;
  // driver and port change only when the name belongs to a listed printer, so the PDF choice
  // leaves them as they were.
  void ReadBack(PrinterDialog& values) const {
    values.PrinterName = Combo_Printer->currentData().toString();
    for (const PrinterInfo& p : printers_)
      if (p.DeviceName == values.PrinterName) {
        values.DriverName = p.DriverName;
        values.Port = p.Port;
      }
    values.Copies = static_cast<int16_t>(Spin_Copies->value());
    values.Orientation = Option_Landscape->isChecked() ? 2 : 1;
    values.PaperSize = static_cast<int16_t>(Combo_Paper->currentData().toInt());
    values.PrintQuality = static_cast<int16_t>(Combo_Quality->currentData().toInt());
    values.ColorMode = static_cast<int16_t>(Combo_Color->currentData().toInt());
    values.DuplexMode = static_cast<int16_t>(Combo_Duplex->currentData().toInt());
  }

 private:
  // A copy, needed again in ReadBack to find the driver and port of the chosen name.
  std::vector<PrinterInfo> printers_;
  QComboBox* Combo_Printer;
  QSpinBox* Spin_Copies;
  QRadioButton* Option_Portrait;
  QRadioButton* Option_Landscape;
  QComboBox* Combo_Paper;
  QComboBox* Combo_Quality;
  QComboBox* Combo_Color;
  QComboBox* Combo_Duplex;
};

}  // namespace

// Parts are applied from left to right, and a bad one does not stop the others:
// "copies=2;paper=x;color=1" sets Copies and ColorMode, skips the paper and returns false.
bool PrinterDialog::ApplyAnswer(const QString& answer) {
  bool ok = true;
  for (const QString& part : answer.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Only the first equals sign separates, so a file path may contain more of them. Without one,
    // eq is -1 and left() returns the whole part as the key, with an empty value.
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    const QString key = part.left(eq).trimmed().toLower();
    const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
    bool number = false;
    const int n = value.toInt(&number);
    // The two text keys are tested before the number check, since their values need not be
    // numeric; every key after it requires an integer.
    if (key == QLatin1String("printer")) PrinterName = value;
    else if (key == QLatin1String("file")) OutputFile = value;
    else if (!number) ok = false;
    else if (key == QLatin1String("copies")) Copies = static_cast<int16_t>(n);
    else if (key == QLatin1String("orientation")) Orientation = static_cast<int16_t>(n);
    else if (key == QLatin1String("paper")) PaperSize = static_cast<int16_t>(n);
    else if (key == QLatin1String("quality")) PrintQuality = static_cast<int16_t>(n);
    else if (key == QLatin1String("color")) ColorMode = static_cast<int16_t>(n);
    else if (key == QLatin1String("duplex")) DuplexMode = static_cast<int16_t>(n);
    else ok = false;
  }
  return ok;
}

bool PrinterDialog::Show(QWidget* owner, CurrentPrinter& printer, MessageSink& sink, const StringTable& strings) {
  const std::vector<PrinterInfo> printers = printer.Printers();
  const bool pdfChoice = printers.empty();
  bool accepted = false;
  bool fileGiven = false;
  {
    // The form lives only inside this block, so it is gone before the file request opens.
    PrinterDialogForm form(owner, *this, printers, pdfChoice, strings);
    const DialogOutcome outcome = sink.ShowDialog(form);
    accepted = outcome.accepted;
    if (accepted) {
      // The widgets are read first and the answer is applied on top, so anything the answer does
      // not name keeps the form's value.
      form.ReadBack(*this);
      if (!outcome.answer.isEmpty()) {
        // Comparing the path before and after tells whether the answer supplied a new file, which
        // makes the file request below unnecessary.
        const QString before = OutputFile;
        // Values from the answer's valid parts have already been stored when this is thrown.
        if (!ApplyAnswer(outcome.answer)) throw RuntimeError(kErrInvalidArgument);
        fileGiven = OutputFile != before;
      }
    }
  }
  if (accepted && pdfChoice && !fileGiven && PrinterName.compare(CurrentPrinter::PdfFileName(), Qt::CaseInsensitive) == 0) {
    FileRequest request;
    request.title = Text(strings, kTextPdfFile);
    const QFileInfo last(OutputFile);
    // The proposed folder wins, then the folder of the last file, then none. With no proposals and
    // a last file "/a/b/c.pdf", the request opens in "/a/b" with the name "c.pdf".
    request.folder = !ProposedFolder.isEmpty() ? ProposedFolder : OutputFile.isEmpty() ? QString() : last.absolutePath();
    request.fileName = !ProposedName.isEmpty() ? ProposedName : last.fileName();
    request.filter = Text(strings, kTextPdfFilter);
    request.owner = owner;
    const auto path = sink.SaveFileName(request);
    if (path) OutputFile = *path;
    // Giving no path counts as cancelling the whole dialog, although the form's values have
    // already been read back.
    accepted = path.has_value();
  }
  // Covers both ways of cancelling, the form and the file request. Without CancelError the caller
  // sees only false.
  if (!accepted && CancelError) throw RuntimeError(kErrCancelled);
  return accepted;
}

}  // namespace quorvane::platform
