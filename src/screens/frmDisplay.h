#pragma once

#include "screens/ReadingScreen.h"

class QLabel;
class QPushButton;

namespace numivex {

// The result screen: one reading, its number in large type and its text below. Built afresh for each
// reading and destroyed by Back.
class frmDisplay final : public ReadingScreen {
    Q_OBJECT
public:
    explicit frmDisplay(ScreenHost& program);

    // Puts a reading on the screen: its number in large type and its text below.
    void setReading(int number, const QString& text);

    QLabel* lblThoughtReading;
    QLabel* lblThoughtDesc;
    QPushButton* cmdExit;
    QPushButton* cmdBack;
    QAction* mnuFileBack;

    void cmdBack_Click();
    void mnuFileBack_Click();
    void cmdExit_Click();
    void mnuExit_Click() override;

    void Form_Unload() override;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace numivex
