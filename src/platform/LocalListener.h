#pragma once

#include <QString>
#include <memory>

namespace numivex {

// A per-user local endpoint that only a running process can hold: a stream socket file on Unix, a named mutex
// on Windows. Connections are dropped as they come: connecting at all is the whole message.
class LocalListener {
public:
    enum class Failure { None, AddressInUse, Other };

    // Listens at the place; on failure returns null and says why.
    static std::unique_ptr<LocalListener> listen(const QString& place, Failure& failure);

    // Whether something listens at the place. A listener too busy to accept within the timeout counts.
    static bool answers(const QString& place, int timeoutMs);

    // Removes whatever stands at the place: a link goes, not what it points to; a folder stays. A path too
    // long for the system is reached as listen() reaches it.
    static void removeLeftover(const QString& place);

    virtual ~LocalListener() = default;
    virtual QString place() const = 0;
};

} // namespace numivex
