#include "progress/Campaign.h"

#include "json/Write.h"
#include "text/Text.h"

#include <algorithm>

namespace halvane {

namespace {

const ChapterInfo* find(const std::vector<ChapterInfo>& catalogue, const std::string& id)
{
    const auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const ChapterInfo& c) { return c.id == id; });
    return it == catalogue.end() ? nullptr : &*it;
}

}  // namespace

std::vector<ChapterInfo> Campaign::catalog(const ChapterReader& read, const std::string& first,
                                           const std::vector<std::string>& extras)
{
    std::vector<ChapterInfo> list;
    std::optional<std::string> next = first;
    while (next && !find(list, *next)) {
        const auto head = read(*next);
        if (!head) break;
        list.push_back(ChapterInfo{head->id.value_or(*next), head->number.value_or(static_cast<std::int64_t>(list.size()) + 1),
                                   head->title, head->next, false});
        next = head->next;
    }
    for (const auto& id : extras) {
        if (find(list, id)) continue;
        const auto head = read(id);
        if (!head) continue;
        list.push_back(ChapterInfo{head->id.value_or(id), head->number.value_or(0), head->title, head->next, true});
    }
    return list;
}

bool Campaign::isCompleted(const std::string& id) const
{
    return completed.count(id) != 0;
}

bool Campaign::isUnlocked(const std::string& id, const std::vector<ChapterInfo>& catalogue) const
{
    if (catalogue.empty()) return true;
    const ChapterInfo* entry = find(catalogue, id);
    if (!entry || entry == &catalogue.front() || entry->extra) return true;
    return isCompleted((entry - 1)->id);
}

std::vector<ChapterInfo> Campaign::unlocked(const std::vector<ChapterInfo>& catalogue) const
{
    std::vector<ChapterInfo> out;
    for (const auto& c : catalogue)
        if (isUnlocked(c.id, catalogue)) out.push_back(c);
    return out;
}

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
    if (const auto number = text::parseInt(text)) {
        for (const auto& c : catalogue)
            if (!c.extra && c.number == *number) return c;
        return std::nullopt;
    }
    for (const auto& c : catalogue)
        if (text::lower(c.id) == text) return c;
    return std::nullopt;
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
    halvane::decode(json::Value(root, ""), out);
    return out;
}

void decode(const json::Value& v, ChapterResult& out)
{
    v.requireObject();
    out.marks = v.req<Marks>("marks");
    out.finishedAt = v.req<Timestamp>("finishedAt");
}

void decode(const json::Value& v, Campaign& out)
{
    v.requireObject();
    out = Campaign{};
    out.version = v.opt<int>("version").value_or(1);
    out.completed = v.opt<std::map<std::string, ChapterResult>>("completed").value_or(std::map<std::string, ChapterResult>{});
    const auto endings = v.opt<std::vector<std::string>>("endings").value_or(std::vector<std::string>{});
    out.endings = std::set<std::string>(endings.begin(), endings.end());
    out.legacy = v.opt<Marks>("legacy");
    out.achievements = v.opt<std::map<std::string, Timestamp>>("achievements").value_or(std::map<std::string, Timestamp>{});
}

}  // namespace halvane
