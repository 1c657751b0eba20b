#pragma once
// A record added to "Data" of a regression database, field name to value
// (an invalid value leaves the field Null).

#include <QVariantMap>
#include <memory>

#include "regression/RegressionFile.h"
#include "shell/Recordsets.h"

namespace quorvane::regression {

inline void AddRecord(const std::shared_ptr<shell::Database>& db, const QVariantMap& values) {
  auto rs = shell::Recordset::Open(db, kDataTable);
  rs->AddNew();
  for (auto it = values.begin(); it != values.end(); ++it) rs->SetField(it.key(), it.value());
  rs->Update();
}

}  // namespace quorvane::regression
