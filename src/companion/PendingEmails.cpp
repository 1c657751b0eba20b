/*
 * Keeps the queued e-mails in order and maps grid rows onto them. Grid row n is rows_[n - 1], and
 * row 0, the header, matches no e-mail. Append, Remove and SetCurrentRow keep current_ between 0
 * and Count().
 */
#include "companion/PendingEmails.h"

#include <algorithm>

#include "common/TextUtil.h"

namespace quorvane::companion {

void SetRecipients(PendingEmail& row, const std::array<std::string, 3>& fields) {
  row.recipients.clear();
  row.recipientsCell.clear();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (Utf8Length(fields[i]) <= 4) continue;
    row.recipients.push_back(fields[i]);
    row.recipientsCell += fields[i];
    if (i < 2) row.recipientsCell += ' ';
  }
}

std::string AttachmentsCell(const std::vector<std::string>& attachments) {
  std::string cell;
  for (const std::string& path : attachments) cell += path + ' ';
  return cell;
}

void PendingEmails::Append(PendingEmail row) {
  rows_.push_back(std::move(row));
  current_ = Count();
}

void PendingEmails::Remove() {
  if (current_ < 1 || current_ > Count()) return;
  rows_.erase(rows_.begin() + (current_ - 1));
  // Of three rows, removing the second leaves current_ at 2, now the former third; removing the
  // third lowers it to 2. Removing a sole row gives 0, the header.
  current_ = std::min(current_, Count());
}

void PendingEmails::SetCurrentRow(int gridRow) { current_ = std::clamp(gridRow, 0, Count()); }

const PendingEmail* PendingEmails::Row(int gridRow) const {
  return gridRow >= 1 && gridRow <= Count() ? &rows_[static_cast<size_t>(gridRow - 1)] : nullptr;
}

std::string PendingEmails::Cell(int gridRow, int column) const {
  const PendingEmail* row = Row(gridRow);
  if (!row) return {};
  switch (column) {
    case 0:
      return row->date;
    case 1:
      return row->recipientsCell;
    case 2:
      return row->message;
    case 3:
      return AttachmentsCell(row->attachments);
    default:
      return {};
  }
}

}  // namespace quorvane::companion
