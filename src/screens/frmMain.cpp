#include "screens/frmMain.h"

#include "engine/ThoughtReading.h"
#include "kit/Accessibility.h"
#include "kit/ClickableLabel.h"
#include "kit/KeyPressFilter.h"
#include "kit/KeyboardButtons.h"
#include "kit/Look.h"
#include "kit/PushButton.h"
#include "screens/PromotionTexts.h"
#include "screens/ScreenHost.h"
#include "screens/frmDisplay.h"
#include "web/PageCatalogue.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace numivex {

namespace {

using look::twips;

QString onlyNumbers() {
    return QStringLiteral("Please Enter Only Numbers");
}

ReadingScreenDesign mainScreenDesign() {
    return ReadingScreenDesign{
        .client = QSize(look::pixels(7335), look::pixels(5295)),
        .topBand = twips(0, 0, 7335, 615),
        .banner = twips(240, 120, 6960, 585),
        .middleBand = twips(0, 600, 7335, 3855),
        .bottomBand = twips(0, 4440, 7335, 855),
        .brandLabels = twips(120, 120, 5985, 615),
        .fullBrandInFront = true,
        .firstFileEntryName = QStringLiteral("mnuNext"),
        .firstFileEntryCaption = QStringLiteral("&Find Out What is on My Mind?"),
        .updateCaption = QStringLiteral("Check for Software &Update"),
        .firstSeparatorName = QStringLiteral("mnuHelp1"),
        .secondSeparatorName = QStringLiteral("mnuHelp2"),
    };
}

bool acceptedByNumberFilter(std::int16_t code) {
    return (code >= 0 && code <= 9) || code == 13 || code == 32 || (code >= '0' && code <= '9');
}

} // namespace

frmMain::frmMain(ScreenHost& program) : ReadingScreen(program, mainScreenDesign()) {
    setObjectName(QStringLiteral("frmMain"));
    const QFont instructionFont = look::verdana(8.25, look::Bold);

    // The product blurb acts on a click but does not look like a link.
    Label2 = ClickableLabel::create(Frame1, QStringLiteral("Label2"), twips(240, 240, 6855, 615),
                                    promotion::ProductBlurb, instructionFont, look::PaleCyan,
                                    ClickableLabel::Pointer::Arrow);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(Label2, &ClickableLabel::clicked, this, &frmMain::Label2_Click);

    lblMsgOne = look::label(Frame1, QStringLiteral("lblMsgOne"), twips(1695, 960, 3960, 195),
                            QStringLiteral("Close your eyes and take a deep breath."), instructionFont,
                            look::Orange, look::Sizing::ToTextCentred);
    lblMsgOne->setAlignment(Qt::AlignHCenter);
    lblMsgTwo = look::label(Frame1, QStringLiteral("lblMsgTwo"), twips(2580, 1440, 2190, 195),
                            QStringLiteral("Think of nine numbers"), instructionFont, look::Yellow,
                            look::Sizing::ToText);
    Label1 = look::label(Frame1, QStringLiteral("Label1"), twips(2520, 1920, 2520, 195),
                         QStringLiteral("Enter A Nine digit number"), instructionFont, look::Cyan,
                         look::Sizing::ToText);

    txtNumber = new QLineEdit(Frame1);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setAccessibleName(QStringLiteral("Nine-digit number"));
    txtNumber->setMaxLength(static_cast<int>(DigitsInEntry));
    txtNumber->setGeometry(twips(2348, 2280, 2655, 375));
    new KeyPressFilter(txtNumber, [this](std::int16_t& code) { txtNumber_KeyPress(code); });

    lblMsgFour = look::label(Frame1, QStringLiteral("lblMsgFour"), twips(2550, 2880, 2265, 195),
                             QStringLiteral("Open your eyes slowly."), instructionFont, look::Cyan,
                             look::Sizing::ToText);

    cmdNext = pushButton(Frame1, QStringLiteral("cmdNext"), twips(1785, 3240, 3780, 465),
                         QStringLiteral("&Find Out What is on My Mind?"), program_.palettes());
    connect(cmdNext, &QPushButton::clicked, this, &frmMain::cmdNext_Click);
    // "&File" has the access key F too. Two takers would make the first Alt+F only move the focus, so the
    // menu bar keeps it: Alt+F opens File, where F runs Find Out. The caption still shows its F.
    cmdNext->setShortcut(QKeySequence());

    cmdExit = pushButton(Frame5, QStringLiteral("cmdExit"), twips(6120, 240, 1020, 465),
                         QStringLiteral("&Exit"), program_.palettes());
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::cmdExit_Click);

    mnuNext = firstFileEntry();
    connect(mnuNext, &QAction::triggered, this, &frmMain::mnuNext_Click);

    // The instructions, as the number box's description: a screen reader reads them with the box when the
    // screen appears, and again whenever it is asked where the keyboard is (Where Am I). Say All in an empty
    // box has nothing to read.
    const QLabel* instructions[] = {lblMsgOne, lblMsgTwo, Label1, lblMsgFour};
    QStringList words;
    for (const QLabel* line : instructions)
        words.append(line->text());
    txtNumber->setAccessibleDescription(asSentences(words));

    // Only the number box and the two buttons take the focus, in this order.
    setTabOrder(txtNumber, cmdNext);
    setTabOrder(cmdNext, cmdExit);
    txtNumber->setFocus();

    // Find Out is both the default and the cancel button: Enter and Esc ask for the reading.
    setDefaultAndCancelButtons(this, cmdNext, cmdNext);
}

void frmMain::txtNumber_KeyPress(std::int16_t& code) {
    if (acceptedByNumberFilter(code))
        return;
    program_.message(onlyNumbers());
    code = 0;
}

bool frmMain::Validate_Number() {
    const QString entry = txtNumber->text();
    if (entry.isEmpty()) {
        program_.message(QStringLiteral("Please Enter Number !"));
        txtNumber->setFocus();
        return false;
    }
    if (entry.size() < static_cast<qsizetype>(DigitsInEntry)) {
        program_.message(QStringLiteral("Please Enter A 9 Digit Number!"));
        txtNumber->setFocus();
        return false;
    }
    return true;
}

void frmMain::refuseNonDigit() {
    program_.message(onlyNumbers());
    txtNumber->setFocus();
}

void frmMain::cmdNext_Click() {
    if (!Validate_Number())
        return;
    const QString entry = txtNumber->text();
    const std::u16string_view digits(reinterpret_cast<const char16_t*>(entry.utf16()),
                                     static_cast<std::size_t>(entry.size()));
    // A space typed through the filter or anything pasted has no digit value: refuse it before any window
    // changes.
    if (!HasNineLeadingDigits(digits)) {
        refuseNonDigit();
        return;
    }
    ThoughtReadingTable& table = program_.readings();
    table.Fill_ThoughtReadings();
    const ReadingNumber number = Compute_ReadingNumber(digits);

    frmDisplay* display = program_.display();
    display->setReading(number, QString::fromStdString(table.reading(number)));
    hide();
    program_.startupWindow()->hide();
    program_.exitScreen()->hide();
    display->show();
}

void frmMain::mnuNext_Click() {
    cmdNext_Click();
}

void frmMain::cmdExit_Click() {
    close();
}

void frmMain::mnuExit_Click() {
    close();
}

void frmMain::Label2_Click() {
    program_.pages().OpenFullyBrandedPage();
}

void frmMain::bringCoBrandToFront() {
    lblCobrand->raise();
}

void frmMain::bringFullBrandToFront() {
    lblFullBrand->raise();
}

void frmMain::Form_Unload() {
    program_.exitScreen()->show();
    program_.startupWindow()->hide();
}

} // namespace numivex
