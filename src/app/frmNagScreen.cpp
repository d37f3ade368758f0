#include "app/frmNagScreen.h"

#include "app/ApplicationIcon.h"
#include "app/Attempt.h"
#include "app/Program.h"
#include "app/WindowRegistry.h"
#include "screens/frmMain.h"

namespace numivex {

frmNagScreen::frmNagScreen(Program& program) : program_(program) {
    setObjectName(QStringLiteral("frmNagScreen"));
    IMGIcon.append(numivex::applicationIcon());
}

void frmNagScreen::Form_Load() {
    attempt([this] { program_.windows().main()->show(); });
    attempt([this] { hide(); });
}

} // namespace numivex
