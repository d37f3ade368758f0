/*
 * Builds the refer-a-friend frame and handles its entries until they are submitted. Each Qt field
 * is wrapped in a PromptTextField that starts with its prompt as text; the wrappers' focus signals
 * call clearPromptOnFocus and restorePromptOnLeave. Key presses in the two address fields pass
 * through refuseSpace. On submit the trimmed entries are copied into the program's TellAFriend and
 * checked here for two distinct addresses holding an "@" and a "."; TellAFriend then checks and
 * sends them, and leadTo gives the keyboard to whichever entry is found at fault.
 */
#include "referral/ReferralForm.h"

#include "kit/Accessibility.h"
#include "kit/KeyPressFilter.h"
#include "kit/Look.h"
#include "kit/PromptTextField.h"
#include "kit/PushButton.h"
#include "kit/SpaceTrim.h"
#include "referral/ExitScreenHost.h"
#include "referral/TellAFriend.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <limits>
#include <tuple>
#include <utility>

namespace numivex {

namespace {

using look::twips;

// Makes one single-line entry field of the form, at a place already converted from twips, in the
// form's shared font.
QLineEdit* lineField(QWidget* parent, const QString& name, const QRect& place) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(look::msSansSerif(8.25));
    field->setGeometry(place);
    field->setMaxLength(std::numeric_limits<int>::max()); // no limit: a long pasted entry is kept whole
    return field;
}

} // namespace

ReferralForm::ReferralForm(ExitScreenHost& program, QWidget* parent)
    : QGroupBox(QStringLiteral("Refer A Friend"), parent), program_(program) {
    setObjectName(QStringLiteral("Frame2"));
    setFont(look::verdana(9.75, look::Bold));
    look::fillBackground(this, look::Navy);
    look::setTextColour(this, Qt::white);
    showHeadingToReview(this);

    // Two columns of two rows: the user's own name and address at the top, the friend's below,
    // each field 3375 twips wide.
    txtName = lineField(this, QStringLiteral("txtName"), twips(85, 360, 3375, 285));
    txtEmail = lineField(this, QStringLiteral("txtEmail"), twips(3600, 360, 3375, 285));
    txtFriendName = lineField(this, QStringLiteral("txtFriendName"), twips(85, 720, 3375, 285));
    txtFriendEmail = lineField(this, QStringLiteral("txtFriendEmail"), twips(3600, 720, 3375, 285));

    // Placed below the frame's lower edge, so the frame hides it. It keeps its text and goes with the
    // submission, but takes no focus: nothing of it shows, so what a user typed there would go unseen.
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setFocusPolicy(Qt::NoFocus);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setFont(look::msSansSerif(8.25));
    txtMessage->setGeometry(twips(4800, 3600, 1815, 495));
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setTabChangesFocus(true);
    // Each scroll bar is named after the field's prompt, so a screen reader tells it apart from
    // other scroll bars.
    txtMessage->verticalScrollBar()->setAccessibleName(ReferralPrompt::Message +
                                                       QStringLiteral(" scroll bar"));
    txtMessage->horizontalScrollBar()->setAccessibleName(ReferralPrompt::Message +
                                                         QStringLiteral(" horizontal scroll bar"));

    // The submit button sits below both columns; its colours come from the palettes shared with
    // windows built earlier.
    cmdSubmit = pushButton(this, QStringLiteral("cmdSubmit"), twips(1920, 1080, 3375, 285),
                           QStringLiteral("Refer A Friend &Now"), program.palettes());
    connect(cmdSubmit, &QPushButton::clicked, this, &ReferralForm::cmdSubmit_Click);

    name_ = new PromptTextField(txtName, ReferralPrompt::Name);
    email_ = new PromptTextField(txtEmail, ReferralPrompt::Email);
    friendName_ = new PromptTextField(txtFriendName, ReferralPrompt::FriendName);
    friendEmail_ = new PromptTextField(txtFriendEmail, ReferralPrompt::FriendEmail);
    message_ = new PromptTextField(txtMessage, ReferralPrompt::Message);
    // The four single-line fields open showing their own prompt as their text.
    for (PromptTextField* field : {name_, email_, friendName_, friendEmail_})
        field->setText(field->prompt());
    // The message starts as its prompt and a line break, which is not the prompt: it is sent untouched.
    message_->setText(ReferralPrompt::Message + QStringLiteral("\r\n"));
    // The prompt is also the accessible name, so a screen reader still names a field once its
    // prompt text is cleared.
    for (PromptTextField* field : {name_, email_, friendName_, friendEmail_, message_})
        field->widget()->setAccessibleName(field->prompt());

    using Handler = void (ReferralForm::*)();
    const std::tuple<PromptTextField*, Handler, Handler> focusHandlers[] = {
        {name_, &ReferralForm::txtName_GotFocus, &ReferralForm::txtName_LostFocus},
        {email_, &ReferralForm::txtEmail_GotFocus, &ReferralForm::txtEmail_LostFocus},
        {friendName_, &ReferralForm::txtFriendName_GotFocus, &ReferralForm::txtFriendName_LostFocus},
        {friendEmail_, &ReferralForm::txtFriendEmail_GotFocus, &ReferralForm::txtFriendEmail_LostFocus},
        {message_, &ReferralForm::txtMessage_GotFocus, &ReferralForm::txtMessage_LostFocus},
    };
    for (const auto& [field, gotFocus, lostFocus] : focusHandlers) {
        connect(field, &PromptTextField::gotFocus, this, gotFocus);
        connect(field, &PromptTextField::lostFocus, this, lostFocus);
    }
    // Only the two address fields get key filters; names and the message take spaces freely.
    new KeyPressFilter(txtEmail, [this](std::int16_t& code) { txtEmail_KeyPress(code); });
    new KeyPressFilter(txtFriendEmail, [this](std::int16_t& code) { txtFriendEmail_KeyPress(code); });
}

void ReferralForm::txtName_GotFocus() {
    name_->clearPromptOnFocus();
}
void ReferralForm::txtName_LostFocus() {
    name_->restorePromptOnLeave();
}
void ReferralForm::txtEmail_GotFocus() {
    email_->clearPromptOnFocus();
}
// Spaces inside an address are refused here, as typed: the submit checks look only for an "@" and
// a ".".
void ReferralForm::txtEmail_KeyPress(std::int16_t& code) {
    refuseSpace(code, txtEmail);
}
void ReferralForm::txtEmail_LostFocus() {
    email_->restorePromptOnLeave();
}
void ReferralForm::txtFriendName_GotFocus() {
    friendName_->clearPromptOnFocus();
}
void ReferralForm::txtFriendName_LostFocus() {
    friendName_->restorePromptOnLeave();
}
void ReferralForm::txtFriendEmail_GotFocus() {
    friendEmail_->clearPromptOnFocus();
}
void ReferralForm::txtFriendEmail_KeyPress(std::int16_t& code) {
    refuseSpace(code, txtFriendEmail);
}
void ReferralForm::txtFriendEmail_LostFocus() {
    friendEmail_->restorePromptOnLeave();
}
void ReferralForm::txtMessage_GotFocus() {
    message_->clearPromptOnFocus();
}
void ReferralForm::txtMessage_LostFocus() {
    message_->restorePromptOnLeave();
}

// Anything but a space passes untouched. A space is answered with a critical message box, its code
// set to 0, and the keyboard handed back to the field it was typed in.
void ReferralForm::refuseSpace(std::int16_t& code, QWidget* field) {
    if (code != ' ')
        return;
    program_.message(QStringLiteral("Email Address Cannot Contain Space"), MessageIcon::Critical);
    code = 0;
    field->setFocus();
}

// The trimmed texts are stored in TellAFriend before any check, so they stay there even when a
// check below stops the submission.
void ReferralForm::cmdSubmit_Click() {
    TellAFriend& referral = program_.tellAFriend();
    referral.strYourName = trimSpaces(name_->text());
    referral.strYourEmail = trimSpaces(email_->text());
    referral.strYourMessage = trimSpaces(message_->text());
    referral.strFriendName = trimSpaces(friendName_->text());
    referral.strFriendEmail = trimSpaces(friendEmail_->text());

    const QString& own = referral.strYourEmail;
    const QString& friends = referral.strFriendEmail;
    if (own == friends) {
        program_.message(QStringLiteral("Please Enter Distinct Email Addresses"), MessageIcon::Critical);
        leadTo(ReferralEntry::FriendEmail);
        return;
    }
    // Proper means an "@" and a "." somewhere; nothing else about the address is examined. The "@" is
    // looked for in both first; the first address found lacking is the one to correct.
    for (const QLatin1Char sign : {QLatin1Char('@'), QLatin1Char('.')}) {
        for (const auto& [address, entry] :
             {std::pair{&own, ReferralEntry::YourEmail}, std::pair{&friends, ReferralEntry::FriendEmail}}) {
            if (!address->contains(sign)) {
                program_.message(QStringLiteral("Please Enter Proper Email Address"), MessageIcon::Critical);
                leadTo(entry);
                return;
            }
        }
    }
    // TellAFriend checks that each entry is filled in and that the address is short enough,
    // opening it only then; its answer names the entry at fault, or None.
    const ReferralEntry atFault = referral.Submit_TellAFriend();
    leadTo(atFault);
    // Only a referral actually opened tells the exit screen, which then lets the opened page come
    // in front of it.
    if (atFault == ReferralEntry::None)
        emit referralSent();
}

void ReferralForm::leadTo(ReferralEntry entry) {
    // For each enumerator a field is chosen or the method returns, so field is set by the time
    // setFocus is called.
    PromptTextField* field = nullptr;
    switch (entry) {
    case ReferralEntry::YourName:
        field = name_;
        break;
    case ReferralEntry::YourEmail:
        field = email_;
        break;
    case ReferralEntry::FriendName:
        field = friendName_;
        break;
    case ReferralEntry::FriendEmail:
        field = friendEmail_;
        break;
    case ReferralEntry::YourMessage: // lies out of sight and takes no focus
    case ReferralEntry::None:
        return;
    }
    // After the message, the keyboard is where the entry needs correcting, and a screen reader says which.
    field->widget()->setFocus(Qt::OtherFocusReason);
}

} // namespace numivex
