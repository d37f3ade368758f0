#pragma once

#include <QLabel>

namespace numivex {

// A label that acts as a link: it reports a left click and never takes the keyboard focus.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    // Shows the pointing hand over the label.
    void setHandCursor();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace numivex
