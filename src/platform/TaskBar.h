#pragma once

class QWidget;

namespace numivex {

// Keeps a top-level window out of the desktop's task bar before it is first shown: it is owned by `owner`,
// which is what keeps it out on Windows, and on X11 it asks the window manager to skip it
// (_NET_WM_STATE_SKIP_TASKBAR), which task bars heed whatever they make of owned windows.
void keepOutOfTaskBar(QWidget* window, QWidget* owner);

} // namespace numivex
