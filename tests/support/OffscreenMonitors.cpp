/*
 * Prepares a three-monitor layout for the offscreen platform and finds monitors by name.
 * useThreeOffscreenMonitors writes a JSON layout into the temporary folder and points
 * QT_QPA_PLATFORM at it, so it has effect only before the QGuiApplication is created; monitorNamed
 * then searches the screens the platform built.
 */
#include "OffscreenMonitors.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace numivex::testing {

bool useThreeOffscreenMonitors(const QTemporaryDir& folder) {
    const QString config = folder.filePath(QStringLiteral("monitors.json"));
    QFile file(config);
    // A failed open or write returns false before the environment is touched, so the platform
    // keeps its default screen.
    if (!file.open(QIODevice::WriteOnly) || file.write(R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1},
            {"name": "right", "x": 1024, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
            {"name": "narrow", "x": 0, "y": 768, "width": 640, "height": 480, "logicalDpi": 96, "dpr": 1}
        ]})") < 0)
        return false;
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    return true;
}

QScreen* monitorNamed(const QString& name) {
    for (QScreen* monitor : QGuiApplication::screens())
        if (monitor->name() == name)
            return monitor;
    return nullptr;
}

} // namespace numivex::testing
