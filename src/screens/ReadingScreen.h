#pragma once

#include "kit/Form.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>

class QAction;
class QMenu;

namespace numivex {

class ClickableLabel;
class ScreenHost;

// Where one reading screen puts the parts that both share, and how its menu bar differs.
struct ReadingScreenDesign {
    QSize client;
    QRect topBand;
    QRect banner;
    QRect middleBand;
    QRect bottomBand;
    QRect brandLabels;
    bool fullBrandInFront;
    QString firstFileEntryName;
    QString firstFileEntryCaption;
    QString updateCaption;
    QString firstSeparatorName;
    QString secondSeparatorName;
};

// What the main and the result screen have in common: the window itself, the three coloured bands, the menu
// bar and the promotional labels, with one handler per menu entry and label.
class ReadingScreen : public QMainWindow, public Form {
    Q_OBJECT
public:
    QWidget* Frame2;
    ClickableLabel* Label61;
    QWidget* Frame1;
    QWidget* Frame5;
    ClickableLabel* lblCobrand;
    ClickableLabel* lblFullBrand;

    QMenu* mnuFile;
    QAction* mnuExit;
    QMenu* mnuHelp;
    QAction* mnuOnline;
    QAction* mnuVisit;
    QAction* mnuUpdate;
    QAction* mnuAbout;
    QAction* mnuDonate;
    QAction* mnuMakeMoneyOnline;

    void mnuOnline_Click();
    void mnuVisit_Click();
    void mnuUpdate_Click();
    void mnuAbout_Click();
    void mnuDonate_Click();
    void mnuMakeMoneyOnline_Click();
    void Label61_Click();
    void lblCobrand_Click();
    void lblFullBrand_Click();
    virtual void mnuExit_Click() = 0;

protected:
    ReadingScreen(ScreenHost& program, const ReadingScreenDesign& design);

    // The File menu's first entry, which each screen wires to its own action.
    QAction* firstFileEntry() const { return firstFileEntry_; }

    ScreenHost& program_;

private:
    void buildBands(const ReadingScreenDesign& design);
    void buildMenuBar(const ReadingScreenDesign& design);

    QAction* firstFileEntry_ = nullptr;
};

} // namespace numivex
