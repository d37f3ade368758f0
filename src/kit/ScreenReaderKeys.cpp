#include "kit/ScreenReaderKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace numivex {

namespace {

// One of those keys on its way to a widget (not the copy that the screen reader is offered).
bool isScreenReaderKey(const QObject* receiver, const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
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

class ScreenReaderKeys final : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderKeys(std::function<bool(QKeyCombination)> takes) : takes_(std::move(takes)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isScreenReaderKey(watched, event))
            return takes_(static_cast<const QKeyEvent*>(event)->keyCombination());
        // Asked at every key, so that a screen reader started during the run is known before its first
        // command arrives (the answer may come later than the question).
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            takes_(static_cast<const QKeyEvent*>(event)->keyCombination());
        return false;
    }

private:
    std::function<bool(QKeyCombination)> takes_;
};

} // namespace

std::unique_ptr<QObject> keepScreenReaderKeys(std::function<bool(QKeyCombination)> takes) {
    return std::make_unique<ScreenReaderKeys>(std::move(takes));
}

} // namespace numivex

#include "ScreenReaderKeys.moc"
