#pragma once

#include "RecordingDesktop.h"
#include "app/Program.h"
#include "settings/SettingsStore.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QWidget;

namespace numivex::testing {

// A fresh program for one test: a recording desktop and a settings store in a temporary folder.
class ProgramFixture {
public:
    ProgramFixture();
    ~ProgramFixture();

    // Runs the start-up routine and clears what it recorded, so a test sees only its own steps.
    void startQuietly();

    // The object names of the program's visible windows, oldest first.
    QStringList visibleWindows() const;

    // Makes a window the active one, so that its shortcuts and focus act as for a user.
    static void activate(QWidget* window);

    // Brings a screen up as a user reaches it and makes it the active window: "main" (holding 123456789),
    // "result" (the reading of 123456789), "about" (opened over the main screen, without waiting for it to
    // close) or "exit" (the main screen closed).
    QWidget* bringUp(const QString& screen);

    QTemporaryDir folder;
    RecordingDesktop desktop;
    SettingsStore settings;
    std::unique_ptr<Program> program;
};

// Deletes windows whose close has completed (Qt deletes them from the event loop).
void flushDeletedWindows();

} // namespace numivex::testing

namespace numivex::testing {
// The object names of the widgets that Tab visits in a window, starting from `from`, once round.
QStringList tabOrder(QWidget* from);
} // namespace numivex::testing

#include <QEvent>
#include <QPointer>

namespace numivex::testing {
// Counts the events of one type that reach an object, for as long as the counter lives.
class EventCounter : public QObject {
    Q_OBJECT
public:
    EventCounter(QObject* watched, QEvent::Type type);
    ~EventCounter() override;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> watched_;
    QEvent::Type type_;
};
} // namespace numivex::testing

namespace numivex::testing {
// Checks one recorded message box: its text, icon and buttons, and that it carries the application title.
void verifyMessage(const RecordedMessage& message, const QString& text,
                   MessageIcon icon = MessageIcon::Information, MessageButtons buttons = MessageButtons::Ok);
} // namespace numivex::testing
