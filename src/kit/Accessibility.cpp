#include "kit/Accessibility.h"

#include "kit/AccessibleText.h"
#include "kit/ClickableLabel.h"
#include "kit/LinkCheckBox.h"
#include "kit/Look.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QtGui/private/qaccessiblecache_p.h>

namespace numivex {

namespace {

// A top-level window: QAccessibleWidget names it by its title; it says whether it blocks the other windows.
class AccessibleWindow : public QAccessibleWidget {
public:
    AccessibleWindow(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

// A message box: named by its title, its message as its value.
class AccessibleMessageBox final : public AccessibleWindow {
public:
    explicit AccessibleMessageBox(QMessageBox* box) : AccessibleWindow(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text kind) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (kind) {
        case QAccessible::Name: {
            const QString title = AccessibleWindow::text(kind);
            return title.isEmpty() ? box->text() : title;
        }
        case QAccessible::Value:
            return box->text();
        case QAccessible::Help:
            return box->informativeText();
        default:
            return AccessibleWindow::text(kind);
        }
    }
};

// A widget that screen readers meet as a link, whose default action presses it as a click does.
template <typename Pressable> class AccessibleLinkOf : public QAccessibleWidget {
public:
    explicit AccessibleLinkOf(Pressable* widget) : QAccessibleWidget(widget, QAccessible::Link) {}

    QStringList actionNames() const override {
        if (!widget()->isEnabled())
            return {};
        return {pressAction()};
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && widget()->isEnabled())
            pressable()->click();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    Pressable* pressable() const { return static_cast<Pressable*>(widget()); }
};

// A clickable label as a link: named by the text it shows.
class AccessibleLink final : public AccessibleLinkOf<ClickableLabel> {
public:
    using AccessibleLinkOf::AccessibleLinkOf;

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString given = widget()->accessibleName();
        return given.isEmpty() ? pressable()->text() : given;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Labels may lie on one another (the two offers do): one covered by an opaque sibling is not seen,
        // so it must not be read out as if it were.
        if (!state.invisible && widget()->visibleRegion().isEmpty())
            state.offscreen = true;
        return state;
    }
};

// A check box that acts as a link (LinkCheckBox): named by its caption.
class AccessibleLinkCheckBox final : public AccessibleLinkOf<LinkCheckBox> {
public:
    using AccessibleLinkOf::AccessibleLinkOf;

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return look::withoutAccessKeys(pressable()->text());
        return QAccessibleWidget::text(kind);
    }
};

bool named(const QString& className, const QMetaObject& type) {
    return className == QLatin1String(type.className());
}

// Stateless: it only looks at the object it is asked about.
QAccessibleInterface* kitInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (QAccessibleInterface* field = lineEditInterface(className, object))
        return field;
    if (named(className, ClickableLabel::staticMetaObject))
        return new AccessibleLink(static_cast<ClickableLabel*>(widget));
    if (named(className, LinkCheckBox::staticMetaObject))
        return new AccessibleLinkCheckBox(static_cast<LinkCheckBox*>(widget));
    if (named(className, SpokenNotice::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (named(className, QMessageBox::staticMetaObject))
        return new AccessibleMessageBox(static_cast<QMessageBox*>(widget));
    if (named(className, QDialog::staticMetaObject))
        return new AccessibleWindow(widget, QAccessible::Dialog);
    // A bare frame is a drawn rule, nothing to read: a nameless filler, which screen readers pass over
    // (as a frame, its role name would be read as if it were text).
    if (named(className, QFrame::staticMetaObject) && widget->children().isEmpty())
        return new QAccessibleWidget(widget, QAccessible::Client);
    // A plain widget made a window would otherwise be read as a nameless filler.
    if (named(className, QWidget::staticMetaObject) && widget->isWindow()) {
        if (widget->windowType() == Qt::Window)
            return new AccessibleWindow(widget, QAccessible::Window);
        if (widget->windowType() == Qt::Dialog)
            return new AccessibleWindow(widget, QAccessible::Dialog);
    }
    return nullptr;
}

// A screen reader keeps the states it once read of an object, and Qt tells it of only one of them changing
// (showing), not the other one it looks at (visible). So a window shown again is handed to it as new
// objects, whose states it reads afresh; the objects it knew of the hidden window are gone.
class ContentsReporter final : public QObject {
    Q_OBJECT
public:
    explicit ContentsReporter(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Show)
            return false;
        if (shownBefore_)
            forget(window_);
        shownBefore_ = true;
        return false;
    }

private:
    // Qt makes a new interface, under a new identity, the next time anything asks for one of these.
    static void forget(QWidget* widget) {
        for (QObject* child : widget->children()) {
            auto* inner = qobject_cast<QWidget*>(child);
            if (inner && !inner->isWindow())
                forget(inner);
        }
        forgetInterfaces(widget);
    }

    // Qt 6.4 deletes an interface without the connection to the object's destroyed() that it made with it,
    // and makes one more with every new interface: a window shown again a thousand times would carry a
    // thousand connections per control (6 kB a reading). An object with no interface yet gets none made
    // just to be deleted.
    static void forgetInterfaces(QObject* object) {
        QAccessibleCache* cache = QAccessibleCache::instance();
        const QAccessible::Id id = cache->idForObject(object);
        if (!id)
            return;
        QObject::disconnect(object, &QObject::destroyed, cache, nullptr);
        cache->deleteInterface(id, object);
    }

    QWidget* window_;
    bool shownBefore_ = false;
};

} // namespace

void installAccessibleInterfaces() {
    QAccessible::installFactory(kitInterface);
}

void reportContentsWhenShown(QWidget* window) {
    new ContentsReporter(window);
}

QString asSentences(const QStringList& lines) {
    QStringList ended;
    for (QString line : lines) {
        line = line.simplified();
        if (line.isEmpty())
            continue;
        if (!line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1Char('!')) &&
            !line.endsWith(QLatin1Char('?')))
            line.append(QLatin1Char('.'));
        ended.append(line);
    }
    return ended.join(QLatin1Char(' '));
}

void showHeadingToReview(QGroupBox* group) {
    // A group box names itself by its title, but a screen reader's review of the screen reads the text of
    // what lies inside a group, not a group's name. So an unseen label holding the title lies over it.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    auto* heading = new QLabel(look::withoutAccessKeys(group->title()), group);
    heading->setObjectName(group->objectName() + QStringLiteral("Heading"));
    heading->setFont(group->font());
    heading->setGeometry(
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group));
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The group box draws the title itself; the label's own text is drawn fully transparent.
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, Qt::transparent);
    heading->setPalette(palette);
    heading->setAutoFillBackground(false);
}

} // namespace numivex

#include "Accessibility.moc"
