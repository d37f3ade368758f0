#include "referral/frmNagScreen2.h"

#include "kit/Accessibility.h"
#include "kit/ClickableLabel.h"
#include "kit/FocusRing.h"
#include "kit/KeyboardButtons.h"
#include "kit/LinkCheckBox.h"
#include "kit/Look.h"
#include "kit/Titles.h"
#include "referral/ExitScreenHost.h"
#include "referral/ExitScreenTexts.h"
#include "referral/ReferralForm.h"
#include "web/PageCatalogue.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace numivex {

using look::twips;

frmNagScreen2::frmNagScreen2(ExitScreenHost& program) : program_(program) {
    setObjectName(QStringLiteral("frmNagScreen2"));
    setWindowFlags(look::fixedBorder(Qt::Window));
    setFixedSize(look::pixels(11115), look::pixels(4725));
    look::fillBackground(this, Qt::white);

    // Its picture is set by the load step.
    picNagscreen2Icon =
        look::iconPicture(this, QStringLiteral("picNagscreen2Icon"), twips(360, 120, 540, 540), {});
    picNagscreen2Icon->setFocusPolicy(Qt::TabFocus);

    lblNagScreen2Caption = look::label(this, QStringLiteral("lblNagScreen2Caption"), twips(1080, 240, 0, 0),
                                       QString(), look::msSansSerif(18), Qt::black);

    Label2 = look::label(this, QStringLiteral("Label2"), twips(120, 840, 6975, 1095), QString(),
                         look::verdana(9.75, look::Bold), Qt::black);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Check1 = new LinkCheckBox(exitscreen::visitSiteCaption(), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setFont(look::verdana(14.25));
    look::setTextColour(Check1, look::CheckBlue);
    Check1->setCursor(Qt::PointingHandCursor);
    Check1->setGeometry(twips(30, 2040, 7185, 555));
    connect(Check1, &QCheckBox::toggled, this, &frmNagScreen2::Check1_Click);

    cmdClose = new QPushButton(QStringLiteral("E&xit"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAccessibleName(QStringLiteral("Exit"));
    cmdClose->setGeometry(twips(6000, 2760, 1245, 375));
    connect(cmdClose, &QPushButton::clicked, this, &frmNagScreen2::cmdClose_Click);

    Frame2 = new ReferralForm(program, this);
    Frame2->setGeometry(twips(120, 3240, 7065, 1455));

    Frame6 = new QGroupBox(exitscreen::FamilyFrameCaption, this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFont(look::verdana(9.75, look::Bold));
    look::fillBackground(Frame6, look::Navy);
    look::setTextColour(Frame6, Qt::white);
    Frame6->setGeometry(twips(7320, 120, 3735, 4575));
    showHeadingToReview(Frame6);
    Label3 = look::label(Frame6, QStringLiteral("Label3"), twips(120, 360, 3495, 3855),
                         exitscreen::FamilyInvitation, look::verdana(9), Qt::white);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblGoToHome = ClickableLabel::create(Frame6, QStringLiteral("lblGoToHome"), twips(75, 4250, 3585, 210),
                                         exitscreen::FamilyLink,
                                         look::verdana(9, look::Bold | look::Underlined), look::Yellow);
    look::shrinkToFit(lblGoToHome);
    connect(lblGoToHome, &ClickableLabel::clicked, this, &frmNagScreen2::lblGoToHome_Click);
    connect(Frame2, &ReferralForm::referralSent, this, &frmNagScreen2::letOpenedPageToTheFront);

    // Exit first, so it has the focus when the window opens; then the link, the icon and the form.
    QWidget* order[] = {cmdClose,          Check1,           picNagscreen2Icon,      Frame2->txtName,
                        Frame2->cmdSubmit, Frame2->txtEmail, Frame2->txtFriendEmail, Frame2->txtFriendName,
                        Frame2->txtMessage};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    cmdClose->setFocus();
    // No default and no cancel button here: Enter presses the focused push button only, Esc does nothing.
    enterPressesFocusedButton(this);

    showKeyboardFocus(this);
    reportContentsWhenShown(this);
}

void frmNagScreen2::Form_Load() {
    setWindowTitle(WindowCaption);
    lblNagScreen2Caption->setText(WindowCaption);
    lblNagScreen2Caption->resize(lblNagScreen2Caption->sizeHint());

    const QIcon icon = program_.applicationIcon();
    setWindowIcon(icon);
    picNagscreen2Icon->setPixmap(icon.pixmap(32, 32));

    Desktop& desktop = program_.desktop();
    desktop.seedRandom();
    const float draw = desktop.drawRandom();
    const auto messages = exitscreen::supportMessages();
    const auto index = std::clamp(static_cast<int>(std::floor(draw * 4.0f)), 0, 3);
    Label2->setText(messages[static_cast<std::size_t>(index)]);
    // Exit's description: read out with Exit when the screen appears, and again whenever a screen reader
    // is asked where the keyboard is (Where Am I); not with the window, which a message box's closing
    // brings back to the screen reader every time.
    cmdClose->setAccessibleDescription(Label2->text());

    // On top of every other window, shown without taking the focus from the window that has it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void frmNagScreen2::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (!visible || testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    // While hidden the window may still have been activated by the desktop, and Qt then moves its focus on
    // from Exit.
    cmdClose->setFocus();
    // Asked for explicitly: once shown without activation, the native window keeps that for later showings,
    // and it may be visible already (its load step showed it) or put on the screen only later.
    activateWindow();
}

void frmNagScreen2::Form_Unload() {
    program_.CloseAllAndEnd();
}

void frmNagScreen2::Check1_Click() {
    // A link, not a setting: unchecking it raises this handler once more, which then finds it unchecked.
    if (!Check1->isChecked())
        return;
    Check1->setChecked(false);
    program_.pages().OpenHomePage();
    letOpenedPageToTheFront();
    // Nothing on the screen changes: a screen reader user hears that the link was followed.
    Check1->tellUsed(exitscreen::visitSiteFollowed());
}

void frmNagScreen2::lblGoToHome_Click() {
    program_.pages().OpenSoftwaresPage();
    letOpenedPageToTheFront();
}

void frmNagScreen2::letOpenedPageToTheFront() {
    // Kept above, the screen covered the page it had just opened, which could not be read until the program
    // ended. The native window is told directly: a widget's new flags would hide and remap it, moving the
    // keyboard and, under some window managers, its place.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    overrideWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (QWindow* native = windowHandle())
        native->setFlags(windowFlags());
}

void frmNagScreen2::cmdClose_Click() {
    program_.CloseAllAndEnd();
}

} // namespace numivex
