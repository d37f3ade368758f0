#pragma once

#include "platform/Desktop.h"

#include <QString>

class QWidget;

namespace numivex {

class PageCatalogue;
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
    // The hidden start-up window and the exit screen, which the reading screens only show and hide.
    virtual QWidget* startupWindow() = 0;
    virtual QWidget* exitScreen() = 0;

    // A modal message box with the application title.
    virtual MessageAnswer message(const QString& text, MessageIcon icon = MessageIcon::Information,
                                  MessageButtons buttons = MessageButtons::Ok) = 0;
    virtual PageCatalogue& pages() = 0;
    virtual ThoughtReadingTable& readings() = 0;

protected:
    ~ScreenHost() = default;
};

} // namespace numivex
