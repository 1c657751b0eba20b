#pragma once
// The phone book of the advanced communications window: stations with the
// telephone number of their modem and the file code of their downloads,
// kept in "karvel.pnn" or "ardell.pnn" in the per-user data folder.
//
// The file: three lines per station (name, number, code), each field in
// double quotes and followed by CR LF; no header and no count. Reading also
// takes unquoted fields (to the next comma or line end, blanks trimmed) and
// commas between fields.

#include <QString>
#include <vector>

namespace quorvane::communications {

struct PhoneBookEntry {
  QString Name;
  QString Number;
  QString Code;
  bool operator==(const PhoneBookEntry&) const = default;
};

// The phone book's file for a branding ("Karvel" or another).
QString PhoneBookPath(const QString& dataFolder, const QString& brand);

// Every station of the file's text, in file order. A last station with
// fields missing keeps the fields it has.
std::vector<PhoneBookEntry> ParsePhoneBook(const QByteArray& text);
QByteArray FormatPhoneBook(const std::vector<PhoneBookEntry>& entries);

// Reads the file; a missing file is created empty first. False with `error`
// when it cannot be read or created.
bool LoadPhoneBook(const QString& path, std::vector<PhoneBookEntry>& entries, QString& error);
// Writes the file whole, or leaves the old one as it was and says why.
bool SavePhoneBook(const QString& path, const std::vector<PhoneBookEntry>& entries, QString& error);

// The stations by name without regard to case; stations of the same name
// keep their order (and each its own number and code).
void SortByName(std::vector<PhoneBookEntry>& entries);

// What the boxes take: no double quote, CR or LF (the file cannot carry
// them); a number also only what a dial command may hold.
bool ValidPhoneBookField(const QString& text);
bool ValidPhoneNumber(const QString& text);

}  // namespace quorvane::communications
