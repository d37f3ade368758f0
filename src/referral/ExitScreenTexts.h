#pragma once

#include <QString>
#include <array>

namespace numivex::exitscreen {

// One of these asks for the user's support each time the exit screen is made; each names the site.
std::array<QString, 4> supportMessages();

// The check box that acts as a link to the publisher's site.
QString visitSiteCaption();
// What a screen reader says once the check box has sent the user to the site.
QString visitSiteFollowed();

inline const QString FamilyFrameCaption = QStringLiteral("Download Vellumor Softwares");
inline const QString FamilyInvitation = QStringLiteral(
    "Enjoyed Numivex? Vellumor Softwares has many more programs waiting for you: astrology, psychic, tarot, "
    "numerology and occult software, all simple, fun and informative.\n\nDownload them today, and share them "
    "with your friends and family.");
inline const QString FamilyLink = QStringLiteral("Click Here To Visit Vellumor Softwares");

} // namespace numivex::exitscreen
