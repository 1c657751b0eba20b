/*
 * Sets up a table that users can read but not edit; it starts empty, so the caller has to give it
 * rows, columns and texts.
 */
#include "platform/widgets/ListGrid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace quorvane::platform {

QTableWidget* NewListGrid(const char* name, QWidget* parent) {
  auto* grid = new QTableWidget(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->hide();
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  return grid;
}

}  // namespace quorvane::platform
