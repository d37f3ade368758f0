#pragma once

class QAbstractButton;
class QWidget;

namespace numivex {

// Gives a plain window a default and a cancel button, as dialogs have: Enter clicks the focused push button
// or else the default button, Esc clicks the cancel button.
void setDefaultAndCancelButtons(QWidget* window, QAbstractButton* defaultButton,
                                QAbstractButton* cancelButton);

} // namespace numivex
