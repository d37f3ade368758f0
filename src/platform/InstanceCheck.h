#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace numivex {

class LocalListener;

// The per-user single-instance check: a local endpoint that only a running copy can hold. The operating
// system releases it when the process ends, however it ends, so nothing a dead copy leaves behind (and
// nothing else lying in its place) can keep the next copy from starting.
class InstanceCheck {
public:
    enum class Outcome {
        Taken,          // this copy holds the check now
        HeldByLiveCopy, // another running copy answers at the check's place
        Unavailable,    // no place could be used: nothing can be said about other copies
    };

    // The places the check may live, tried in order: socket paths on Unix, object names on Windows. Every
    // copy tries the same places in the same order, so all copies meet at the first usable one; and a copy
    // that finds one of ours answering at any of them, a later one included, is refused.
    // beforeListening is called between finding a place free and listening there: a test plays a copy
    // held up at that moment.
    explicit InstanceCheck(QStringList places, std::function<void(const QString&)> beforeListening = {});
    ~InstanceCheck();
    InstanceCheck(const InstanceCheck&) = delete;
    InstanceCheck& operator=(const InstanceCheck&) = delete;

    // Takes the check at the first usable place. Once taken, asking again changes nothing.
    Outcome take();

    // Lets go of the check, so that the next copy finds its place free at once.
    void release();

    // Where the check is held; empty when it is not.
    QString heldPlace() const;

    // The user's runtime folder (/run/user/<uid>) where there is one, then /tmp/NumivexApp-<uid>/ (Unix);
    // a mutex named for the user (Windows). The environment plays no part, so that copies started from
    // anywhere (a desktop, su, ssh, cron) meet at the same place.
    static QStringList defaultPlaces();

private:
    enum class PlaceState { Taken, HeldByLiveCopy, Unusable };
    bool liveCopyAt(const QString& place) const;
    PlaceState tryPlace(const QString& place);

    QStringList places_;
    std::function<void(const QString&)> beforeListening_;
    std::unique_ptr<LocalListener> listener_;
};

} // namespace numivex
