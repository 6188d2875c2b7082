/*
 * Converts moments to and from a fixed 20-character UTC text. The writer splits a moment into a
 * calendar day and a time of day; the parser checks the punctuation, then the digits, then the
 * ranges, and gives none at the first check that fails. The JSON decoder uses the same parser and
 * turns that none into a decoding failure.
 */
#include "progress/Timestamp.h"

#include <cstdio>

namespace halvane {

namespace timestamp {

Timestamp now()
{
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::string format(Timestamp t)
{
    using namespace std::chrono;
    // Flooring, unlike a truncating cast, keeps the remainder from going negative before 1970: one
    // second before the epoch gives 1969-12-31 and 23:59:59.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return out;
}

namespace {

// Reads `width` ASCII digits at `pos`.
std::optional<int> digits(std::string_view s, std::size_t pos, std::size_t width)
{
    // The caller has to make sure that pos + width lies within s.
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<Timestamp> parse(std::string_view s)
{
    using namespace std::chrono;
    // 0123456789012345678 9
    // YYYY-MM-DDThh:mm:ss Z
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z')
        return std::nullopt;
    const auto y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    const auto h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
    if (!y || !mo || !d || !h || !mi || !sec) return std::nullopt;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // The day is checked against its month and year, so 2025-02-29 is refused though each number
    // alone is in range.
    if (!ymd.ok() || *h > 23 || *mi > 59 || *sec > 59) return std::nullopt;
    return sys_days{ymd} + hours{*h} + minutes{*mi} + seconds{*sec};
}

}  // namespace timestamp

namespace json {

void decode(const Value& v, Timestamp& out)
{
    if (!v.raw().is_string()) v.fail("expected a date");
    const auto t = timestamp::parse(v.raw().get_ref<const std::string&>());
    if (!t) v.fail("not a date in the form YYYY-MM-DDThh:mm:ssZ");
    out = *t;
}

}  // namespace json

}  // namespace halvane
