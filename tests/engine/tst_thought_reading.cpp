/*
 * Tests a table of 85 text readings and the number that picks one of them from an entry.
 * Compute_ReadingNumber takes an entry whose first nine characters are ASCII digits, adds those
 * nine digits and then adds three, so any readable entry lands between 3 and 84.
 * HasNineLeadingDigits says beforehand whether an entry qualifies, and Compute_ReadingNumber
 * throws std::invalid_argument when it does not. ThoughtReadingTable starts with every slot empty,
 * and Fill_ThoughtReadings writes fixed text into slots 1 to 84 while slot 0 stays empty; filling
 * a second time gives the same table. reading() returns a slot's text and throws std::out_of_range
 * outside 0 to 84.
 */
#include "engine/ThoughtReading.h"

#include <QString>
#include <QTest>
#include <stdexcept>

using namespace numivex;

namespace {

// Converts a QString row to UTF-16 code units, the form the functions under test take. Each
// full-width or Arabic-Indic character in the rows below stays a single code unit, so those rows
// are nine characters long like any digit entry.
std::u16string entry(const QString& text) {
    return text.toStdU16String();
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which reads them back with QFETCH.
class TestThoughtReading : public QObject {
    Q_OBJECT
private slots:
    void tableIsEmptyUntilFilled();
    void fillWritesEveryReadingExactly_data();
    void fillWritesEveryReadingExactly();
    void refillingChangesNothing();
    void readingNumberIsDigitSumPlusThree_data();
    void readingNumberIsDigitSumPlusThree();
    void noEntryReachesTheFirstTwoSlots();
    void nonDigitEntriesAreNotReadable_data();
    void nonDigitEntriesAreNotReadable();
    void lookupOutsideTheTableThrows();
    void onlyTheEntrysOwnCharactersCount();
};

void TestThoughtReading::tableIsEmptyUntilFilled() {
    // A default-constructed table has no text in any of its ReadingSlotCount slots; only
    // Fill_ThoughtReadings puts text in.
    const ThoughtReadingTable table;
    for (std::size_t slot = 0; slot < ReadingSlotCount; ++slot)
        QVERIFY(table.reading(static_cast<ReadingNumber>(slot)).empty());
}

// One row per filled slot, 1 to 84, each with the exact expected text. The leading spaces differ
// by slot (none for slot 1, two for slots 2 to 9, one from slot 10 on), and they must match too.
void TestThoughtReading::fillWritesEveryReadingExactly_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << QStringLiteral("Of position, elevation, promotion, someone above you");
    QTest::newRow("2") << 2 << QStringLiteral("  Of distance, journey, foreign lands, remote things");
    QTest::newRow("3") << 3 << QStringLiteral("  Of an ailment, personal illness, fever, heat, anger");
    QTest::newRow("4") << 4
                       << QStringLiteral(
                              "  Of a domestic affair, love, pleasure something close to the heart");
    QTest::newRow("5") << 5
                       << QStringLiteral("  Of marriage, agreement, partnership some function or ceremony");
    QTest::newRow("6") << 6 << QStringLiteral("  Of news, brother, journeys, means of communication");
    QTest::newRow("7") << 7 << QStringLiteral("  Of a house, land, water, ocean or change");
    QTest::newRow("8") << 8 << QStringLiteral("  Of antiques, foreign products, countries and the unknown");
    QTest::newRow("9") << 9 << QStringLiteral("  Of death, loss, defects, compensation, refunds");
    QTest::newRow("10") << 10
                        << QStringLiteral(" Of an unfortunate alliance, troublesome agreement or dispute");
    QTest::newRow("11") << 11
                        << QStringLiteral(
                               " Of the value of property, a mine or matter relating to real estate");
    QTest::newRow("12") << 12
                        << QStringLiteral(
                               " Of pleasant surroundings, gala, fine things, clothes, personal comforts");
    QTest::newRow("13") << 13 << QStringLiteral(" Of money, gain, speculative matters");
    QTest::newRow("14")
        << 14
        << QStringLiteral(" Of a short journey, a female relation, a cruise or something related to water");
    QTest::newRow("15") << 15 << QStringLiteral(" Of some kind of misfortune, bereavement, mourning or loss");
    QTest::newRow("16")
        << 16
        << QStringLiteral(" Of good understanding, happiness, fortunate and happy alliance, good spouse");
    QTest::newRow("17") << 17
                        << QStringLiteral(" Of some illness, disease, discomfort or ailment or a servant");
    QTest::newRow("18") << 18 << QStringLiteral(" Of a desired message, gold, love or a pleasant journey");
    QTest::newRow("19") << 19 << QStringLiteral(" Of a child, confinement, imprisonment, seclusion");
    QTest::newRow("20") << 20 << QStringLiteral(" Of a journey, roadway, communication, letter or transport");
    QTest::newRow("21") << 21 << QStringLiteral(" Of gain, money, money, possession of gold or silver");
    QTest::newRow("22")
        << 22
        << QStringLiteral(" Of an enemy, rival, sick person, difficulties, problems, unfortunate marriage");
    QTest::newRow("23") << 23
                        << QStringLiteral(
                               " Of good health, good living, rich clothes, creativity, comfort, position");
    QTest::newRow("24")
        << 24
        << QStringLiteral(
               " Of illicit love affairs, family dispute, problem with children, unfortunate ventures");
    QTest::newRow("25") << 25
                        << QStringLiteral(
                               " Of great wealth, sun, gold, gain or something bright and shining");
    QTest::newRow("26") << 26
                        << QStringLiteral(
                               " Of good property, house, living, foundations, peaceful possessions");
    QTest::newRow("27")
        << 27
        << QStringLiteral(
               " Of a closed room or space, journey or travel by boat or ship or a letter or messenger");
    QTest::newRow("28") << 28 << QStringLiteral(" Of the new moon, a silver pot, white linen or imagination");
    QTest::newRow("29") << 29 << QStringLiteral(" Of blood-disorder, poor fare, ill-health, poverty");
    QTest::newRow("30") << 30 << QStringLiteral(" Of happy children, pleasant experiences, union or legacy");
    QTest::newRow("31") << 31
                        << QStringLiteral(
                               " Of something underground, snake, scorpion or reptile or foreign land");
    QTest::newRow("32") << 32 << QStringLiteral(" Of  king, sun, your individuality or personality");
    QTest::newRow("33") << 33 << QStringLiteral(" Of a pleasant message, good position or your brother");
    QTest::newRow("34")
        << 34
        << QStringLiteral(
               " Of financial benefit, purchase of food or other grains, some mental or physical benefit");
    QTest::newRow("35") << 35 << QStringLiteral(" Of a female, birth, plot, scheme, confinement, secret");
    QTest::newRow("36")
        << 36
        << QStringLiteral(" Of a loss by speculation, sick child, unhappy family, trouble, problems, misery");
    QTest::newRow("37") << 37
                        << QStringLiteral(" Of an unfortunate contract, unhappy marriage, house or property");
    QTest::newRow("38") << 38 << QStringLiteral(" Of death, fever, journey, message, sister, pool of water");
    QTest::newRow("39") << 39 << QStringLiteral(" Of a closed place or place of worship");
    QTest::newRow("40") << 40 << QStringLiteral(" Of money, things of great value, jewels, clothes");
    QTest::newRow("41") << 41 << QStringLiteral(" Of  yourself or your figure, position, credit, food");
    QTest::newRow("42") << 42
                        << QStringLiteral(" Of a friend, woman of quality, patroness, convention, gathering");
    QTest::newRow("43") << 43 << QStringLiteral(" Of an ancestral property, old man, old building, cemetery");
    QTest::newRow("44") << 44
                        << QStringLiteral(
                               " Of a brother, letter from across the seas, good health, personal comforts");
    QTest::newRow("45") << 45 << QStringLiteral(" Of marriage, gain or loss, a thing of small value, fraud");
    QTest::newRow("46") << 46 << QStringLiteral(" Of a friend, man of position or honor, jewels, gold");
    QTest::newRow("47")
        << 47
        << QStringLiteral(" Of yourself, justice, equality, weight, proportion, satisfaction, peace, death");
    QTest::newRow("48") << 48 << QStringLiteral(" Of a dressing room, private place, health, remote news");
    QTest::newRow("49") << 49
                        << QStringLiteral(
                               " Of change of position, mother, a woman in power, someone with honor");
    QTest::newRow("50") << 50
                        << QStringLiteral(
                               " Of a painful journey, sister, unhappy message, call from the office");
    QTest::newRow("51") << 51 << QStringLiteral(" Of money and affluence, stake, bet, profession, children");
    QTest::newRow("52") << 52 << QStringLiteral(" Of personal disease, death, lost things, hot food, doctor");
    QTest::newRow("53") << 53 << QStringLiteral(" Of high office, man in power, loss");
    QTest::newRow("54") << 54
                        << QStringLiteral(
                               " Of a dangerous illness, woman in distress, wife, girl, agreement");
    QTest::newRow("55") << 55 << QStringLiteral(" Of death, lost paper, young girl, friend");
    QTest::newRow("56") << 56 << QStringLiteral(" Of foreign country, sea voyage, publication, ship");
    QTest::newRow("57") << 57
                        << QStringLiteral(" Of acquired wealth, store pension, inheritance, male relative");
    QTest::newRow("58") << 58
                        << QStringLiteral(
                               " Of  personal influence, judge, instruction, personal property, estate");
    QTest::newRow("59") << 59 << QStringLiteral(" Of  death, sick room, hospital, fire, hazard, venture");
    QTest::newRow("60") << 60 << QStringLiteral(" Of a religious ceremony, tomb, sun, time");
    QTest::newRow("61") << 61 << QStringLiteral(" Of food, trading, fine clothes, a male friend");
    QTest::newRow("62") << 62 << QStringLiteral(" Of a writing or agreement, legal process, father");
    QTest::newRow("63") << 63 << QStringLiteral(" Of a dead woman, some lost property, something bad");
    QTest::newRow("64") << 64
                        << QStringLiteral(
                               " Of acquired property, your position, inheritance, bargain, exchange");
    QTest::newRow("65") << 65 << QStringLiteral(" Of a short journey, closed room, confinement");
    QTest::newRow("66") << 66
                        << QStringLiteral(" Of a rocky place, a dead friend, death, sand or dry ground");
    QTest::newRow("67") << 67 << QStringLiteral(" Of  losses, wife's alimony, sick child");
    QTest::newRow("68") << 68
                        << QStringLiteral(" Of a female child, home, family, position, trust, security");
    QTest::newRow("69") << 69 << QStringLiteral(" Of clothing, servant, ship, merchandise, trade, science");
    QTest::newRow("70") << 70
                        << QStringLiteral(" Of spouse, agreement,  full moon, gathering, family occasion");
    QTest::newRow("71") << 71 << QStringLiteral(" Of water, old association, friend, private place");
    QTest::newRow("72") << 72 << QStringLiteral(" Of wealth, princely friend, sandals, religion");
    QTest::newRow("73") << 73 << QStringLiteral(" Of a brother, a quick journey, angry message");
    QTest::newRow("74") << 74 << QStringLiteral(" Of a brilliant sun, eyesight, spouse, enemy");
    QTest::newRow("75") << 75 << QStringLiteral(" Of a pleasant place, rich estate, buried treasure");
    QTest::newRow("76") << 76 << QStringLiteral(" Of a son, place of learning, school");
    QTest::newRow("77") << 77 << QStringLiteral(" Of a white cap, medicine, water, drinks");
    QTest::newRow("78") << 78 << QStringLiteral(" Of an old friend, an institution, old alliance, hospital");
    QTest::newRow("79") << 79
                        << QStringLiteral(" Of yourself, prosperity, power, affluence, judge or advocate");
    QTest::newRow("80") << 80 << QStringLiteral(" Of gain, risk of loss, death, voyage, foreign land");
    QTest::newRow("81") << 81
                        << QStringLiteral(" Of a rich relative, fine clothes, ornaments, personal health");
    QTest::newRow("82") << 82 << QStringLiteral(" Of a peaceful death, journey for profit, a sister");
    QTest::newRow("83") << 83
                        << QStringLiteral(" Of trading, treaty, agreement, lease of property, marriage");
    QTest::newRow("84") << 84 << QStringLiteral(" Of a daughter, festival, holiday, lover");
}

void TestThoughtReading::fillWritesEveryReadingExactly() {
    QFETCH(int, slot);
    QFETCH(QString, text);
    // Each row fills a fresh table, so no row depends on what another row did.
    ThoughtReadingTable table;
    table.Fill_ThoughtReadings();
    // QString::fromStdString reads the stored bytes as UTF-8 before they are compared with the
    // row's text.
    QCOMPARE(QString::fromStdString(table.reading(static_cast<ReadingNumber>(slot))), text);
    // The fill writes nothing into slot 0, whichever row runs.
    QVERIFY(table.reading(0).empty());
}

void TestThoughtReading::refillingChangesNothing() {
    ThoughtReadingTable table;
    table.Fill_ThoughtReadings();
    // The copy taken after the first fill is the baseline. The second fill must leave every slot
    // equal to it, so a fill that appended to existing text instead of replacing it would fail
    // here.
    const ThoughtReadingTable first = table;
    table.Fill_ThoughtReadings();
    // Pins the slot count at 85, slots 0 to 84, so the loop below covers every slot up to 84, the
    // largest reading number.
    QCOMPARE(ReadingSlotCount, std::size_t{85});
    for (std::size_t slot = 0; slot < ReadingSlotCount; ++slot)
        QCOMPARE(table.reading(static_cast<ReadingNumber>(slot)),
                 first.reading(static_cast<ReadingNumber>(slot)));
}

// Worked numbers: nine zeros sum to 0, giving 3; nine nines sum to 81, giving 84; the digits 1 to
// 9 sum to 45, giving 48. The result is a digit sum, not the entry's value, so '900000000' and
// '000000009' both give 12. Only the first nine characters count: '1111111119999' sums nine ones
// to 9 and gives 12, and a non-digit tenth character still leaves the entry readable.
void TestThoughtReading::readingNumberIsDigitSumPlusThree_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("all zeros") << "000000000" << 3;
    QTest::newRow("all nines") << "999999999" << 84;
    QTest::newRow("one to nine") << "123456789" << 48;
    QTest::newRow("nine first") << "900000000" << 12;
    QTest::newRow("nine last") << "000000009" << 12;
    QTest::newRow("not the number itself") << "000000001" << 4;
    QTest::newRow("characters after the ninth are ignored") << "1111111119999" << 12;
    QTest::newRow("tenth character not a digit") << "111111111x" << 12;
}

void TestThoughtReading::readingNumberIsDigitSumPlusThree() {
    QFETCH(QString, text);
    QFETCH(int, number);
    // Every row here is readable, so the check must pass before the number is compared.
    QVERIFY(HasNineLeadingDigits(entry(text)));
    QCOMPARE(int(Compute_ReadingNumber(entry(text))), number);
}

void TestThoughtReading::noEntryReachesTheFirstTwoSlots() {
    // Every digit sum from 0 to 81 is reached by some entry; the smallest reading is 3, the largest 84.
    int smallest = 1000;
    int largest = -1;
    // The digits are built greedily, nine of them per sum: sum 20 gives 9, 9, 2 and six zeros,
    // that is '992000000'; sum 81 gives nine nines.
    for (int sum = 0; sum <= 81; ++sum) {
        QString digits;
        int rest = sum;
        for (int i = 0; i < 9; ++i) {
            const int digit = qMin(rest, 9);
            digits += QChar(u'0' + digit);
            rest -= digit;
        }
        const int number = Compute_ReadingNumber(entry(digits));
        // The built digits always add up to exactly sum, so the reading number must be sum + 3.
        QCOMPARE(number, sum + 3);
        smallest = qMin(smallest, number);
        largest = qMax(largest, number);
    }
    // The extremes pin the reachable range to 3 through 84, so slots 0, 1 and 2 are never picked
    // by any entry.
    QCOMPARE(smallest, 3);
    QCOMPARE(largest, 84);
}

// Each row fails the rule of nine leading ASCII digits: it is too short, or a space, sign or
// letter sits within the first nine characters. Full-width and Arabic-Indic digits are digits in
// Unicode, but only '0' to '9' are accepted here.
void TestThoughtReading::nonDigitEntriesAreNotReadable_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("eight digits") << "12345678";
    QTest::newRow("space inside") << "1234 6789";
    QTest::newRow("leading space") << " 23456789";
    QTest::newRow("letter") << "12345678a";
    QTest::newRow("sign") << "-12345678";
    QTest::newRow("full-width digits")
        << QString::fromUtf16(u"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19");
    QTest::newRow("arabic-indic digits")
        << QString::fromUtf16(u"\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669");
    QTest::newRow("nine spaces") << "         ";
}

void TestThoughtReading::nonDigitEntriesAreNotReadable() {
    QFETCH(QString, text);
    QVERIFY(!HasNineLeadingDigits(entry(text)));
    // An entry that HasNineLeadingDigits rejects is also refused by Compute_ReadingNumber, which
    // throws std::invalid_argument instead of returning a number.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Compute_ReadingNumber(entry(text)));
}

void TestThoughtReading::lookupOutsideTheTableThrows() {
    ThoughtReadingTable table;
    table.Fill_ThoughtReadings();
    // Both sides of the 0 to 84 range throw. A slot inside the range still returns its text: here
    // slot 48, the reading that the entry '123456789' picks.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.reading(85));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.reading(-1));
    QCOMPARE(QString::fromStdString(table.reading(48)),
             QStringLiteral(" Of a dressing room, private place, health, remote news"));
}

void TestThoughtReading::onlyTheEntrysOwnCharactersCount() {
    // An entry shorter than nine characters is not read, whatever follows it in memory: here a ninth digit.
    const std::u16string text = u"123456789";
    for (std::size_t length = 0; length < text.size(); ++length) {
        // A view of the first length characters of a buffer that goes on with the remaining
        // digits. Reading past the view's size would find nine digits, so a rejection here shows
        // that only the view's own length is honoured.
        const std::u16string_view shorter(text.data(), length);
        // The failing length is printed with the failure message.
        QVERIFY2(!HasNineLeadingDigits(shorter), qPrintable(QString::number(length)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Compute_ReadingNumber(shorter));
    }
    // The full nine characters do read: 1 + 2 + ... + 9 = 45, plus 3 gives 48.
    QCOMPARE(Compute_ReadingNumber(text), 48);
}

// No application object is created, because nothing in these tests uses Qt's event loop.
QTEST_APPLESS_MAIN(TestThoughtReading)
#include "tst_thought_reading.moc"
