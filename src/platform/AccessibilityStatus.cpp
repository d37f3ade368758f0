/*
 * Answers whether a screen reader may take a key from state kept by the last look, a chain of
 * D-Bus questions asked without waiting, each one asked from the previous one's answer: the
 * launcher's ScreenReaderEnabled property, then the accessibility bus's address, then the
 * registry's keystroke listeners on that bus. Only one chain runs at a time, guarded by looking_,
 * which the chain's last step clears. screenReaderTakes starts a look and then answers at once
 * from what is already held, so each answer reflects an earlier look. Built without D-Bus, look
 * does nothing and the switch and listeners stay as first set.
 */
#include "platform/AccessibilityStatus.h"

#include <QAccessible>

#if defined(NUMIVEX_WITH_DBUS)
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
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
    // The watcher is a child of owner and deletes itself once finished; because owner is the
    // connection's context, the answer is dropped if owner is gone first.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        const QDBusMessage answer = watcher->reply();
        // An error reply, or a reply without arguments, reaches `then` as an empty QVariant.
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            then(answer.arguments().constFirst());
        else
            then(QVariant());
    });
}

// The registry's list of keystroke listeners: a(souua(iisi)u(bbb)), the last part missing in older
// registries (and always false in newer ones, so it is not read).
QList<KeystrokeListener> listenersIn(const QVariant& array) {
    QList<KeystrokeListener> listeners;
    // An empty QVariant, as from a failed question, gives an empty list.
    if (!array.canConvert<QDBusArgument>())
        return listeners;
    const auto list = array.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        KeystrokeListener listener;
        QString busName;
        QDBusObjectPath path;
        quint32 device = 0;
        list.beginStructure();
        // The bus name, path and device are read only to step past them.
        list >> busName >> path >> device >> listener.eventTypes;
        list.beginArray();
        while (!list.atEnd()) {
            ListenedKey key;
            int unused = 0;
            list.beginStructure();
            list >> key.keycode >> key.keysym >> key.keystring >> unused;
            list.endStructure();
            listener.keys.append(key);
        }
        list.endArray();
        list >> listener.modifiers;
        list.endStructure();
        listeners.append(listener);
    }
    list.endArray();
    return listeners;
}

} // namespace
#endif

AccessibilityStatus::AccessibilityStatus() {
    look();
}

bool AccessibilityStatus::screenReaderTakes(QKeyCombination key) {
    look();
    // Without Qt's bridge no key reaches a screen reader through the program at all.
    if (!QAccessible::isActive())
        return false;
    // A screen reader switched on but not yet listening is on its way: it may take any key.
    return listenersMayTake(listeners_, key) || (screenReaderSwitch_ && listeners_.isEmpty());
}

void AccessibilityStatus::look() {
#if defined(NUMIVEX_WITH_DBUS)
    // A look already under way is not doubled; its result will serve.
    if (looking_)
        return;
    looking_ = true;
    const QDBusConnection session = QDBusConnection::sessionBus();
    QDBusMessage switchQuestion =
        onTheBusLauncher(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    switchQuestion << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    askWithoutWaiting(this, session, switchQuestion, [this, session](const QVariant& screenReaderSwitch) {
        // The property arrives wrapped in a QDBusVariant; a missing answer reads as false.
        screenReaderSwitch_ = screenReaderSwitch.value<QDBusVariant>().variant().toBool();
        askWithoutWaiting(
            this, session, onTheBusLauncher(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            [this](const QVariant& address) {
                // Qt keeps one connection by this name for the whole run.
                const QDBusConnection bus = QDBusConnection::connectToBus(
                    address.toString(), QStringLiteral("numivex-accessibility-status"));
                // With no address or no connection, listeners from an earlier look are dropped
                // rather than kept.
                if (address.toString().isEmpty() || !bus.isConnected()) {
                    listeners_.clear();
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
                                      // A failed registry call leaves the list empty, replacing
                                      // the earlier one.
                                      listeners_ = listenersIn(listeners);
                                      looking_ = false;
                                  });
            });
    });
#endif
}

} // namespace numivex
