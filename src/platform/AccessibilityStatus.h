#pragma once

namespace numivex {

// Whether the desktop says that an assistive technology is in use (on Linux and BSD desktops, the AT-SPI
// bus's status: accessibility or the screen reader switched on, as a screen reader does when it starts) and
// Qt hands the program's key events to it. Asked afresh every time: a screen reader may start or stop at any
// moment of a run. Where there is no such bus (Windows), false.
bool assistiveTechnologyListens();

} // namespace numivex
