#include "platform/LocalListener.h"

#include <windows.h>

namespace numivex {

namespace {

// A named mutex in the session's namespace: creating it tells whether it existed, and Windows destroys it
// when its last holder ends, however it ends. The installer looks for the same name to see that a copy of
// any version runs.
std::wstring objectName(const QString& place) {
    return (QStringLiteral("Local\\") + place).toStdWString();
}

class MutexListener final : public LocalListener {
public:
    MutexListener(HANDLE mutex, QString place) : mutex_(mutex), place_(std::move(place)) {}
    ~MutexListener() override { ::CloseHandle(mutex_); }
    MutexListener(const MutexListener&) = delete;
    MutexListener& operator=(const MutexListener&) = delete;
    QString place() const override { return place_; }

private:
    HANDLE mutex_;
    QString place_;
};

} // namespace

std::unique_ptr<LocalListener> LocalListener::listen(const QString& place, Failure& failure) {
    const std::wstring name = objectName(place);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = ::GetLastError();
    if (mutex && error != ERROR_ALREADY_EXISTS) {
        failure = Failure::None;
        return std::make_unique<MutexListener>(mutex, place);
    }
    if (mutex)
        ::CloseHandle(mutex);
    failure = mutex || error == ERROR_ACCESS_DENIED ? Failure::AddressInUse : Failure::Other;
    return nullptr;
}

bool LocalListener::answers(const QString& place, int) {
    const std::wstring name = objectName(place);
    HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex) {
        ::CloseHandle(mutex);
        return true;
    }
    // An object of that name that this process may not open is held all the same.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}

void LocalListener::removeLeftover(const QString&) {
    // Nothing outlives the processes that hold the name.
}

} // namespace numivex
