#pragma once
// The shared database and record set: an open SQLite database file and a
// record set over one of its tables, as the windows' database code uses
// them (the regression tools first of all).
//
// - Opening never creates a file: a missing file is error 3024, a file that
//   is not an SQLite 3 database (a database of another engine, or anything
//   else) error 3343, and neither is written.
// - A record set holds the row ids of its rows in its order, fixed when it
//   opens (rows another writer adds later are not in it; its own additions
//   are appended at its end). Rows are read and written by row id.
// - Fields are found by name in any letter case (error 3265 for a name the
//   table lacks); an empty field is Null (an invalid QVariant).
// - Moves on an empty record set, and reading or changing a field with no
//   current record, raise 3021.
// - Every value is bound; tables and fields are quoted identifiers.
// - Values are converted to the field's kind as they are set: whole
//   numbers (halves to even), single-precision numbers stored as
//   double(float(v)), dates and times in the stored form (shell/DateInput),
//   texts checked against the field's size and, where the field takes no
//   zero-length string, refused when empty. A text is converted by the
//   locale (number, date). A value that does not convert raises 3421.
//
// Every failure is a RuntimeError carrying the classic database error
// number (common/RuntimeError.h) and a description for the error traps.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "shell/DatabaseFiles.h"

namespace quorvane::shell {

// A piece of SQL with its "?" placeholders and the values bound to them in
// order: a WHERE part (" WHERE ..."), or a condition for Find.
struct SqlClause {
  QString text;
  QVariantList values;
  bool IsEmpty() const { return text.isEmpty(); }
};

// A field of a table as the file declares it.
struct FieldInfo {
  QString name;
  Column::Kind kind = Column::Text;
  int size = 0;            // characters of a text field; 0 for other kinds
  bool allowEmpty = true;  // a text field takes a zero-length string
};

// One open database file. Windows share it through a shared pointer; it
// closes when the last holder lets go.
class Database {
 public:
  // Opens the SQLite database `path` for reading and writing; never
  // creates it. Errors 3024 (missing), 3343 (not an SQLite database), 3051
  // (cannot be opened). `readOnly`: a connection that never writes. A file
  // the program may not write (shell/ReadOnlyFiles.h) opens read-only too,
  // and a write to a read-only database fails with error 3027.
  static std::shared_ptr<Database> Open(const QString& path, bool readOnly = false);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const QString& Path() const { return path_; }
  QSqlDatabase Connection() const;
  // Whether the database opened for reading only.
  bool ReadOnly() const { return readOnly_; }

  // The table's name as the file spells it, found in any letter case;
  // error 3078 when there is none.
  QString TableName(const QString& table) const;
  bool HasTable(const QString& table) const;
  // The table's fields in order.
  std::vector<FieldInfo> Fields(const QString& table) const;

  // Runs one statement with bound values; error 3078 for a table and 3265
  // for a field the file lacks, otherwise 3000 with the engine's
  // description when it fails.
  QSqlQuery Run(const QString& statement, const QVariantList& values = {}) const;

  // Writes made through this database's record sets; finds use it to know
  // when the rows they remember may have changed.
  uint64_t Changes() const { return changes_; }
  void NoteChange() { ++changes_; }

 private:
  Database() = default;
  QString path_;
  QString connection_;
  bool readOnly_ = false;
  uint64_t changes_ = 0;
};

// One transaction on a database: committed by Commit, rolled back when it
// goes out of scope uncommitted.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool open_ = false;
};

class Recordset {
 public:
  // The rows of `table` that meet `where` (" WHERE ..." or empty), in the
  // order of `orderBy` (" ORDER BY ..." or empty: the table's own order);
  // rows that the order leaves tied keep the table's order. Positioned on
  // the first row. Error 3078 when the table is missing; 3000 when the
  // engine refuses the query.
  static std::shared_ptr<Recordset> Open(std::shared_ptr<Database> db, const QString& table,
                                         const SqlClause& where = {}, const QString& orderBy = {});

  const std::shared_ptr<Database>& Db() const { return db_; }
  const QString& Table() const { return table_; }
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  QStringList FieldNames() const;
  // The field of `name` (any letter case), or nullptr.
  const FieldInfo* FindField(const QString& name) const;

  // Past the last record (also true of an empty record set).
  bool Eof() const { return !deleted_ && position_ >= Count(); }
  // Before the first record (also true of an empty record set).
  bool Bof() const { return position_ < 0 || Count() == 0; }
  int RecordCount() const { return Count(); }
  // The current record's index from 0, or -1 at either end.
  int AbsolutePosition() const;
  // The current record's row id; error 3021 without one.
  int64_t RowId() const;

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  // `rows` records on (back when negative) from the current one; beyond the
  // ends the record set stands at its end or its start.
  void Move(int rows);

  // The current record's value of field `name`; Null is an invalid
  // QVariant. Whole numbers are qlonglong, single-precision values double,
  // dates and times QDateTime (UTC, so no clock change shifts them), texts
  // QString. Inside Edit or AddNew it is the value being edited.
  QVariant Field(const QString& name) const;
  QVariant Field(int index) const;

  // Changing records. SetField works between Edit or AddNew and Update.
  void Edit();
  void AddNew();
  void SetField(const QString& name, const QVariant& value);
  // Stores the record being edited or added in one statement: all or
  // nothing. A new record joins the end of the record set, and the record
  // current before AddNew stays current.
  void Update();
  void CancelUpdate();
  bool Editing() const { return editMode_ != EditMode::None; }
  // Deletes the current record; it stays current, as deleted, until the
  // next move (MoveNext then reaches the record that followed it).
  void Delete();

  // The rows of the table that meet the record set's condition, in its
  // order, read again as Open read them: rows another writer deleted are
  // gone, rows it added or changed stand where the condition and the order
  // put them. Positioned on the first row; an edit in progress is dropped.
  void Requery();
  // The current record is read again (another writer may have changed it).
  void Reread() { cachedKey_ = -1; }

  // Finds the first record, or the next after the current one, that meets
  // `condition` (SQL with bound values, no WHERE). A miss sets NoMatch and
  // leaves the current record where it was.
  void FindFirst(const SqlClause& condition);
  void FindNext(const SqlClause& condition);
  bool NoMatch() const { return noMatch_; }

  // A value converted for `field` as SetField converts it.
  static QVariant Converted(const FieldInfo& field, const QString& table, const QVariant& value);
  // A stored value as Field gives it.
  static QVariant Loaded(const FieldInfo& field, const QVariant& stored);

 private:
  enum class EditMode { None, Edit, Add };
  Recordset() = default;
  int Count() const { return static_cast<int>(keys_.size()); }
  int FieldIndex(const QString& name) const;  // error 3265
  void RequireCurrent() const;                 // error 3021 or 3167
  void LeaveRecord();                          // a move abandons an edit
  void Fetch() const;                          // the current row's stored values, fetched once
  const QVariant& Value(size_t index) const;   // one of them, converted when first read
  const std::vector<QVariant>& Row() const;    // the current row, every value converted
  void Find(const SqlClause& condition, int from);
  void ReadKeys();  // keys_ from the table, where_ and orderBy_

  // Declared first, so the database outlives the queries below.
  std::shared_ptr<Database> db_;
  QString table_;
  SqlClause where_;
  QString orderBy_;
  std::vector<FieldInfo> fields_;
  std::vector<int64_t> keys_;
  int position_ = 0;
  bool deleted_ = false;  // the current record was deleted
  bool noMatch_ = false;

  mutable QSqlQuery fetch_;
  mutable int64_t cachedKey_ = -1;
  mutable std::vector<QVariant> cachedRow_;
  mutable std::vector<bool> loaded_;  // which of cachedRow_ are converted

  EditMode editMode_ = EditMode::None;
  std::vector<QVariant> editRow_;
  std::vector<bool> assigned_;

  // The rows a condition met when it was last looked up, kept while no
  // other writer has changed the database since.
  struct FindMemory {
    bool valid = false;
    QString text;
    QVariantList values;
    uint64_t otherChanges = 0;
    qlonglong dataVersion = 0;
    std::unordered_set<int64_t> rows;
  } find_;
  uint64_t ownChanges_ = 0;
};

}  // namespace quorvane::shell
