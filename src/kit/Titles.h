#pragma once

#include <QString>

namespace numivex {

// The title of every message box.
inline const QString ApplicationTitle = QStringLiteral("Numivex");
// The caption of the main, result, about and exit screens.
inline const QString WindowCaption = QStringLiteral("Numivex v1.10");

} // namespace numivex
