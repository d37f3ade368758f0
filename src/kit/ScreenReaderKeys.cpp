#include "kit/ScreenReaderKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <deque>
#include <optional>

namespace numivex {

namespace {

// Qt's bridge waits 100 ms for the screen reader's answer before it hands a key on anyway, and its timer may
// run out a little early: a key handed on sooner than this after it arrived was let go by the screen reader.
constexpr qint64 HandedOnInTime = 80;
// An arrival no copy came back for within this long was a key the screen reader took.
constexpr qint64 ForgetAfter = 1000;

bool isKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// One of those keys on its way to a widget (not the copy that the screen reader is offered).
bool isScreenReaderKey(const QObject* receiver, const QEvent* event) {
    if (!isKeyEvent(event))
        return false;
    // Qt's bridge offers the key to the screen reader as it reaches the window, and hands it on to the
    // focused widget only when the screen reader let it go (or did not answer in time): only the widgets'
    // copy is held back here, whatever the order of the application's event filters.
    if (!receiver->isWidgetType())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!key->modifiers().testFlag(Qt::KeypadModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
    case Qt::Key_Slash:
        return true;
    default:
        return false;
    }
}

// A key as the window system handed it to a window, and when.
struct Arrival {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    qint64 at;

    bool matches(const QKeyEvent& event) const {
        return event.type() == type && event.key() == key && event.modifiers() == modifiers &&
               event.nativeScanCode() == scanCode;
    }
};

class ScreenReaderKeys final : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderKeys(std::function<bool(QKeyCombination)> takes) : takes_(std::move(takes)) {
        clock_.start();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->isWindowType() && isKeyEvent(event)) {
            reachedWindow(static_cast<const QKeyEvent*>(event));
            return false;
        }
        if (isScreenReaderKey(watched, event)) {
            // Only a key that took too long, or whose arrival is unknown, may be one the screen reader
            // answered for too late.
            const bool inTime = event == delivered_ && deliveredKey_ &&
                                deliveredKey_->matches(*static_cast<const QKeyEvent*>(event)) &&
                                deliveredAge_ && *deliveredAge_ < HandedOnInTime;
            return !inTime && takes_(static_cast<const QKeyEvent*>(event)->keyCombination());
        }
        // Asked at every key, so that a screen reader started during the run is known before its first
        // command arrives (the answer may come later than the question).
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            takes_(static_cast<const QKeyEvent*>(event)->keyCombination());
        return false;
    }

private:
    // A window gets each key from the window system first; with Qt's bridge switched on, the bridge keeps
    // it and posts a copy once the screen reader let it go, and the window hands that copy to the focused
    // widget. Either way the window hands on the same event object that the widget then gets.
    void reachedWindow(const QKeyEvent* key) {
        const qint64 now = clock_.elapsed();
        while (!arrivals_.empty() && now - arrivals_.front().at > ForgetAfter)
            arrivals_.pop_front();
        delivered_ = key;
        const Arrival seen{key->type(), key->key(), key->modifiers(), key->nativeScanCode(), now};
        deliveredKey_ = seen;
        if (key->spontaneous()) {
            arrivals_.push_back(seen);
            deliveredAge_ = 0;
            return;
        }
        // A copy: the bridge hands them on in the order the keys came.
        for (auto arrival = arrivals_.begin(); arrival != arrivals_.end(); ++arrival) {
            if (arrival->matches(*key)) {
                deliveredAge_ = now - arrival->at;
                arrivals_.erase(arrival);
                return;
            }
        }
        deliveredAge_.reset();
        // The key was not seen arriving: a filter installed later (the bridge's, switched on during the run)
        // runs before this one. The newest filter runs first: this one goes in front again, once the
        // filters are done with this event.
        QMetaObject::invokeMethod(
            this,
            [this] {
                qApp->removeEventFilter(this);
                qApp->installEventFilter(this);
            },
            Qt::QueuedConnection);
    }

    std::function<bool(QKeyCombination)> takes_;
    QElapsedTimer clock_;
    std::deque<Arrival> arrivals_;
    // The key a window is handing on now (to the focused widget, and on to its parents while they ignore
    // it), and how long after its arrival (none: not seen arriving).
    const QEvent* delivered_ = nullptr;
    std::optional<Arrival> deliveredKey_;
    std::optional<qint64> deliveredAge_;
};

} // namespace

std::unique_ptr<QObject> keepScreenReaderKeys(std::function<bool(QKeyCombination)> takes) {
    return std::make_unique<ScreenReaderKeys>(std::move(takes));
}

} // namespace numivex

#include "ScreenReaderKeys.moc"
