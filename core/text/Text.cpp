/*
 * Unicode text helpers over UTF-8 strings: repairing, normalizing, changing case, trimming,
 * splitting, measuring and parsing. Several functions take a short path for plain ASCII and
 * otherwise use utf8proc, often by turning bytes into code points and back. On that round trip a
 * byte that cannot be decoded becomes U+FFFD, so such input comes back repaired rather than
 * unchanged. Lengths come in three kinds, bytes, UTF-16 units and grapheme clusters, which must
 * not be mixed.
 */
#include "text/Text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace halvane::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Runs one utf8proc mapping over valid UTF-8; falls back to the input on failure.
std::string mapWith(std::string_view s, int options)
{
    if (s.empty()) return {};
    utf8proc_uint8_t* out = nullptr;
    const auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                static_cast<utf8proc_ssize_t>(s.size()), &out,
                                static_cast<utf8proc_option_t>(options));
    // A negative count is an error code. The buffer comes from malloc inside utf8proc, so it is
    // released with free on both paths; freeing null does nothing.
    if (n < 0 || out == nullptr) {
        std::free(out);
        return std::string(s);
    }
    std::string result(reinterpret_cast<char*>(out), static_cast<std::size_t>(n));
    std::free(out);
    return result;
}

// Plain ASCII: nothing to repair, decompose or compose (most of what a save holds).
bool ascii(std::string_view s)
{
    // Where char is signed, bytes from 0x80 up are negative, and without the cast the test would
    // miss them.
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII letters to lower case, every other byte as it stands: what case folding and lowering do
// to plain ASCII.
std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Moves inward from both ends while isBlank accepts the code point there, leaving blanks in the
// middle alone. Text made only of blanks gives an empty string, since begin stops at end.
template <class Pred>
std::string trimWith(std::string_view s, Pred isBlank)
{
    // Plain ASCII is its own code points: cut the bytes.
    if (ascii(s)) {
        std::size_t begin = 0, end = s.size();
        while (begin < end && isBlank(static_cast<char32_t>(s[begin]))) ++begin;
        while (end > begin && isBlank(static_cast<char32_t>(s[end - 1]))) --end;
        return std::string(s.substr(begin, end - begin));
    }
    const auto cps = toCodePoints(s);
    std::size_t begin = 0, end = cps.size();
    while (begin < end && isBlank(cps[begin])) ++begin;
    while (end > begin && isBlank(cps[end - 1])) --end;
    return fromCodePoints(std::u32string_view(cps).substr(begin, end - begin));
}

}  // namespace

std::string sanitize(std::string_view bytes)
{
    // A NUL is ASCII too, so it has to be ruled out separately before the text can be returned as
    // it stands.
    if (ascii(bytes) && bytes.find('\0') == std::string_view::npos) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        utf8proc_int32_t cp = 0;
        const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data() + i),
                                        static_cast<utf8proc_ssize_t>(bytes.size() - i), &cp);
        // Advancing a single byte lets decoding pick up again at the next valid character. A
        // three-byte character cut to its first two bytes therefore gives two replacement
        // characters.
        if (n <= 0) {
            out += fromCodePoint(kReplacement);
            ++i;
            continue;
        }
        // NUL decodes as a valid character, so it is dropped here: "a", NUL, "b" becomes "ab".
        if (cp != 0) out.append(bytes.substr(i, static_cast<std::size_t>(n)));
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::string nfc(std::string_view s)
{
    if (ascii(s)) return std::string(s);
    return mapWith(s, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

std::string fold(std::string_view s)
{
    if (ascii(s)) return asciiLower(s);
    // Stripping marks as well as case makes "Ação" and "acao" compare equal. The result is meant
    // for matching, as the accents are lost.
    return mapWith(s, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK);
}

std::string normalized(std::string_view s)
{
    // Blanks go only from the ends, and line breaks stay because trim does not count them: "  Ação
    // " gives "acao".
    return lower(trim(fold(s)));
}

bool isWhitespace(char32_t c)
{
    // Unicode files the tab under control characters, not space separators, so it needs its own
    // test. The no-break space is a separator and does count.
    if (c == 0x09) return true;
    if (c > 0x10FFFF) return false;
    return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
}

bool isLetterOrNumber(char32_t c)
{
    if (c > 0x10FFFF) return false;
    // Numbers go beyond decimal digits: Roman numeral characters and fractions such as ½ pass too.
    // A combining accent standing apart from its letter does not; isMark recognises it.
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

bool isMark(char32_t c)
{
    if (c > 0x10FFFF) return false;
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC || category == UTF8PROC_CATEGORY_ME;
}

bool isWhitespaceOrNewline(char32_t c)
{
    // Line breaks lie outside the space separator category, so they are listed: line feed to
    // carriage return, next line, and the line and paragraph separators.
    return isWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string trim(std::string_view s)
{
    return trimWith(s, isWhitespace);
}

std::string trimLines(std::string_view s)
{
    return trimWith(s, isWhitespaceOrNewline);
}

std::string trimPunctuation(std::string_view s)
{
    // Symbols are not punctuation in Unicode, so "$5." keeps its sign and gives "$5", while
    // "«Olá!»" gives "Olá". Punctuation between letters stays.
    return trimWith(s, [](char32_t c) {
        if (isWhitespaceOrNewline(c)) return true;
        if (c > 0x10FFFF) return false;
        switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_PC:
        case UTF8PROC_CATEGORY_PD:
        case UTF8PROC_CATEGORY_PS:
        case UTF8PROC_CATEGORY_PE:
        case UTF8PROC_CATEGORY_PI:
        case UTF8PROC_CATEGORY_PF:
        case UTF8PROC_CATEGORY_PO: return true;
        default: return false;
        }
    });
}

std::string upper(std::string_view s)
{
    std::u32string out;
    for (const char32_t c : toCodePoints(s)) {
        // Letters without a one-to-one capital (ß, ligatures) take the capitals of their fold.
        utf8proc_int32_t buf[8];
        int last = 0;
        const auto n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), buf, 8,
                                               UTF8PROC_CASEFOLD, &last);
        // Only a fold into several code points is used: ß folds to "ss" and gives "SS". Anything
        // else, errors included, takes the simple capital of the original character.
        if (n > 1 && n <= 8) {
            for (int k = 0; k < n; ++k)
                out.push_back(static_cast<char32_t>(utf8proc_toupper(buf[k])));
        } else {
            out.push_back(static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
        }
    }
    return nfc(fromCodePoints(out));
}

std::string lower(std::string_view s)
{
    if (ascii(s)) return asciiLower(s);
    std::u32string out;
    for (const char32_t c : toCodePoints(s)) {
        if (c == 0x0130) {  // capital I with dot above lowers to i + combining dot
            out.push_back(U'i');
            out.push_back(0x0307);
            continue;
        }
        out.push_back(static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    }
    return fromCodePoints(out);
}

std::vector<std::string> words(std::string_view s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // Runs of spaces give no empty words: "a  b " yields "a" and "b". A start equal to the size,
    // as after that last space, is still valid for find and substr. Tabs and line breaks do not
    // split.
    while (start <= s.size()) {
        const auto end = s.find(' ', start);
        const auto piece = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!piece.empty()) out.emplace_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::vector<std::string> lines(std::string_view s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto end = s.find('\n', start);
        // The rest after the last break is kept even when empty, so "a\n" gives "a" and "", and
        // empty text gives one empty line.
        if (end == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            break;
        }
        out.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

std::size_t utf16Length(std::string_view s)
{
    std::size_t n = 0;
    // Code points above 0xFFFF need a surrogate pair in UTF-16, so an emoji such as U+1F600 counts
    // two, while é counts one.
    for (const char32_t c : toCodePoints(s)) n += c > 0xFFFF ? 2 : 1;
    return n;
}

std::size_t utf16LengthOfValid(std::string_view s)
{
    // One unit for each byte that starts a character (a byte that continues one starts with the
    // bits 10), and one more for each that starts a character beyond the basic plane (1111).
    // Eight bytes at a time: bit 7 of each byte set against its own bits 6, 5 and 4, shifted up,
    // and the units counted in each byte's own lane of a running sum.
    constexpr std::uint64_t high = 0x8080808080808080ull;
    constexpr std::size_t blocksPerSum = 127;  // at most 2 units a block: a lane stays under 256
    std::size_t length = 0;
    std::size_t k = 0;
    while (s.size() - k >= 8) {
        // Each round stops after 127 blocks, because a lane can gain 2 per block and 127 × 2 = 254
        // still fits in a byte.
        const std::size_t stop = k + 8 * std::min(blocksPerSum, (s.size() - k) / 8);
        std::uint64_t lanes = 0;
        for (; k < stop; k += 8) {
            std::uint64_t w;
            // Copying avoids a misaligned read. Byte order does not matter, since all eight lanes
            // are treated alike and then added.
            std::memcpy(&w, s.data() + k, 8);
            // The shift lines bit 6 up with bit 7 of the same byte, and the mask discards what
            // spills into the next. For 0x82 bit 7 is set and bit 6 clear, so it counts nothing;
            // 0x41 and 0xE2 each count one.
            const std::uint64_t starting = ~(w & ~(w << 1)) & high;
            const std::uint64_t astral = w & (w << 1) & (w << 2) & (w << 3) & high;
            lanes += (starting >> 7) + (astral >> 7);
        }
        // The eight lanes added up: pairs into 16-bit lanes, then those four into the top one.
        lanes = (lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull);
        // The multiplication gathers all four 16-bit lanes in the top one. Their sum is at most
        // 127 × 8 × 2 = 2032, so it cannot overflow there.
        length += std::size_t((lanes * 0x0001000100010001ull) >> 48);
    }
    // The last bytes, fewer than eight, follow the same rule singly: F0 9F 98 80 adds 1 for its
    // first byte, 1 more for being at least 0xF0, and nothing for the rest.
    for (; k < s.size(); ++k) {
        const auto byte = static_cast<unsigned char>(s[k]);
        length += (byte & 0xC0) != 0x80;
        length += byte >= 0xF0;
    }
    return length;
}

std::string padRight(std::string_view s, std::size_t width)
{
    std::string out(s);
    const auto len = utf16Length(s);
    // Width is in UTF-16 units, not bytes: "né" padded to 4 gets two spaces though it holds three
    // bytes. Longer text is left uncut, and the test keeps the unsigned subtraction from wrapping.
    if (len < width) out.append(width - len, ' ');
    return out;
}

std::size_t graphemeCount(std::string_view s)
{
    const auto cps = toCodePoints(s);
    if (cps.empty()) return 0;
    std::size_t count = 1;
    // The state carries context from pair to pair, so pairs must be visited in order from the
    // start. Four regional indicators thus count as two flags.
    utf8proc_int32_t state = 0;
    for (std::size_t i = 1; i < cps.size(); ++i) {
        if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cps[i - 1]),
                                             static_cast<utf8proc_int32_t>(cps[i]), &state))
            ++count;
    }
    return count;
}

std::string graphemePrefix(std::string_view s, std::size_t count)
{
    const auto cps = toCodePoints(s);
    if (count == 0 || cps.empty()) return {};
    std::size_t clusters = 1;
    utf8proc_int32_t state = 0;
    std::size_t i = 1;
    for (; i < cps.size(); ++i) {
        if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cps[i - 1]),
                                             static_cast<utf8proc_int32_t>(cps[i]), &state)) {
            // Here i is the first code point of the cluster after the last one wanted, so it marks
            // the cut. If the text has no more than count clusters, the loop runs out and all of
            // it is kept.
            if (clusters == count) break;
            ++clusters;
        }
    }
    return fromCodePoints(std::u32string_view(cps).substr(0, i));
}

std::optional<std::int64_t> parseInt(std::string_view s)
{
    if (s.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    // A sign alone is not a number. Blanks are not skipped either, so " 5" is refused.
    if (i == s.size()) return std::nullopt;
    // Accumulate negatively so INT64_MIN parses.
    std::int64_t value = 0;
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Both tests run before the step they protect, as signed overflow is undefined. At
        // -922337203685477580 a further digit 8 lands exactly on the minimum and passes, while a 9
        // is refused.
        if (value < kMin / 10) return std::nullopt;
        value *= 10;
        if (value < kMin + digit) return std::nullopt;
        value -= digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus is
        // refused.
        if (value == kMin) return std::nullopt;
        value = -value;
    }
    return value;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix)
{
    // The size test must come first: with a longer suffix the subtraction would wrap and substr
    // would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view part)
{
    return s.find(part) != std::string_view::npos;
}

void removeAll(std::string& s, std::string_view part)
{
    // An empty part would be found again at the same place with nothing erased, and the loop would
    // not end.
    if (part.empty()) return;
    // The search goes on from the cut, not from the start, so a match formed across the join may
    // remain: taking "ab" out of "aabb" leaves "ab".
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
}

std::u32string toCodePoints(std::string_view s)
{
    std::u32string out;
    // Each code point uses at least one byte, so this reservation is enough.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        utf8proc_int32_t cp = 0;
        const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                        static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
        // Bad bytes are replaced one by one as in sanitize, but a NUL is kept here.
        if (n <= 0) {
            out.push_back(kReplacement);
            ++i;
        } else {
            out.push_back(static_cast<char32_t>(cp));
            i += static_cast<std::size_t>(n);
        }
    }
    return out;
}

std::string fromCodePoint(char32_t c)
{
    utf8proc_uint8_t buf[4];
    const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
    // Values above 0x10FFFF cannot be encoded. The recursion stops after one step because U+FFFD
    // itself can be.
    if (n <= 0) return fromCodePoint(kReplacement);
    return std::string(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
}

std::string fromCodePoints(std::u32string_view cps)
{
    std::string out;
    out.reserve(cps.size());
    for (const char32_t c : cps) out += fromCodePoint(c);
    return out;
}

}  // namespace halvane::text
