/*
 * Validates the stored referral entries and opens them, percent-encoded into the publisher's
 * referral address, in the browser through PageCatalogue. Submit_TellAFriend is the single entry
 * point: it reports the first empty entry, or the longest one when the address grows past
 * LongestReferralAddress, with a message box from Desktop. The address is stored in
 * strTellAFriendURL only when it is opened.
 */
#include "referral/TellAFriend.h"

#include "kit/SpaceTrim.h"
#include "kit/Titles.h"
#include "platform/Desktop.h"
#include "web/PageCatalogue.h"

#include <QUrl>
#include <algorithm>
#include <array>
#include <tuple>

namespace numivex {

namespace {

// RFC 3986 unreserved characters stay, everything else becomes %XX of its UTF-8 bytes.
QString queryValue(const QString& value) {
    // The encoded bytes are all ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// An entry trimmed to nothing or to its own prompt counts as empty: "  Your Name " is not a name.
bool filledIn(const QString& value, const QString& prompt) {
    const QString trimmed = trimSpaces(value);
    return !trimmed.isEmpty() && trimmed != prompt;
}

} // namespace

ReferralEntry TellAFriend::Submit_TellAFriend() {
    // Checked in this order, not the form's: an empty message is reported before an empty friend's
    // name.
    const std::array<std::tuple<ReferralEntry, const QString&, const QString&, QString>, 5> checks{{
        {ReferralEntry::YourName, strYourName, ReferralPrompt::Name,
         QStringLiteral("Please Enter Your Name")},
        {ReferralEntry::YourEmail, strYourEmail, ReferralPrompt::Email,
         QStringLiteral("Please Enter Your Email")},
        {ReferralEntry::YourMessage, strYourMessage, ReferralPrompt::Message,
         QStringLiteral("Please Enter Your Message")},
        {ReferralEntry::FriendName, strFriendName, ReferralPrompt::FriendName,
         QStringLiteral("Please Enter Your Friend's Name")},
        {ReferralEntry::FriendEmail, strFriendEmail, ReferralPrompt::FriendEmail,
         QStringLiteral("Please Enter Your Friend's Email")},
    }};
    for (const auto& [entry, value, prompt, message] : checks) {
        if (!filledIn(value, prompt)) {
            desktop_.showMessage(message, MessageIcon::Critical, MessageButtons::Ok, ApplicationTitle);
            return entry;
        }
    }
    const QString address = referralAddress();
    // Beyond this, web servers refuse the request and the browser may never be started; the entries stay
    // in their fields for the user to shorten.
    if (address.size() > LongestReferralAddress) {
        desktop_.showMessage(ReferralTooLong, MessageIcon::Critical, MessageButtons::Ok, ApplicationTitle);
        return longestEntry();
    }
    // Stored only here, so after a refused submission this still holds the last address opened.
    strTellAFriendURL = address;
    pages_.OpenWebAddress(strTellAFriendURL);
    return ReferralEntry::None;
}

ReferralEntry TellAFriend::longestEntry() const {
    const std::array<std::pair<ReferralEntry, const QString&>, 5> entries{{
        {ReferralEntry::YourName, strYourName},
        {ReferralEntry::YourEmail, strYourEmail},
        {ReferralEntry::YourMessage, strYourMessage},
        {ReferralEntry::FriendName, strFriendName},
        {ReferralEntry::FriendEmail, strFriendEmail},
    }};
    // Measured as sent: an entry of a few characters that need encoding can outgrow a longer plain one.
    const auto longest = std::max_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // max_element keeps the first of equal maxima, so ties go to the entry listed earlier.
        // "José" encodes to "Jos%C3%A9", nine characters, and outgrows an eight-letter plain
        // entry.
        return queryValue(a.second).size() < queryValue(b.second).size();
    });
    return longest->first;
}

QString TellAFriend::referralAddress() const {
    return QString::fromLatin1(PageAddress::ReferAFriend) + QStringLiteral("&taf1=") +
           queryValue(strYourName) + QStringLiteral("&taf2=") + queryValue(strYourEmail) +
           QStringLiteral("&taf3=") + queryValue(strYourMessage) + QStringLiteral("&taf4=") +
           queryValue(strFriendName) + QStringLiteral("&taf5=") + queryValue(strFriendEmail) +
           QStringLiteral("&taf6=") + queryValue(QString::fromLatin1(PageAddress::ProductFolder));
}

} // namespace numivex
