#include "platform/AccessibilityStatus.h"

#include <QAccessible>

#if defined(NUMIVEX_WITH_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace numivex {

#if defined(NUMIVEX_WITH_DBUS)
namespace {

// The bus launcher answers at once; a desktop too busy to answer within this is taken as having none.
constexpr int AnswerWithinMs = 2000;

bool statusSwitchOn(const QString& property) {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.a11y.Status") << property;
    const QDBusMessage answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, AnswerWithinMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return false;
    return answer.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace
#endif

bool assistiveTechnologyListens() {
    // Without Qt's bridge no key reaches a screen reader through the program at all.
    if (!QAccessible::isActive())
        return false;
#if defined(NUMIVEX_WITH_DBUS)
    return statusSwitchOn(QStringLiteral("ScreenReaderEnabled")) ||
           statusSwitchOn(QStringLiteral("IsEnabled"));
#else
    return false;
#endif
}

} // namespace numivex
