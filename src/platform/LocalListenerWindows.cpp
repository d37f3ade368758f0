#include "platform/LocalListener.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace numivex {

namespace {

class PipeListener final : public LocalListener {
public:
    PipeListener() {
        QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
            while (QLocalSocket* connection = server_.nextPendingConnection())
                connection->deleteLater();
        });
    }
    QLocalServer& server() { return server_; }
    QString place() const override { return server_.fullServerName(); }

private:
    QLocalServer server_;
};

} // namespace

std::unique_ptr<LocalListener> LocalListener::listen(const QString& place, Failure& failure) {
    auto listener = std::make_unique<PipeListener>();
    if (listener->server().listen(place)) {
        failure = Failure::None;
        return listener;
    }
    failure = listener->server().serverError() == QAbstractSocket::AddressInUseError ? Failure::AddressInUse
                                                                                     : Failure::Other;
    return nullptr;
}

bool LocalListener::answers(const QString& place, int timeoutMs) {
    QLocalSocket probe;
    probe.connectToServer(place);
    if (probe.waitForConnected(timeoutMs))
        return true;
    // A listener too busy to accept in time is alive as well.
    return probe.error() == QLocalSocket::SocketTimeoutError;
}

void LocalListener::removeLeftover(const QString& place) {
    QLocalServer::removeServer(place);
}

} // namespace numivex
