#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

class QScreen;
class QWidget;

namespace numivex {

// Where a window opens and how large it stays, with several monitors of several scales.

// The monitor that holds the middle of the window (or, off every monitor, the window's own screen).
QScreen* monitorOf(const QWidget* window);

// The monitor that holds the point (the mouse pointer: where desktops open a program's first window), or the
// primary monitor.
QScreen* monitorAt(QPoint point);

enum class Showing { First, Again };

// Centres the window on the monitor, wholly on it where it fits. A window shown again whose middle lies on
// the monitor already stays where it is (wherever the user put it).
void placeOnMonitor(QWidget* window, QScreen* monitor, Showing showing);

// Where the window's frame goes (its top-left corner) to show on a monitor: nowhere new for a window shown
// again while the middle of its frame lies on the monitor. Otherwise, on no monitor at all included (its
// monitor was removed since), it is centred on the monitor's free area, and kept whole on it as far as its
// size allows; larger than the area, its top-left corner (title, menus) stays on it.
std::optional<QPoint> placeOnMonitorArea(const QRect& frame, const QRect& monitor, const QRect& available,
                                         Showing showing);

// Where a window's frame goes (its top-left corner) to stand centred over another window's frame (a message
// box over the screen it speaks for), kept whole on the available area as far as its size allows.
QPoint placeOverArea(const QRect& frame, const QRect& over, const QRect& available);

// A window of fixed size takes that size at the scale of the monitor it has moved to. Qt keeps the native
// window at its old size in device pixels, so that on a monitor of twice the scale only a quarter shows, and
// its size hints forbid the user from correcting it.
void fitFixedSizeToScale(QWidget* window);

} // namespace numivex
