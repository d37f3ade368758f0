#pragma once

#include "screens/ReadingScreen.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace numivex {

// The main screen: the user types a nine-digit number and asks what is on their mind.
class frmMain final : public ReadingScreen {
    Q_OBJECT
public:
    explicit frmMain(ScreenHost& program);

    ClickableLabel* Label2;
    QLabel* lblMsgOne;
    QLabel* lblMsgTwo;
    QLabel* Label1;
    QLineEdit* txtNumber;
    QLabel* lblMsgFour;
    QPushButton* cmdNext;
    QPushButton* cmdExit;
    QAction* mnuNext;

    // The key filter: code is the typed character; set to 0 when the character is refused.
    void txtNumber_KeyPress(std::int16_t& code);
    bool Validate_Number();
    void cmdNext_Click();
    void mnuNext_Click();
    void cmdExit_Click();
    void mnuExit_Click() override;
    void Label2_Click();

    void Form_Unload() override;

    // The start-up draw brings one of the two overlapping offers to the front.
    void bringCoBrandToFront();
    void bringFullBrandToFront();

private:
    void refuseNonDigit();
};

} // namespace numivex
