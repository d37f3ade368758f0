#include "web/UpdateReminder.h"

#include "kit/Titles.h"
#include "platform/Desktop.h"
#include "settings/SettingsStore.h"
#include "web/PageCatalogue.h"

#include <QDate>

namespace numivex {

namespace {

constexpr qint64 QuietDays = 14;

// Dates are kept as ISO 8601 text: it reads back the same in every locale and has four-digit years.
QString storedForm(const QDate& date) {
    return date.toString(Qt::ISODate);
}

QDate parseStored(const QString& text) {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() && storedForm(date) == text ? date : QDate();
}

} // namespace

void RemindOfUpdate(SettingsStore& settings, Desktop& desktop, PageCatalogue& pages) {
    const QString stored = settings.ReadSetting(DurationKey);
    const QDate today = desktop.today();
    if (stored.isEmpty()) {
        settings.WriteSetting(DurationKey, storedForm(today));
        return;
    }
    const QDate last = parseStored(stored);
    if (!last.isValid()) // not a date: leave it alone and say nothing
        return;
    const qint64 days = today.daysTo(last);
    if (days >= -QuietDays && days <= QuietDays)
        return;

    const MessageAnswer answer = desktop.showMessage(UpdateQuestion, MessageIcon::Information,
                                                     MessageButtons::YesNo, ApplicationTitle);
    // The next fortnight starts today whatever the answer, and is recorded before any page opens.
    settings.WriteSetting(DurationKey, storedForm(today));
    if (answer == MessageAnswer::Yes)
        pages.OpenDownloadPage();
}

} // namespace numivex
