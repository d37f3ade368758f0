#include "screens/frmAbout.h"

#include "kit/Accessibility.h"
#include "kit/ClickableLabel.h"
#include "kit/FocusRing.h"
#include "kit/KeyboardButtons.h"
#include "kit/Look.h"
#include "kit/PushButton.h"
#include "kit/Titles.h"
#include "screens/ScreenHost.h"
#include "web/PageCatalogue.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace numivex {

namespace {

using look::twips;

ClickableLabel* link(QWidget* parent, const QString& name, const QRect& place, const QString& text) {
    ClickableLabel* label = ClickableLabel::create(
        parent, name, place, text, look::verdana(8.25, look::Bold | look::Underlined), Qt::white);
    // Substitute fonts run wider than the designed one: never cut a link short, and keep it inside the
    // window.
    const int width = qMax(place.width(), label->sizeHint().width());
    const int rightmostLeft = look::pixels(6345) - 8 - width;
    label->setGeometry(qMax(8, qMin(place.left(), rightmostLeft)), place.top(), width, place.height() + 2);
    return label;
}

} // namespace

frmAbout::frmAbout(ScreenHost& program) : program_(program) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(WindowCaption);
    setWindowIcon(program.applicationIcon());
    setFont(look::verdana(8.25));
    setWindowFlags(look::fixedBorder(Qt::Dialog));
    setFixedSize(look::pixels(6345), look::pixels(3960));
    look::fillBackground(this, look::DarkOlive);

    picIcon = look::iconPicture(this, QStringLiteral("picIcon"), twips(150, 150, 510, 510),
                                program.applicationIcon());
    look::fillBackground(picIcon, QApplication::palette().color(QPalette::Window));

    Label2 = look::label(this, QStringLiteral("Label2"), twips(960, 240, 3885, 240), WindowCaption,
                         look::verdana(9.75, look::Bold), Qt::white);
    Label1 =
        look::label(this, QStringLiteral("Label1"), twips(210, 960, 5985, 615),
                    QStringLiteral("Numivex tells you what is going on in your mind. This is thought reading "
                                   "software based on the principles of Kabbalah Numerology."),
                    look::verdana(8.25), Qt::white);
    Label1->setWordWrap(true);
    look::growToText(Label1);
    lblHomePage = link(this, QStringLiteral("lblHomePage"), twips(1560, 1920, 4650, 195),
                       QStringLiteral("Click here to visit %1").arg(PageAddress::siteName()));
    Label6 = look::label(
        this, QStringLiteral("Label6"), twips(240, 2430, 5775, 555),
        QStringLiteral("Home Business Opportunity. Start your own Internet business and make money "
                       "online. Get this software fully branded for your website."),
        look::verdana(8.25, look::Bold), Qt::white);
    Label6->setWordWrap(true);
    look::growToText(Label6);
    Label5 = link(this, QStringLiteral("Label5"), twips(3600, 3120, 2610, 195),
                  QStringLiteral("Click here for more details"));
    connect(lblHomePage, &ClickableLabel::clicked, this, &frmAbout::lblHomePage_Click);
    connect(Label5, &ClickableLabel::clicked, this, &frmAbout::Label5_Click);

    // A white rule across the whole window, just above the button.
    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::NoFrame);
    Line2->setGeometry(QRect(QPoint(-4, look::pixels(3360)), QPoint(look::pixels(6360), look::pixels(3360))));
    look::fillBackground(Line2, Qt::white);

    cmdOK = pushButton(this, QStringLiteral("cmdOK"), twips(4920, 3480, 1260, 345), QStringLiteral("&OK"),
                       program.palettes());
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    cmdOK->setFocus();
    // The screen's text, links included, as OK's description: a screen reader reads it with OK when the
    // screen opens, and again whenever it is asked where the keyboard is (Where Am I) or to read on (Say
    // All). The window itself carries none: its links would be read twice as the screen opens.
    cmdOK->setAccessibleDescription(
        asSentences({Label1->text(), lblHomePage->text(), Label6->text(), Label5->text()}));
    setDefaultAndCancelButtons(this, cmdOK, cmdOK);
    showKeyboardFocus(this);
}

void frmAbout::cmdOK_Click() {
    close();
}

void frmAbout::lblHomePage_Click() {
    program_.pages().OpenHomePage();
}

void frmAbout::Label5_Click() {
    program_.pages().OpenFullyBrandedPage();
}

} // namespace numivex
