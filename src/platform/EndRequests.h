#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace numivex {

// The requests to end that the system sends the program (SIGTERM, SIGINT, SIGHUP: kill, Ctrl+C, a desktop
// logging out) turned into one call on the event loop, so that the program ends through its own shutdown
// rather than being cut off. The signal handler only writes a byte to a socket pair, which is safe there;
// a notifier on the other end makes the call. One may exist at a time; the signals' earlier handling comes
// back when it goes. Signals the program was started with ignored (by nohup, say) stay ignored.
class EndRequests : public QObject {
    Q_OBJECT
public:
    explicit EndRequests(std::function<void()> onRequest, QObject* parent = nullptr);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // Whether the signals reach this object (false where the system offers no way, or on other systems).
    bool isListening() const { return notifier_ != nullptr; }

private:
    void takeRequests();

    std::function<void()> onRequest_;
    int sockets_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace numivex
