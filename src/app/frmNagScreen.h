#pragma once

#include "kit/Form.h"

#include <QWidget>
#include <cstdint>

namespace numivex {

class Program;

// The start-up window: created first and never shown. Its load step is the start-up routine, and its close
// ends the program.
class frmNagScreen final : public QWidget, public Form {
    Q_OBJECT
public:
    explicit frmNagScreen(Program& program);

    // The last draw of which promotional label the main screen shows in front: 1 to 7, 0 before the draw.
    std::int16_t intCoBrandRandomNumber = 0;

    void CoBrand_Randomize();

    void Form_Load() override;
    void Form_Unload() override;

private:
    Program& program_;
};

// Rounds to the nearest integer, a half going to the even neighbour, whatever the floating-point environment.
float roundHalfToEven(float value);

} // namespace numivex
