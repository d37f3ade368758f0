#include "platform/QtDesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTime>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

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

QtDesktop::QtDesktop(QString instanceLockPath) : instanceLockPath_(std::move(instanceLockPath)) {}

QtDesktop::~QtDesktop() = default;

MessageAnswer QtDesktop::showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                                     const QString& title) {
    // On the heap and watched: should its owner go while the box is open, the box goes with it.
    const QPointer<QMessageBox> box =
        new QMessageBox(toQtIcon(icon), title, displayedText(text), QMessageBox::NoButton, messageOwner());
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    if (buttons == MessageButtons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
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
    // 24 random bits fill a float's mantissa exactly, so the draw never rounds up to 1.
    constexpr float scale = 1.0f / 16777216.0f;
    return static_cast<float>(generator_() >> 8) * scale;
}

bool QtDesktop::acquireInstanceLock() {
    if (instanceLock_)
        return instanceLock_->isLocked();
    QDir().mkpath(QFileInfo(instanceLockPath_).absolutePath());
    instanceLock_ = std::make_unique<QLockFile>(instanceLockPath_);
    // The lock is held for the whole run: never let its age make it stale. A lock whose owner has died
    // is still recognised as stale by its process id.
    instanceLock_->setStaleLockTime(0);
    if (instanceLock_->tryLock(0))
        return true;
    // Only another live copy may refuse us; any other failure to take the lock must not stop the program.
    return instanceLock_->error() != QLockFile::LockFailedError;
}

void QtDesktop::endProcess(int exitCode) {
    if (instanceLock_)
        instanceLock_->unlock();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

QString QtDesktop::defaultInstanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) // the temporary folder is shared: name the user in the lock
        return QDir::tempPath() + QStringLiteral("/NumivexApp-%1.lock").arg(qEnvironmentVariable("USER"));
    return folder + QStringLiteral("/NumivexApp.lock");
}

} // namespace numivex
