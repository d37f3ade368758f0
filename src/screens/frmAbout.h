#pragma once

#include "kit/Form.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace numivex {

class ClickableLabel;
class ScreenHost;

// The about screen: names the program, says what it does, and links to the publisher. Opened modally from
// Help, About Software; closing destroys it, so each opening builds it afresh.
class frmAbout final : public QDialog, public Form {
    Q_OBJECT
public:
    explicit frmAbout(ScreenHost& program);

    QLabel* picIcon;
    QLabel* Label2;
    QLabel* Label1;
    ClickableLabel* lblHomePage;
    QLabel* Label6;
    ClickableLabel* Label5;
    QFrame* Line2;
    QPushButton* cmdOK;

    void cmdOK_Click();
    void lblHomePage_Click();
    void Label5_Click();

private:
    ScreenHost& program_;
};

} // namespace numivex
