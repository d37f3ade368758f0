/*
 * Tests the page catalogue against a recording desktop, so no browser opens. A data-driven test
 * calls each launch method through a member pointer and checks the exact address built from
 * NUMIVEX_BASE_ADDRESS and a page key. Another checks the shape of that base address and the fixed
 * addresses derived from it. The last checks that an arbitrary address is passed on unchanged.
 */
#include "RecordingDesktop.h"
#include "web/PageCatalogue.h"
#include "web/PublisherSite.h"

#include <QTest>
#include <functional>

using namespace numivex;
using namespace numivex::testing;

using Launch = void (PageCatalogue::*)();
// Registering the member-pointer type lets QTest hold it in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(Launch)

class TestPageCatalogue : public QObject {
    Q_OBJECT
private slots:
    void eachLaunchOpensItsPageExactly_data();
    void eachLaunchOpensItsPageExactly();
    void baseAddressIsAnHttpAddressWithoutTrailingSlash();
    void openWebAddressPassesTheAddressUntouched();
};

void TestPageCatalogue::eachLaunchOpensItsPageExactly_data() {
    QTest::addColumn<Launch>("launch");
    QTest::addColumn<QString>("key");
    QTest::newRow("OpenHomePage") << &PageCatalogue::OpenHomePage << "home-page";
    QTest::newRow("OpenHelpPage") << &PageCatalogue::OpenHelpPage << "help-web-page";
    QTest::newRow("OpenDownloadPage") << &PageCatalogue::OpenDownloadPage << "download-web-page";
    QTest::newRow("OpenDonatePage") << &PageCatalogue::OpenDonatePage << "donate";
    QTest::newRow("OpenCoBrandPage") << &PageCatalogue::OpenCoBrandPage << "co-brand";
    QTest::newRow("OpenFullyBrandedPage") << &PageCatalogue::OpenFullyBrandedPage << "fully-branded";
    QTest::newRow("OpenSoftwaresPage") << &PageCatalogue::OpenSoftwaresPage << "vellumorsoftwares";
}

void TestPageCatalogue::eachLaunchOpensItsPageExactly() {
    QFETCH(Launch, launch);
    QFETCH(QString, key);
    RecordingDesktop desktop;
    PageCatalogue pages(desktop);
    // For the key "donate" this gives the base address followed by
    // "/numivex-free/ssd.php?page=donate".
    const QString expected =
        QStringLiteral(NUMIVEX_BASE_ADDRESS) + QStringLiteral("/numivex-free/ssd.php?page=") + key;
    // Each call opens the page again: twice called, twice opened.
    (pages.*launch)();
    (pages.*launch)();
    QCOMPARE(desktop.openedAddresses, QStringList({expected, expected}));
    // Launching a page must not show any message box.
    QVERIFY(desktop.messages.isEmpty());
}

void TestPageCatalogue::baseAddressIsAnHttpAddressWithoutTrailingSlash() {
    const QString base = QStringLiteral(NUMIVEX_BASE_ADDRESS);
    QVERIFY(base.startsWith(QLatin1String("http://")));
    QVERIFY(!base.endsWith(QLatin1Char('/')));
    QCOMPARE(PageAddress::siteName(), base.mid(7));
    QCOMPARE(QString::fromLatin1(PageAddress::ProductFolder), base + QStringLiteral("/numivex-free/"));
    QCOMPARE(QString::fromLatin1(PageAddress::ReferAFriend),
             base + QStringLiteral("/numivex-free/ssd.php?page=vxms-refer-a-friend"));
}

void TestPageCatalogue::openWebAddressPassesTheAddressUntouched() {
    RecordingDesktop desktop;
    PageCatalogue pages(desktop);
    // Percent escapes and a query string show that nothing is decoded or re-encoded on the way.
    const QString address = QStringLiteral("http://example.org/a?b=%20c&d=%0D%0A");
    pages.OpenWebAddress(address);
    QCOMPARE(desktop.openedAddresses, QStringList{address});
}

QTEST_APPLESS_MAIN(TestPageCatalogue)
#include "tst_page_catalogue.moc"
