#include "platform/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace numivex {

QScreen* monitorOf(const QWidget* window) {
    if (QScreen* monitor = QGuiApplication::screenAt(window->frameGeometry().center()))
        return monitor;
    return window->screen();
}

QScreen* monitorAtPointer() {
    if (QScreen* monitor = QGuiApplication::screenAt(QCursor::pos()))
        return monitor;
    return QGuiApplication::primaryScreen();
}

void placeOnMonitor(QWidget* window, QScreen* monitor) {
    if (!monitor || monitorOf(window) == monitor)
        return;
    window->move(monitor->availableGeometry().center() - window->rect().center());
}

void fitFixedSizeToScale(QWidget* window) {
    const QSize fixed = window->minimumSize();
    QWindow* native = window->windowHandle();
    if (fixed != window->maximumSize() || !native)
        return;
    // The size hints go to the window manager in device pixels, at the scale they were set at: setting the
    // same limits again does nothing, so they are lifted and set anew at the monitor's scale.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setFixedSize(fixed);
    native->resize(fixed);
}

} // namespace numivex
