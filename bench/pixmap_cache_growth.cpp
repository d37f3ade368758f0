// Shows the toolkit's part in memory growth, without any of Numivex: a small window with an icon and a push
// button, built, drawn and destroyed again and again. The style keeps each button face it draws in the
// process-wide pixmap cache under the identity of the button's palette, and the icon engine keeps each icon's
// pixmaps there under the identity of the decoded images. A window that brings a palette or an icon of its
// own every time therefore adds entries that are never drawn again, until the cache reaches its limit
// (10 MiB by default). Handing every window the same palette and icon objects keeps the cache flat.
//
// Usage: numivex_bench_pixmap_cache [windows]   (runs without a display: QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmapCache>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

QIcon decodedIcon() {
    QIcon icon;
    const QDir folder(QStringLiteral(":/skeleton"));
    for (const QString& png : folder.entryList({QStringLiteral("numivex-icon-*.png")}))
        icon.addFile(folder.filePath(png));
    return icon;
}

QPalette face(const QWidget& button) {
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, QColor(224, 224, 224));
    return palette;
}

// Builds, draws and destroys one window: with its own icon and button palette, or with the shared ones.
void buildOnce(bool shared, const QIcon& sharedIcon, QPalette& sharedFace) {
    QWidget window;
    window.resize(200, 80);
    window.setWindowIcon(shared ? sharedIcon : decodedIcon());
    auto* button = new QPushButton(QStringLiteral("Back"), &window);
    button->setGeometry(20, 20, 120, 31);
    if (shared) {
        if (sharedFace.resolveMask() == 0) {
            sharedFace = face(*button);
            // Every colour fixed, so that the button keeps the palette object itself.
            for (int group = 0; group < QPalette::NColorGroups; ++group)
                for (int role = 0; role < QPalette::NColorRoles; ++role)
                    sharedFace.setBrush(
                        QPalette::ColorGroup(group), QPalette::ColorRole(role),
                        sharedFace.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
        }
        button->setPalette(sharedFace);
    } else {
        button->setPalette(face(*button));
    }
    window.windowIcon().pixmap(32, 32); // as the window system asks for it
    window.grab();                      // draws the button through the style
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int windows = argc > 1 ? std::stoi(argv[1]) : 1000;
    std::printf(
        "pixmap cache limit %d KiB; resident memory in MiB after so many windows built and destroyed\n\n",
        QPixmapCache::cacheLimit());
    std::printf(
        "| each window brings | after 10 | after 100 | after %d | growth 10 to %d |\n|---|---|---|---|---|\n",
        windows, windows);
    const QIcon sharedIcon = decodedIcon();
    for (const bool shared : {true, false}) { // shared first: memory freed later is not given back
        QPixmapCache::clear();
        QPalette sharedFace;
        long at10 = 0, at100 = 0;
        for (int i = 1; i <= windows; ++i) {
            buildOnce(shared, sharedIcon, sharedFace);
            if (i == 10)
                at10 = residentKiB();
            if (i == 100)
                at100 = residentKiB();
        }
        const long atEnd = residentKiB();
        std::printf("| %s | %.2f | %.2f | %.2f | %+.2f MiB |\n",
                    shared ? "the same icon and palette" : "its own icon and palette", at10 / 1024.0,
                    at100 / 1024.0, atEnd / 1024.0, (atEnd - at10) / 1024.0);
    }
    return 0;
}
