#pragma once
// The word processor the reports are exported to, as the export sees it: an
// application object with its documents, each document a page set-up and
// inline pictures, written as an OpenDocument text file (.odt) and opened in
// the desktop's application.
//
// Like the word processor's own call, AddPicture inserts at the start of the
// document, so pictures inserted from the last page down to the first come
// out in page order. Every picture stands on a page of its own, scaled to
// fit inside the margins. Pictures are kept in memory as PNG.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvane::platform {

class WordDocument {
 public:
  struct Setup {
    int16_t Orientation = 0;  // 0 portrait, 1 landscape
    // Margins in points.
    double LeftMargin = 72;
    double RightMargin = 72;
    double TopMargin = 72;
    double BottomMargin = 72;
    // The paper in twips, in portrait terms (the page set-up's PageWidth and
    // PageHeight).
    double PaperWidth = 12240;
    double PaperHeight = 15840;
  };
  struct Picture {
    QByteArray png;
    QSize pixels;
  };

  Setup PageSetup;

  // InlineShapes.AddPicture: a PNG picture at the start of the document.
  // Error 5 when `png` is no PNG picture.
  void AddPicture(const QByteArray& png);
  const std::vector<Picture>& Pictures() const { return pictures_; }

  // The document as an .odt file.
  QByteArray Odt() const;
  // Writes it to `path`, whole or not at all; error 75 naming the file and
  // the cause when it cannot be written (the file as it was stays).
  void SaveAs(const QString& path);
  // The file it was last written to; empty before.
  const QString& FullName() const { return fullName_; }

 private:
  std::vector<Picture> pictures_;
  QString fullName_;
};

class WordApplication {
 public:
  // Where Save writes a document that has no file yet: a new file in
  // `folder` named for what it holds and the time, as the workbooks are
  // ("<Stem>-yyyyMMdd-HHmmss.odt"), or `outputPath` when that is set.
  explicit WordApplication(QString folder, QString outputPath = {});

  // What the document holds, for its file name ("EV014-StandardReport",
  // "Summary").
  QString Stem = QStringLiteral("Report");

  // The Documents collection.
  int Count() const { return static_cast<int>(documents_.size()); }
  WordDocument& Add();
  // The document added last; error 91 when there is none.
  WordDocument& ActiveDocument();

  bool Visible = false;

  // Writes the active document to its file (a new one the first time) and
  // returns the file's path; error 75 naming the file and the cause when it
  // cannot be written.
  QString Save();

 private:
  QString folder_;
  QString outputPath_;
  std::vector<std::unique_ptr<WordDocument>> documents_;
};

}  // namespace quorvane::platform
