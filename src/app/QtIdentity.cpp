#include "app/QtIdentity.h"

#include "identity/ApplicationIdentity.h"

#include <QGuiApplication>

namespace numivex {

void applyQtIdentity() {
    // WM_CLASS's class is the application name: the desktop entry's StartupWMClass names it.
    QCoreApplication::setApplicationName(QString::fromLatin1(identity::ProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(identity::Version));
    QCoreApplication::setOrganizationName(QString::fromLatin1(identity::OrganizationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(identity::OrganizationDomain));
    // The Wayland app id, and the desktop file X11 desktops look up.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(identity::ApplicationId));
    // No display name: Qt would append it to every window caption.
}

} // namespace numivex
