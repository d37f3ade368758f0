#pragma once

namespace numivex {

// The load and close steps of one of the program's windows. The window registry runs Form_Load when it
// creates the window and Form_Unload whenever the window closes, whatever started the close.
class Form {
public:
    virtual ~Form() = default;

    virtual void Form_Load() {}
    virtual void Form_Unload() {}
};

} // namespace numivex
