#pragma once

#include "platform/Desktop.h"

#include <QIcon>
#include <QString>

namespace numivex {

class PageCatalogue;
class SharedPalettes;
class TellAFriend;

// What the exit screen and its refer-a-friend form ask of the rest of the program, which implements it.
class ExitScreenHost {
public:
    // A modal message box with the application title.
    virtual MessageAnswer message(const QString& text, MessageIcon icon = MessageIcon::Information,
                                  MessageButtons buttons = MessageButtons::Ok) = 0;
    virtual Desktop& desktop() = 0;
    virtual PageCatalogue& pages() = 0;
    virtual TellAFriend& tellAFriend() = 0;
    // The program's icon, decoded once for the whole run.
    virtual QIcon applicationIcon() = 0;
    // The palettes that rebuilt windows share with the windows built before them.
    virtual SharedPalettes& palettes() = 0;
    // Closes every loaded window and ends the process.
    virtual void CloseAllAndEnd() = 0;

protected:
    ~ExitScreenHost() = default;
};

} // namespace numivex
