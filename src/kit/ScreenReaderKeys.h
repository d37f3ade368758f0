#pragma once

#include <QKeyCombination>
#include <QObject>
#include <functional>
#include <memory>

namespace numivex {

// Of the keypad keys that screen readers take for commands of their own (Enter: Where Am I; plus: Say All;
// minus, times and divide), those a listening screen reader may take and that reach a widget late do nothing
// in the program. Qt's bridge offers every key to the screen reader before the program and waits 100 ms for
// its answer; on a busy desktop the answer can come after that, and the key is then handed to the program,
// where it would press the focused button or type into a field. A key handed on well within the wait was let
// go by the screen reader and works as ever (Orca listens for every key in its laptop layout), and so does
// every key no screen reader takes. `takes` is asked with each such key, and with every other key so that it
// can look again (it may answer from what it last learnt). Removed when the returned object goes.
std::unique_ptr<QObject> keepScreenReaderKeys(std::function<bool(QKeyCombination)> takes);

} // namespace numivex
