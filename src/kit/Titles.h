#pragma once

#include "identity/ApplicationIdentity.h"

#include <QString>

namespace numivex {

// The title of every message box: the product name.
inline const QString ApplicationTitle = QString::fromLatin1(identity::ProductName);
// The caption of the main, result, about and exit screens: the product name and the build's version.
inline const QString WindowCaption =
    QStringLiteral("%1 v%2").arg(ApplicationTitle, QString::fromLatin1(identity::Version));

} // namespace numivex
