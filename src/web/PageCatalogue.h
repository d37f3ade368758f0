#pragma once

#include <QString>

namespace numivex {

class Desktop;

// The publisher's pages that the program opens, each behind one launch operation. Every address is one
// complete constant; only the referral address is put together at run time.
namespace PageAddress {
extern const char* const Home;
extern const char* const Help;
extern const char* const Download;
extern const char* const Donate;
extern const char* const CoBrand;
extern const char* const FullyBranded;
extern const char* const Softwares;
extern const char* const ReferAFriend;
// The product's folder on the publisher's site.
extern const char* const ProductFolder;
// The site address as shown to the user, without the scheme.
QString siteName();
} // namespace PageAddress

class PageCatalogue {
public:
    explicit PageCatalogue(Desktop& desktop) : desktop_(desktop) {}

    void OpenHomePage();
    void OpenHelpPage();
    void OpenDownloadPage();
    void OpenDonatePage();
    void OpenCoBrandPage();
    void OpenFullyBrandedPage();
    void OpenSoftwaresPage();

    // Hands the address to the desktop's default handler; does not wait and reports nothing.
    void OpenWebAddress(const QString& address);

private:
    Desktop& desktop_;
};

} // namespace numivex
