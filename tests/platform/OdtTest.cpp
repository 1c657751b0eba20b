// The word-processor document: a stored ZIP with "mimetype" first, the page
// pictures in page order, the page set-up, written whole or not at all.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/RuntimeError.h"
#include "platform/odt/StoredZip.h"
#include "platform/odt/WordDocument.h"
#include "platform/spreadsheet/ExportFolder.h"
#include "platform/spreadsheet/SheetModel.h"

namespace quorvane::platform {
namespace {

// Encodes a plain image to PNG bytes in memory; the buffer writes straight into the array that is
// returned. The pixel size sets the picture's proportions, and a different colour gives different
// bytes, so a test can tell one page from another.
QByteArray Png(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST(StoredZipTest, EntriesReadBackAndMimetypeStandsUncompressedFirst) {
  const std::vector<ZipEntry> entries = {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                         {"content.xml", "<x/>"},
                                         {"Pictures/page1.png", QByteArray(1000, '\xAB')}};
  const QByteArray zip = StoredZip(entries);
  // The local header is 30 bytes; then the name, then the bytes as they are.
  EXPECT_EQ(zip.mid(30, 8), "mimetype");
  // The name ends at 30 + 8 = 38, and the 39 characters of the media type follow unaltered, so a
  // program can recognise the document at fixed offsets without unpacking it.
  EXPECT_EQ(zip.mid(38, 39), "application/vnd.oasis.opendocument.text");
  const std::vector<ZipEntry> back = ReadStoredZip(zip);
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].name, entries[i].name);
    EXPECT_EQ(back[i].data, entries[i].data);
  }
  // The standard check value of the CRC-32 that ZIP uses.
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  QByteArray damaged = zip;
  // Byte 60 is character 22 of the first entry's data (60 - 38), the "o" of "opendocument". Names
  // and lengths stay intact, so only the checksum can show the damage, and one bad entry makes the
  // reader return none at all.
  damaged[60] = 'X';
  EXPECT_TRUE(ReadStoredZip(damaged).empty());
}

TEST(WordDocumentTest, PicturesInsertedAtTheStartComeOutInPageOrder) {
  WordDocument document;
  const QByteArray pages[] = {Png({40, 50}, Qt::red), Png({40, 50}, Qt::green), Png({40, 50}, Qt::blue)};
  // Added last page first: blue, green, red. Each picture goes in front of the earlier ones, so
  // red ends up as page 1.
  for (int k = 2; k >= 0; --k) document.AddPicture(pages[k]);
  const std::vector<ZipEntry> entries = ReadStoredZip(document.Odt());
  QStringList names;
  for (const ZipEntry& e : entries) names << e.name;
  EXPECT_EQ(names, (QStringList{"mimetype", "META-INF/manifest.xml", "styles.xml", "content.xml", "Pictures/page1.png",
                                "Pictures/page2.png", "Pictures/page3.png"}));
  // Four fixed parts come before the pictures, so page k + 1 is entry 4 + k.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(entries[4 + k].data, pages[k]);
  const QString content = QString::fromUtf8(entries[3].data);
  EXPECT_EQ(content.count("<draw:image"), 3);
  // One definition of the page break and two uses of it, for pages 2 and 3; the first page needs
  // none. Only the sum is checked.
  EXPECT_EQ(content.count("fo:break-before") + content.count("text:style-name=\"P2\""), 1 + 2);
  EXPECT_THROW(document.AddPicture("not a picture"), RuntimeError);
}

TEST(WordDocumentTest, APictureFitsInsideTheMarginsOfItsPage) {
  WordDocument document;
  document.PageSetup.Orientation = 1;  // landscape letter: 27.94 x 21.59 cm, 2.54 cm margins
  // The margins leave 22.86 x 16.51 cm. Filling the width would need a height of 22.86 * 1275 /
  // 1650 = 17.67 cm, so the height decides: 16.51 * 1650 / 1275 = 21.366 cm wide.
  document.AddPicture(Png({1650, 1275}, Qt::white));
  const std::vector<ZipEntry> entries = ReadStoredZip(document.Odt());
  const QString styles = QString::fromUtf8(entries[2].data);
  EXPECT_TRUE(styles.contains("fo:page-width=\"27.940cm\" fo:page-height=\"21.590cm\""));
  EXPECT_TRUE(styles.contains("style:print-orientation=\"landscape\""));
  EXPECT_TRUE(styles.contains("fo:margin-top=\"2.540cm\""));
  const QString content = QString::fromUtf8(entries[3].data);
  EXPECT_TRUE(content.contains("svg:width=\"21.366cm\" svg:height=\"16.510cm\"")) << content.toStdString();
}

TEST(WordApplicationTest, SavesToAFileOfItsOwnOrTheNamedOneWholeOrNotAtAll) {
  QTemporaryDir dir;
  WordApplication word(dir.filePath("Exports"));
  EXPECT_THROW(word.ActiveDocument(), RuntimeError);
  word.Add().AddPicture(Png({10, 10}, Qt::black));
  const QString first = word.Save();
  EXPECT_TRUE(first.startsWith(dir.filePath("Exports/Report-")));
  EXPECT_TRUE(first.endsWith(".odt"));
  EXPECT_EQ(word.Save(), first);  // the same document keeps its file
  WordApplication other(dir.filePath("Exports"));
  other.Add();
  // Both saves can fall within the same second, so the time in the name is not enough to keep the
  // two files apart.
  EXPECT_NE(other.Save(), first);

  WordApplication named(dir.filePath("Exports"), dir.filePath("named.odt"));
  named.Add();
  EXPECT_EQ(named.Save(), dir.filePath("named.odt"));
  WordApplication unwritable(dir.filePath("Exports"), dir.filePath("missing folder/x.odt"));
  // The export folder is created when needed, but the folder of a named file is not: saving there
  // throws.
  unwritable.Add();
  EXPECT_THROW(unwritable.Save(), RuntimeError);
}

// A document gets a file of its own in the export folder named for what it
// holds and the time, as a workbook does, and the same file mode as one.
TEST(WordApplicationTest, ADocumentIsNamedAndMadeLikeAWorkbook) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("Exports");
  WordApplication word(folder);
  word.Stem = QStringLiteral("EV014-Standard");
  word.Add().AddPicture(Png({10, 10}, Qt::black));
  const QString document = word.Save();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^EV014-Standard-\\d{8}-\\d{6}\\.odt$"))
                  .match(QFileInfo(document).fileName())
                  .hasMatch())
      << document.toStdString();
  const QString workbook = ExportFolder(folder).NewFile(QStringLiteral("FFT"), QStringLiteral("xlsx"),
                                                         QDateTime::currentDateTime());
  SheetModel sheet;
  sheet.SetText(1, 1, QStringLiteral("Peak"));
  ASSERT_TRUE(sheet.Write(workbook));
  // Compared with a real workbook instead of a fixed mode, since the permissions of a new file
  // depend on the user's settings.
  EXPECT_EQ(QFileInfo(document).permissions(), QFileInfo(workbook).permissions());
}

}  // namespace
}  // namespace quorvane::platform
