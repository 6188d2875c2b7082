/*
 * Turns the distance between two times into a phrase in English or Portuguese. relativeDate()
 * walks a table of units from the largest down and names the first that fits at least once,
 * rounding down, so the order of the table is part of the logic.
 */
#include "title/RelativeDate.h"

#include <array>
#include <cstdint>

namespace halvane {

namespace {

struct Unit {
    std::int64_t seconds;
    const char* en;
    const char* enPlural;
    const char* pt;
    const char* ptPlural;
    // The word for exactly one of the unit before and after now; empty when none.
    const char* enLast;
    const char* enNext;
    const char* ptLast;
    const char* ptNext;
};

constexpr std::int64_t day = 86400;

// Largest first.
constexpr std::array<Unit, 7> units{{
    {365 * day, "year", "years", "ano", "anos", "last year", "next year", "ano passado", "próximo ano"},
    {30 * day, "month", "months", "mês", "meses", "last month", "next month", "mês passado", "próximo mês"},
    {7 * day, "week", "weeks", "semana", "semanas", "last week", "next week", "semana passada", "próxima semana"},
    {day, "day", "days", "dia", "dias", "yesterday", "tomorrow", "ontem", "amanhã"},
    {3600, "hour", "hours", "hora", "horas", "", "", "", ""},
    {60, "minute", "minutes", "minuto", "minutos", "", "", "", ""},
    {1, "second", "seconds", "segundo", "segundos", "", "", "", ""},
}};

}  // namespace

std::string relativeDate(Timestamp then, Timestamp now, Language language)
{
    // Negative when `then` lies in the past.
    const std::int64_t delta = (then - now).count();
    const bool past = delta < 0;
    const std::int64_t distance = past ? -delta : delta;
    const bool en = language == Language::en;
    if (distance == 0) return en ? "now" : "agora";
    for (const Unit& unit : units) {
        // Ten days skip the year and month rows and stop at the week: 864000 / 604800 gives 1, the
        // rest is dropped, and a past date reads "last week".
        const std::int64_t n = distance / unit.seconds;
        if (n == 0) continue;
        if (n == 1) {
            const char* named = en ? (past ? unit.enLast : unit.enNext) : (past ? unit.ptLast : unit.ptNext);
            // Hours and below have empty words, so 90 seconds ago falls through to the count and
            // reads "1 minute ago".
            if (*named) return named;
        }
        const std::string count = std::to_string(n) + " " + (en ? (n == 1 ? unit.en : unit.enPlural)
                                                                  : (n == 1 ? unit.pt : unit.ptPlural));
        if (en) return past ? count + " ago" : "in " + count;
        return past ? "há " + count : "em " + count;
    }
    return en ? "now" : "agora";
}

}  // namespace halvane
