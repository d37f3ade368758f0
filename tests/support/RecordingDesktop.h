#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

namespace numivex::testing {

struct RecordedMessage {
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
    QString title;
    MessageStacking stacking = MessageStacking::OverOwnWindows;
};

// A desktop that shows nothing and opens nothing: it records every message box and every address in order,
// answers message boxes from a script, returns a fixed date and scripted draws, and records that the
// process would have ended.
class RecordingDesktop final : public Desktop {
public:
    MessageAnswer showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString& title,
                              MessageStacking stacking = MessageStacking::OverOwnWindows) override;
    void openWebAddress(const QString& address) override;
    QDate today() override { return fixedToday; }
    void seedRandom() override { ++seedCount; }
    float drawRandom() override;
    bool acquireInstanceLock() override { return instanceLockFree; }
    bool screenReaderTakes(QKeyCombination key) override { return keysScreenReaderTakes.contains(key); }
    QPoint pointerPosition() override { return pointer; }
    void keepOutOfTaskBar(QWidget* window, QWidget* owner) override {
        keptOutOfTaskBar.emplaceBack(window, owner);
    }
    void endProcess(int exitCode) override;

    QStringList messageTexts() const;

    // Everything the program asked for, in order: "message: <text>", "open: <address>", "end: <code>".
    QStringList events;
    QList<RecordedMessage> messages;
    QStringList openedAddresses;
    QList<int> exitCodes;

    // Answers for Yes/No boxes, used in order; a box without a scripted answer gets No. OK boxes get OK.
    QList<MessageAnswer> answers;
    // Runs while a box is "open", before it is answered.
    std::function<void(const RecordedMessage&)> whileMessageShown;
    // Runs as an address is opened.
    std::function<void(const QString&)> whileOpening;

    QDate fixedToday{2026, 12, 12};
    QList<float> draws; // used in order; 0 once they run out
    int seedCount = 0;
    bool instanceLockFree = true;
    // The keys a listening screen reader takes for itself (none: no screen reader, or one that takes other
    // keys).
    QList<QKeyCombination> keysScreenReaderTakes;
    QPoint pointer;
    // The windows kept out of the task bar, with their owners, in order.
    QList<QPair<QWidget*, QWidget*>> keptOutOfTaskBar;
};

} // namespace numivex::testing
