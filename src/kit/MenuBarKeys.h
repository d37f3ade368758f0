#pragma once

class QMenuBar;

namespace numivex {

// The keyboard around a window's menu bar: F10 opens the first menu, as on the common desktops, and leaving
// the menus (Esc, a click elsewhere) always gives the keyboard back to the control that had it before, even
// when one menu was opened by its access key while another was being left, which Qt's own bookkeeping loses.
void keepKeyboardAroundMenuBar(QMenuBar* bar);

} // namespace numivex
