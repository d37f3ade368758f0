#include "kit/ApplicationIcon.h"

namespace numivex {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/numivex/numivex-icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace numivex
