#pragma once
// Run-time failures carry the classic error numbers that messages, status
// words and stored logs show (5 invalid argument, 6 overflow, 7 out of
// memory, 9 subscript out of range, 11 division by zero, 13 type mismatch,
// 53 file not found, 62 input past end of file, 91 no object, 321 invalid
// file format, 380 invalid property value, 482 printer error, 32755 a
// dialog was cancelled; 3000 and up the database layer's).

#include <stdexcept>
#include <string>

namespace quorvane {

enum ErrorNumber : int {
  kErrInvalidArgument = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrFileNotFound = 53,
  kErrInputPastEnd = 62,
  kErrPathAccess = 75,  // a path or file that cannot be reached or written
  kErrNoObject = 91,    // a drawing surface or other object that is not there
  kErrBadFileFormat = 321,
  kErrInvalidPropertyValue = 380,
  kErrPrinter = 482,
  kErrCancelled = 32755,  // Cancel in a dialog whose cancel raises an error
  // The database layer.
  kErrDatabaseEngine = 3000,     // a failure of the engine, with its own description
  kErrUpdateWithoutEdit = 3020,  // Update without AddNew or Edit
  kErrNoCurrentRecord = 3021,
  kErrCouldNotFindFile = 3024,   // with the file's name
  kErrCannotOpenDatabase = 3051,  // a file the engine cannot open (rights, locks)
  kErrTableNotFound = 3078,      // with the table's name
  kErrFieldTooSmall = 3163,
  kErrRecordDeleted = 3167,
  kErrItemNotFound = 3265,
  kErrZeroLengthString = 3315,   // with the field's name
  kErrUnrecognizedFormat = 3343,  // with the file's name
  kErrNumericFieldOverflow = 3349,
  kErrDataConversion = 3421,
};

std::string ErrorDescription(int number);

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number) : std::runtime_error(ErrorDescription(number)), number_(number) {}
  RuntimeError(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

}  // namespace quorvane
