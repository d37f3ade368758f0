#pragma once

#include <QStringList>

class QGroupBox;
class QWidget;

namespace numivex {

// Makes the accessibility tree that screen readers read say what the program's windows and the kit's widgets
// are: a clickable label is a link named by its text, whose default action is a click, and it is reported
// as showing only while nothing opaque covers it; a plain top-level window is a frame or a dialog named by
// its title; a window that blocks the others while open (the about screen, a message box) says it is modal.
//
// Qt keeps one list of accessibility factories for the whole process. Installing ours again changes
// nothing, and the factory keeps no state of its own, so every run of the program may call this.
void installAccessibleInterfaces();

// Each time `window` is shown again, screen readers are handed its contents afresh: a screen reader
// remembers the states it read while the window was hidden, and would otherwise find the window empty.
void reportContentsWhenShown(QWidget* window);

// A screen's lines of text as one text for a screen reader to read out (a control's description): each line
// ends as a sentence does, so that speech pauses between them; empty lines are left out.
QString asSentences(const QStringList& lines);

// Lets a screen reader's review of the screen find the group box's title as a line of text. Call once its
// font and title are set.
void showHeadingToReview(QGroupBox* group);

} // namespace numivex
