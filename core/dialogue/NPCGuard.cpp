// The guard over reworded character lines: a rewrite is shown only when it keeps the line's
// facts and shape and stays inside the fiction; every doubt ends in the chapter's own line.

#include "dialogue/NPC.h"
#include "text/Text.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>

namespace halvane {

namespace {

// Names a rewrite may always mention, besides the request's kept tokens.
const std::vector<std::string> kAlwaysAllowed{"VORAVEVI", "Vostral", "VIDOD"};

// Names whose capitals never count against a speaker who writes in lower case.
const std::vector<std::string> kCapitalised{"Íris", "Ravi", "Lucas", "Venn", "Marina", "VORAVEVI", "Vostral"};

// Phrases a rewrite must not add: they would break the fiction.
const std::map<Language, std::vector<std::string>>& forbidden()
{
    // Entries are written in lower case because `rejection` looks for them in lowercased text; one
    // holding a capital would never match. They match as plain substrings, so "o jogo" also
    // catches "do jogo".
    static const std::map<Language, std::vector<std::string>> phrases{
        {Language::ptBR, {"como modelo de linguagem", "como uma ia", "sou um assistente", "jogador", "o jogo"}},
        {Language::en, {"as a language model", "as an ai", "i'm an assistant", "i am an assistant", "the player", "the game"}},
    };
    return phrases;
}

// Code points that read as emoji: every one with Emoji_Presentation, and every one above U+2000
// with the Emoji property (so digits, "#" and "*" do not count). Unicode 15.0 emoji data.
constexpr std::array<std::pair<char32_t, char32_t>, 146> kEmoji{{
    {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139}, {0x2194, 0x2199},
    {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
    {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0},
    {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615},
    {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623}, {0x2626, 0x2626},
    {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2640, 0x2640}, {0x2642, 0x2642},
    {0x2648, 0x2653}, {0x265F, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668},
    {0x267B, 0x267B}, {0x267E, 0x267F}, {0x2692, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C},
    {0x26A0, 0x26A1}, {0x26A7, 0x26A7}, {0x26AA, 0x26AB}, {0x26B0, 0x26B1}, {0x26BD, 0x26BE},
    {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4},
    {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702},
    {0x2705, 0x2705}, {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714},
    {0x2716, 0x2716}, {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734},
    {0x2744, 0x2744}, {0x2747, 0x2747}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755},
    {0x2757, 0x2757}, {0x2763, 0x2764}, {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0},
    {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50},
    {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F202}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F321}, {0x1F324, 0x1F393}, {0x1F396, 0x1F397},
    {0x1F399, 0x1F39B}, {0x1F39E, 0x1F3F0}, {0x1F3F3, 0x1F3F5}, {0x1F3F7, 0x1F4FD}, {0x1F4FF, 0x1F53D},
    {0x1F549, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F56F, 0x1F570}, {0x1F573, 0x1F57A}, {0x1F587, 0x1F587},
    {0x1F58A, 0x1F58D}, {0x1F590, 0x1F590}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A5}, {0x1F5A8, 0x1F5A8},
    {0x1F5B1, 0x1F5B2}, {0x1F5BC, 0x1F5BC}, {0x1F5C2, 0x1F5C4}, {0x1F5D1, 0x1F5D3}, {0x1F5DC, 0x1F5DE},
    {0x1F5E1, 0x1F5E1}, {0x1F5E3, 0x1F5E3}, {0x1F5E8, 0x1F5E8}, {0x1F5EF, 0x1F5EF}, {0x1F5F3, 0x1F5F3},
    {0x1F5FA, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CB, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6E5},
    {0x1F6E9, 0x1F6E9}, {0x1F6EB, 0x1F6EC}, {0x1F6F0, 0x1F6F0}, {0x1F6F3, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C},
    {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8},
    {0x1FAF0, 0x1FAF8}
}};

// Binary search over `kEmoji`, which works only while its ranges stay in ascending order and do
// not overlap; a new range must be inserted at its sorted place.
bool isEmoji(char32_t c)
{
    // Finds the first range that starts after `c`, so only the range before it can hold `c`. For
    // 0x2197 that is 0x2194 to 0x2199, a hit; 0x219A lands on the same range but lies past its
    // end.
    const auto it = std::upper_bound(kEmoji.begin(), kEmoji.end(), c,
                                     [](char32_t value, const auto& range) { return value < range.first; });
    // `begin()` means `c` is below the first range, as all ASCII is; testing it first keeps
    // `std::prev` from stepping before the array.
    return it != kEmoji.begin() && c <= std::prev(it)->second;
}

// Takes one whole user-perceived character, as cut by `characters`, not a byte: the curly marks
// are several bytes long in UTF-8.
bool isQuote(const std::string& character)
{
    return character == "\"" || character == "\u201C" || character == "\u201D" || character == "'";
}

// The text cut into user-perceived characters.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    // utf8proc keeps its place in longer sequences here, such as flag pairs and joined emoji, so
    // the state must start at zero for each text and last through the whole loop.
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    bool first = true;
    for (const char32_t c : text::toCodePoints(text)) {
        // The first code point always opens a character: there is no real `previous` to compare
        // with yet, and `result.back()` below needs an element to exist.
        if (first || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                      static_cast<utf8proc_int32_t>(c), &state))
            result.emplace_back();
        result.back() += text::fromCodePoint(c);
        previous = c;
        first = false;
    }
    return result;
}

// Strips pairs of quote marks (not necessarily the same mark) from around the text.
std::string unquote(const std::string& text)
{
    std::string result = text::trimLines(text);
    // Each pass takes off one outer pair, so nested quotes go too: "'Oi'" becomes 'Oi' and then
    // Oi. The text shrinks every time, so the loop ends.
    for (;;) {
        const auto chars = characters(result);
        // Both ends must be quote marks, so a quoted word at the start of a longer sentence keeps
        // its marks. A lone mark is not a pair and stays.
        if (chars.size() < 2 || !isQuote(chars.front()) || !isQuote(chars.back())) break;
        std::string inner;
        for (std::size_t i = 1; i + 1 < chars.size(); ++i) inner += chars[i];
        result = text::trim(inner);
        if (result.empty()) break;
    }
    return result;
}

bool startsLowercase(const std::string& text)
{
    const auto cps = text::toCodePoints(text);
    // Only a lower-case letter counts; empty text, or text opening with a digit or punctuation,
    // gives false.
    return !cps.empty() && utf8proc_category(static_cast<utf8proc_int32_t>(cps.front())) == UTF8PROC_CATEGORY_LL;
}

}  // namespace

std::string NPCGuard::accept(const std::optional<std::string>& output, const NPCRequest& request)
{
    // A fixed line ignores even a good rewrite. `rejection` cleans the raw output itself, so
    // cleaning it again here shows exactly the text that was judged, with the request's own prefix
    // put back once.
    if (!request.fixed && output && !rejection(*output, request)) return request.prefix + clean(*output, request);
    return request.line();
}

std::string NPCGuard::clean(const std::string& text, const NPCRequest& request)
{
    // Quotes may sit outside the prefix, inside it or both, so they are stripped before and after
    // it: "[VORAVEVI]'Olá'" loses the outer pair, then the prefix, then the inner pair.
    std::string result = unquote(text);
    const std::string prefix = text::trim(request.prefix);
    // An empty prefix is skipped, since every text starts with it. The prefix is compared trimmed,
    // so a writer may leave out its trailing space.
    if (!prefix.empty() && text::startsWith(result, prefix)) result = unquote(result.substr(prefix.size()));
    return result;
}

// The tests run in order and the first failure is the only one reported, even when several rules
// are broken.
std::optional<std::string> NPCGuard::rejection(const std::string& text, const NPCRequest& request)
{
    const std::string said = clean(text, request);
    const std::string& canonical = request.canonical;
    // Tested after cleaning, so a reply of nothing but a pair of quotes or the speaker's prefix
    // counts as empty.
    if (said.empty()) return "empty";

    const std::size_t length = text::graphemeCount(canonical);
    // The fixed allowance serves short lines and the doubling long ones, meeting at 80 characters:
    // a line of 30 may grow to 110, one of 100 to 200. Reaching the limit exactly still passes.
    if (text::graphemeCount(said) > std::max(2 * length, length + 80)) return "long";
    // Compares only whether there is a line break at all, not how many.
    if (text::contains(said, "\n") != text::contains(canonical, "\n")) return "lines";

    for (const auto& token : request.keep)
        if (!text::contains(said, token)) return "missing:" + token;

    // The always allowed names join only this list, not the loop above, so a rewrite may mention
    // them but need not.
    std::vector<std::string> allowed = request.keep;
    allowed.insert(allowed.end(), kAlwaysAllowed.begin(), kAlwaysAllowed.end());
    // No people are passed, so handles are not picked out as tokens here.
    for (const auto& token : NPCText::keep(said, {})) {
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& entry) {
            // Containment counts both ways, because the same fact may be cut differently in the
            // two texts: with "10:30" kept, a token "10" is known.
            return text::contains(entry, token) || text::contains(token, entry);
        });
        if (!known) return "new:" + token;
    }

    const bool emoji = hasEmoji(said);
    if (emoji && !hasEmoji(canonical)) return "emoji";
    // These two speakers may not use emoji even where the chapter's line has one; the others may
    // in that case.
    if (request.speaker == "sentinel" || request.speaker == "venn") {
        if (emoji) return "emoji";
        if (startsLowercase(said) && !startsLowercase(canonical)) return "lowercase";
    }
    // Applies only when the chapter's line has no capitals of its own beyond kept tokens and
    // names.
    if (request.speaker == "marina" && hasUpper(said, request) && !hasUpper(canonical, request)) return "uppercase";

    const auto phrases = forbidden().find(request.language);
    // A language without an entry in the table simply has no phrase test.
    if (phrases != forbidden().end()) {
        const std::string saidLower = text::lower(said);
        const std::string canonicalLower = text::lower(canonical);
        // A phrase already in the chapter's line is no addition, so it may stay.
        for (const auto& phrase : phrases->second)
            if (text::contains(saidLower, phrase) && !text::contains(canonicalLower, phrase)) return "forbidden:" + phrase;
    }
    return std::nullopt;
}

bool NPCGuard::hasEmoji(const std::string& text)
{
    const auto cps = text::toCodePoints(text);
    return std::any_of(cps.begin(), cps.end(), isEmoji);
}

bool NPCGuard::hasUpper(const std::string& text, const NPCRequest& request)
{
    std::string rest = text;
    // Kept tokens go before names: taking "Lucas" out of a kept "Lucas_A.txt" first would leave
    // "_A.txt", which no longer matches the token, and its A would count as a capital.
    for (const auto& token : request.keep) text::removeAll(rest, token);
    for (const auto& name : kCapitalised) text::removeAll(rest, name);
    const auto cps = text::toCodePoints(rest);
    // Uses the Unicode category rather than an ASCII range, so accented capitals such as É count
    // too.
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) {
        return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_LU;
    });
}

}  // namespace halvane
