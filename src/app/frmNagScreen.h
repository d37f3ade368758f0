#pragma once

#include "app/Form.h"

#include <QIcon>
#include <QList>
#include <QWidget>
#include <cstdint>

namespace numivex {

class Program;

// The start-up window: created first and never shown. Its load step is the start-up routine; it holds the
// application icon for the other windows.
class frmNagScreen final : public QWidget, public Form {
    Q_OBJECT
public:
    explicit frmNagScreen(Program& program);

    // The image list; image 1 is the application icon.
    QList<QIcon> IMGIcon;
    QIcon applicationIcon() const { return IMGIcon.value(0); }

    void Form_Load() override;

private:
    Program& program_;
};

} // namespace numivex
