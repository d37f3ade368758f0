/*
 * Builds the reading screens' banner: one fixed sentence ending with the site name that
 * PageAddress supplies.
 */
#include "screens/PromotionTexts.h"

#include "web/PageCatalogue.h"

namespace numivex::promotion {

QString bannerText() {
    return QStringLiteral("The Internet's leading discussion board for numerology and the mystic arts. "
                          "Join us at %1")
        .arg(PageAddress::siteName());
}

} // namespace numivex::promotion
