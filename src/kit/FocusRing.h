#pragma once

class QWidget;

namespace numivex {

// Draws a ring around the control that has the keyboard focus in `window`, from the moment the window
// appears (not only once Tab was pressed): a dark inner and a light outer line, so that one of them stands
// out against any colour around the control, which keeps its own colours. The ring takes no clicks and
// follows the focus; a control hidden from view (covered by its frame) gets none.
void showKeyboardFocus(QWidget* window);

} // namespace numivex
