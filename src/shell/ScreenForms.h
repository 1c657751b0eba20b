#pragma once
// How the windows show numbers, dates and colours: the user's locale for the
// decimal separator and the short date, and the settings' colour values.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QApplication;
class QDialog;
class QIcon;
class QMenuBar;
class QObject;
class QWidget;

#include "common/NumberFormat.h"

namespace quorvane::shell {

// The separators of the numbers windows, pages and files show: '.' and ','
// whatever the desktop's locale, so that a value reads the same everywhere
// and a file written on one desktop reads the same on another.
NumberLocale ScreenNumbers();
// A value in a number pattern.
QString ScreenFormat(double value, const char* pattern);
// A box's text as a number, typed with '.' or, on a desktop that writes
// decimals with a comma, with one ',' (TypedNumber); nothing when it holds
// none (an empty box too).
std::optional<double> ScreenNumber(const QString& text);
// A box read the lenient way: its number as ScreenNumber reads it, else the
// number its text begins with (LeadingNumber), 0 when none.
double ScreenLeadingNumber(const QString& text);

// "Short date": the numeric date of the desktop's date settings (LC_ALL,
// else LC_TIME, else LANG; the messages' language plays no part) with a
// four-digit year (M/d/yyyy in the United States, dd/MM/yyyy in France,
// dd.MM.yyyy in Germany), made of d, dd, M, MM and yyyy only. The C/POSIX
// locale, which has no regional form of its own, writes MM/dd/yyyy, month
// first as its own date (%x) is. A default locale the application sets
// (QLocale::setDefault) stands for the desktop's.
QString ShortDatePattern();
QString ShortDateText(int year, int month, int day);

// Colours of the settings are 0x00BBGGRR.
QColor ColorOf(int32_t bgr);
int32_t BgrOf(const QColor& colour);

// Heading and comment bytes (Windows-1252) as text, and text as those
// bytes. ToCodePage is false, with the first character the code page cannot
// hold in `offending`, when the text has one.
QString FromCodePage(const std::string& bytes);
bool ToCodePage(const QString& text, std::string& bytes, QString* offending = nullptr);

// The title of the program's message boxes.
inline QString ProgramTitle() { return QStringLiteral("Quorvane 2003"); }

// The windows' design rule. Every window was laid out in twips for an
// 8-point interface font; its rectangles become pixels scaled by the font
// the widget actually draws with against that design font, so a window
// keeps fitting its text at the desktop's font, at a larger one and at any
// resolution. DesignScale is that factor (never below 1), Twips turns a
// design length into pixels and DesignTwips turns pixels back into design
// twips. No window converts on its own. (Pictures keep their physical
// size, widget pixels x 1440 / logical dpi, for what they draw.)
double DesignScale(const QWidget& widget);
int Twips(const QWidget& widget, double twips);
double DesignTwips(const QWidget& widget, double pixels);
// What the window manager's frame adds to the window's size.
QSize FrameExtra(const QWidget& window);
// The available area of the screen the window is on (the primary screen's
// before it is placed).
QRect AvailableArea(const QWidget& window);

// Every window's frame, title bar included, stays inside the screen's
// available area.
//
// A window keeps the size its design gives it while the area holds it with
// its frame. Where the area does not (a large font, a small screen), the
// window opens at the area's size and its content scrolls: the window's
// layout moves into a scroll area, with every control at its place in it;
// the menu bar and the panels a window floats over its content (controls
// outside its layout) stay on the window. A fixed-border window keeps a
// fixed border at its new size. The window is fitted as it is shown, again
// once the window manager has framed it (the frame's size is known only
// then) and whenever it has grown past the area; a maximised window is the
// window manager's to fit.
//
// KeepWindowsOnScreen does this for every window the application shows but
// `except` (the main window, which is shown maximised), from the first call
// on; it returns the watch, which ends when deleted. A window that fills
// the screen says so with FillAboveStatusBar.
QObject* KeepWindowsOnScreen(QApplication& application, const QWidget* except = nullptr);
// A window's commands (its Process, Accept and Cancel buttons, in a widget
// of their own within the window's layout) that stay in sight: when the
// window's content scrolls, they stand under it, at the window's bottom
// right, instead of scrolling with it.
void StayInSight(QWidget& commands);
// Sizes and places a window so that its frame, title bar included, covers
// the screen's available area above a strip `statusBarPixels` high at the
// bottom (the main window's status bar, which stays in sight): now, and
// each time the rule above fits the window again. Where the window's layout
// needs more room than that, its content scrolls. A size the user gives the
// window stays. With `holdSize` the user cannot resize the window, and the
// window manager draws no resize handle along its bottom edge.
void FillAboveStatusBar(QWidget& window, int statusBarPixels, bool holdSize = false);

// The height a window's menu bar takes at `width`, its titles as they are
// now: one row, or more when a narrow window wraps them. The window lays
// its controls out below it.
int MenuBarHeight(const QMenuBar& bar, int width);

// The icon of a freedesktop icon name: our own drawing of it, or the
// desktop icon theme's when we have none.
QIcon ThemeIcon(const QString& name);
// Lets the icon lookup fall back on a full icon theme when the desktop
// names none (or only the bare "hicolor" one).
void UseDesktopIcons();

// The branding's window icon, of our own design: Karvel's, or the maker's
// for any other brand word. Every window of the program wears it.
QIcon BrandIcon(const QString& brand);
void SetBrandIcon(QWidget& window, const QString& brand);

// A dialog with a fixed border: its size follows its contents, the user
// cannot resize it and it has no minimise or maximise button.
void FixBorder(QDialog& dialog);

}  // namespace quorvane::shell
