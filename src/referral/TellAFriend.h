#pragma once

#include <QString>

namespace numivex {

class Desktop;
class PageCatalogue;

// The referral prompts, which also count as "not filled in" when a form is submitted.
namespace ReferralPrompt {
inline const QString Name = QStringLiteral("Your Name");
inline const QString Email = QStringLiteral("Your Email Address");
inline const QString FriendName = QStringLiteral("Friend's Name");
inline const QString FriendEmail = QStringLiteral("Friend's Email Address");
inline const QString Message = QStringLiteral("Your Message");
} // namespace ReferralPrompt

// The longest referral address that is opened, in characters (the address is plain ASCII).
inline constexpr qsizetype LongestReferralAddress = 8000;
inline const QString ReferralTooLong = QStringLiteral(
    "Your entries are too long to send. Please shorten your name, email addresses or message.");

// An entry of the referral form, as the submission names the one at fault.
enum class ReferralEntry { None, YourName, YourEmail, YourMessage, FriendName, FriendEmail };

// The refer-a-friend submission: the last form's entries, and the address that carries them to the
// publisher's page.
class TellAFriend {
public:
    TellAFriend(Desktop& desktop, PageCatalogue& pages) : desktop_(desktop), pages_(pages) {}

    QString strYourName;
    QString strYourEmail;
    QString strYourMessage;
    QString strFriendName;
    QString strFriendEmail;
    QString strTellAFriendURL;

    // Checks that every entry is filled in, then opens the referral address; the first entry that is not
    // filled in is reported instead, and so is an address too long to open. Returns the entry at fault (for
    // a too long address, the longest one), so that the user can be taken to it.
    ReferralEntry Submit_TellAFriend();

    // The referral address for the current entries. Each query value is percent-encoded as UTF-8, so that
    // "&", "#", "+", "%" or a line break in an entry reaches the page as typed.
    QString referralAddress() const;

private:
    ReferralEntry longestEntry() const;

    Desktop& desktop_;
    PageCatalogue& pages_;
};

} // namespace numivex
