/*
 * Creates the unit setup database and edits or deletes one record in it, printing the outcome and
 * the stored rows as JSON. CreateDb() makes the file and describes its columns and key.
 * CheckRecord() parses field assignments, finds or adds the record, and lets SetupRecords decide
 * whether the change is accepted. Both finish with RowsJson(), which opens the file anew and so
 * shows what was stored rather than what was asked for.
 */
#include "zestrel/Records.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <iostream>

#include "common/TextUtil.h"
#include "companion/CompanionText.h"
#include "companion/SetupRecords.h"
#include "inspect/Json.h"

namespace quorvane::tools::zestrel {
using namespace quorvane::companion;

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitBadArguments = 2;

std::string Quote(const std::string& s) { return JsonString(s); }

// A stored value as JSON: null, a number, true/false for the yes/no fields,
// or text.
std::string ValueJson(int field, const QVariant& v) {
  // Tested before the field type, since a null would otherwise convert to 0, false or an empty
  // text.
  if (v.isNull()) return "null";
  switch (field) {
    case kFieldSerialNumber:
      return std::to_string(v.toLongLong());
    case kFieldSmsTrigger:
      return JsonNumber(v.toDouble());
    case kFieldBinary:
    case kFieldSaveSms:
    case kFieldSendSms:
    case kFieldSaveEmail:
      // Any non-zero number counts as yes, so 1 and -1 both give true.
      return v.toInt() != 0 ? "true" : "false";
    default:
      return Quote(v.toString().toStdString());
  }
}

std::string Usage() {
  return "usage: zestrel-tool create-db PATH --data-folder DIR\n"
         "       zestrel-tool check-record PATH [--set FIELD=VALUE]... (--update | --delete SERIAL)\n";
}

}  // namespace

// Takes a record already in memory, while RowsJson() reads the table. The three addresses in
// Email[0] to Email[2] become Email1 to Email3.
std::string RecordJson(const UnitRecord& r) {
  JsonObject o;
  o.Integer("Serial Number", r.SerialNumber)
      .Text("Project", r.Project)
      .Text("Data Folder", r.DataFolder)
      .Bool("Binary", r.Binary)
      .Text("File Name", r.FileName)
      .Bool("Save SMS", r.SaveSms)
      .Text("SMS Folder", r.SmsFolder)
      .Bool("Send SMS", r.SendSms)
      .Number("SMS Trigger", r.SmsTrigger)
      .Text("SMS Phone", r.SmsPhone)
      .Bool("Save Email", r.SaveEmail)
      .Text("Email1", r.Email[0])
      .Text("Email2", r.Email[1])
      .Text("Email3", r.Email[2]);
  return o.Str();
}

std::string RowsJson(const QString& databasePath) {
  SetupDatabase db(databasePath);
  std::string out = "[";
  // A database that can't be opened gives [], the same as one without records, so a caller that
  // must tell them apart has to check for itself.
  if (!db.IsOpen()) return out + "]";
  QSqlQuery q(db.Database());
  // The backquotes are needed for the space in the column name. A query that fails yields no rows,
  // and the result is again [].
  q.exec(QStringLiteral("SELECT * FROM `Records` ORDER BY `Serial Number`"));
  bool first = true;
  while (q.next()) {
    const QSqlRecord r = q.record();
    JsonObject o;
    // Values are fetched by position, so the columns of the table must stand in the order of the
    // field numbers that RecordFieldName() uses.
    for (int f = 0; f < kRecordFieldCount; ++f) o.Raw(RecordFieldName(f), ValueJson(f, r.value(f)));
    out += (first ? "" : ",") + o.Str();
    first = false;
  }
  return out + "]";
}

int CreateDb(const std::vector<std::string>& args) {
  std::string path, folder;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-folder" && i + 1 < args.size())
      folder = args[++i];
    else if (path.empty() && args[i].rfind("--", 0) != 0)
      path = args[i];
    else {
      std::cerr << "unknown argument: " << args[i] << "\n" << Usage();
      return kExitBadArguments;
    }
  }
  if (path.empty() || folder.empty()) {
    std::cerr << Usage();
    return kExitBadArguments;
  }
  const QString file = QString::fromStdString(path);
  const auto created = Create_AutoCallDatabase(file, QString::fromStdString(folder));
  JsonObject o;
  o.Text("path", path);
  // A refusal is reported in the JSON on standard output, with the path and the error but without
  // columns, key or rows.
  if (!created.ok) {
    o.Text("error", created.error.toStdString());
    std::cout << o.Str() << "\n";
    return kExitRefused;
  }
  std::string columns = "[";
  bool first = true;
  for (const FieldDescription& d : RecordsDescription()) {
    JsonObject c;
    c.Text("name", d.name.toStdString()).Text("type", d.type.toStdString());
    // Only Text columns carry a size in the output.
    if (d.type == "Text") c.Integer("size", d.size);
    c.Bool("required", d.required).Bool("allowZeroLength", d.allowZeroLength);
    columns += (first ? "" : ",") + c.Str();
    first = false;
  }
  columns += "]";
  JsonObject key;
  key.Text("name", kPrimaryIndex).Raw("fields", JsonTextArray({RecordFieldName(kFieldSerialNumber)})).Bool("primary", true);
  o.Raw("columns", columns).Raw("key", key.Str()).Raw("rows", RowsJson(file));
  std::cout << o.Str() << "\n";
  return 0;
}

int CheckRecord(const std::vector<std::string>& args) {
  std::string path;
  // A list, not a map: assignments are applied in the order given, and a field may appear more
  // than once.
  std::vector<std::pair<int, std::string>> sets;
  bool update = false;
  std::optional<long long> deleteSerial;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--set" && i + 1 < args.size()) {
      const std::string pair = args[++i];
      // Split at the first '=', so "Project=a=b" sets Project to "a=b". Without any '=' the search
      // loop doesn't run and the field stays -1, which is refused. Names must match exactly,
      // capitals and spaces included.
      const size_t eq = pair.find('=');
      int field = -1;
      for (int f = 0; f < kRecordFieldCount && eq != std::string::npos; ++f)
        if (pair.compare(0, eq, RecordFieldName(f)) == 0) field = f;
      if (field < 0) {
        std::cerr << "--set takes FIELD=VALUE with a field of table Records: " << pair << "\n";
        return kExitBadArguments;
      }
      sets.emplace_back(field, pair.substr(eq + 1));
    } else if (a == "--update") {
      update = true;
    } else if (a == "--delete" && i + 1 < args.size()) {
      char* end = nullptr;
      const std::string& n = args[++i];
      deleteSerial = std::strtoll(n.c_str(), &end, 10);
      // The whole text must be a number: "12x" leaves `end` on the x and is refused.
      if (n.empty() || *end) {
        std::cerr << "--delete takes a serial number\n";
        return kExitBadArguments;
      }
    } else if (path.empty() && a.rfind("--", 0) != 0) {
      path = a;
    } else {
      std::cerr << "unknown argument: " << a << "\n" << Usage();
      return kExitBadArguments;
    }
  }
  // Exactly one of --update and --delete is required; the two sides are equal when both or neither
  // were given.
  if (path.empty() || update == deleteSerial.has_value()) {
    std::cerr << Usage();
    return kExitBadArguments;
  }
  const QString file = QString::fromStdString(path);
  const StringTable strings = CompanionStrings();
  SetupRecords::Outcome outcome;
  bool done = false;
  {
    // The block closes this database before RowsJson() opens the same file for the final listing.
    SetupDatabase db(file);
    if (!db.IsOpen()) {
      std::cerr << db.OpenError().toStdString() << "\n";
      // A database that can't be opened exits with 2 here, whereas a failed Bind() exits with 1.
      return kExitBadArguments;
    }
    SetupRecords records(db.Database(), strings);
    QString error;
    if (!records.Bind(error)) {
      std::cerr << error.toStdString() << "\n";
      return kExitRefused;
    }
    // The record named by the serial number is edited; otherwise a new one.
    int row = -1;
    if (deleteSerial) {
      row = records.RowOfSerial(*deleteSerial);
      // Unlike an update, a delete never falls back to a new record; it stops here without
      // printing JSON.
      if (row < 0) {
        std::cerr << "no record has the serial number " << *deleteSerial << "\n";
        return kExitRefused;
      }
    } else {
      for (const auto& [field, value] : sets)
        if (field == kFieldSerialNumber) {
          // For an update the serial number among the assignments picks the record: "Serial
          // Number=1234" edits record 1234 if it exists and otherwise adds one with that number.
          // Text that doesn't convert to a whole number picks nothing. If the number is given
          // twice, the last usable one decides.
          const QVariant serial = SetupRecords::ValueFromBox(field, QString::fromStdString(value));
          if (!serial.isNull() && serial.typeId() == QMetaType::LongLong) row = records.RowOfSerial(serial.toLongLong());
        }
    }
    if (row >= 0)
      records.MoveTo(row);
    else
      records.Add();
    // Runs for --delete too, so assignments are put into the current row before it is deleted.
    for (const auto& [field, value] : sets) {
      QString text = QString::fromStdString(value);
      if (field == kFieldBinary || field == kFieldSaveSms || field == kFieldSendSms || field == kFieldSaveEmail) {
        const QString v = text.toLower();
        // Turns the accepted spellings into the digits for a yes/no field, ignoring case: "Yes"
        // becomes 1. Any other word, such as "on", becomes 0 without a message.
        text = (v == "1" || v == "yes" || v == "true" || v == "-1") ? "1" : "0";
      }
      records.SetValue(records.CurrentRow(), field, SetupRecords::ValueFromBox(field, text));
    }
    // The command line names the serial number it deletes.
    outcome = deleteSerial ? records.Delete([](qlonglong) { return true; }) : records.Update();
    // The exit status follows this flag alone: 0 unless the change was refused.
    done = !outcome.Refused();
  }
  JsonObject o;
  o.Raw("message", outcome.Refused() ? Quote(outcome.message.toStdString()) : "null");
  // The text number is left out when it is 0.
  if (outcome.number) o.Integer("textNumber", outcome.number);
  // "saved" means "not refused" for a delete, but for an update it is the outcome's own flag. An
  // update can therefore exit with 0 and still report saved false.
  o.Bool("saved", deleteSerial ? done : outcome.saved).Raw("rows", RowsJson(file));
  std::cout << o.Str() << "\n";
  return done ? 0 : kExitRefused;
}

}  // namespace quorvane::tools::zestrel
