#pragma once

#include "platform/Desktop.h"

#include <QLockFile>
#include <memory>
#include <random>

namespace numivex {

// The real desktop: Qt message boxes, the default URL handler, the system clock, a per-user lock file.
class QtDesktop final : public Desktop {
public:
    explicit QtDesktop(QString instanceLockPath);
    ~QtDesktop() override;

    MessageAnswer showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString& title) override;
    void openWebAddress(const QString& address) override;
    QDate today() override;
    void seedRandom() override;
    float drawRandom() override;
    bool acquireInstanceLock() override;
    [[noreturn]] void endProcess(int exitCode) override;

    // Where the lock lives by default: the user's runtime folder, or the temporary folder without one.
    static QString defaultInstanceLockPath();

private:
    QString instanceLockPath_;
    std::unique_ptr<QLockFile> instanceLock_;
    std::mt19937 generator_;
};

} // namespace numivex
