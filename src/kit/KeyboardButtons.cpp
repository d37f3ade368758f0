#include "kit/KeyboardButtons.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace numivex {

namespace {

// Enter and Esc as the window's own keys: they are handled when the key reaches the window, after the
// focused control passed it on. A shortcut would take them before anything else sees them, the screen
// reader's key listener included, so a screen reader's own command on keypad Enter would press a button.
class WindowKeys final : public QObject {
    Q_OBJECT
public:
    WindowKeys(QWidget* window, QAbstractButton* defaultButton)
        : QObject(window), window_(window), default_(defaultButton) {}

    void setCancelButton(QAbstractButton* cancel) { cancel_ = cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // As a shortcut on the bare key would: keypad Enter counts as Enter, any other modifier makes
        // another key.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enter();
            return true;
        case Qt::Key_Escape:
            if (!cancel_)
                return false;
            if (cancel_->isEnabled())
                cancel_->click();
            return true;
        default:
            return false;
        }
    }

private:
    void enter() {
        auto* focused = qobject_cast<QPushButton*>(window_->focusWidget());
        if (focused && focused->isEnabled())
            focused->click();
        else if (default_ && default_->isEnabled())
            default_->click();
    }

    QWidget* window_;
    QPointer<QAbstractButton> default_;
    QPointer<QAbstractButton> cancel_;
};

WindowKeys* installWindowKeys(QWidget* window, QAbstractButton* defaultButton) {
    auto* keys = new WindowKeys(window, defaultButton);
    window->installEventFilter(keys);
    return keys;
}

} // namespace

void enterPressesFocusedButton(QWidget* window, QAbstractButton* defaultButton) {
    installWindowKeys(window, defaultButton);
}

void setDefaultAndCancelButtons(QWidget* window, QAbstractButton* defaultButton,
                                QAbstractButton* cancelButton) {
    installWindowKeys(window, defaultButton)->setCancelButton(cancelButton);
}

} // namespace numivex

#include "KeyboardButtons.moc"
