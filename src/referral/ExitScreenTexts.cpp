/*
 * Builds the exit screen's texts that name the site, reading PageAddress::siteName afresh on each
 * call and filling it into fixed English sentences with QString::arg.
 */
#include "referral/ExitScreenTexts.h"

#include "web/PageCatalogue.h"

namespace numivex::exitscreen {

// The exit screen draws one of these by scaling a random number to an index from 0 to 3, so a
// fifth message needs that scaling and this array size changed together.
std::array<QString, 4> supportMessages() {
    const QString site = PageAddress::siteName();
    return {
        QStringLiteral("Software like this can only be made and kept up with your support. The best way to "
                       "support us is to visit %1 regularly and join the discussions and other activities on "
                       "our forum.")
            .arg(site),
        QStringLiteral("Please visit %1 regularly and support us by joining the discussions and other "
                       "activities on our forum. We cannot support and maintain these programs without your "
                       "regular visits.")
            .arg(site),
        QStringLiteral("%1 is a free online discussion forum for all things mystic. To help us develop and "
                       "maintain this software, please visit it regularly.")
            .arg(site),
        QStringLiteral(
            "%1 needs your help: visit our forum regularly and join its discussions and activities, "
            "to help us maintain this software and develop more programs like it.")
            .arg(site),
    };
}

// Both texts name the same site the support messages do.
QString visitSiteCaption() {
    return QStringLiteral("Visit %1 now!").arg(PageAddress::siteName());
}

QString visitSiteFollowed() {
    return QStringLiteral("Opening %1 in your web browser.").arg(PageAddress::siteName());
}

} // namespace numivex::exitscreen
