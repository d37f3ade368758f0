#include "kit/KeyboardButtons.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace numivex {

void enterPressesFocusedButton(QWidget* window, QAbstractButton* defaultButton) {
    const QPointer<QAbstractButton> fallback(defaultButton);
    const auto enter = [window, fallback] {
        auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
        if (focused && focused->isEnabled())
            focused->click();
        else if (fallback && fallback->isEnabled())
            fallback->click();
    };
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        QObject::connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, window, enter);
}

void setDefaultAndCancelButtons(QWidget* window, QAbstractButton* defaultButton,
                                QAbstractButton* cancelButton) {
    enterPressesFocusedButton(window, defaultButton);

    const QPointer<QAbstractButton> cancel(cancelButton);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, window,
                     [cancel] {
                         if (cancel && cancel->isEnabled())
                             cancel->click();
                     });
}

} // namespace numivex
