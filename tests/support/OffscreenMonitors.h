#pragma once

#include <QString>

class QScreen;
class QTemporaryDir;

namespace numivex::testing {

// Gives the offscreen platform three monitors before the application starts: "left" (1024x768 at 0,0),
// "right" (1280x1024 at 1024,0) and "narrow" (640x480 at 0,768, narrower than the exit screen). The
// platform's configuration file is written into `folder`, which must outlive the application's start.
bool useThreeOffscreenMonitors(const QTemporaryDir& folder);

// The monitor of that name, or none.
QScreen* monitorNamed(const QString& name);

} // namespace numivex::testing
