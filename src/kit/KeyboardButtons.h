#pragma once

class QAbstractButton;
class QWidget;

namespace numivex {

// Enter and keypad Enter on a plain window click the focused push button, or else the default button when
// the window has one. Fields that take Enter themselves (a multi-line field) keep it. The keys are handled
// when they reach the window, so a screen reader that claims a key for itself (keypad Enter) keeps it.
void enterPressesFocusedButton(QWidget* window, QAbstractButton* defaultButton = nullptr);

// Gives a plain window a default and a cancel button, as dialogs have: Enter clicks the focused push button
// or else the default button, Esc clicks the cancel button.
void setDefaultAndCancelButtons(QWidget* window, QAbstractButton* defaultButton,
                                QAbstractButton* cancelButton);

} // namespace numivex
