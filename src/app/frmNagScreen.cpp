#include "app/frmNagScreen.h"

#include "app/Program.h"
#include "app/WindowRegistry.h"
#include "kit/Titles.h"
#include "screens/frmMain.h"
#include "web/UpdateReminder.h"

#include <cmath>

namespace numivex {

frmNagScreen::frmNagScreen(Program& program) : program_(program) {
    setObjectName(QStringLiteral("frmNagScreen"));
    setWindowTitle(QStringLiteral("Numivex"));
}

void frmNagScreen::Form_Load() {
    if (!program_.desktop().acquireInstanceLock()) {
        // This copy has no window, and the running copy's exit screen may stay above other programs: the box
        // stands above them too, or it would open hidden, holding the keyboard.
        program_.desktop().showMessage(QStringLiteral("Application is already running"),
                                       MessageIcon::Information, MessageButtons::Ok, ApplicationTitle,
                                       MessageStacking::OverAllPrograms);
        program_.CloseAllAndEnd();
        return;
    }
    program_.desktop().seedRandom();
    RemindOfUpdate(program_.settings(), program_.desktop(), program_.pages());
    program_.windows().main()->show();
    hide();
    CoBrand_Randomize();
}

void frmNagScreen::Form_Unload() {
    program_.CloseAllAndEnd();
}

void frmNagScreen::CoBrand_Randomize() {
    const float draw = program_.desktop().drawRandom();
    const float scaled = draw * 6.0f;
    const float x = scaled + 1.0f;
    intCoBrandRandomNumber = static_cast<std::int16_t>(roundHalfToEven(x));
    frmMain* main = program_.windows().main();
    switch (intCoBrandRandomNumber) {
    case 1:
    case 3:
    case 5:
        main->bringCoBrandToFront();
        break;
    case 2:
    case 4:
    case 6:
        main->bringFullBrandToFront();
        break;
    default: // 7: the labels keep the order the main screen made them in
        break;
    }
}

float roundHalfToEven(float value) {
    const float lower = std::floor(value);
    const float fraction = value - lower;
    if (fraction > 0.5f)
        return lower + 1.0f;
    if (fraction < 0.5f)
        return lower;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

} // namespace numivex
