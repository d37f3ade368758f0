#pragma once

#include <QKeyCombination>
#include <QObject>
#include <functional>
#include <memory>

namespace numivex {

// Of the keypad keys that screen readers take for commands of their own (Enter: Where Am I; plus: Say All;
// minus, times and divide), those a listening screen reader takes do nothing in the program. A screen reader
// gets every key before the program, but on a busy desktop its answer can come too late and the key is then
// handed to the program, where it would press the focused button or type into a field. `takes` is asked
// with each such key, and with every other key so that it can look again (it may answer from what it last
// learnt); keys no screen reader takes work as ever. Removed when the returned object goes.
std::unique_ptr<QObject> keepScreenReaderKeys(std::function<bool(QKeyCombination)> takes);

} // namespace numivex
