/*
 * Writes and reads ZIP archives whose entries are stored uncompressed, wholly in memory. StoredZip
 * fills two buffers in one pass, the entries themselves and the central directory that points back
 * at them, then joins them and adds the end record. ReadStoredZip walks the local headers from the
 * start, checks each entry's CRC, and stops at the central directory without reading its contents.
 */
#include "platform/odt/StoredZip.h"

#include <QDateTime>
#include <QtEndian>
#include <array>

namespace quorvane::platform {
namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfCentral = 0x06054b50;
constexpr quint16 kVersion = 20;  // 2.0
constexpr quint16 kUtf8Names = 0x0800;

// Each slot holds the result of pushing one byte value through eight shift steps, so Crc32 handles
// a byte with one lookup.
std::array<quint32, 256> CrcTable() {
  std::array<quint32, 256> table{};
  for (quint32 n = 0; n < 256; ++n) {
    quint32 c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void Put16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void Put32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

quint16 Get16(const QByteArray& in, qsizetype at) { return qFromLittleEndian<quint16>(in.constData() + at); }
quint32 Get32(const QByteArray& in, qsizetype at) { return qFromLittleEndian<quint32>(in.constData() + at); }

// The MS-DOS date and time of now.
std::pair<quint16, quint16> DosNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  // Seconds are halved to fit five bits: 13:45:30 gives 26624 + 1440 + 15 = 28079.
  const quint16 time = static_cast<quint16>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
  // Years count from 1980, so an earlier clock is raised to that year rather than going negative.
  const quint16 date = static_cast<quint16>(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
  return {time, date};
}

}  // namespace

quint32 Crc32(const QByteArray& data) {
  static const std::array<quint32, 256> table = CrcTable();
  quint32 c = 0xFFFFFFFFu;
  for (char ch : data) c = table[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

QByteArray StoredZip(const std::vector<ZipEntry>& entries) {
  const auto [time, date] = DosNow();
  QByteArray out, central;
  qsizetype total = 0;
  // The two headers take 30 + 46 = 76 bytes per entry and the name appears twice. The sum is only
  // a reservation; the buffer grows if names need more bytes in UTF-8.
  for (const ZipEntry& e : entries) total += e.data.size() + 2 * e.name.size() + 100;
  out.reserve(total + 64);
  for (const ZipEntry& e : entries) {
    const QByteArray name = e.name.toUtf8();
    const quint32 crc = Crc32(e.data);
    const auto size = static_cast<quint32>(e.data.size());
    // Taken before the local header is appended, since the central record must point at that
    // header's first byte.
    const auto offset = static_cast<quint32>(out.size());
    Put32(out, kLocalHeader);
    Put16(out, kVersion);
    Put16(out, kUtf8Names);
    Put16(out, 0);  // stored
    Put16(out, time);
    Put16(out, date);
    Put32(out, crc);
    // Compressed and plain size are the same, as the data is stored as it is.
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<quint16>(name.size()));
    Put16(out, 0);  // no extra field
    out.append(name);
    out.append(e.data);

    Put32(central, kCentralHeader);
    Put16(central, kVersion);
    Put16(central, kVersion);
    Put16(central, kUtf8Names);
    Put16(central, 0);
    Put16(central, time);
    Put16(central, date);
    Put32(central, crc);
    Put32(central, size);
    Put32(central, size);
    Put16(central, static_cast<quint16>(name.size()));
    Put16(central, 0);  // extra
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central.append(name);
  }
  const auto centralOffset = static_cast<quint32>(out.size());
  out.append(central);
  Put32(out, kEndOfCentral);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<quint16>(entries.size()));
  Put16(out, static_cast<quint16>(entries.size()));
  Put32(out, static_cast<quint32>(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}

std::vector<ZipEntry> ReadStoredZip(const QByteArray& archive) {
  std::vector<ZipEntry> entries;
  qsizetype at = 0;
  while (at + 30 <= archive.size() && Get32(archive, at) == kLocalHeader) {
    // One compressed entry rejects the whole archive; so do a wrong CRC and data running past the
    // end.
    if (Get16(archive, at + 8) != 0) return {};
    const quint32 crc = Get32(archive, at + 14);
    const quint32 size = Get32(archive, at + 18);
    const quint16 nameLength = Get16(archive, at + 26);
    const quint16 extraLength = Get16(archive, at + 28);
    const qsizetype data = at + 30 + nameLength + extraLength;
    if (data + static_cast<qsizetype>(size) > archive.size()) return {};
    ZipEntry e{QString::fromUtf8(archive.mid(at + 30, nameLength)), archive.mid(data, size)};
    if (Crc32(e.data) != crc) return {};
    entries.push_back(std::move(e));
    at = data + size;
  }
  // An archive without entries has no central header and also gives an empty list, so a caller
  // cannot tell it from a rejected one.
  if (at + 4 > archive.size() || Get32(archive, at) != kCentralHeader) return {};
  return entries;
}

}  // namespace quorvane::platform
