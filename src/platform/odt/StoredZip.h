#pragma once
// A ZIP archive whose entries are stored, not compressed: what an
// OpenDocument file needs ("mimetype" first and uncompressed), with page
// pictures that are compressed already.

#include <QByteArray>
#include <QString>
#include <vector>

namespace quorvane::platform {

struct ZipEntry {
  QString name;  // path inside the archive, '/' separated
  QByteArray data;
};

// The CRC-32 of `data` (the ZIP polynomial).
quint32 Crc32(const QByteArray& data);

// The archive of `entries`, in their order.
QByteArray StoredZip(const std::vector<ZipEntry>& entries);

// The entries of a stored archive, in their order; empty when `archive` is
// not one (a compressed entry, a damaged header or a CRC that does not match).
std::vector<ZipEntry> ReadStoredZip(const QByteArray& archive);

}  // namespace quorvane::platform
