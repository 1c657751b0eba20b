#include "printing/FileListPrintout.h"

#include <QAbstractItemModel>

#include "common/StringTable.h"
#include "platform/drawing/TextFit.h"
#include "platform/widgets/SlotGuard.h"

namespace quorvane::printing {
namespace {

constexpr double kPageWidth = 100, kPageHeight = 60;
constexpr double kMiddle = 45;
constexpr double kLastLine = 57;  // a page is full once a row ends below this
constexpr int kColumns = 11;

// Where each cell of an event-file list ends, by grid column (0: not printed).
constexpr double kEventEnds[kColumns] = {0, 15, 25, 35, 45, 0, 0, 55, 65, 75, 0};
constexpr double kEventCommentsStart = 78;
constexpr double kBarCommentsStart = 88;

class Printout {
 public:
  Printout(platform::PrintEnvironment& env, const FileListSource& list, const std::function<void()>& paintLogo)
      : env_(env), list_(list), paintLogo_(paintLogo), d_(env.state.CurrentPrinter.Device()) {}

  void Run() {
    platform::ApplyPrinterDialog(env_);
    platform::SetBusyPointer(true);
    env_.state.CurrentPrinter.Set(platform::PrinterSetting::Orientation, list_.eventFiles ? 1 : 2);
    d_.Scale(0, 0, kPageWidth, kPageHeight);
    d_.SetFontName(QStringLiteral("Times New Roman"));
    Header();
    const int rows = list_.grid.Rows();
    for (int r = 1; r < rows; ++r) {
      if (list_.grid.Cell(r, 0) == QLatin1String("X")) Row(r, false);
      d_.Print();
      if (d_.CurrentY() > kLastLine && r < rows - 1) {
        d_.NewPage();
        Header();
      }
    }
    d_.EndDoc();
    platform::SetBusyPointer(false);
  }

 private:
  QString Text(int number) const { return QString::fromStdString(env_.strings.Text(number)); }

  void Centred(const QString& text, double middle) {
    d_.SetCurrentX(middle - d_.TextWidth(text) / 2);
    d_.Print(text, platform::PrintEnd::Stay);
  }
  void StartingAt(const QString& text, double start) {
    d_.SetCurrentX(start);
    platform::PrintFitted(d_, text, 1, platform::RoomTo(start, kPageWidth), platform::PrintEnd::Stay);
  }

  // One grid row in the layout of the list; the headings (row 0) print
  // file names whole. Every cell keeps clear of the cell before it, and
  // the comments keep to the paper.
  void Row(int r, bool headings) {
    const FileListGrid& grid = list_.grid;
    const double gap = d_.TextWidth(u" ");
    double previous = -gap;  // where the cell before ends
    if (list_.eventFiles) {
      for (int c = 1; c < kColumns - 1; ++c) {
        if (kEventEnds[c] == 0) continue;
        QString cell = grid.Cell(r, c);
        // A long name: its first five characters, "... " and its end from the
        // seventh character before the last on (eight characters).
        if (c == 1 && !headings && cell.size() >= 13) cell = cell.left(5) + QStringLiteral("... ") + cell.right(8);
        platform::PrintEndingFitted(d_, cell, kEventEnds[c], 1, platform::RoomTo(previous + gap, kEventEnds[c]));
        previous = kEventEnds[c];
      }
      StartingAt(grid.Cell(r, kColumns - 1), kEventCommentsStart);
    } else {
      for (int c = 1; c < kColumns - 1; ++c) {
        const double centre = 10.0 * (c - 1) + 5;
        previous =
            platform::PrintCentredWithin(d_, grid.Cell(r, c), centre, previous + gap, kBarCommentsStart - gap, 1);
      }
      StartingAt(grid.Cell(r, kColumns - 1), kBarCommentsStart);
    }
  }

  // The report logo in page twips, in this printout's own orientation;
  // then the printout's own scale again.
  void Logo() {
    if (!paintLogo_) return;
    platform::OutputDevice* previous = env_.state.OutputDevice;
    platform::PageSetup page = env_.page;
    page.PageOrientation = list_.eventFiles ? 0 : 1;
    env_.state.OutputDevice = &d_;
    struct Restore {
      platform::PrintState& state;
      platform::OutputDevice* device;
      ~Restore() { state.OutputDevice = device; }
    } restore{env_.state, previous};
    platform::SetPageScale(d_, page);
    paintLogo_();
    d_.Scale(0, 0, kPageWidth, kPageHeight);
  }

  void Header() {
    Logo();
    d_.SetFontBold(true);
    d_.SetFontSize(10);
    d_.SetCurrentY(58);
    Centred(Text(kTextPage) + QLatin1Char(' ') + QString::number(d_.Page()), kMiddle);
    d_.Print();
    d_.SetFontSize(18);
    d_.SetCurrentY(5);
    Centred(Text(kTextFilesInList), kMiddle);
    d_.Print();
    d_.SetFontSize(12);
    Centred(list_.folder, kMiddle);
    d_.Print();
    d_.Print();
    d_.SetFontSize(list_.eventFiles ? 10 : 8);
    Row(0, true);
    d_.Print();
    d_.SetFontBold(false);
    d_.SetFontSize(8);
  }

  platform::PrintEnvironment& env_;
  const FileListSource& list_;
  const std::function<void()>& paintLogo_;
  platform::OutputDevice& d_;
};

}  // namespace

int ModelGrid::Rows() const { return model_.rowCount() + 1; }

QString ModelGrid::Cell(int row, int column) const {
  if (row == 0) return model_.headerData(column, Qt::Horizontal).toString();
  return model_.index(row - 1, column).data().toString();
}

void PrintFileList(platform::PrintEnvironment& env, const FileListSource& list, const std::function<void()>& paintLogo) {
  Printout(env, list, paintLogo).Run();
}

}  // namespace quorvane::printing
