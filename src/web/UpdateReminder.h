#pragma once

#include <QString>

namespace numivex {

class Desktop;
class PageCatalogue;
class SettingsStore;

// The settings key that holds the date of the last update reminder (or of the first start), as yyyy-MM-dd.
inline const QString DurationKey = QStringLiteral("Duration");

inline const QString UpdateQuestion =
    QStringLiteral("There maybe an update to this software available\rDo you want to check for an update?");

// Asks at most once per start, and only when the last reminder lies 15 or more days away (either way),
// whether to check for an update; Yes opens the download page. A first start only records the date.
void RemindOfUpdate(SettingsStore& settings, Desktop& desktop, PageCatalogue& pages);

} // namespace numivex
