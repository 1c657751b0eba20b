#pragma once
// The unit setup database verbs of zestrel-tool.

#include <string>
#include <vector>

#include "companion/SetupDatabase.h"

namespace quorvane::tools::zestrel {

// {"Serial Number": 0, "Project": null, ...} for every record, in serial order.
std::string RowsJson(const QString& databasePath);
std::string RecordJson(const companion::UnitRecord& record);

int CreateDb(const std::vector<std::string>& args);
int CheckRecord(const std::vector<std::string>& args);

}  // namespace quorvane::tools::zestrel
