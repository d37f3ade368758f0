#pragma once

namespace numivex {

// Names the program to Qt before any window exists: application name and version, organisation, and the
// desktop entry it belongs to, so that the window system ties every window to the installed launcher
// (WM_CLASS on X11, the app id on Wayland). The settings store and the instance lock keep their own names.
void applyQtIdentity();

} // namespace numivex
