#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace numivex {

// While a screen reader listens, the keypad keys that screen readers take for commands of their own (Enter:
// Where Am I; plus: Say All; minus, times and divide) do nothing in the program. A screen reader gets every
// key before the program, but on a busy desktop its answer can come too late and the key is then handed to
// the program, where it would press the focused button or type into a field. `listens` is asked at every key
// (it may answer from what it last learnt); without a screen reader the keys work as ever. Removed when the
// returned object goes.
std::unique_ptr<QObject> keepScreenReaderKeys(std::function<bool()> listens);

} // namespace numivex
