#include "app/Program.h"

#include "app/Attempt.h"
#include "app/Titles.h"
#include "app/WindowRegistry.h"

namespace numivex {

Program::Program(Desktop& desktop, SettingsStore& settings)
    : desktop_(desktop), settings_(settings), pages_(desktop), tellAFriend_(desktop, pages_),
      windows_(std::make_unique<WindowRegistry>(*this)) {}

Program::~Program() = default;

MessageAnswer Program::message(const QString& text, MessageIcon icon, MessageButtons buttons) {
    return desktop_.showMessage(text, icon, buttons, ApplicationTitle);
}

void Program::start() {
    windows_->startup();
}

void Program::CloseAllAndEnd() {
    // Windows that a close step loads during the walk join the collection and are closed too; a window is
    // tried once only, even if its close fails.
    QList<QWidget*> tried;
    while (!ended_) {
        QWidget* window = windows_->firstWindowNotClosing(tried);
        if (!window)
            break;
        tried.append(window);
        attempt([window] { window->close(); });
    }
    if (ended_)
        return;
    ended_ = true;
    attempt([this] { desktop_.endProcess(0); });
}

} // namespace numivex
