#pragma once

#include "engine/ThoughtReading.h"
#include "kit/SharedPalettes.h"
#include "platform/Desktop.h"
#include "referral/ExitScreenHost.h"
#include "referral/TellAFriend.h"
#include "screens/ScreenHost.h"
#include "web/PageCatalogue.h"

#include <QObject>
#include <memory>

namespace numivex {

class SettingsStore;
class WindowRegistry;

// One run of the program: it owns the window registry and the program-wide values, and reaches the desktop
// and the settings store it is given. The screens reach it through the host interfaces it implements.
// Tests build a fresh one for every case.
class Program final : public ScreenHost, public ExitScreenHost {
public:
    Program(Desktop& desktop, SettingsStore& settings);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Desktop& desktop() override { return desktop_; }
    SettingsStore& settings() { return settings_; }
    PageCatalogue& pages() override { return pages_; }
    ThoughtReadingTable& readings() override { return readings_; }
    WindowRegistry& windows() { return *windows_; }
    TellAFriend& tellAFriend() override { return tellAFriend_; }

    MessageAnswer message(const QString& text, MessageIcon icon = MessageIcon::Information,
                          MessageButtons buttons = MessageButtons::Ok) override;

    frmMain* main() override;
    frmDisplay* display() override;
    frmAbout* about() override;
    QWidget* startupWindow() override;
    QWidget* exitScreen() override;
    QIcon applicationIcon() override;
    SharedPalettes& palettes() override { return palettes_; }

    // Creates the start-up window, whose load step is the start-up routine.
    void start();

    // Closes every loaded window, oldest first, each once, then ends the process. The only way the program
    // ends. Nested calls from close steps close what is still open and end the process themselves.
    void CloseAllAndEnd() override;

    // Whether CloseAllAndEnd has ended the process (seen only where ending the process returns, in tests).
    bool hasEnded() const { return ended_; }

private:
    Desktop& desktop_;
    SettingsStore& settings_;
    PageCatalogue pages_;
    ThoughtReadingTable readings_;
    TellAFriend tellAFriend_;
    // Decoded once and shared by every window: each decoded copy would stay in the toolkit's pixmap cache.
    const QIcon icon_;
    SharedPalettes palettes_;
    bool ended_ = false;
    // Keeps a screen reader's keypad commands from pressing anything, for as long as this run lasts.
    std::unique_ptr<QObject> screenReaderKeys_;
    // Last, so that the windows go before anything they use.
    std::unique_ptr<WindowRegistry> windows_;
};

} // namespace numivex
