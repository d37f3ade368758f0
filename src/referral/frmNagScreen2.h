#pragma once

#include "app/Form.h"

#include <QWidget>

namespace numivex {

class Program;

// The exit promotion screen, the last window of a run.
class frmNagScreen2 final : public QWidget, public Form {
    Q_OBJECT
public:
    explicit frmNagScreen2(Program& program);

    void Form_Load() override;
    void Form_Unload() override;

private:
    Program& program_;
};

} // namespace numivex
