#pragma once

#include <QCheckBox>

namespace numivex {

// A check box that acts as a link: a click (or Space) opens a page, and its handler unticks it at once. It
// takes a click anywhere in its place, not only on the box and the text. Screen readers meet it as what it
// does, a link named by its caption (kit/Accessibility), and hear what came of using it (tellUsed).
class LinkCheckBox final : public QCheckBox {
    Q_OBJECT
public:
    LinkCheckBox(const QString& caption, QWidget* parent);

    // Tells a screen reader, which speaks it at once while the box has the focus, what using it did. Said
    // again at every use; forgotten when the focus leaves.
    void tellUsed(const QString& what);

protected:
    bool hitButton(const QPoint& position) const override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace numivex
