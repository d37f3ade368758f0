#include "kit/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

namespace numivex {

namespace {

class MenuBarKeys final : public QObject {
    Q_OBJECT
public:
    explicit MenuBarKeys(QMenuBar* bar) : QObject(bar), bar_(bar) {
        bar->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &MenuBarKeys::remember);
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
        connect(f10, &QShortcut::activated, this, &MenuBarKeys::openFirstMenu);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the menu bar has dealt with the key (or lost a popup), see whether it kept the keyboard idly.
        if (watched == bar_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn))
            QMetaObject::invokeMethod(this, &MenuBarKeys::giveBackIfIdle, Qt::QueuedConnection);
        return false;
    }

private:
    void remember(QWidget*, QWidget* now) {
        if (now && now != bar_ && now->window() == bar_->window())
            control_ = now;
    }

    // The menu bar holds the keyboard only while a menu title is highlighted; holding it with nothing
    // highlighted, it would swallow every key while showing nothing.
    void giveBackIfIdle() {
        if (bar_->hasFocus() && !bar_->activeAction() && control_ && control_->isVisible())
            control_->setFocus(Qt::MenuBarFocusReason);
    }

    void openFirstMenu() {
        for (QAction* action : bar_->actions()) {
            if (action->menu() && action->isEnabled() && action->isVisible()) {
                // The bar holds the keyboard while its menus are open, as after an access key: when one menu
                // closes for the next, the keyboard stays on the bar instead of passing through the control,
                // which a screen reader would announce.
                bar_->setFocus(Qt::MenuBarFocusReason);
                bar_->setActiveAction(action);
                highlightFirstEntry(action->menu());
                return;
            }
        }
    }

    // As the menu's access key does: the first entry is highlighted, and a screen reader reads it.
    static void highlightFirstEntry(QMenu* menu) {
        for (QAction* entry : menu->actions()) {
            if (!entry->isSeparator() && entry->isEnabled() && entry->isVisible()) {
                menu->setActiveAction(entry);
                return;
            }
        }
    }

    QMenuBar* bar_;
    QPointer<QWidget> control_;
};

} // namespace

void keepKeyboardAroundMenuBar(QMenuBar* bar) {
    new MenuBarKeys(bar);
}

} // namespace numivex

#include "MenuBarKeys.moc"
