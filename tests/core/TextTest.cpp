#include "text/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace halvane;

TEST(Text, FoldIgnoresCaseAndAccentsInEitherForm)
{
    const std::string composed = "Jo\xC3\xA3o";        // João, precomposed ã
    const std::string decomposed = "Joa\xCC\x83o";     // a + combining tilde
    EXPECT_EQ(text::fold(composed), "joao");
    EXPECT_EQ(text::fold(decomposed), "joao");
    EXPECT_EQ(text::nfc(decomposed), composed);
    EXPECT_EQ(text::normalized("  \xC3\x89" "CO\t"), "eco");
}

TEST(Text, PlainAsciiTakesTheSameRulesAsAnyText)
{
    // Plain ASCII takes a short way through fold, trim and case; with one character beyond ASCII
    // beside it (an accent, a no-break space) the same text takes the full Unicode way.
    const std::string accent = "\xC3\x89";  // É
    const std::string noBreak = "\xC2\xA0";
    for (int c = 0; c < 0x80; ++c) {
        const std::string one(1, static_cast<char>(c));
        for (const std::string& plain : {one, "A" + one + "z", " \t" + one + "Q \t", one + one + " x"}) {
            EXPECT_EQ(text::fold(plain + accent), text::fold(plain) + "e") << c;
            EXPECT_EQ(text::lower(plain + accent), text::lower(plain) + "\xC3\xA9") << c;
            EXPECT_EQ(text::upper(plain + accent), text::upper(plain) + accent) << c;
            EXPECT_EQ(text::trim(noBreak + plain + noBreak), text::trim(plain)) << c;
            EXPECT_EQ(text::normalized(noBreak + plain + noBreak), text::normalized(plain)) << c;
        }
    }
}

TEST(Text, TrimSets)
{
    EXPECT_EQ(text::trim("\t a b \xC2\xA0"), "a b");           // tab, blank, no-break space
    EXPECT_EQ(text::trim("\na\n"), "\na\n");                    // newlines are not blanks
    EXPECT_EQ(text::trimLines("\r\n a \xE2\x80\xA8"), "a");    // ...but are for trimLines
}

TEST(Text, WordsSplitOnPlainBlankOnly)
{
    EXPECT_EQ(text::words("  ls  -a "), (std::vector<std::string>{"ls", "-a"}));
    EXPECT_EQ(text::words("a\tb"), (std::vector<std::string>{"a\tb"}));
    EXPECT_TRUE(text::words("   ").empty());
}

TEST(Text, FullCaseMapping)
{
    EXPECT_EQ(text::upper("stra\xC3\x9F" "e"), "STRASSE");
    EXPECT_EQ(text::upper("\xC3\xA7\xC3\xA3o"), "\xC3\x87\xC3\x83O");
    EXPECT_EQ(text::lower("\xC3\x87\xC3\x83O"), "\xC3\xA7\xC3\xA3o");
}

TEST(Text, WidthsAndCounts)
{
    EXPECT_EQ(text::utf16Length("a\xF0\x9F\x98\x80"), 3u);       // emoji is a surrogate pair
    EXPECT_EQ(text::padRight("n\xC3\xB3", 5), "n\xC3\xB3   ");
    EXPECT_EQ(text::graphemeCount("Joa\xCC\x83o"), 4u);
    EXPECT_EQ(text::graphemePrefix("Joa\xCC\x83o", 3), "Joa\xCC\x83");
}

TEST(Text, LengthCountedOffTheBytesAgreesWithTheDecodedLength)
{
    // Characters of one to four bytes, each at every place against the eight-byte blocks the
    // count reads, in text of every length up to a few blocks.
    const std::vector<std::string> characters = {"a", "\xC3\xA7", "\xE2\x80\x94", "\xF0\x9F\x98\x80", "\n"};
    for (const std::string& character : characters)
        for (std::size_t before = 0; before < 20; ++before)
            for (std::size_t after = 0; after < 12; after += 5) {
                const std::string mixed = std::string(before, 'x') + character + [&] {
                    std::string tail;
                    for (std::size_t i = 0; i < after; ++i) tail += characters[i % characters.size()];
                    return tail;
                }();
                EXPECT_EQ(text::utf16LengthOfValid(mixed), text::utf16Length(mixed)) << mixed;
            }
    // Long text, past the blocks one running sum counts, in every character size.
    std::string longText;
    for (std::size_t i = 0; i < 3000; ++i) {
        longText += characters[(i * 7) % characters.size()];
        if (i == 400 || i == 1000 || i == 2999) {
            EXPECT_EQ(text::utf16LengthOfValid(longText), text::utf16Length(longText));
        }
    }
    EXPECT_EQ(text::utf16LengthOfValid(std::string(4000, '\xF0')), 8000u);  // lead bytes alone: lanes at their fullest
    EXPECT_EQ(text::utf16LengthOfValid(""), 0u);
    EXPECT_EQ(text::utf16LengthOfValid("a\xF0\x9F\x98\x80"), 3u);
}

TEST(Text, SanitizeReplacesInvalidBytes)
{
    EXPECT_EQ(text::sanitize("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(text::sanitize(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(text::sanitize("\xC3"), "\xEF\xBF\xBD");
}

TEST(Text, StrictIntegers)
{
    struct Case { const char* in; std::optional<std::int64_t> out; };
    const Case cases[] = {
        {"42", 42}, {"-7", -7}, {"+3", 3}, {"007", 7},
        {"", std::nullopt}, {"-", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"1.0", std::nullopt}, {"\xD9\xA3", std::nullopt},  // Arabic-Indic three
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text::parseInt(c.in), c.out) << c.in;
}
