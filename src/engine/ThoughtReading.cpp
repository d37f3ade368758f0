/*
 * Turns a nine-digit entry into a reading number and looks up the text stored for it.
 * Compute_ReadingNumber checks the entry with HasNineLeadingDigits, sums those nine digits and
 * adds ReadingOffset, so every result lies between 3 and 84, inside the table's 85 slots.
 * ThoughtReadingTable starts with empty strings, and only Fill_ThoughtReadings copies the constant
 * texts into slots 1 to 84; it has to run before reading can return anything but an empty string.
 * Slots 1 and 2 are filled, yet no computed number reaches them, and slot 0 stays empty.
 */
#include "engine/ThoughtReading.h"

#include <stdexcept>

namespace numivex {

namespace {

// Kept byte for byte as published, including the odd double spaces.
constexpr std::array<std::string_view, ReadingSlotCount - 1> Readings = {
    "Of position, elevation, promotion, someone above you",                                     // 1
    "  Of distance, journey, foreign lands, remote things",                                     // 2
    "  Of an ailment, personal illness, fever, heat, anger",                                    // 3
    "  Of a domestic affair, love, pleasure something close to the heart",                      // 4
    "  Of marriage, agreement, partnership some function or ceremony",                          // 5
    "  Of news, brother, journeys, means of communication",                                     // 6
    "  Of a house, land, water, ocean or change",                                               // 7
    "  Of antiques, foreign products, countries and the unknown",                               // 8
    "  Of death, loss, defects, compensation, refunds",                                         // 9
    " Of an unfortunate alliance, troublesome agreement or dispute",                            // 10
    " Of the value of property, a mine or matter relating to real estate",                      // 11
    " Of pleasant surroundings, gala, fine things, clothes, personal comforts",                 // 12
    " Of money, gain, speculative matters",                                                     // 13
    " Of a short journey, a female relation, a cruise or something related to water",           // 14
    " Of some kind of misfortune, bereavement, mourning or loss",                               // 15
    " Of good understanding, happiness, fortunate and happy alliance, good spouse",             // 16
    " Of some illness, disease, discomfort or ailment or a servant",                            // 17
    " Of a desired message, gold, love or a pleasant journey",                                  // 18
    " Of a child, confinement, imprisonment, seclusion",                                        // 19
    " Of a journey, roadway, communication, letter or transport",                               // 20
    " Of gain, money, money, possession of gold or silver",                                     // 21
    " Of an enemy, rival, sick person, difficulties, problems, unfortunate marriage",           // 22
    " Of good health, good living, rich clothes, creativity, comfort, position",                // 23
    " Of illicit love affairs, family dispute, problem with children, unfortunate ventures",    // 24
    " Of great wealth, sun, gold, gain or something bright and shining",                        // 25
    " Of good property, house, living, foundations, peaceful possessions",                      // 26
    " Of a closed room or space, journey or travel by boat or ship or a letter or messenger",   // 27
    " Of the new moon, a silver pot, white linen or imagination",                               // 28
    " Of blood-disorder, poor fare, ill-health, poverty",                                       // 29
    " Of happy children, pleasant experiences, union or legacy",                                // 30
    " Of something underground, snake, scorpion or reptile or foreign land",                    // 31
    " Of  king, sun, your individuality or personality",                                        // 32
    " Of a pleasant message, good position or your brother",                                    // 33
    " Of financial benefit, purchase of food or other grains, some mental or physical benefit", // 34
    " Of a female, birth, plot, scheme, confinement, secret",                                   // 35
    " Of a loss by speculation, sick child, unhappy family, trouble, problems, misery",         // 36
    " Of an unfortunate contract, unhappy marriage, house or property",                         // 37
    " Of death, fever, journey, message, sister, pool of water",                                // 38
    " Of a closed place or place of worship",                                                   // 39
    " Of money, things of great value, jewels, clothes",                                        // 40
    " Of  yourself or your figure, position, credit, food",                                     // 41
    " Of a friend, woman of quality, patroness, convention, gathering",                         // 42
    " Of an ancestral property, old man, old building, cemetery",                               // 43
    " Of a brother, letter from across the seas, good health, personal comforts",               // 44
    " Of marriage, gain or loss, a thing of small value, fraud",                                // 45
    " Of a friend, man of position or honor, jewels, gold",                                     // 46
    " Of yourself, justice, equality, weight, proportion, satisfaction, peace, death",          // 47
    " Of a dressing room, private place, health, remote news",                                  // 48
    " Of change of position, mother, a woman in power, someone with honor",                     // 49
    " Of a painful journey, sister, unhappy message, call from the office",                     // 50
    " Of money and affluence, stake, bet, profession, children",                                // 51
    " Of personal disease, death, lost things, hot food, doctor",                               // 52
    " Of high office, man in power, loss",                                                      // 53
    " Of a dangerous illness, woman in distress, wife, girl, agreement",                        // 54
    " Of death, lost paper, young girl, friend",                                                // 55
    " Of foreign country, sea voyage, publication, ship",                                       // 56
    " Of acquired wealth, store pension, inheritance, male relative",                           // 57
    " Of  personal influence, judge, instruction, personal property, estate",                   // 58
    " Of  death, sick room, hospital, fire, hazard, venture",                                   // 59
    " Of a religious ceremony, tomb, sun, time",                                                // 60
    " Of food, trading, fine clothes, a male friend",                                           // 61
    " Of a writing or agreement, legal process, father",                                        // 62
    " Of a dead woman, some lost property, something bad",                                      // 63
    " Of acquired property, your position, inheritance, bargain, exchange",                     // 64
    " Of a short journey, closed room, confinement",                                            // 65
    " Of a rocky place, a dead friend, death, sand or dry ground",                              // 66
    " Of  losses, wife's alimony, sick child",                                                  // 67
    " Of a female child, home, family, position, trust, security",                              // 68
    " Of clothing, servant, ship, merchandise, trade, science",                                 // 69
    " Of spouse, agreement,  full moon, gathering, family occasion",                            // 70
    " Of water, old association, friend, private place",                                        // 71
    " Of wealth, princely friend, sandals, religion",                                           // 72
    " Of a brother, a quick journey, angry message",                                            // 73
    " Of a brilliant sun, eyesight, spouse, enemy",                                             // 74
    " Of a pleasant place, rich estate, buried treasure",                                       // 75
    " Of a son, place of learning, school",                                                     // 76
    " Of a white cap, medicine, water, drinks",                                                 // 77
    " Of an old friend, an institution, old alliance, hospital",                                // 78
    " Of yourself, prosperity, power, affluence, judge or advocate",                            // 79
    " Of gain, risk of loss, death, voyage, foreign land",                                      // 80
    " Of a rich relative, fine clothes, ornaments, personal health",                            // 81
    " Of a peaceful death, journey for profit, a sister",                                       // 82
    " Of trading, treaty, agreement, lease of property, marriage",                              // 83
    " Of a daughter, festival, holiday, lover",                                                 // 84
};

// Only the ten code units '0' to '9' pass; digits from other scripts, fullwidth digits and signs
// such as '+' or '-' are rejected, so "-12345678" fails the check.
bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

// Slot s receives text s−1 of the constant list, so slot 1 gets the first text and slot 84 the
// last one. The loop stops at 84, so the list index never passes 83. Calling it again rewrites the
// same texts, which leaves the contents of earlier results of reading unchanged.
void ThoughtReadingTable::Fill_ThoughtReadings() {
    for (std::size_t slot = 1; slot < ReadingSlotCount; ++slot)
        slots_[slot] = Readings[slot - 1];
}

// The check runs on the signed value before the cast, so a negative number such as −1 throws
// instead of turning into a huge index; 85 and above throw as well. The returned reference names
// the slot itself and stays valid as long as the table does.
const std::string& ThoughtReadingTable::reading(ReadingNumber number) const {
    if (number < 0 || static_cast<std::size_t>(number) >= ReadingSlotCount)
        throw std::out_of_range("reading number outside the table");
    // Here the number is known to lie in 0 to 84, so the conversion keeps its value.
    return slots_[static_cast<std::size_t>(number)];
}

// The length test comes first so the loop never indexes past the end. "12345678" has eight
// characters and is rejected without reading, "123456789xyz" passes because only the first nine
// are checked, and "1234 56789" fails at index 4 on the space.
bool HasNineLeadingDigits(std::u16string_view entry) {
    if (entry.size() < DigitsInEntry)
        return false;
    for (std::size_t i = 0; i < DigitsInEntry; ++i)
        if (!isAsciiDigit(entry[i]))
            return false;
    return true;
}

// Worked example: "123456789" sums to 45 and gives 48. "000000000" gives the lowest number, 3, and
// "999999999" the highest, 81 + 3 = 84, which is the table's last slot. Text after the ninth
// character does not change the result, so "111111111" and "111111111-x" both give 12.
ReadingNumber Compute_ReadingNumber(std::u16string_view entry) {
    // Checking here means the digit arithmetic below never sees a non-digit; callers that have not
    // validated the entry get std::invalid_argument instead of a meaningless number.
    if (!HasNineLeadingDigits(entry))
        throw std::invalid_argument("entry does not start with nine digits");
    // Nine digits sum to at most 81, so the 16-bit total cannot overflow.
    ReadingNumber total = 0;
    // Subtracting u'0' gives each digit's value, so u'7' becomes 7. The addition happens in int
    // and is narrowed back to ReadingNumber at each step.
    for (std::size_t i = 0; i < DigitsInEntry; ++i)
        total = static_cast<ReadingNumber>(total + (entry[i] - u'0'));
    // Adding ReadingOffset shifts the digit sums from 0 to 81 up to 3 to 84. That skips slots 1
    // and 2 and lands the largest sum exactly on the last slot.
    return static_cast<ReadingNumber>(total + ReadingOffset);
}

} // namespace numivex
