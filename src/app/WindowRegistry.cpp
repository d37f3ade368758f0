#include "app/WindowRegistry.h"

#include "app/Program.h"
#include "app/frmNagScreen.h"
#include "kit/Form.h"
#include "platform/WindowPlacement.h"
#include "referral/frmNagScreen2.h"
#include "screens/frmAbout.h"
#include "screens/frmDisplay.h"
#include "screens/frmMain.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

namespace numivex {

WindowRegistry::WindowRegistry(Program& program) : program_(program) {}

WindowRegistry::~WindowRegistry() {
    const QList<Entry> remaining = std::exchange(collection_, {});
    for (const Entry& entry : remaining) {
        if (entry.window) {
            entry.window->removeEventFilter(this);
            delete entry.window.data();
        }
    }
}

namespace {

// Keeps a window that is not on the screen off it until the event being handled is done; then shows it for
// real if the program has it shown by then.
void mapWhenThisStepIsDone(QWidget* window) {
    if (window->isVisible() || window->testAttribute(Qt::WA_DontShowOnScreen))
        return;
    window->setAttribute(Qt::WA_DontShowOnScreen);
    QMetaObject::invokeMethod(
        window,
        [window] {
            window->setAttribute(Qt::WA_DontShowOnScreen, false);
            if (window->isVisible()) { // shown for the program, but not yet on the screen
                window->hide();
                window->show();
            }
        },
        Qt::QueuedConnection);
}

} // namespace

template <class Window> Window* WindowRegistry::obtain(QPointer<Window>& slot, void (*beforeUse)(QWidget*)) {
    if (slot) {
        if (beforeUse)
            beforeUse(slot.data());
        return slot.data();
    }
    auto* window = new Window(program_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    if (beforeUse)
        beforeUse(window);
    slot = window;
    // The window is in the collection before its load step runs, so that a load step that ends the
    // program closes it too.
    collection_.append(Entry{window});
    static_cast<Form*>(window)->Form_Load();
    return window;
}

frmNagScreen* WindowRegistry::startup() {
    return obtain(startup_);
}
frmMain* WindowRegistry::main() {
    return obtain(main_);
}
frmDisplay* WindowRegistry::display() {
    return obtain(display_);
}
frmNagScreen2* WindowRegistry::nag2() {
    return obtain(nag2_);
}
frmNagScreen2* WindowRegistry::nag2ForThisStep() {
    return obtain(nag2_, &mapWhenThisStepIsDone);
}
frmAbout* WindowRegistry::about() {
    return obtain(about_);
}

QList<QWidget*> WindowRegistry::windowCollection() const {
    QList<QWidget*> windows;
    for (const Entry& entry : collection_)
        if (entry.window)
            windows.append(entry.window.data());
    return windows;
}

QWidget* WindowRegistry::firstWindowNotClosing(const QList<QWidget*>& skip) const {
    for (const Entry& entry : collection_)
        if (entry.window && !entry.closing && !skip.contains(entry.window.data()))
            return entry.window.data();
    return nullptr;
}

WindowRegistry::Entry* WindowRegistry::entryOf(const QObject* window) {
    for (Entry& entry : collection_)
        if (entry.window == window)
            return &entry;
    return nullptr;
}

QScreen* WindowRegistry::monitorInUse(const QWidget* opening) const {
    const QWidget* active = QApplication::activeWindow();
    if (active && active != opening && active->isVisible())
        return monitorOf(active);
    if (monitorLeft_)
        return monitorLeft_;
    return monitorAt(program_.desktop().pointerPosition());
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show: {
        // Sent before the window reaches the screen: it opens where the user is looking. A window the desktop
        // shows again (restored from the task bar) stays where it was.
        Entry* entry = entryOf(watched);
        if (event->spontaneous() || !entry)
            return false;
        placeOnMonitor(entry->window, monitorInUse(entry->window),
                       entry->shown ? Showing::Again : Showing::First);
        entry->shown = true;
        return false;
    }
    case QEvent::Hide:
        // The next screen, shown once this one has gone, opens on the same monitor.
        if (event->spontaneous())
            return false;
        monitorLeft_ = monitorOf(static_cast<QWidget*>(watched));
        return false;
    case QEvent::ScreenChangeInternal:
        fitFixedSizeToScale(static_cast<QWidget*>(watched));
        return false;
    case QEvent::Close:
        // A closing window is forgotten before it hides.
        monitorLeft_ = monitorOf(static_cast<QWidget*>(watched));
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    Entry* entry = entryOf(watched);
    if (!entry || entry->closing)
        return false;
    entry->closing = true;
    QWidget* window = entry->window.data();
    // Every window here was made by obtain(), so it is a Form.
    dynamic_cast<Form*>(window)->Form_Unload();
    forget(window);
    return false; // the window itself goes on to hide and delete itself
}

void WindowRegistry::forget(QWidget* window) {
    window->removeEventFilter(this);
    collection_.removeIf(
        [window](const Entry& entry) { return entry.window.isNull() || entry.window == window; });
    if (startup_ == window)
        startup_.clear();
    if (main_ == window)
        main_.clear();
    if (display_ == window)
        display_.clear();
    if (nag2_ == window)
        nag2_.clear();
    if (about_ == window)
        about_.clear();
}

} // namespace numivex
