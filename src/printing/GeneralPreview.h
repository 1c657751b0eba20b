#pragma once
// The preview window of every report. A window names its report in
// ReportName and shows the preview modally; on activation the preview draws
// the report's first page on its page picture through the report catalog,
// and its toolbar prints, pages, zooms and edits the margins. The same
// window exports a report to the word processor without being shown: the
// owner sets a kind containing "Word" and calls Form_Activate.
//
// Activation means the first show, and a window of this program that the
// preview opened modally (ShowModalChild) having closed; message boxes,
// the print dialog and switching applications are not activations.
//
// All sizes and positions the paging, zoom and margins work with are twips;
// the widgets stand at the nearest pixel.

#include <QByteArray>
#include <QDialog>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/drawing/ImageSurface.h"
#include "platform/drawing/OutputDevice.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace quorvane::platform {
class PictureBox;
class ValidatedBox;
class VbScrollBar;
struct ValidationGroup;
}  // namespace quorvane::platform

namespace quorvane::printing {

// Texts of the preview.
enum PreviewText : int {
  kTextPreview = 1900,
  kTextPrint = 1901,
  kTextShowGrid = 1902,
  kTextPreviousPage = 1903,
  kTextNextPage = 1904,
  kTextZoomIn = 1905,
  kTextMargins = 1906,
  kTextLeft = 1907,
  kTextTop = 1908,
  kTextRight = 1909,
  kTextBottom = 1910,
  kTextPortrait = 1911,
  kTextLandscape = 1912,
  kTextAccept = 1913,
  kTextReset = 1914,
  kTextZoomOut = 1915,
  kTextLeftMarginRange = 1922,  // then right, top, bottom
  kTextWordMissing = 1926,
  kTextPageNotAvailable = 4990,  // "%1" names the page that is not there yet
};

// The resolution of the page pictures a word-processor export inserts.
inline constexpr double kExportDpi = 150;

class General_Preview : public QDialog {
  Q_OBJECT
 public:
  General_Preview(shell::Workspace& ws, shell::SettingsStore& store, QWidget* parent = nullptr);
  ~General_Preview() override;

  // --- Life and export ---
  // Draws the report's first page; on the word-processor path it prepares
  // the document and exports the pages instead, and a failure leaves
  // "Failed" in TextBuffer.
  void Form_Activate();
  // Runs a window of this program modally over the preview; when it closes
  // the preview is activated again.
  int ShowModalChild(QDialog& child);

  // --- Dispatch ---
  void DoGraphics();
  void DoPrint();
  // The page procedures: each clears the page picture and draws one page.
  void Do_Convert_Heading();
  void Preview_FFT();
  void Preview_USBM();
  void Preview_Convert();
  void Preview_PSRV();
  void Preview_Convert_FFT();
  void Preview_Convert_Curves();
  void Preview_Compare_Curves();
  void Preview_Bargraph();
  void Preview_Bargraph_List();
  void Preview_Regression_Cover();

  // --- The page picture ---
  // The surface the pages are drawn on: the page picture, or on the
  // word-processor path a picture of the whole paper (a batch run to the
  // word processor keeps that picture while the preview is loaded).
  platform::OutputDevice& PageDevice();
  double PageHeightTwips() const;
  void ClsPage();
  // The page picture as drawn, as a PNG picture.
  QByteArray PagePicture();
  // Whether a page of the paged kind `kind` follows the one drawn.
  bool HasNext(const QString& kind);

  // --- Paging, zoom and toolbar ---
  void Toolbar1_ButtonClick(const QString& key);
  void DoPrevious();
  void DoNext();
  void DoZoom();
  void HScroll1_Change();
  void VScroll1_Change();

  // --- Margins and orientation ---
  void DoMargins();
  void AcceptMargins_Click();
  void ResetMargins_Click();
  void Orientation_Click(int index);

  // --- State ---
  // 0: the page fitted to the window; -1 (all bits set): paper size.
  int16_t ZoomState() const { return zoomState_; }
  int16_t SavedOrientation() const { return savedOrientation_; }
  // Left, Top, Width and Height of Picture2 inside Picture1, and the size
  // of Picture1, in twips.
  QRectF Picture2Twips() const { return picture2_; }
  QSizeF Picture1Twips() const;
  // The pages the last word-processor export inserted, and whether that
  // export failed.
  int ExportedPages() const { return exportedPages_; }
  bool ExportFailed() const { return exportFailed_; }
  // True while a page is being drawn.
  bool Drawing() const { return drawing_ > 0; }

  // --- Controls ---
  QWidget* Picture1 = nullptr;
  platform::PictureBox* Picture2 = nullptr;
  QToolBar* Toolbar1 = nullptr;
  platform::VbScrollBar* HScroll1 = nullptr;
  platform::VbScrollBar* VScroll1 = nullptr;
  // The batch run's page list (a two-column table model); its owner fills
  // it and draws a row's page on a double-click.
  QTableView* MSFlexGrid1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<platform::ValidatedBox*, 4> Text1{};
  std::array<QLabel*, 4> Label2{};
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label7 = nullptr;
  QGroupBox* Frame_Orientation = nullptr;
  std::array<QRadioButton*, 2> Orientation{};
  QPushButton* AcceptMargins = nullptr;
  QPushButton* ResetMargins = nullptr;
  // The toolbar's buttons by key: "Print", "Grid", "Previous", "Next", "Zoom", "Margins".
  QAction* Button(const QString& key) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class DrawingScope;
  enum class Export { None, OnePage, AllPages, CoverAndGraph };
  using PageProcedure = void (General_Preview::*)();
  static PageProcedure OnePageProcedure(const QString& kind);

  void Form_Load();
  void Form_Unload();
  void Form_Resize();
  void BuildControls();
  void BuildMarginsFrame();
  void PlaceScrollBars();
  void FitScrollBars();
  void PlacePicture2();
  // The width the batch page list takes while shown, else 0.
  int PageListWidth() const;
  // The page fitted to the page area (beside the list when it is shown).
  void FitPage();

  // False (and the page cleared, and the activity panel told) when an
  // entry the page needs is not registered.
  bool Ready(std::initializer_list<std::pair<bool, const char*>> entries);

  void Do_Standard_Heading();
  void Preview_PSRV_Waveform();
  void Preview_Ponderation();
  void Preview_Compare();
  void Preview_Compare_FFT();
  void Preview_Transfer();
  void Preview_Regression_Graph();
  void Preview_Regression_Data();
  void Preview_Predictions();
  void PrintSummaryPage();
  void PrintTranscriptionPage();
  void PositionRecordset();

  // The paging of the preview kind `kind`: whether a page comes before, and
  // the moves that draw the next and the previous page.
  bool HasPrevious(const QString& kind);
  void MoveNext(const QString& kind);
  void MovePrevious(const QString& kind);
  int SummaryEntries() const;
  int PredictionRows() const;
  int RecordCount() const;

  // The word-processor export of the report just drawn.
  void ExportPages(Export how, const QString& pagedKind);

  // The margins frame.
  bool CheckMargin(int index, platform::ValidatedBox& box);
  void SaveMargins();
  bool MarginsLeavePage(int& refusedText) const;

  shell::Workspace& ws_;
  shell::SettingsStore& store_;
  std::map<QString, QAction*> buttons_;
  std::unique_ptr<platform::ValidationGroup> validation_;
  QRectF picture2_;
  int16_t zoomState_ = 0;
  int16_t savedOrientation_ = 0;
  bool landscapeForced_ = false;
  bool unloaded_ = false;
  bool activated_ = false;
  bool inResize_ = false;
  int drawing_ = 0;
  int exportedPages_ = 0;
  bool exportFailed_ = false;
  // An entry the page needed was not registered.
  bool missing_ = false;
  // The word-processor path's page picture.
  std::shared_ptr<platform::ImageSurface> exportSurface_;
  std::unique_ptr<platform::OutputDevice> exportDevice_;
};

// What a window's Preview command does: the preview of `ws`'s ReportName,
// shown modally over `owner`.
void ShowPreview(shell::Workspace& ws, shell::SettingsStore& store, QWidget* owner);

// What a window's word-processor command does: Form_Activate of a preview
// that is never shown, the preview unloaded, then the word processor's
// document opened in the desktop's application. False when the export
// failed (its message was shown and TextBuffer holds "Failed").
bool ExportToWord(shell::Workspace& ws, shell::SettingsStore& store, QWidget* owner);

// Opens the word processor's saved document in the desktop's application;
// when no word processor opens it (at once, or when the desktop answers), a
// message names the file.
void OpenWordDocument(shell::Workspace& ws, const QString& path, QWidget* owner);

// The page pictures a batch run left for the word processor, put into its
// document in page order and saved; the document's path, or empty when the
// run left none.
QString InsertBatchPages(shell::Workspace& ws);

// The steps of a zoomed page's scroll bar by its Max: above 10000 a large
// step of 10000 and a small one of 1000, above 1000 1000 and 100, above 100
// 100 and 10; otherwise they stay as they are.
void ScrollBarSteps(int max, int& largeChange, int& smallChange);

// Lets the windows' events run while a page is drawn, unless the report is
// drawn for the word processor.
void YieldToEventLoop(const platform::PrintState& printing);

}  // namespace quorvane::printing
