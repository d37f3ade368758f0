#include "platform/QtDesktop.h"

#include "platform/TaskBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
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

// The window a message box belongs to, so that it stacks above it: the active window, or else a visible
// window kept on top of the others, which would otherwise hide the box.
QWidget* messageOwner() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
    return nullptr;
}

} // namespace

float unitDraw(std::uint32_t bits) {
    // 24 random bits fill a float's mantissa exactly, so the draw never rounds up to 1.
    constexpr float scale = 1.0f / 16777216.0f;
    return static_cast<float>(bits >> 8) * scale;
}

QtDesktop::QtDesktop(QStringList instancePlaces) : instanceCheck_(std::move(instancePlaces)) {}

QtDesktop::~QtDesktop() = default;

MessageAnswer QtDesktop::showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                                     const QString& title) {
    // On the heap and watched: should its owner go while the box is open, the box goes with it.
    const QPointer<QMessageBox> box =
        new QMessageBox(toQtIcon(icon), title, displayedText(text), QMessageBox::NoButton, messageOwner());
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // Above every window, as the exit screen is: a box that takes the keyboard must be seen. A refused second
    // copy has no window to own its box, while the running copy's exit screen may stay on top.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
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
