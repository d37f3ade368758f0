#pragma once

#include "platform/AccessibilityStatus.h"
#include "platform/Desktop.h"
#include "platform/InstanceCheck.h"

#include <cstdint>
#include <functional>
#include <random>

class QWidget;

namespace numivex {

// A draw r with 0 <= r < 1 from 32 random bits.
float unitDraw(std::uint32_t bits);

// The real desktop: Qt message boxes, the default URL handler, the system clock, a per-user instance check.
class QtDesktop final : public Desktop {
public:
    // instancePlaces: where the instance check may live, in order (InstanceCheck::defaultPlaces()).
    explicit QtDesktop(QStringList instancePlaces);
    ~QtDesktop() override;

    MessageAnswer showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString& title,
                              MessageStacking stacking = MessageStacking::OverOwnWindows) override;
    void openWebAddress(const QString& address) override;
    QDate today() override;
    void seedRandom() override;
    float drawRandom() override;
    bool acquireInstanceLock() override;
    bool screenReaderTakes(QKeyCombination key) override;
    QPoint pointerPosition() override;
    void keepOutOfTaskBar(QWidget* window, QWidget* owner) override;
    [[noreturn]] void endProcess(int exitCode) override;

    // Runs on every message box before it opens (the keyboard focus ring of the layers above).
    void prepareMessageBoxesWith(std::function<void(QWidget*)> prepare) { prepareBox_ = std::move(prepare); }

private:
    std::function<void(QWidget*)> prepareBox_;
    AccessibilityStatus accessibility_;
    InstanceCheck instanceCheck_;
    std::mt19937 generator_;
};

} // namespace numivex
