#include "kit/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace numivex {

namespace {

// Each line is this many pixels wide; the ring lies just outside the control, or inside it near the
// window's edge.
constexpr int LineWidth = 2;

class FocusRing final : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* window) : QWidget(window), window_(window) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        window->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this] { follow(); });
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
            follow();
            // A window may move its focus just after it is shown, before it is active.
            QTimer::singleShot(0, this, [this] { follow(); });
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        painter.fillRect(outer, Qt::white);
        painter.fillRect(outer.adjusted(LineWidth, LineWidth, -LineWidth, -LineWidth), Qt::black);
    }

private:
    void follow() {
        QWidget* focused = window_->focusWidget();
        if (!focused || focused == this || !focused->isVisible()) {
            hide();
            return;
        }
        const QRect seen = focused->visibleRegion().boundingRect();
        if (seen.isEmpty()) {
            hide();
            return;
        }
        const QRect place(focused->mapTo(window_, seen.topLeft()), seen.size());
        // Where the ring would reach the window's edge it is drawn further in, over the control's own edge,
        // with a pixel to spare: a ring cut off by the edge, or merged into the window's border, is not
        // seen as one.
        const QRect room = window_->rect().adjusted(1, 1, -1, -1);
        setGeometry(
            place.adjusted(-2 * LineWidth, -2 * LineWidth, 2 * LineWidth, 2 * LineWidth).intersected(room));
        // Only the ring itself is part of this widget: the control shows through the middle.
        setMask(QRegion(rect()).subtracted(
            QRegion(rect().adjusted(2 * LineWidth, 2 * LineWidth, -2 * LineWidth, -2 * LineWidth))));
        raise();
        show();
    }

    QWidget* window_;
};

} // namespace

void showKeyboardFocus(QWidget* window) {
    new FocusRing(window);
}

} // namespace numivex

#include "FocusRing.moc"
