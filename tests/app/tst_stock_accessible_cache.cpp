#include <QAccessible>
#include <QLabel>
#include <QTest>

// Qt 6.4's cache of accessible interfaces, on the fault that the kit works around when a window is shown
// again (src/kit/Accessibility, ContentsReporter): deleting an interface leaves behind the connection to its
// object's destroyed() that Qt made with it, and every new interface adds one more. This test expects the
// fault: when a newer Qt has it no more, it fails, and the reporter's disconnect (with its use of Qt's
// private cache header, Qt6::GuiPrivate) can go.

namespace {

// A label that can say how many connections its destroyed() has.
class CountedLabel final : public QLabel {
    Q_OBJECT
public:
    int destroyedConnections() const { return receivers(SIGNAL(destroyed(QObject*))); }
};

} // namespace

class TestStockAccessibleCache final : public QObject {
    Q_OBJECT

private slots:
    void aDeletedInterfaceLeavesItsConnectionBehind() {
        CountedLabel label;
        const int before = label.destroyedConnections();
        constexpr int rounds = 5;
        for (int round = 0; round < rounds; ++round) {
            QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&label);
            QVERIFY(interface);
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(interface));
        }
        const int left = label.destroyedConnections() - before;
        QVERIFY2(
            left >= rounds,
            qPrintable(QStringLiteral("Qt's accessibility cache now leaves %1 connections after %2 deleted "
                                      "interfaces: ContentsReporter's disconnect in src/kit/Accessibility "
                                      "and its use of Qt6::GuiPrivate can go")
                           .arg(left)
                           .arg(rounds)));
    }
};

QTEST_MAIN(TestStockAccessibleCache)
#include "tst_stock_accessible_cache.moc"
