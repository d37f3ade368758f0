#pragma once

#include "referral/TellAFriend.h"

#include <QGroupBox>
#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace numivex {

class ExitScreenHost;
class PromptTextField;

// The "Refer A Friend" frame of the exit screen: five prompt fields and the button that submits them.
class ReferralForm final : public QGroupBox {
    Q_OBJECT
public:
    ReferralForm(ExitScreenHost& program, QWidget* parent);

    QLineEdit* txtName;
    QLineEdit* txtEmail;
    QLineEdit* txtFriendName;
    QLineEdit* txtFriendEmail;
    QPlainTextEdit* txtMessage;
    QPushButton* cmdSubmit;

    // The fields as prompt fields: their text as the program reads it and their prompts.
    PromptTextField& name() const { return *name_; }
    PromptTextField& email() const { return *email_; }
    PromptTextField& friendName() const { return *friendName_; }
    PromptTextField& friendEmail() const { return *friendEmail_; }
    PromptTextField& message() const { return *message_; }

    void txtName_GotFocus();
    void txtName_LostFocus();
    void txtEmail_GotFocus();
    void txtEmail_KeyPress(std::int16_t& code);
    void txtEmail_LostFocus();
    void txtFriendName_GotFocus();
    void txtFriendName_LostFocus();
    void txtFriendEmail_GotFocus();
    void txtFriendEmail_KeyPress(std::int16_t& code);
    void txtFriendEmail_LostFocus();
    void txtMessage_GotFocus();
    void txtMessage_LostFocus();

    void cmdSubmit_Click();

signals:
    // The referral address has been handed to the browser.
    void referralSent();

private:
    // Gives the keyboard to the field holding `entry`.
    void leadTo(ReferralEntry entry);
    void refuseSpace(std::int16_t& code, QWidget* field);

    ExitScreenHost& program_;
    PromptTextField* name_;
    PromptTextField* email_;
    PromptTextField* friendName_;
    PromptTextField* friendEmail_;
    PromptTextField* message_;
};

} // namespace numivex
