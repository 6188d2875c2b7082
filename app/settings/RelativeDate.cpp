/*
 * Turns the gap between two moments into a phrase by walking a table of units from the largest
 * down; the first unit that fits at least once supplies the wording.
 */
#include "settings/RelativeDate.h"

#include <array>

namespace halvane {

namespace {

struct Unit {
    long long seconds;
    const char* en[2];  // one, many
    const char* pt[2];
    const char* lastEn;  // the named word for one unit back, or null
    const char* lastPt;
};

// Largest first. Months and years are counted as 30 and 365 days.
constexpr std::array<Unit, 7> units{{
    {365LL * 86400, {"year", "years"}, {"ano", "anos"}, "last year", "ano passado"},
    {30LL * 86400, {"month", "months"}, {"mês", "meses"}, "last month", "mês passado"},
    {7LL * 86400, {"week", "weeks"}, {"semana", "semanas"}, "last week", "semana passada"},
    {86400, {"day", "days"}, {"dia", "dias"}, "yesterday", "ontem"},
    {3600, {"hour", "hours"}, {"hora", "horas"}, nullptr, nullptr},
    {60, {"minute", "minutes"}, {"minuto", "minutos"}, nullptr, nullptr},
    {1, {"second", "seconds"}, {"segundo", "segundos"}, nullptr, nullptr},
}};

}  // namespace

std::string relativeDate(Timestamp then, Timestamp now, Language language)
{
    const bool en = language == Language::en;
    const long long elapsed = (now - then).count();
    if (elapsed <= 0) return en ? "now" : "agora";
    for (const Unit& unit : units) {
        // Whole division drops the remainder: 100000 seconds is one day, so "yesterday"; 5400 is
        // one hour, which has no named word, so "1 hour ago"; 13 days is one week, so "last week".
        const long long count = elapsed / unit.seconds;
        if (count == 0) continue;
        if (count == 1 && unit.lastEn) return en ? unit.lastEn : unit.lastPt;
        const std::string name = en ? unit.en[count == 1 ? 0 : 1] : unit.pt[count == 1 ? 0 : 1];
        return en ? std::to_string(count) + " " + name + " ago" : "há " + std::to_string(count) + " " + name;
    }
    // Not reached: the last unit is one second, so a positive gap has already returned.
    return en ? "now" : "agora";
}

}  // namespace halvane
