#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace numivex {

// An accessible interface of our own for the program's line edits. Qt 6.4's own one never returns when a
// screen reader asks for the word or sentence at the end of the text, where the caret stands after typing,
// and reports the attributes as a run of no characters, where a screen reader stops reading. This one
// answers at the end itself, reports the whole text as one run, and leaves every other piece to Qt's
// default segmenting. Other text fields keep Qt's own interfaces; `tst_stock_text_interface` says when a
// newer Qt no longer has the fault.
QAccessibleInterface* lineEditInterface(const QString& className, QObject* object);

} // namespace numivex
