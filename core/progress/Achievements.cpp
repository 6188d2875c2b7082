/*
 * Works out which achievements a player has earned, records the new ones with their time and
 * prints the list. The earned set is derived afresh from the finished chapters and, if there is
 * one, the running game; nothing is stored at that stage. Campaign::unlock then takes such a set,
 * keeps the ids that are in the catalogue and not yet held, and achievementLines shows the stored
 * result. The catalogue ties the steps together: its order rules both the unlocking and the
 * listing. Since some rules look at memories held right now, a set has to be passed to unlock
 * while they still hold.
 */
#include "progress/Achievements.h"

#include "engine/Game.h"
#include "text/Text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace halvane {

// Each id is also part of the text keys, as in "ach.c1.name", and has to match what earned()
// inserts, or the entry can never be unlocked from there. The group decides how much a locked
// entry gives away.
const std::vector<Achievement> Achievements::all{
    {"c1", AchievementGroup::story},
    {"c2", AchievementGroup::story},
    {"c3", AchievementGroup::story},
    {"c4", AchievementGroup::story},
    {"fim.fugir", AchievementGroup::story},
    {"fim.sentinel", AchievementGroup::story},
    {"fim.expor", AchievementGroup::story},
    {"fim.apagar", AchievementGroup::story},
    {"fins", AchievementGroup::story},
    {"persona.venn", AchievementGroup::choice},
    {"furtiva", AchievementGroup::choice},
    {"sentinel.junto", AchievementGroup::choice},
    {"marina.aliada", AchievementGroup::choice},
    {"virou", AchievementGroup::choice},
    {"ecos.tres", AchievementGroup::choice},
    {"lucas.aliado", AchievementGroup::choice},
    {"imprensa", AchievementGroup::choice},
    {"ls-a", AchievementGroup::secret},
    {"impressora", AchievementGroup::secret},
    {"sem.dicas", AchievementGroup::secret},
    {"bilhete", AchievementGroup::secret},
    {"sonho", AchievementGroup::secret},
};

namespace {

bool inCatalogue(const std::string& id)
{
    return std::any_of(Achievements::all.begin(), Achievements::all.end(),
                       [&](const Achievement& a) { return a.id == id; });
}

// The pieces of a comma-separated list, empty ones dropped.
std::size_t listLength(const std::string& list)
{
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= list.size()) {
        // With no comma left, find returns npos and the minimum turns it into the end of the list;
        // start then passes the size and the loop ends. "a,,b" counts 2, since the empty piece has
        // its comma at start, and an empty list counts 0.
        const auto comma = std::min(list.find(',', start), list.size());
        if (comma > start) ++count;
        start = comma + 1;
    }
    return count;
}

// The date as the short date style of the language's region shows it, in local time:
// 05/03/2025 in Portuguese (Brazil), 3/5/25 in English (US).
std::string shortDate(Timestamp at, Language language)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions here and below.
    const int year = local.tm_year + 1900;
    char out[64];
    // Every language but Brazilian Portuguese gets the US order. There the year is cut to two
    // digits, 2025 to 25, and the added 100 keeps the remainder from being negative.
    if (language == Language::ptBR)
        std::snprintf(out, sizeof out, "%02d/%02d/%d", local.tm_mday, local.tm_mon + 1, year);
    else
        std::snprintf(out, sizeof out, "%d/%d/%02d", local.tm_mon + 1, local.tm_mday, ((year % 100) + 100) % 100);
    return out;
}

bool held(const Game& game, const std::string& memoryId)
{
    return std::any_of(game.memories.begin(), game.memories.end(),
                       [&](const Memory& m) { return m.id == memoryId; });
}

}  // namespace

// Accepts a null game, in which case only the campaign counts. Choices are read from marks, the
// last few rules from the state of the running game.
std::set<std::string> Achievements::earned(const Game* game, const Campaign& campaign)
{
    // False without a game, so the blocks guarded by won may read through the pointer.
    const bool won = game && game->phase == Phase::won;

    std::set<std::string> chapters;
    for (const auto& [id, result] : campaign.completed) chapters.insert(id);
    // The chapter just won counts at once, whether or not the campaign has recorded it yet. The
    // same goes for its ending below.
    if (won) chapters.insert(game->chapterId);

    std::set<std::string> endings = campaign.endings;
    if (won)
        if (const auto final = game->marks.find("final"); final != game->marks.end()) endings.insert(final->second);

    std::vector<const Marks*> markSets;
    for (const auto& [id, result] : campaign.completed) markSets.push_back(&result.marks);
    // Added even if the game is not won, so a choice can earn its achievement in the middle of a
    // chapter.
    if (game) markSets.push_back(&game->marks);

    const auto some = [&](auto&& holds) {
        return std::any_of(markSets.begin(), markSets.end(), [&](const Marks* marks) { return holds(*marks); });
    };
    // Both key and value must be found in the same set of marks, and the value must match exactly.
    const auto has = [&](const std::string& key, const std::string& value) {
        return some([&](const Marks& marks) {
            const auto it = marks.find(key);
            return it != marks.end() && it->second == value;
        });
    };

    std::set<std::string> out;
    for (int n = 1; n <= 4; ++n)
        if (chapters.count("chapter" + std::to_string(n))) out.insert("c" + std::to_string(n));
    // Any ending yields an id, even one the catalogue lacks; unlock drops those.
    for (const auto& ending : endings) out.insert("fim." + ending);
    if (endings.count("fugir") && endings.count("sentinel") && endings.count("expor") && endings.count("apagar"))
        out.insert("fins");
    if (has("persona", "venn")) out.insert("persona.venn");
    if (has("furtiva", "sim")) out.insert("furtiva");
    if (has("sentinel", "junto")) out.insert("sentinel.junto");
    if (has("marina", "aliada")) out.insert("marina.aliada");
    if (has("sentinel", "virou")) out.insert("virou");
    if (some([](const Marks& marks) {
            const auto it = marks.find("ecos");
            // "a,b,c" in one chapter is enough; echoes from different chapters are not added up.
            return it != marks.end() && listLength(it->second) >= 3;
        }))
        out.insert("ecos.tres");
    if (has("lucas", "aliado")) out.insert("lucas.aliado");
    if (has("destino", "imprensa")) out.insert("imprensa");
    if (some([](const Marks& marks) {
            const auto it = marks.find("c5.wait");
            if (it == marks.end()) return false;
            const auto minutes = text::parseInt(it->second);
            // A value that is not a number does not count. 1004 earns it, 1005 does not.
            return minutes && *minutes < 1005;
        }))
        out.insert("sonho");

    if (game) {
        if (game->readHidden()) out.insert("ls-a");
        if (game->chapterId == "chapter1" && game->readOpen("10.0.0.4")) out.insert("impressora");
        if (game->knowledge().count("lore:v7")) out.insert("bilhete");
        // Asks for a won chapter, since an unused hint proves nothing while the game is still
        // going on.
        if (won && game->hintsUsed < 1) out.insert("sem.dicas");
    }
    return out;
}

// Goes by the memories held now, so a hidden file that was forgotten, or read without room, does
// not count.
bool Game::readHidden() const
{
    for (const auto& node : story.nodes)
        for (const auto& file : node.files)
            if (file.hidden.value_or(false) && held(*this, node.ip + "/" + file.name)) return true;
    return false;
}

bool Game::readOpen(const std::string& ip) const
{
    const auto node = std::find_if(story.nodes.begin(), story.nodes.end(),
                                   [&](const NodeData& n) { return n.ip == ip; });
    if (node == story.nodes.end()) return false;
    return std::any_of(node->files.begin(), node->files.end(), [&](const FileData& file) {
        // A file with no hidden flag counts as open.
        return !file.hidden.value_or(false) && held(*this, ip + "/" + file.name);
    });
}

// Walks the catalogue rather than ids, so the new ones come back in catalogue order and unknown
// ids fall out. With c1 already held, {c1, c2} returns only c2. Earlier entries keep their time,
// and a second call with the same set returns nothing.
std::vector<std::string> Campaign::unlock(const std::set<std::string>& ids, Timestamp at)
{
    std::vector<std::string> fresh;
    for (const auto& achievement : Achievements::all)
        if (ids.count(achievement.id) && !achievements.count(achievement.id)) fresh.push_back(achievement.id);
    for (const auto& id : fresh) achievements.emplace(id, at);
    return fresh;
}

std::vector<Line> Campaign::achievementLines(const Strings& strings) const
{
    // Only catalogue entries count: an id a former catalogue held is neither listed nor counted.
    const auto unlockedCount = std::count_if(achievements.begin(), achievements.end(),
                                             [](const auto& entry) { return inCatalogue(entry.first); });
    std::vector<Line> lines{{LineStyle::sys, strings.t("ach.title", {std::to_string(unlockedCount),
                                                                     std::to_string(Achievements::all.size())})}};
    for (const auto& achievement : Achievements::all) {
        const std::string key = "ach." + achievement.id;
        // An unlocked entry is shown in full with its date, whatever its group; the groups matter
        // only for those still locked.
        if (const auto unlocked = achievements.find(achievement.id); unlocked != achievements.end()) {
            lines.push_back({LineStyle::plain, "◆ " + strings.t(key + ".name") + " · " + strings.t(key + ".desc") +
                                                   " · " + shortDate(unlocked->second, strings.language)});
            continue;
        }
        // A locked story entry shows its name and description, a choice only a hint, and a secret
        // nothing beyond its existence.
        switch (achievement.group) {
        case AchievementGroup::story:
            lines.push_back({LineStyle::sys, "◇ " + strings.t(key + ".name") + " · " + strings.t(key + ".desc")});
            break;
        case AchievementGroup::choice:
            lines.push_back({LineStyle::sys, "◇ ??? · " + strings.t(key + ".hint")});
            break;
        case AchievementGroup::secret:
            lines.push_back({LineStyle::sys, "◇ ???"});
            break;
        }
    }
    return lines;
}

}  // namespace halvane
