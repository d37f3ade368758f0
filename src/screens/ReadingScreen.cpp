/*
 * Builds the window, the three coloured bands, the promotional labels and the menu bar that the
 * main and result screens share. A ReadingScreenDesign supplies each screen's sizes, places,
 * captions and object names. The constructor makes the fixed-size client area first, then the
 * bands and labels, then the menus, and only then locks the window to its layout's size. Labels
 * and most menu entries open a page through the host's page catalogue, and About shows the host's
 * about screen modally. Exit is pure virtual, and the first File entry is left unconnected for
 * each screen to wire through firstFileEntry().
 */
#include "screens/ReadingScreen.h"

#include "kit/Accessibility.h"
#include "kit/ClickableLabel.h"
#include "kit/FocusRing.h"
#include "kit/Look.h"
#include "kit/MenuBarKeys.h"
#include "kit/Titles.h"
#include "screens/PromotionTexts.h"
#include "screens/ScreenHost.h"
#include "screens/frmAbout.h"
#include "web/PageCatalogue.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

namespace numivex {

namespace {

// Turns on word wrap so a long promotional sentence breaks across the height of its place instead
// of running off to the right; font and colour come from the caller.
ClickableLabel* promotionLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                               const QFont& font, const QColor& colour) {
    ClickableLabel* label = ClickableLabel::create(parent, name, place, text, font, colour);
    label->setWordWrap(true);
    return label;
}

// Both offers are built here with the same place, font and teal fill as the bottom band, so
// nothing but their creation order decides which one is seen.
ClickableLabel* brandLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text) {
    ClickableLabel* label = promotionLabel(parent, name, place, text,
                                           look::verdana(8.25, look::Bold | look::Underlined), Qt::white);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    look::fillBackground(label, look::DarkTeal);
    return label;
}

// Parented to the window, not to a menu, so an entry lives as long as the window whether a menu or
// the bar itself shows it.
QAction* menuEntry(QWidget* owner, const QString& name, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    return action;
}

} // namespace

ReadingScreen::ReadingScreen(ScreenHost& program, const ReadingScreenDesign& design) : program_(program) {
    setWindowTitle(WindowCaption);
    setWindowIcon(program.applicationIcon());
    setFont(look::verdana(8.25));
    setWindowFlags(look::fixedBorder(Qt::Window));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The client area takes the design's exact size; with the fixed-size constraint below, the
    // window wraps it and the menu bar and cannot be resized.
    client->setFixedSize(design.client);
    setCentralWidget(client);
    buildBands(design);
    buildMenuBar(design);

    showKeyboardFocus(this);
    reportContentsWhenShown(this);

    // SetFixedSize holds the window at its layout's size hint, and adjustSize applies it at once;
    // both run after the menu bar exists, so its height is counted.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void ReadingScreen::buildBands(const ReadingScreenDesign& design) {
    QWidget* client = centralWidget();
    // The banner is a child of Frame2, so design.banner is measured from the top band's corner,
    // not the client's; the brand labels likewise sit inside Frame5.
    Frame2 = look::band(client, QStringLiteral("Frame2"), design.topBand, look::DarkTeal);
    Label61 = promotionLabel(Frame2, QStringLiteral("Label61"), design.banner, promotion::bannerText(),
                             look::verdana(9, look::Bold | look::Underlined), Qt::white);
    Label61->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(Label61, &ClickableLabel::clicked, this, &ReadingScreen::Label61_Click);

    Frame1 = look::band(client, QStringLiteral("Frame1"), design.middleBand, look::DarkOlive);
    Frame5 = look::band(client, QStringLiteral("Frame5"), design.bottomBand, look::DarkTeal);

    // The two offers cover each other exactly; the one made last lies in front.
    const QString coBrand = look::withoutAccessKeys(promotion::CoBrandCaption);
    // The main screen's design puts the full-brand offer in front, the result screen's the
    // co-brand one.
    if (design.fullBrandInFront) {
        lblCobrand = brandLabel(Frame5, QStringLiteral("lblCobrand"), design.brandLabels, coBrand);
        lblFullBrand =
            brandLabel(Frame5, QStringLiteral("lblFullBrand"), design.brandLabels, promotion::FullBrandText);
    } else {
        lblFullBrand =
            brandLabel(Frame5, QStringLiteral("lblFullBrand"), design.brandLabels, promotion::FullBrandText);
        lblCobrand = brandLabel(Frame5, QStringLiteral("lblCobrand"), design.brandLabels, coBrand);
    }
    // Both labels are connected whichever lies in front: frmMain can raise either one later, and
    // only the label in front takes clicks over the shared area.
    connect(lblCobrand, &ClickableLabel::clicked, this, &ReadingScreen::lblCobrand_Click);
    connect(lblFullBrand, &ClickableLabel::clicked, this, &ReadingScreen::lblFullBrand_Click);
}

void ReadingScreen::buildMenuBar(const ReadingScreenDesign& design) {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    keepKeyboardAroundMenuBar(bar);

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // Named for screen readers: Qt names a menu by its window title, which menus have none of.
    mnuFile->setAccessibleName(QStringLiteral("File"));
    // Its name and caption differ per screen; it stays unconnected here, and each screen connects
    // it through firstFileEntry().
    firstFileEntry_ = menuEntry(this, design.firstFileEntryName, design.firstFileEntryCaption);
    mnuExit = menuEntry(this, QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
    mnuFile->addAction(firstFileEntry_);
    mnuFile->addAction(mnuExit);
    // mnuExit_Click is pure virtual here, so the call reaches each screen's own override.
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->setAccessibleName(QStringLiteral("Help"));
    mnuOnline = menuEntry(this, QStringLiteral("mnuOnline"), QStringLiteral("&Online Help"));
    mnuVisit = menuEntry(this, QStringLiteral("mnuVisit"), QStringLiteral("&Visit Us Online"));
    mnuUpdate = menuEntry(this, QStringLiteral("mnuUpdate"), design.updateCaption);
    mnuAbout = menuEntry(this, QStringLiteral("mnuAbout"), QStringLiteral("&About Software"));
    mnuHelp->addAction(mnuOnline);
    mnuHelp->addAction(mnuVisit);
    // Separator names also come from the design, since the two screens name them differently.
    mnuHelp->addSeparator()->setObjectName(design.firstSeparatorName);
    mnuHelp->addAction(mnuUpdate);
    mnuHelp->addSeparator()->setObjectName(design.secondSeparatorName);
    mnuHelp->addAction(mnuAbout);
    connect(mnuOnline, &QAction::triggered, this, &ReadingScreen::mnuOnline_Click);
    connect(mnuVisit, &QAction::triggered, this, &ReadingScreen::mnuVisit_Click);
    connect(mnuUpdate, &QAction::triggered, this, &ReadingScreen::mnuUpdate_Click);
    connect(mnuAbout, &QAction::triggered, this, &ReadingScreen::mnuAbout_Click);

    // Entries on the bar itself act at once, like buttons.
    mnuDonate = menuEntry(this, QStringLiteral("mnuDonate"), QStringLiteral("&Donate"));
    bar->addAction(mnuDonate);
    connect(mnuDonate, &QAction::triggered, this, &ReadingScreen::mnuDonate_Click);

    // Switched off for good: shown greyed so the bar looks as published, but it can never be chosen.
    mnuMakeMoneyOnline =
        menuEntry(this, QStringLiteral("mnuMakeMoneyOnline"), QStringLiteral("Make Money &Online"));
    mnuMakeMoneyOnline->setEnabled(false);
    bar->addAction(mnuMakeMoneyOnline);
    connect(mnuMakeMoneyOnline, &QAction::triggered, this, &ReadingScreen::mnuMakeMoneyOnline_Click);
}

// Each handler below makes a single call to the page catalogue. Visit and the banner both lead to
// the home page; Make Money Online and the full-brand label both lead to the fully branded page.
void ReadingScreen::mnuOnline_Click() {
    program_.pages().OpenHelpPage();
}
void ReadingScreen::mnuVisit_Click() {
    program_.pages().OpenHomePage();
}
void ReadingScreen::mnuUpdate_Click() {
    program_.pages().OpenDownloadPage();
}
void ReadingScreen::mnuDonate_Click() {
    program_.pages().OpenDonatePage();
}
void ReadingScreen::mnuMakeMoneyOnline_Click() {
    program_.pages().OpenFullyBrandedPage();
}
void ReadingScreen::Label61_Click() {
    program_.pages().OpenHomePage();
}
void ReadingScreen::lblCobrand_Click() {
    program_.pages().OpenCoBrandPage();
}
void ReadingScreen::lblFullBrand_Click() {
    program_.pages().OpenFullyBrandedPage();
}

void ReadingScreen::mnuAbout_Click() {
    // The host hands out the about screen; keepOutOfTaskBar ties it to this window, and exec runs
    // it modally, so this screen waits until it is closed.
    frmAbout* about = program_.about();
    program_.desktop().keepOutOfTaskBar(about, this);
    about->exec();
}

} // namespace numivex
