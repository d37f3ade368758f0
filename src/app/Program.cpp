#include "app/Program.h"

#include "app/WindowRegistry.h"
#include "app/frmNagScreen.h"
#include "kit/Accessibility.h"
#include "kit/ApplicationIcon.h"
#include "kit/ScreenReaderKeys.h"
#include "kit/Titles.h"
#include "referral/frmNagScreen2.h"

namespace numivex {

Program::Program(Desktop& desktop, SettingsStore& settings)
    : desktop_(desktop), settings_(settings), pages_(desktop), tellAFriend_(desktop, pages_),
      icon_(numivex::applicationIcon()), windows_(std::make_unique<WindowRegistry>(*this)) {
    // Before any window or message box exists, so that screen readers meet each as what it is. Qt's list of
    // accessibility factories is process-wide; a second run of the program in one process adds nothing.
    installAccessibleInterfaces();
    screenReaderKeys_ =
        keepScreenReaderKeys([this](QKeyCombination key) { return desktop_.screenReaderTakes(key); });
}

Program::~Program() = default;

MessageAnswer Program::message(const QString& text, MessageIcon icon, MessageButtons buttons) {
    return desktop_.showMessage(text, icon, buttons, ApplicationTitle);
}

frmMain* Program::main() {
    return windows_->main();
}
frmDisplay* Program::display() {
    return windows_->display();
}
frmAbout* Program::about() {
    return windows_->about();
}
QWidget* Program::startupWindow() {
    return windows_->startup();
}
QWidget* Program::exitScreen() {
    // The reading screens show and hide the exit screen within one step.
    return windows_->nag2ForThisStep();
}
QIcon Program::applicationIcon() {
    return icon_;
}

void Program::start() {
    windows_->startup();
}

void Program::CloseAllAndEnd() {
    // Windows that a close step loads during the walk join the collection and are closed too; a window is
    // tried once only, even if it stays open.
    QList<QWidget*> tried;
    while (!ended_) {
        QWidget* window = windows_->firstWindowNotClosing(tried);
        if (!window)
            break;
        tried.append(window);
        window->close();
    }
    if (ended_)
        return;
    ended_ = true;
    desktop_.endProcess(0);
}

} // namespace numivex
