/*
 * Builds every page address at compile time by joining the site's base address with a fixed page
 * path. Pages open by handing one of these constants to the desktop. Each Open*Page method reads
 * one constant as Latin-1 and goes through OpenWebAddress, which forwards to the Desktop reference
 * taken at construction.
 */
#include "web/PageCatalogue.h"

#include "platform/Desktop.h"
#include "web/PublisherSite.h"

namespace numivex {

// Relies on adjacent string literals joining, so key must be a literal and each result is one
// constant string.
#define NUMIVEX_PAGE(key) NUMIVEX_BASE_ADDRESS "/numivex-free/ssd.php?page=" key

namespace PageAddress {
const char* const Home = NUMIVEX_PAGE("home-page");
const char* const Help = NUMIVEX_PAGE("help-web-page");
const char* const Download = NUMIVEX_PAGE("download-web-page");
const char* const Donate = NUMIVEX_PAGE("donate");
const char* const CoBrand = NUMIVEX_PAGE("co-brand");
const char* const FullyBranded = NUMIVEX_PAGE("fully-branded");
const char* const Softwares = NUMIVEX_PAGE("vellumorsoftwares");
const char* const ReferAFriend = NUMIVEX_PAGE("vxms-refer-a-friend");
const char* const ProductFolder = NUMIVEX_BASE_ADDRESS "/numivex-free/";

QString siteName() {
    QString site = QString::fromLatin1(NUMIVEX_BASE_ADDRESS);
    // Removes everything up to the "//" after the scheme, plus the two slashes themselves, leaving
    // the host and any path that follows.
    site.remove(0, site.indexOf(QLatin1String("//")) + 2);
    return site;
}
} // namespace PageAddress

#undef NUMIVEX_PAGE

void PageCatalogue::OpenHomePage() {
    OpenWebAddress(QString::fromLatin1(PageAddress::Home));
}
void PageCatalogue::OpenHelpPage() {
    OpenWebAddress(QString::fromLatin1(PageAddress::Help));
}
void PageCatalogue::OpenDownloadPage() {
    OpenWebAddress(QString::fromLatin1(PageAddress::Download));
}
void PageCatalogue::OpenDonatePage() {
    OpenWebAddress(QString::fromLatin1(PageAddress::Donate));
}
void PageCatalogue::OpenCoBrandPage() {
    OpenWebAddress(QString::fromLatin1(PageAddress::CoBrand));
}
void PageCatalogue::OpenFullyBrandedPage() {
    OpenWebAddress(QString::fromLatin1(PageAddress::FullyBranded));
}
void PageCatalogue::OpenSoftwaresPage() {
    OpenWebAddress(QString::fromLatin1(PageAddress::Softwares));
}

// Every Open*Page method ends here, so this one line decides how each address reaches the desktop.
void PageCatalogue::OpenWebAddress(const QString& address) {
    desktop_.openWebAddress(address);
}

} // namespace numivex
