#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace numivex {

// The number shown to the user and the index of its reading: the digit sum of the entry plus 3.
using ReadingNumber = std::int16_t;

inline constexpr std::size_t ReadingSlotCount = 85; // slot 0 is never written
inline constexpr std::size_t DigitsInEntry = 9;
inline constexpr ReadingNumber ReadingOffset = 3;

// The table of readings. Slots stay empty until the first reading is asked for; every request
// refills them with the same constant texts.
class ThoughtReadingTable {
public:
    void Fill_ThoughtReadings();

    // The reading for a reading number, as stored (leading spaces included).
    // Throws std::out_of_range for a number outside the table.
    const std::string& reading(ReadingNumber number) const;

private:
    std::array<std::string, ReadingSlotCount> slots_{};
};

// True when the first nine characters of the entry are the ASCII digits 0 to 9.
bool HasNineLeadingDigits(std::u16string_view entry);

// Sums the first nine digits of the entry and adds 3. Characters after the ninth are never looked at.
// Throws std::invalid_argument when the entry does not start with nine ASCII digits.
ReadingNumber Compute_ReadingNumber(std::u16string_view entry);

} // namespace numivex
