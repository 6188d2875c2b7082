/*
 * Builds the chapter catalogue from the chapter files, applies the player's progress to it, and
 * converts that progress to and from JSON. The catalogue overloads all pass through one private
 * walk, which follows each chapter's "next" id and then appends the extras. Unlocking, inherited
 * marks and the listing take that vector as an argument and depend on its order: the entry before
 * a chapter is the one that opens it and hands on its marks. Load failures turn into empty
 * optionals here, while malformed stored progress throws.
 */
#include "progress/Campaign.h"

#include "json/Decode.h"
#include "json/Write.h"
#include "story/Bundle.h"
#include "story/StoryLoader.h"
#include "text/Text.h"

#include <utf8proc.h>

#include <algorithm>

namespace halvane {

namespace {

// The pointer leads into `catalogue` itself, not to a copy. Callers compare it with the address of
// the front entry and step back from it to the previous chapter, so it is good only while the
// vector lives unchanged.
const ChapterInfo* find(const std::vector<ChapterInfo>& catalogue, const std::string& id)
{
    const auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const ChapterInfo& c) { return c.id == id; });
    return it == catalogue.end() ? nullptr : &*it;
}

// A chapter's heading: the fields its catalogue entry is made of.
struct Heading {
    std::optional<std::string> id;
    std::optional<std::int64_t> number;
    std::string title;
    std::optional<std::string> next;
};

Heading headingOf(const StoryData& story)
{
    return {story.id, story.number, story.title, story.next};
}

// Those fields of the chapter file, decoded as the whole file decodes them, or none when the file
// is missing, unreadable, not JSON or its heading is malformed.
std::optional<Heading> readHeading(const std::string& id, Language language, const std::filesystem::path& bundle)
{
    try {
        const auto document = json::parse(StoryLoader::read(id, language, bundle));
        const json::Value v(document, "");
        return Heading{v.opt<std::string>("id"), v.opt<std::int64_t>("number"), v.req<std::string>("title"),
                       v.opt<std::string>("next")};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The chapter file, or none when it doesn't load for any reason.
std::optional<StoryData> read(const std::string& id, Language language, const std::filesystem::path& bundle)
{
    try {
        return StoryLoader::load(id, language, bundle);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The maximal runs of characters with a numeric value (Nd, Nl, No) in `title`.
std::vector<std::string> numericRuns(const std::string& title)
{
    std::vector<std::string> runs;
    std::u32string run;
    // The added space is no numeric character, so it closes a run that reaches the end of the
    // title. Without it "Parte 12" would give no runs, because a run is stored only when a later
    // character ends it.
    for (const char32_t c : text::toCodePoints(title) + U' ') {
        const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
        if (category == UTF8PROC_CATEGORY_ND || category == UTF8PROC_CATEGORY_NL || category == UTF8PROC_CATEGORY_NO) {
            run += c;
        } else if (!run.empty()) {
            runs.push_back(text::fromCodePoints(run));
            run.clear();
        }
    }
    return runs;
}

}  // namespace

std::vector<ChapterInfo> Campaign::catalog(Language language, const std::string& first,
                                           const std::vector<std::string>& extras)
{
    return catalog(language, first, extras, bundleDirectory());
}

std::vector<ChapterInfo> Campaign::catalog(Language language, const std::string& first,
                                           const std::vector<std::string>& extras, const std::filesystem::path& bundle)
{
    return catalogue(language, first, extras, bundle, nullptr);
}

std::vector<ChapterInfo> Campaign::catalog(Language language, const std::string& first,
                                           const std::vector<std::string>& extras, const std::filesystem::path& bundle,
                                           std::map<std::string, StoryData>& read)
{
    return catalogue(language, first, extras, bundle, &read);
}

std::vector<ChapterInfo> Campaign::headings(Language language, const std::string& first,
                                            const std::vector<std::string>& extras, const std::filesystem::path& bundle)
{
    return catalogue(language, first, extras, bundle, nullptr, false);
}

std::vector<ChapterInfo> Campaign::catalogue(Language language, const std::string& first,
                                             const std::vector<std::string>& extras,
                                             const std::filesystem::path& bundle, std::map<std::string, StoryData>* kept,
                                             bool whole)
{
    // A whole chapter (kept when asked) or its heading alone.
    const auto heading = [&](const std::string& id, bool keep) -> std::optional<Heading> {
        if (!whole) return readHeading(id, language, bundle);
        auto story = read(id, language, bundle);
        if (!story) return std::nullopt;
        Heading h = headingOf(*story);
        // The heading was copied out above, so the story can be moved away here. The key is the id
        // that was asked for, even when the file declares another.
        if (keep && kept) kept->insert_or_assign(id, std::move(*story));
        return h;
    };
    std::vector<ChapterInfo> list;
    std::optional<std::string> next = first;
    // Stopping at an id already listed ends a loop in the "next" links: with a to b to a, the walk
    // lists a and b once and stops.
    while (next && !find(list, *next)) {
        const auto h = heading(*next, true);
        if (!h) break;
        // One past the entries so far, so a third chapter whose file gives no number is listed as
        // 3.
        const auto position = static_cast<std::int64_t>(list.size()) + 1;
        list.push_back(ChapterInfo{h->id.value_or(*next), h->number.value_or(position), h->title, h->next, false});
        next = h->next;
    }
    // Extras go last, so they never stand between two chapters of the chain. One that doesn't load
    // is skipped and the rest are still tried, whereas a failure in the chain ends it. An id
    // already listed, in the chain or as an earlier extra, is not added again.
    for (const auto& id : extras) {
        if (find(list, id)) continue;
        const auto h = heading(id, false);
        if (!h) continue;
        list.push_back(ChapterInfo{h->id.value_or(id), h->number.value_or(0), h->title, h->next, true});
    }
    return list;
}

std::optional<ChapterInfo> Campaign::info(const std::string& id, Language language)
{
    return info(id, language, bundleDirectory());
}

std::optional<ChapterInfo> Campaign::info(const std::string& id, Language language, const std::filesystem::path& bundle)
{
    const auto story = read(id, language, bundle);
    if (!story) return std::nullopt;
    return ChapterInfo{story->id.value_or(id), story->number.value_or(0), story->title, story->next, false};
}

bool Campaign::isCompleted(const std::string& id) const
{
    return completed.count(id) != 0;
}

// In a catalogue a, b, c plus extra x, c opens once b is completed, while a and x are always open.
// An id the catalogue lacks counts as unlocked, as does any id when the catalogue is empty.
bool Campaign::isUnlocked(const std::string& id, const std::vector<ChapterInfo>& catalogue) const
{
    if (catalogue.empty()) return true;
    const ChapterInfo* entry = find(catalogue, id);
    if (!entry || entry == &catalogue.front() || entry->extra) return true;
    // Stepping back is valid because the front entry has already returned, and it lands on a chain
    // chapter because extras follow the chain.
    return isCompleted((entry - 1)->id);
}

std::vector<ChapterInfo> Campaign::unlocked(const std::vector<ChapterInfo>& catalogue) const
{
    std::vector<ChapterInfo> out;
    for (const auto& c : catalogue)
        if (isUnlocked(c.id, catalogue)) out.push_back(c);
    return out;
}

// The first chapter takes the legacy marks, a later one the marks recorded when the chapter before
// it was won. Extras, unknown ids and chapters whose predecessor isn't won start with none.
Marks Campaign::marks(const std::string& id, const std::vector<ChapterInfo>& catalogue) const
{
    const ChapterInfo* entry = find(catalogue, id);
    if (!entry || entry->extra) return {};
    if (entry == &catalogue.front()) return legacy.value_or(Marks{});
    const auto result = completed.find((entry - 1)->id);
    return result == completed.end() ? Marks{} : result->second.marks;
}

std::optional<ChapterInfo> Campaign::resolve(std::string_view typed, const std::vector<ChapterInfo>& catalogue)
{
    const std::string text = text::lower(text::trim(typed));
    // Text that parses as a number is never tried as an id: if no chain chapter has that number,
    // the answer is none. Extras are passed over here, since their number may be just the 0 given
    // for want of one.
    if (const auto number = text::parseInt(text)) {
        for (const auto& c : catalogue)
            if (!c.extra && c.number == *number) return c;
        return std::nullopt;
    }
    for (const auto& c : catalogue)
        if (text::lower(c.id) == text) return c;
    return std::nullopt;
}

std::vector<Line> Campaign::listLines(const std::vector<ChapterInfo>& catalogue, const std::set<std::string>& saves,
                                      const std::optional<std::string>& current, const Strings& strings) const
{
    std::vector<Line> lines{{LineStyle::sys, strings.t("chapters.title")}};
    for (const auto& c : catalogue) {
        const bool open = isUnlocked(c.id, catalogue);
        const std::string number = std::to_string(c.number);
        std::string entry;
        if (!open) {
            entry = (c.extra ? c.id : number) + " · " + strings.t("chapters.locked");
        } else if (c.extra) {
            entry = c.id + " · " + c.title;
        } else {
            const auto runs = numericRuns(c.title);
            // Whole runs are compared, not digits: chapter 1 titled "Parte 12" has the run "12",
            // which doesn't match "1", so the line becomes "1 · Parte 12". Chapter 12 with that
            // title is shown without a prefix.
            const bool titleNamesNumber = std::find(runs.begin(), runs.end(), number) != runs.end();
            entry = titleNamesNumber ? c.title : number + " · " + c.title;
        }
        std::vector<std::string> tags;
        if (isCompleted(c.id)) tags.push_back(strings.t("chapters.done"));
        if (saves.count(c.id)) tags.push_back(strings.t("chapters.saved"));
        const std::string suffix = tags.empty() ? "" : "  · " + text::join(tags, " · ");
        // Both markers are one character wide, so entries stay aligned whether or not the chapter
        // is in play.
        const std::string marker = current && *current == c.id ? "›" : " ";
        lines.push_back({open ? LineStyle::plain : LineStyle::sys, " " + marker + " " + entry + suffix});
    }
    lines.push_back({LineStyle::sys, strings.t("chapters.howTo")});
    return lines;
}

std::string Campaign::encoded() const
{
    nlohmann::json completedJson = nlohmann::json::object();
    for (const auto& [id, result] : completed)
        completedJson[id] = {{"marks", result.marks}, {"finishedAt", timestamp::format(result.finishedAt)}};
    nlohmann::json achievementsJson = nlohmann::json::object();
    for (const auto& [id, at] : achievements) achievementsJson[id] = timestamp::format(at);

    nlohmann::json j = nlohmann::json::object();
    j["version"] = version;
    j["completed"] = completedJson;
    j["endings"] = endings;
    if (legacy) j["legacy"] = *legacy;
    j["achievements"] = achievementsJson;
    return json::writePretty(j);
}

Campaign Campaign::decode(std::string_view bytes)
{
    const auto root = json::parse(bytes);
    Campaign out;
    // The namespace must be spelled out: inside this member function a plain `decode` would find
    // only the static member, which takes text.
    halvane::decode(json::Value(root, ""), out);
    return out;
}

void decode(const json::Value& v, ChapterResult& out)
{
    // Both fields are required, so one incomplete result makes the decoding of the whole campaign
    // fail.
    v.requireObject();
    out.marks = v.req<Marks>("marks");
    out.finishedAt = v.req<Timestamp>("finishedAt");
}

void decode(const json::Value& v, Campaign& out)
{
    v.requireObject();
    // Starting from defaults keeps nothing of what `out` held before.
    out = Campaign{};
    out.version = v.opt<int>("version").value_or(1);
    out.completed = v.opt<std::map<std::string, ChapterResult>>("completed").value_or(std::map<std::string, ChapterResult>{});
    const auto endings = v.opt<std::vector<std::string>>("endings").value_or(std::vector<std::string>{});
    // The endings are stored as an array, and repeated entries collapse into one here.
    out.endings = std::set<std::string>(endings.begin(), endings.end());
    out.legacy = v.opt<Marks>("legacy");
    out.achievements = v.opt<std::map<std::string, Timestamp>>("achievements").value_or(std::map<std::string, Timestamp>{});
}

}  // namespace halvane
