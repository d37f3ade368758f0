/*
 * Each call is appended to its own list and to the shared events log, and the scripted queues
 * (answers, draws) are consumed from the front.
 */
#include "RecordingDesktop.h"

namespace numivex::testing {

MessageAnswer RecordingDesktop::showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                                            const QString& title, MessageStacking stacking) {
    const RecordedMessage message{text, icon, buttons, title, stacking};
    messages.append(message);
    events.append(QStringLiteral("message: ") + text);
    // The hook runs after recording, so it already finds this message in messages and events.
    if (whileMessageShown)
        whileMessageShown(message);
    // Checked before the queue, so an OK box leaves the scripted answers for later Yes/No boxes.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return answers.isEmpty() ? MessageAnswer::No : answers.takeFirst();
}

void RecordingDesktop::openWebAddress(const QString& address) {
    openedAddresses.append(address);
    events.append(QStringLiteral("open: ") + address);
    if (whileOpening)
        whileOpening(address);
}

float RecordingDesktop::drawRandom() {
    return draws.isEmpty() ? 0.0f : draws.takeFirst();
}

void RecordingDesktop::endProcess(int exitCode) {
    exitCodes.append(exitCode);
    events.append(QStringLiteral("end: %1").arg(exitCode));
}

QStringList RecordingDesktop::messageTexts() const {
    QStringList texts;
    for (const RecordedMessage& message : messages)
        texts.append(message.text);
    return texts;
}

} // namespace numivex::testing
