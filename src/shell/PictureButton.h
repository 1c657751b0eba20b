#pragma once
// The icon-only push button of the tool windows' button rows.

#include <QPushButton>
#include <QSize>
#include <QString>

#include "shell/ScreenForms.h"

namespace quorvane::shell {

// A button named `name` showing the theme icon `icon` at 24 pixels, which
// Enter in the window never presses by default.
inline QPushButton* PictureButton(QWidget* parent, const char* name, const char* icon) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(ThemeIcon(QString::fromLatin1(icon)));
  b->setIconSize(QSize(24, 24));
  b->setAutoDefault(false);
  return b;
}

}  // namespace quorvane::shell
