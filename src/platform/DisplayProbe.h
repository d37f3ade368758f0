#pragma once

#include <QByteArray>
#include <QString>

namespace numivex {

// Whether the display a window system names can be used, asked before Qt connects to it: Qt aborts the
// process on a display it cannot open, with advice to reinstall the program.

// Empty when the X display of that name (empty: the default, DISPLAY) can be opened now; else why not, in a
// few words.
QString x11DisplayProblem(const QByteArray& displayName);

// Whether a Wayland compositor takes connections at WAYLAND_DISPLAY: a path, or a name in the runtime folder.
bool waylandDisplayAnswers(const QByteArray& waylandDisplay, const QByteArray& runtimeFolder);

} // namespace numivex
