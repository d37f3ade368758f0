#pragma once

#include "platform/Desktop.h"

#include <QIcon>
#include <QString>

class QWidget;

namespace numivex {

class PageCatalogue;
class SharedPalettes;
class ThoughtReadingTable;
class frmAbout;
class frmDisplay;
class frmMain;

// What the main, result and about screens ask of the rest of the program. The program's run implements
// it: every window comes from its window registry, created and loaded the first time it is asked for.
class ScreenHost {
public:
    virtual frmMain* main() = 0;
    virtual frmDisplay* display() = 0;
    virtual frmAbout* about() = 0;
    // The hidden start-up window and the exit screen, which the reading screens only show and hide. The exit
    // screen reaches the screen once the step that showed it is done, if that step has not hidden it again.
    virtual QWidget* startupWindow() = 0;
    virtual QWidget* exitScreen() = 0;

    // The program's icon, decoded once for the whole run.
    virtual QIcon applicationIcon() = 0;
    // The palettes that rebuilt windows share with the windows built before them.
    virtual SharedPalettes& palettes() = 0;

    // A modal message box with the application title.
    virtual MessageAnswer message(const QString& text, MessageIcon icon = MessageIcon::Information,
                                  MessageButtons buttons = MessageButtons::Ok) = 0;
    virtual PageCatalogue& pages() = 0;
    virtual ThoughtReadingTable& readings() = 0;
    virtual Desktop& desktop() = 0;

protected:
    ~ScreenHost() = default;
};

} // namespace numivex
