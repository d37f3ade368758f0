#include "platform/QtDesktop.h"

#include "platform/TaskBar.h"
#include "platform/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTime>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace numivex {

namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon) {
    return icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information;
}

// Message texts may break lines with a lone carriage return, which Qt's labels do not treat as a break.
QString displayedText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The screen a message box speaks for, so that it opens over it and stacks above it: the active window, or
// else a visible window kept on top of the others (which would otherwise hide the box), or else any screen
// that is showing. None while no screen is showing (at start-up, in a refused second copy).
QWidget* messageOwner() {
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    QWidget* showing = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() ||
            (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog))
            continue;
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
        if (!showing)
            showing = window;
    }
    return showing;
}

// A box with no screen to stand over is a window of its own, not a dialog: the X11 support makes a dialog
// without a parent transient for the program's hidden leader window at 0,0, and window managers that place
// transients by their parent then open the box in the corner.
constexpr Qt::WindowFlags OwnWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                           Qt::MSWindowsFixedSizeDialogHint;
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

// Opens centred over its owner, or on the monitor with the pointer when it has none, whatever the window
// manager would do with it: its place is given explicitly, which window managers keep.
class PlacedMessageBox final : public QMessageBox {
    Q_OBJECT
public:
    PlacedMessageBox(MessageIcon icon, const QString& title, const QString& text, QWidget* owner)
        : QMessageBox(toQtIcon(icon), title, displayedText(text), QMessageBox::NoButton, owner, DialogFlags) {
        setWindowModality(Qt::ApplicationModal);
        // After the modality, which makes a window a dialog, as the box's constructor makes every box.
        if (!owner)
            setWindowFlags(OwnWindowFlags);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        if (event->spontaneous())
            return;
        if (QWidget* owner = parentWidget()) {
            if (QScreen* monitor = monitorOf(owner))
                move(placeOverArea(frameGeometry(), owner->frameGeometry(), monitor->availableGeometry()));
        } else {
            placeOnMonitor(this, monitorAt(QCursor::pos()), Showing::First);
        }
    }
};

} // namespace

float unitDraw(std::uint32_t bits) {
    // 24 random bits fill a float's mantissa exactly, so the draw never rounds up to 1.
    constexpr float scale = 1.0f / 16777216.0f;
    return static_cast<float>(bits >> 8) * scale;
}

QtDesktop::QtDesktop(QStringList instancePlaces) : instanceCheck_(std::move(instancePlaces)) {}

QtDesktop::~QtDesktop() = default;

MessageAnswer QtDesktop::showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                                     const QString& title, MessageStacking stacking) {
    // On the heap and watched: should its owner go while the box is open, the box goes with it.
    const QPointer<QMessageBox> box = new PlacedMessageBox(icon, title, text, messageOwner());
    box->setTextFormat(Qt::PlainText);
    // Over its owner, a box stacks above the program's windows as their transient; only a box that must not
    // hide behind another copy's exit screen stands above other programs.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, stacking == MessageStacking::OverAllPrograms);
    if (buttons == MessageButtons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    // The message as each button's description: a screen reader reads the box's text as it opens, but on
    // Where Am I only the focused control, which would leave the question unheard.
    for (QAbstractButton* button : box->buttons())
        button->setAccessibleDescription(box->text());
    if (prepareBox_)
        prepareBox_(box);
    const int pressed = box->exec();
    delete box.data();
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void QtDesktop::openWebAddress(const QString& address) {
    // The address is already fully encoded: hand it on exactly as it is.
    QDesktopServices::openUrl(QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode));
}

QDate QtDesktop::today() {
    return QDate::currentDate();
}

void QtDesktop::seedRandom() {
    generator_.seed(static_cast<std::mt19937::result_type>(QTime::currentTime().msecsSinceStartOfDay()));
}

float QtDesktop::drawRandom() {
    return unitDraw(static_cast<std::uint32_t>(generator_()));
}

bool QtDesktop::acquireInstanceLock() {
    // Only a running copy may refuse the start; a check that cannot be made at all lets the program run, and
    // says so, since two copies may then run side by side.
    const InstanceCheck::Outcome outcome = instanceCheck_.take();
    if (outcome == InstanceCheck::Outcome::Unavailable)
        qWarning("Numivex: no place for the one-copy check could be used; this copy runs without it.");
    return outcome != InstanceCheck::Outcome::HeldByLiveCopy;
}

bool QtDesktop::screenReaderTakes(QKeyCombination key) {
    return accessibility_.screenReaderTakes(key);
}

QPoint QtDesktop::pointerPosition() {
    return QCursor::pos();
}

void QtDesktop::keepOutOfTaskBar(QWidget* window, QWidget* owner) {
    numivex::keepOutOfTaskBar(window, owner);
}

void QtDesktop::endProcess(int exitCode) {
    instanceCheck_.release();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _Exit skips the leak check that a sanitized build makes at exit: make it here, while the windows are
    // still reachable from the stack as they were in use.
    __lsan_do_leak_check();
#endif
    std::_Exit(exitCode);
}

} // namespace numivex

#include "QtDesktop.moc"
