#include "platform/AccessibilityStatus.h"

#include <QAccessible>

#if defined(NUMIVEX_WITH_DBUS)
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#endif

namespace numivex {

#if defined(NUMIVEX_WITH_DBUS)
namespace {

QDBusMessage onTheBusLauncher(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          interface, method);
}

// Calls `then` with the answer, or with nothing when there is none.
template <typename Then>
void askWithoutWaiting(QObject* owner, const QDBusConnection& bus, const QDBusMessage& question, Then then) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        const QDBusMessage answer = watcher->reply();
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            then(answer.arguments().constFirst());
        else
            then(QVariant());
    });
}

bool holdsAnything(const QVariant& array) {
    if (!array.canConvert<QDBusArgument>())
        return false;
    const auto list = array.value<QDBusArgument>();
    list.beginArray();
    const bool any = !list.atEnd();
    list.endArray();
    return any;
}

} // namespace
#endif

AccessibilityStatus::AccessibilityStatus() {
    look();
}

bool AccessibilityStatus::screenReaderListens() {
    look();
    // Without Qt's bridge no key reaches a screen reader through the program at all.
    return listens_ && QAccessible::isActive();
}

void AccessibilityStatus::look() {
#if defined(NUMIVEX_WITH_DBUS)
    if (looking_)
        return;
    looking_ = true;
    const QDBusConnection session = QDBusConnection::sessionBus();
    QDBusMessage switchQuestion =
        onTheBusLauncher(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    switchQuestion << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    askWithoutWaiting(this, session, switchQuestion, [this, session](const QVariant& screenReaderSwitch) {
        if (screenReaderSwitch.value<QDBusVariant>().variant().toBool()) {
            listens_ = true;
            looking_ = false;
            return;
        }
        askWithoutWaiting(
            this, session, onTheBusLauncher(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            [this](const QVariant& address) {
                // Qt keeps one connection by this name for the whole run.
                const QDBusConnection bus = QDBusConnection::connectToBus(
                    address.toString(), QStringLiteral("numivex-accessibility-status"));
                if (address.toString().isEmpty() || !bus.isConnected()) {
                    listens_ = false;
                    looking_ = false;
                    return;
                }
                askWithoutWaiting(this, bus,
                                  QDBusMessage::createMethodCall(
                                      QStringLiteral("org.a11y.atspi.Registry"),
                                      QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
                                      QStringLiteral("org.a11y.atspi.DeviceEventController"),
                                      QStringLiteral("GetKeystrokeListeners")),
                                  [this](const QVariant& listeners) {
                                      listens_ = holdsAnything(listeners);
                                      looking_ = false;
                                  });
            });
    });
#endif
}

} // namespace numivex
