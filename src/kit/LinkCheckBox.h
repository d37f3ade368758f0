#pragma once

#include <QCheckBox>

namespace numivex {

// A notice for screen readers, which announce it as it appears: it takes no room on the screen.
class SpokenNotice final : public QWidget {
    Q_OBJECT
public:
    explicit SpokenNotice(QWidget* parent);

    // Announces `text`, again each time, even the same text.
    void say(const QString& text);
};

// A check box that acts as a link: a click (or Space, or Enter as on a link) opens a page, and its handler
// unticks it at once. It takes a click anywhere in its place, not only on the box and the text. Screen
// readers meet it as what it does, a link named by its caption (kit/Accessibility), and hear what came of
// using it (tellUsed).
class LinkCheckBox final : public QCheckBox {
    Q_OBJECT
public:
    LinkCheckBox(const QString& caption, QWidget* parent);

    // Tells a screen reader what using it did: nothing on the screen changes. Withdrawn when the focus
    // leaves.
    void tellUsed(const QString& what);
    const SpokenNotice* notice() const { return notice_; }

protected:
    bool hitButton(const QPoint& position) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    SpokenNotice* notice_;
};

} // namespace numivex
