#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace numivex {

QScreen* monitorOf(const QWidget* window) {
    if (QScreen* monitor = QGuiApplication::screenAt(window->frameGeometry().center()))
        return monitor;
    return window->screen();
}

QScreen* monitorAt(QPoint point) {
    if (QScreen* monitor = QGuiApplication::screenAt(point))
        return monitor;
    return QGuiApplication::primaryScreen();
}

void placeOnMonitor(QWidget* window, QScreen* monitor, Showing showing) {
    if (!monitor)
        return;
    if (const std::optional<QPoint> place = placeOnMonitorArea(window->frameGeometry(), monitor->geometry(),
                                                               monitor->availableGeometry(), showing))
        window->move(*place);
}

std::optional<QPoint> placeOnMonitorArea(const QRect& frame, const QRect& monitor, const QRect& available,
                                         Showing showing) {
    // Not the window's screen: a window on no monitor at all has a screen of Qt's all the same.
    if (showing == Showing::Again && monitor.contains(frame.center()))
        return std::nullopt;
    return placeOverArea(frame, available, available);
}

QPoint placeOverArea(const QRect& frame, const QRect& over, const QRect& available) {
    QRect placed(QPoint(), frame.size());
    placed.moveCenter(over.center());
    return QPoint(std::max(available.left(), std::min(placed.left(), available.right() + 1 - frame.width())),
                  std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - frame.height())));
}

namespace {

void fitNow(QWidget* window, QSize fixed);

// Holds a fit back until the window manager has framed and shown the window. Until then the window's place
// is not settled: while framing a new window the X server reports it at the origin for a moment, often on
// another monitor, and a resize then would send that place back and keep the window there. One waits per
// window, however many screen changes come before the first show.
class FitWhenShown final : public QObject {
    Q_OBJECT
public:
    FitWhenShown(QWidget* window, QSize fixed) : QObject(window), window_(window), fixed_(fixed) {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, window_, [window = window_, fixed = fixed_] { fitNow(window, fixed); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QSize fixed_;
};

void fitNow(QWidget* window, QSize fixed) {
    QWindow* native = window->windowHandle();
    // At the scale it was sized for, the native window measures the fixed size: nothing to mend.
    if (!native || native->size() == fixed)
        return;
    if (!native->isExposed()) {
        if (!window->findChild<FitWhenShown*>(QString(), Qt::FindDirectChildrenOnly))
            new FitWhenShown(window, fixed);
        return;
    }
    // The size hints go to the window manager in device pixels, at the scale they were set at: setting the
    // same limits again does nothing, so they are lifted and set anew at the monitor's scale.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setFixedSize(fixed);
    native->resize(fixed);
}

} // namespace

void fitFixedSizeToScale(QWidget* window) {
    const QSize fixed = window->minimumSize();
    if (fixed != window->maximumSize() || !window->windowHandle())
        return;
    // Sent while Qt is still moving the window between screens; the size is mended once that move is done.
    QTimer::singleShot(0, window, [window, fixed] { fitNow(window, fixed); });
}

} // namespace numivex

#include "WindowPlacement.moc"
