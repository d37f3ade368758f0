#pragma once

#include <QDate>
#include <QKeyCombination>
#include <QPoint>
#include <QString>

class QWidget;

namespace numivex {

enum class MessageIcon { Information, Critical };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };
// What a message box stays above: the program's own windows (every box that belongs to a screen or to the
// program), or every program's windows, for a box that has no window of its own and must not be hidden by
// another copy's exit screen, which stays above other programs.
enum class MessageStacking { OverOwnWindows, OverAllPrograms };

// Everything the program asks of the desktop. The program reaches the window system's message boxes,
// the default browser, the clock, chance, the single-instance lock, the pointer, the task bar and the end of
// the process only through this, so that tests can replace all of it with a recording fake.
class Desktop {
public:
    virtual ~Desktop() = default;

    // A modal message box; returns the button the user pressed.
    virtual MessageAnswer showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                                      const QString& title,
                                      MessageStacking stacking = MessageStacking::OverOwnWindows) = 0;

    // Hands a complete web address to the desktop's default handler. Does not wait, reports nothing.
    virtual void openWebAddress(const QString& address) = 0;

    virtual QDate today() = 0;

    // Seeds the random generator from the time of day.
    virtual void seedRandom() = 0;

    // A uniformly distributed single-precision draw r with 0 <= r < 1.
    virtual float drawRandom() = 0;

    // Takes the per-user instance lock; false when another running copy holds it.
    virtual bool acquireInstanceLock() = 0;

    // Whether a screen reader may be taking this key for itself now (one of its own commands).
    virtual bool screenReaderTakes(QKeyCombination key) = 0;

    // Where the mouse pointer is, in the desktop's coordinates: a program's first window opens on its
    // monitor.
    virtual QPoint pointerPosition() = 0;

    // Keeps a top-level window out of the task bar; called before its first show. `owner` owns it.
    virtual void keepOutOfTaskBar(QWidget* window, QWidget* owner) = 0;

    // Ends the process at once with the given exit code.
    virtual void endProcess(int exitCode) = 0;
};

} // namespace numivex
