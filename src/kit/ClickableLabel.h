#pragma once

#include <QLabel>

namespace numivex {

// A label that acts as a link: it reports a left click and never takes the keyboard focus. Screen readers
// find it as a link named by its text (kit/Accessibility).
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    enum class Pointer { Hand, Arrow };

    // A clickable label at its place, in its font and text colour; links show the pointing hand.
    static ClickableLabel* create(QWidget* parent, const QString& name, const QRect& place,
                                  const QString& text, const QFont& font, const QColor& colour,
                                  Pointer pointer = Pointer::Hand);

    // Shows the pointing hand over the label.
    void setHandCursor();

    // Acts as a click on the label does: what a screen reader's default action on the link runs.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace numivex
