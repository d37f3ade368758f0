#pragma once

#include "app/Form.h"

#include <QDialog>

namespace numivex {

class Program;

// The about screen, opened modally from Help, About Software.
class frmAbout final : public QDialog, public Form {
    Q_OBJECT
public:
    explicit frmAbout(Program& program);

private:
    Program& program_;
};

} // namespace numivex
