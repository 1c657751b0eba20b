#pragma once
// One calling unit's record of the setup database (table "Records" of
// "AutoCallSetup.mdb"): where its events go, under which name, and which SMS
// and e-mail notices they produce. Serial number 0 is the default record,
// used for every unit without a record of its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::companion {

// The fields of table "Records", in their order.
enum RecordField : int {
  kFieldSerialNumber = 0,
  kFieldProject,
  kFieldDataFolder,
  kFieldBinary,
  kFieldFileName,
  kFieldSaveSms,
  kFieldSmsFolder,
  kFieldSendSms,
  kFieldSmsTrigger,
  kFieldSmsPhone,
  kFieldSaveEmail,
  kFieldEmail1,
  kFieldEmail2,
  kFieldEmail3,
  kRecordFieldCount
};

inline constexpr const char* kRecordsTable = "Records";
inline constexpr const char* kPrimaryIndex = "SNIndex";
inline constexpr const char* kDatabaseFile = "AutoCallSetup.mdb";

// "Serial Number", "Project", ... by field.
const char* RecordFieldName(int field);

// Texts are UTF-8.
struct UnitRecord {
  int64_t SerialNumber = 0;
  std::string Project;
  std::string DataFolder;
  bool Binary = true;
  std::string FileName;
  bool SaveSms = false;
  std::string SmsFolder;
  bool SendSms = false;
  double SmsTrigger = 0;  // counts of the largest seismic peak
  std::string SmsPhone;
  bool SaveEmail = false;
  std::array<std::string, 3> Email;
};

// A phone number goes into a modem command: digits, blanks and + * # - ( ) "
// only.
bool SafePhone(std::string_view phone);
// An address goes into the mail program's argument list: no whitespace or
// control characters, and no "-" at its start. The empty address passes (it
// is not used).
bool SafeAddress(std::string_view address);
// The base of event file names: a plain name, no folder separators, no "..",
// no control characters. The empty name passes (the serial and date stand
// in for it).
bool PlainFileName(std::string_view name);

// The addresses of a record that count: those longer than 4 characters, in
// field order.
std::array<std::string, 3> UsableAddresses(const UnitRecord& record, size_t& count);

}  // namespace quorvane::companion
