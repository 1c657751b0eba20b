/*
 * Builds an OpenDocument text file in memory from a list of PNG pictures and writes it to disk.
 * AddPicture checks a picture and puts it at the front of the list; Odt turns the page set-up into
 * a page layout and the list into one paragraph per picture, then packs the XML parts and the
 * pictures into one archive. The application object owns the documents and chooses the target path
 * for the last one added, and its Save hands that path to SaveAs, which calls Odt.
 */
#include "platform/odt/WordDocument.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QDateTime>
#include <QFile>
#include <algorithm>

#include "common/RuntimeError.h"
#include "platform/files/WholeFile.h"
#include "platform/odt/StoredZip.h"
#include "platform/spreadsheet/ExportFolder.h"

namespace quorvane::platform {
namespace {

// A Letter width of 12240 twips gives 21.59 cm, and a margin of 72 points gives 2.54 cm.
constexpr double kCmPerTwip = 2.54 / 1440;
constexpr double kCmPerPoint = 2.54 / 72;

// QString::number writes a point as the decimal separator whatever the locale, as the XML lengths
// need: 21.59 becomes "21.590cm".
QString Cm(double cm) { return QString::number(cm, 'f', 3) + QStringLiteral("cm"); }

const char* kNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")"
    R"( xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3")";

// The link in the content, the manifest entry and the archive entry must agree on this name, so
// all three take it from here; index 0 gives "Pictures/page1.png".
QString PictureName(size_t index) { return QStringLiteral("Pictures/page%1.png").arg(index + 1); }

}  // namespace

void WordDocument::AddPicture(const QByteArray& png) {
  if (!png.startsWith("\x89PNG")) throw RuntimeError(kErrInvalidArgument, "Invalid picture");
  QBuffer buffer;
  buffer.setData(png);
  QImageReader reader(&buffer, "png");
  const QSize size = reader.size();
  // Odt divides by the width and the height, so a picture whose size is unreadable or zero must
  // not get into the list.
  if (!size.isValid() || size.isEmpty()) throw RuntimeError(kErrInvalidArgument, "Invalid picture");
  pictures_.insert(pictures_.begin(), Picture{png, size});
}

QByteArray WordDocument::Odt() const {
  const Setup& s = PageSetup;
  const bool landscape = s.Orientation != 0;
  // The set-up holds the paper in portrait terms, so landscape swaps the sides: Letter becomes
  // 27.94 cm wide and 21.59 cm high.
  const double pageWidth = (landscape ? s.PaperHeight : s.PaperWidth) * kCmPerTwip;
  const double pageHeight = (landscape ? s.PaperWidth : s.PaperHeight) * kCmPerTwip;
  // Margins that use up the paper would make the text area, and with it the picture scale, zero or
  // negative; the floor of 1 cm keeps both positive. Letter in portrait with 72-point margins
  // leaves 16.51 by 22.86 cm.
  const double textWidth = std::max(1.0, pageWidth - (s.LeftMargin + s.RightMargin) * kCmPerPoint);
  const double textHeight = std::max(1.0, pageHeight - (s.TopMargin + s.BottomMargin) * kCmPerPoint);

  QString styles = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "\n<office:document-styles" +
                   kNamespaces + ">";
  styles += R"(<office:styles><style:style style:name="Standard" style:family="paragraph" style:class="text"/>)"
            R"(</office:styles><office:automatic-styles><style:page-layout style:name="pm1">)";
  styles += QStringLiteral(R"(<style:page-layout-properties fo:page-width="%1" fo:page-height="%2")"
                           R"( style:print-orientation="%3" fo:margin-top="%4" fo:margin-bottom="%5")"
                           R"( fo:margin-left="%6" fo:margin-right="%7"/>)")
                .arg(Cm(pageWidth), Cm(pageHeight), landscape ? "landscape" : "portrait",
                     Cm(s.TopMargin * kCmPerPoint), Cm(s.BottomMargin * kCmPerPoint), Cm(s.LeftMargin * kCmPerPoint),
                     Cm(s.RightMargin * kCmPerPoint));
  styles += R"(</style:page-layout></office:automatic-styles><office:master-styles>)"
            R"(<style:master-page style:name="Standard" style:page-layout-name="pm1"/>)"
            R"(</office:master-styles></office:document-styles>)";

  QString content = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "\n<office:document-content" +
                    kNamespaces + ">";
  // P2 starts a new page and P1 does not. The first picture takes P1, so no blank page comes
  // before it.
  content += R"(<office:automatic-styles>)"
             R"(<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard">)"
             R"(<style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/></style:style>)"
             R"(<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard">)"
             R"(<style:paragraph-properties fo:break-before="page" fo:margin-top="0cm" fo:margin-bottom="0cm"/>)"
             R"(</style:style><style:style style:name="fr1" style:family="graphic">)"
             R"(<style:graphic-properties style:vertical-pos="top" style:vertical-rel="baseline"/></style:style>)"
             R"(</office:automatic-styles><office:body><office:text>)";
  for (size_t i = 0; i < pictures_.size(); ++i) {
    const QSize px = pictures_[i].pixels;
    // The smaller of the two ratios keeps the proportions and fits both sides. For 1700 x 2200
    // pixels in 16.51 x 22.86 cm the width decides (0.00971 against 0.01039 cm per pixel), so the
    // frame is 16.510 x 21.366 cm. Small pictures are enlarged by the same rule.
    const double fit = std::min(textWidth / px.width(), textHeight / px.height());
    content += QStringLiteral(R"(<text:p text:style-name="%1"><draw:frame draw:style-name="fr1" draw:name="Page %2")"
                              R"( text:anchor-type="as-char" svg:width="%3" svg:height="%4" draw:z-index="0">)"
                              R"(<draw:image xlink:href="%5" xlink:type="simple" xlink:show="embed")"
                              R"( xlink:actuate="onLoad"/></draw:frame></text:p>)")
                   .arg(i == 0 ? "P1" : "P2")
                   .arg(i + 1)
                   .arg(Cm(px.width() * fit), Cm(px.height() * fit), PictureName(i));
  }
  // A document without pictures still gets one empty paragraph, so its text body is not empty.
  if (pictures_.empty()) content += R"(<text:p text:style-name="P1"/>)";
  content += R"(</office:text></office:body></office:document-content>)";

  QString manifest = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
                     "\n" R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0")"
                     R"( manifest:version="1.3">)"
                     R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.3")"
                     R"( manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
                     R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
                     R"(<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)";
  for (size_t i = 0; i < pictures_.size(); ++i)
    manifest += QStringLiteral(R"(<manifest:file-entry manifest:full-path="%1" manifest:media-type="image/png"/>)")
                    .arg(PictureName(i));
  manifest += QStringLiteral("</manifest:manifest>");

  std::vector<ZipEntry> entries;
  // The archive keeps the order of this list, so this entry has to stay the first one pushed.
  entries.push_back({QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text")});
  entries.push_back({QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8()});
  entries.push_back({QStringLiteral("styles.xml"), styles.toUtf8()});
  entries.push_back({QStringLiteral("content.xml"), content.toUtf8()});
  for (size_t i = 0; i < pictures_.size(); ++i) entries.push_back({PictureName(i), pictures_[i].png});
  return StoredZip(entries);
}

void WordDocument::SaveAs(const QString& path) {
  WriteFailure failure;
  if (!SaveWhole(path, Odt(), &failure)) throw SaveError(failure);
  // Reached after a successful write; when SaveError is thrown the document keeps the file name it
  // had before.
  fullName_ = path;
}

WordApplication::WordApplication(QString folder, QString outputPath)
    : folder_(std::move(folder)), outputPath_(std::move(outputPath)) {}

WordDocument& WordApplication::Add() {
  // Each document lives in its own allocation, so references handed out earlier stay valid when
  // the vector grows.
  documents_.push_back(std::make_unique<WordDocument>());
  return *documents_.back();
}

WordDocument& WordApplication::ActiveDocument() {
  if (documents_.empty()) throw RuntimeError(kErrNoObject);
  return *documents_.back();
}

QString WordApplication::Save() {
  WordDocument& document = ActiveDocument();
  QString path = document.FullName();
  // The document's own file comes first, then the configured output path, and a new file in the
  // export folder when both are empty. SaveAs records the result, so the next Save of this
  // document writes to the same file.
  if (path.isEmpty()) path = outputPath_;
  // A new file of its own in the export folder, named for what it holds.
  const bool reserved = path.isEmpty();
  if (reserved) path = ExportFolder(folder_).NewFile(Stem, QStringLiteral("odt"), QDateTime::currentDateTime());
  try {
    document.SaveAs(path);
  } catch (...) {
    // Only a file name made for this call is cleaned up. A path from FullName or outputPath_ may
    // hold an earlier file, which a failed save must leave in place.
    if (reserved) QFile::remove(path);
    throw;
  }
  return path;
}

}  // namespace quorvane::platform
