#include "app/frmNagScreen.h"

#include "app/Program.h"
#include "app/WindowRegistry.h"
#include "kit/Attempt.h"
#include "kit/ClickableLabel.h"
#include "screens/frmMain.h"
#include "web/UpdateReminder.h"

#include <cmath>

namespace numivex {

frmNagScreen::frmNagScreen(Program& program) : program_(program) {
    setObjectName(QStringLiteral("frmNagScreen"));
    setWindowTitle(QStringLiteral("Numivex"));
    IMGIcon.append(program.applicationIcon());
}

void frmNagScreen::Form_Load() {
    bool anotherCopyRuns = false;
    attempt([&] { anotherCopyRuns = !program_.desktop().acquireInstanceLock(); });
    if (anotherCopyRuns) {
        attempt([this] { program_.message(QStringLiteral("Application is already running")); });
        program_.CloseAllAndEnd();
        return;
    }
    attempt([this] { program_.desktop().seedRandom(); });
    attempt([this] { RemindOfUpdate(program_.settings(), program_.desktop(), program_.pages()); });
    attempt([this] { program_.windows().main()->show(); });
    attempt([this] { hide(); });
    attempt([this] { CoBrand_Randomize(); });
}

void frmNagScreen::Form_Unload() {
    attempt([this] { program_.CloseAllAndEnd(); });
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
        main->lblCobrand->raise();
        break;
    case 2:
    case 4:
    case 6:
        main->lblFullBrand->raise();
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
