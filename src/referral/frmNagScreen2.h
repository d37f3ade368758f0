#pragma once

#include "kit/Form.h"
#include "kit/LinkCheckBox.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace numivex {

class ClickableLabel;
class ExitScreenHost;
class ReferralForm;

// The exit promotion screen, the last window of a run: a support message, links to the publisher, the
// refer-a-friend form and Exit. Closing it in any way ends the program.
class frmNagScreen2 final : public QWidget, public Form {
    Q_OBJECT
public:
    explicit frmNagScreen2(ExitScreenHost& program);

    QLabel* picNagscreen2Icon;
    QLabel* lblNagScreen2Caption;
    QLabel* Label2;
    LinkCheckBox* Check1;
    QPushButton* cmdClose;
    ReferralForm* Frame2;
    QGroupBox* Frame6;
    QLabel* Label3;
    ClickableLabel* lblGoToHome;

    void Form_Load() override;
    void Form_Unload() override;
    void Check1_Click();
    void lblGoToHome_Click();
    void cmdClose_Click();

    // Shown by anything but its own load step (a reading screen closing hands over to it), it opens as a
    // window is normally shown: active, with the keyboard on Exit.
    void setVisible(bool visible) override;

private:
    // Once a page has opened from here, the screen no longer stands above other programs: the browser that
    // shows the page comes to the front.
    void letOpenedPageToTheFront();

    ExitScreenHost& program_;
};

} // namespace numivex
