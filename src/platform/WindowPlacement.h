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

// The monitor under the mouse pointer: where desktops open a program's first window.
QScreen* monitorAtPointer();

// Centres the window on the monitor, unless the window lies on it already (wherever the user put it).
void placeOnMonitor(QWidget* window, QScreen* monitor);

// Where a window goes to show on a monitor (the place of its frame's top-left corner): nowhere new while the
// middle of its frame lies on the monitor. Anywhere else, on no monitor at all included (its monitor was
// removed since), it is centred on the monitor's free area, and kept whole on it as far as its size allows.
// `client` is the window's own rectangle, as QWidget::rect() gives it.
std::optional<QPoint> placeOnMonitorArea(const QRect& frame, const QRect& client, const QRect& monitor,
                                         const QRect& available);

// A window of fixed size takes that size at the scale of the monitor it has moved to. Qt keeps the native
// window at its old size in device pixels, so that on a monitor of twice the scale only a quarter shows, and
// its size hints forbid the user from correcting it.
void fitFixedSizeToScale(QWidget* window);

} // namespace numivex
