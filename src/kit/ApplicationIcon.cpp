#include "kit/ApplicationIcon.h"

#include <QDir>

namespace numivex {

QIcon applicationIcon() {
    // Every size built in, as resources/render-icon.sh renders them; each PNG gives its own size.
    QIcon icon;
    const QDir folder(QStringLiteral(":/numivex"));
    for (const QString& png : folder.entryList({QStringLiteral("numivex-icon-*.png")}))
        icon.addFile(folder.filePath(png));
    return icon;
}

} // namespace numivex
