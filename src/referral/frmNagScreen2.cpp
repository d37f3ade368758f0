#include "referral/frmNagScreen2.h"

#include "app/Program.h"
#include "app/Titles.h"

namespace numivex {

frmNagScreen2::frmNagScreen2(Program& program) : program_(program) {
    setObjectName(QStringLiteral("frmNagScreen2"));
    setWindowTitle(WindowCaption);
}

void frmNagScreen2::Form_Load() {
    // Shown on top without taking the focus from the window that has it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
}

void frmNagScreen2::Form_Unload() {
    program_.CloseAllAndEnd();
}

} // namespace numivex
