/*
 * Turns an .xlsx archive back into a sheet of cells that a test can query. ReadXlsx loads the
 * file, has ReadZip unpack it into a map of entries by name, and parses styles and shared strings
 * before the worksheet, because the worksheet's cells refer to both by index. ReadZip walks the
 * local headers from the front of the archive and hands deflated data to Inflate. Failure leaves
 * the archive code as an empty optional and reaches the caller as text in the sheet's error field;
 * ok is set as the last step.
 */
#include "support/XlsxReader.h"

#include <zlib.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <vector>

namespace quorvane::testsupport {
namespace {

quint32 U32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  // The top byte is cast before the shift, since as a promoted int a value of 0x80 or more would
  // move into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
quint16 U16(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return static_cast<quint16>(p[0] | (p[1] << 8));
}

std::optional<QByteArray> Inflate(const QByteArray& raw, quint32 size) {
  QByteArray out(static_cast<qsizetype>(size), '\0');
  z_stream z{};
  // Negative window bits select raw deflate, the form a zip entry holds, with no zlib header or
  // checksum around it.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  // One call must finish the stream: an output buffer sized too small, or cut input, ends in
  // another code and counts as damage.
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

// Letters are base-26 digits running from 1 to 26, so AA10 gives column 1 * 26 + 1 = 27 and the
// pair (10, 27), row first like the keys of XlsxSheet::cells.
std::pair<int, int> CellRef(const QString& ref) {
  int col = 0, i = 0;
  for (; i < ref.size() && ref[i].isLetter(); ++i) col = col * 26 + (ref[i].unicode() - 'A' + 1);
  return {ref.mid(i).toInt(), col};
}

struct Xf {
  bool bold = false;
  double size = 11;
  QString align, numberFormat;
};

std::vector<Xf> ReadStyles(const QByteArray& xml) {
  // The ids 1 and 2 are built in and need no numFmt element, so they are seeded here; id 0 leaves
  // the format empty, meaning general.
  std::map<int, QString> numFmts = {{1, "0"}, {2, "0.00"}};
  std::vector<std::pair<bool, double>> fonts;
  std::vector<Xf> xfs;
  QXmlStreamReader r(xml);
  bool inCellXfs = false, inFont = false;
  while (!r.atEnd()) {
    r.readNext();
    const auto name = r.name();
    if (r.isStartElement()) {
      const auto a = r.attributes();
      if (name == u"numFmt") numFmts[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
      if (name == u"font") { fonts.emplace_back(false, 11); inFont = true; }
      if (inFont && name == u"b") fonts.back().first = true;
      if (inFont && name == u"sz") fonts.back().second = a.value("val").toDouble();
      if (name == u"cellXfs") inCellXfs = true;
      // xf elements also occur under cellStyleXfs; counting just those inside cellXfs keeps the
      // vector's index equal to a cell's s attribute.
      if (inCellXfs && name == u"xf") {
        Xf x;
        const int font = a.value("fontId").toInt();
        if (font >= 0 && font < static_cast<int>(fonts.size())) std::tie(x.bold, x.size) = fonts[font];
        const int fmt = a.value("numFmtId").toInt();
        if (fmt) x.numberFormat = numFmts[fmt];
        xfs.push_back(x);
      }
      if (inCellXfs && name == u"alignment") xfs.back().align = a.value("horizontal").toString();
    } else if (r.isEndElement()) {
      if (name == u"font") inFont = false;
      if (name == u"cellXfs") inCellXfs = false;
    }
  }
  return xfs;
}

std::vector<QString> ReadSharedStrings(const QByteArray& xml) {
  std::vector<QString> strings;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && r.name() == u"si") strings.emplace_back();
    // A string split into formatted runs has several t elements, joined here into the one entry
    // its si opened, so indexes stay true.
    if (r.isStartElement() && r.name() == u"t") strings.back() += r.readElementText();
  }
  return strings;
}

}  // namespace

std::optional<std::map<QString, QByteArray>> ReadZip(const QByteArray& a) {
  std::map<QString, QByteArray> entries;
  qsizetype at = 0;
  // 0x04034b50 marks a local header, 30 bytes plus name and extra field. The central directory has
  // another signature, which ends the loop.
  while (at + 30 <= a.size() && U32(a, at) == 0x04034b50) {
    const quint16 method = U16(a, at + 8), flags = U16(a, at + 6);
    quint32 packed = U32(a, at + 18), size = U32(a, at + 22);
    const quint16 nameLength = U16(a, at + 26), extra = U16(a, at + 28);
    const QString name = QString::fromUtf8(a.mid(at + 30, nameLength));
    const qsizetype data = at + 30 + nameLength + extra;
    if (flags & 8) {
      // Sizes follow the data: find them in the central directory.
      const QByteArray key = name.toUtf8();
      qsizetype c = -1;
      for (c = a.indexOf(QByteArray("PK\x01\x02", 4)); c >= 0; c = a.indexOf(QByteArray("PK\x01\x02", 4), c + 4))
        if (a.mid(c + 46, U16(a, c + 28)) == key) break;
      if (c < 0) return std::nullopt;
      packed = U32(a, c + 20);
      size = U32(a, c + 24);
    }
    if (data + packed > a.size()) return std::nullopt;
    const QByteArray raw = a.mid(data, packed);
    if (method == 0) {
      entries[name] = raw;
    } else if (method == 8) {
      const auto inflated = Inflate(raw, size);
      if (!inflated) return std::nullopt;
      entries[name] = *inflated;
    } else {
      return std::nullopt;
    }
    // With flag 8 a descriptor follows the data: 12 bytes of checksum and sizes, or 16 when it
    // opens with its own optional signature.
    at = data + packed + ((flags & 8) ? (U32(a, data + packed) == 0x08074b50 ? 16 : 12) : 0);
  }
  if (entries.empty()) return std::nullopt;
  return entries;
}

XlsxSheet ReadXlsx(const QString& path) {
  XlsxSheet sheet;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    sheet.error = QStringLiteral("cannot open ") + path;
    return sheet;
  }
  const auto zip = ReadZip(file.readAll());
  if (!zip || !zip->count(QStringLiteral("xl/worksheets/sheet1.xml"))) {
    sheet.error = QStringLiteral("not a workbook: ") + path;
    return sheet;
  }
  const std::vector<Xf> xfs = ReadStyles(zip->count("xl/styles.xml") ? zip->at("xl/styles.xml") : QByteArray());
  sheet.formats = static_cast<int>(xfs.size());
  const std::vector<QString> strings =
      ReadSharedStrings(zip->count("xl/sharedStrings.xml") ? zip->at("xl/sharedStrings.xml") : QByteArray());
  QXmlStreamReader r(zip->at("xl/worksheets/sheet1.xml"));
  XlsxCell* cell = nullptr;
  QString type;
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    const auto a = r.attributes();
    if (r.name() == u"row") {
      if (a.hasAttribute("ht")) sheet.heights[a.value("r").toInt()] = a.value("ht").toDouble();
    } else if (r.name() == u"col") {
      for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
        sheet.widths[c] = a.value("width").toDouble();
    } else if (r.name() == u"c") {
      // std::map keeps its elements in place, so this pointer stays good while later cells are
      // inserted.
      cell = &sheet.cells[CellRef(a.value("r").toString())];
      // A missing s attribute reads as 0, the first format.
      const int s = a.value("s").toInt();
      if (s >= 0 && s < static_cast<int>(xfs.size())) {
        cell->bold = xfs[s].bold;
        cell->size = xfs[s].size;
        cell->align = xfs[s].align;
        cell->numberFormat = xfs[s].numberFormat;
      }
      type = a.value("t").toString();
      // A cell is taken as blank until a v or inline t element brings a value.
      cell->blank = true;
    } else if (cell && r.name() == u"v") {
      const QString v = r.readElementText();
      cell->blank = false;
      if (type == u"s") {
        cell->isText = true;
        const int i = v.toInt();
        if (i >= 0 && i < static_cast<int>(strings.size())) cell->text = strings[i];
      } else if (type == u"str") {
        cell->isText = true;
        cell->text = v;
      } else {
        cell->number = v.toDouble();
      }
    } else if (cell && r.name() == u"t" && type == u"inlineStr") {
      cell->blank = false;
      cell->isText = true;
      cell->text = r.readElementText();
    }
  }
  if (r.hasError()) {
    sheet.error = r.errorString();
    return sheet;
  }
  sheet.ok = true;
  return sheet;
}

}  // namespace quorvane::testsupport
