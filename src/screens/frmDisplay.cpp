/*
 * Builds the result screen on the shared reading-screen layout, adding a large reading number, its
 * text, and Back and Exit buttons. frmMain fills it through setReading before showing it.
 * showEvent then copies whatever number and text are on screen into Back's accessible description,
 * so the description always matches. Back closes it and returns to the main screen, keeping the
 * start-up window and exit screen hidden. Exit and File, Exit only close it, after which
 * Form_Unload brings up the exit screen; the menu entries call the button handlers.
 */
#include "screens/frmDisplay.h"

#include "kit/KeyboardButtons.h"
#include "kit/Look.h"
#include "kit/PushButton.h"
#include "screens/ScreenHost.h"
#include "screens/frmMain.h"

#include <QLabel>
#include <QPushButton>

namespace numivex {

namespace {

using look::twips;

// All places are in twips and converted by look; unlike the main screen, the co-brand offer lies
// in front of the full-brand one here.
ReadingScreenDesign resultScreenDesign() {
    return ReadingScreenDesign{
        .client = QSize(look::pixels(8655), look::pixels(4575)),
        .topBand = twips(0, 0, 8655, 735),
        .banner = twips(120, 160, 8400, 585),
        .middleBand = twips(0, 720, 8655, 2895),
        .bottomBand = twips(0, 3600, 8655, 975),
        .brandLabels = twips(120, 240, 5985, 615),
        .fullBrandInFront = false,
        .firstFileEntryName = QStringLiteral("mnuFileBack"),
        .firstFileEntryCaption = QStringLiteral("&Back"),
        .updateCaption = QStringLiteral("&Check for Software Update"),
        .firstSeparatorName = QStringLiteral("mnuFileSep1"),
        .secondSeparatorName = QStringLiteral("mnuFileSep2"),
    };
}

} // namespace

frmDisplay::frmDisplay(ScreenHost& program) : ReadingScreen(program, resultScreenDesign()) {
    setObjectName(QStringLiteral("frmDisplay"));
    look::fillBackground(centralWidget(), look::DarkOlive);

    // The design texts are placeholders: Find Out replaces both before the screen is shown.
    lblThoughtReading = look::label(Frame1, QStringLiteral("lblThoughtReading"), twips(3960, 600, 735, 615),
                                    QStringLiteral("00"), look::verdana(24, look::Bold), Qt::black);
    lblThoughtReading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    look::fillBackground(lblThoughtReading, look::LightYellow);
    // The description stays fixed, while the text changes with each reading.
    lblThoughtReading->setAccessibleDescription(QStringLiteral("Reading number"));

    lblThoughtDesc = look::label(Frame1, QStringLiteral("lblThoughtDesc"), twips(600, 1560, 7455, 975),
                                 QStringLiteral("Reading"), look::verdana(8.25, look::Bold), Qt::white);
    lblThoughtDesc->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblThoughtDesc->setWordWrap(true);
    lblThoughtDesc->setAccessibleDescription(QStringLiteral("Reading"));

    // Exit sits to the left of Back along the bottom band, both on the shared palettes.
    cmdExit = pushButton(Frame5, QStringLiteral("cmdExit"), twips(6240, 240, 1140, 465),
                         QStringLiteral("&Exit"), program_.palettes());
    cmdBack = pushButton(Frame5, QStringLiteral("cmdBack"), twips(7440, 240, 1140, 465),
                         QStringLiteral("&Back"), program_.palettes());
    connect(cmdExit, &QPushButton::clicked, this, &frmDisplay::cmdExit_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmDisplay::cmdBack_Click);

    mnuFileBack = firstFileEntry();
    connect(mnuFileBack, &QAction::triggered, this, &frmDisplay::mnuFileBack_Click);

    // Back comes first, so it holds the focus when the screen appears and Enter runs it.
    setTabOrder(cmdBack, cmdExit);
    cmdBack->setFocus();
    setDefaultAndCancelButtons(this, cmdExit, cmdExit);
}

void frmDisplay::setReading(int number, const QString& text) {
    // The number is shown as plain decimal: a reading of 7 replaces the placeholder "00" with "7".
    lblThoughtReading->setText(QString::number(number));
    lblThoughtDesc->setText(text);
}

void frmDisplay::showEvent(QShowEvent* event) {
    // What the screen is for, as Back's description: read out with Back when the screen appears, and again
    // whenever a screen reader is asked where the keyboard is (Where Am I) or to read on (Say All).
    cmdBack->setAccessibleDescription(lblThoughtReading->text() + QStringLiteral(". ") +
                                      lblThoughtDesc->text().trimmed());
    // Set before the base call, so the description is already in place when the screen appears.
    ReadingScreen::showEvent(event);
}

void frmDisplay::cmdBack_Click() {
    // The host is held in a local reference first: close destroys this screen, and program_ must
    // not be read after it.
    ScreenHost& program = program_;
    close();
    program.main()->show();
    // These hides come after close and show: if closing asked for the exit screen, hiding it
    // within the same step keeps it from ever reaching the screen.
    program.startupWindow()->hide();
    program.exitScreen()->hide();
}

void frmDisplay::mnuFileBack_Click() {
    cmdBack_Click();
}

void frmDisplay::cmdExit_Click() {
    close();
}

void frmDisplay::mnuExit_Click() {
    cmdExit_Click();
}

// Leaving the result screen any way but Back ends at the exit screen, with the start-up window
// kept hidden.
void frmDisplay::Form_Unload() {
    program_.exitScreen()->show();
    program_.startupWindow()->hide();
}

} // namespace numivex
