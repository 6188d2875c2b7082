#pragma once
// The game's Unicode rules in one place: every comparison of typed text with story text,
// every trim, case change, width and count goes through these functions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::text {

// Replaces every invalid UTF-8 sequence with U+FFFD and drops NUL bytes; never throws.
std::string sanitize(std::string_view bytes);

// Canonical composition (NFC): composed and decomposed accents compare equal afterwards.
std::string nfc(std::string_view s);

// Case- and diacritic-insensitive fold with no locale: case-fold, strip marks, compose.
std::string fold(std::string_view s);

// Normalised text as names are compared: folded, trimmed of blanks, lower-cased.
std::string normalized(std::string_view s);

// Trims the white-space set (U+0009 and the space separators, category Zs).
std::string trim(std::string_view s);

// Trims white space and newlines (adds U+000A–U+000D, U+0085, U+2028, U+2029).
std::string trimLines(std::string_view s);

// Trims punctuation (categories Pc, Pd, Ps, Pe, Pi, Pf, Po) together with white space and newlines.
std::string trimPunctuation(std::string_view s);

bool isWhitespace(char32_t c);
bool isWhitespaceOrNewline(char32_t c);
// Letters and numbers of any script (categories L* and N*).
bool isLetterOrNumber(char32_t c);
// Combining and enclosing marks (categories Mn, Mc, Me).
bool isMark(char32_t c);

// Full Unicode case mapping (ß becomes SS), no locale.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Splits on U+0020 only and drops empty pieces.
std::vector<std::string> words(std::string_view s);

// Splits on "\n", keeping empty pieces.
std::vector<std::string> lines(std::string_view s);

// Joins pieces with a separator.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

// Length in UTF-16 code units, as widths and cuts are counted.
std::size_t utf16Length(std::string_view s);
// The same for text known to be valid UTF-8 (what the game prints), counted straight off its
// bytes: quick enough to run over every line of a long session.
std::size_t utf16LengthOfValid(std::string_view s);

// Pads with blanks on the right to `width` UTF-16 units; longer text is kept whole.
std::string padRight(std::string_view s, std::size_t width);

// User-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view s);

// The first `count` grapheme clusters of s.
std::string graphemePrefix(std::string_view s, std::size_t count);

// Strict integer: optional sign, ASCII digits only, no blanks; overflow is not a number.
std::optional<std::int64_t> parseInt(std::string_view s);

bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view part);
// Removes every occurrence of `part` (nothing when it is empty).
void removeAll(std::string& s, std::string_view part);

// Decodes UTF-8 (already valid) into code points and back.
std::u32string toCodePoints(std::string_view s);
std::string fromCodePoints(std::u32string_view cps);
std::string fromCodePoint(char32_t c);

}  // namespace halvane::text
