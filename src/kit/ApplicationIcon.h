#pragma once

#include <QIcon>

namespace numivex {

// The program's icon, in every size it is drawn in.
QIcon applicationIcon();

} // namespace numivex
