#pragma once
// The pending e-mail list of the Emails page: one row per call whose unit
// asks for an e-mail, kept in memory until the operator reviews and removes
// it. Row 0 of the grid is its header; the e-mails are grid rows 1 on.

#include <array>
#include <string>
#include <vector>

namespace quorvane::companion {

struct PendingEmail {
  std::string date;                      // the day it was queued, short date
  std::vector<std::string> recipients;   // one address each
  std::string recipientsCell;            // as the grid shows them
  std::string message;                   // each event's text followed by two line feeds
  std::vector<std::string> attachments;  // the event files' paths, whole
};

// The recipients of a record's three address fields: each address longer
// than 4 characters, in field order; the cell shows the first and second
// each followed by a blank, the third without.
void SetRecipients(PendingEmail& row, const std::array<std::string, 3>& fields);
// The attachments cell: each path followed by a blank.
std::string AttachmentsCell(const std::vector<std::string>& attachments);

class PendingEmails {
 public:
  static constexpr int kColumns = 4;

  // Back to the header alone, the header current.
  void SetGrid() {
    rows_.clear();
    current_ = 0;
  }
  // A new row at the end, made current (the call end's e-mail).
  void Append(PendingEmail row);
  // Removes the current e-mail only; nothing with the header current. The
  // row that then stands at its place (or the last) becomes current.
  void Remove();

  int Count() const { return static_cast<int>(rows_.size()); }
  int GridRows() const { return Count() + 1; }
  // The grid's current row: 0 the header, 1.. the e-mails.
  int CurrentRow() const { return current_; }
  void SetCurrentRow(int gridRow);
  // The e-mail of a grid row (1..), or nullptr.
  const PendingEmail* Row(int gridRow) const;
  // The cell text of an e-mail's grid row (1..) and column 0..3; "" elsewhere.
  std::string Cell(int gridRow, int column) const;

 private:
  std::vector<PendingEmail> rows_;
  int current_ = 0;
};

}  // namespace quorvane::companion
