#pragma once

#include <QString>

namespace numivex::promotion {

// The banner along the top of both reading screens, naming the publisher's site.
QString bannerText();

// The co-branding offer as its caption is written: "&&" shows as one ampersand.
inline const QString CoBrandCaption = QStringLiteral(
    "Co-brand this software for your site.  Increase loyalty and traffic to your site. Put your "
    "site's name &&  link here. See \"Help\" for details.    Click Here for more info on "
    "co-branding.");

inline const QString FullBrandText = QStringLiteral("Home Business Opportunity. Start your own Internet "
                                                    "business and make money online. Get this software fully "
                                                    "branded for your website. Click here for more details.");

inline const QString ProductBlurb = QStringLiteral(
    "Know what is on your mind. Numivex can help you reorganize your thoughts and help you find a solution.");

} // namespace numivex::promotion
