// The heading block: its paint, the heading boxes' colour and the headings
// picker.

#include <QLineEdit>
#include <QPalette>
#include <optional>
#include <QScopeGuard>

#include "analysiswindow/EventHeading.h"
#include "analysiswindow/Standardwave.h"
#include "shell/HeadingsDatabase.h"

namespace quorvane::analysiswindow {

namespace {
constexpr int kTextNoHeadingsDatabase = 1613;

void SetTextColour(QLineEdit* box, int32_t bgr) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, shell::ColorOf(bgr));
  box->setPalette(palette);
}
}  // namespace

void Standardwave::Picture_Headings_Paint() {
  // The second event's column ends a few pixels left of the heading boxes,
  // wherever the window's layout put them.
  std::optional<double> roomRight;
  const int width = Picture_Headings->width();
  if (width > 0 && !Text1[0]->isHidden()) {
    constexpr int kGapPixels = 6;
    roomRight = -0.01 + 1.01 * (Text1[0]->x() - kGapPixels) / width;
  }
  DrawEventHeading(Picture_Headings->Device(), ws_, Check5->isChecked(), roomRight);
  refillingHeadings_ = true;
  const auto refilled = qScopeGuard([this] { refillingHeadings_ = false; });
  for (size_t k = 0; k < 6; ++k) {
    SetTextColour(Text1[k], ws_.settings.Colors.ColorHeadings);
    Text1[k]->setText(shell::FromCodePage(ws_.events.Current.EventComments[k]));
  }
}

void Standardwave::Text1_MouseDown(int, int button) {
  if (button != 2) return;
  // A cancelled colour dialog leaves the colour as it was.
  const auto colour = ws_.Messages().ChooseColor(0, this);
  if (!colour) return;
  for (QLineEdit* box : Text1) SetTextColour(box, *colour);
  ws_.settings.Colors.ColorHeadings = *colour;
  store_.SaveSetting(QStringLiteral("Colors"), QStringLiteral("Headings"), QString::number(*colour));
}

void Standardwave::Command_Headings_Click() {
  const auto lines = shell::OpenHeadingsPicker(
      ws_, store_, QStringLiteral("Standard"), kTextNoHeadingsDatabase, this,
      [this](QDialog& picker) { return ShowModalChild(picker); }, [this](const QString& text) { Status(text); });
  if (!lines) return;
  // A set picked: all six lines are the user's choice.
  for (size_t k = 0; k < 6; ++k) {
    Text1[k]->setText(shell::FromCodePage((*lines)[k]));
    headingsChanged_[k] = true;
  }
}

}  // namespace quorvane::analysiswindow
