// Tab completion of a verb's argument: every whole word the verb would accept right now, in the
// order the player meets them. The caller keeps those that begin with what was typed.
#include "engine/Game.h"

#include "text/Text.h"

#include <string>
#include <vector>

namespace halvane {

std::vector<std::string> Game::memoryFiles() const
{
    std::vector<std::string> names;
    for (const auto& memory : memories) {
        for (const auto& node : story.nodes) {
            if (node.ip != memory.node) continue;
            for (const auto& file : node.files)
                if (node.ip + "/" + file.name == memory.id) {
                    names.push_back(file.name);
                    break;
                }
            break;  // only the first node with that ip
        }
    }
    return names;
}

std::string Game::windowWord(const AppData& window) const
{
    // click and type take their first word as the window: offer the first of the window's
    // names that is one word and finds this very window; its number in the list otherwise.
    const auto name = text::normalized(window.name);
    const auto firstWord = name.substr(0, name.find(' '));
    for (const auto& word : {name, firstWord, window.id, text::normalized(window.process)})
        if (!word.empty() && word.find(' ') == std::string::npos && findApp(word, true) == &window) return word;
    const auto count = desk->open.size();
    for (std::size_t i = 0; i < count; ++i)
        if (desk->open[i] == window.id) return std::to_string(count - i);
    return firstWord;
}

bool Game::takesOneWordThenText(const std::string& typed)
{
    auto verb = text::lower(typed);
    if (const auto it = aliases.find(verb); it != aliases.end()) verb = it->second;
    return verb == "click" || verb == "type";
}

std::vector<std::string> Game::completions(const std::string& typed) const
{
    auto verb = text::lower(typed);
    if (const auto it = aliases.find(verb); it != aliases.end()) verb = it->second;

    const auto here = nodes.find(current);
    if (here == nodes.end()) return {};
    const NodeState& node = here->second;
    const NodeData& data = node.data;

    // A desktop verb offers nothing where it would refuse: away from the screen, or before RAVI
    // sees it well enough for that verb.
    const auto sees = [&] {
        if (!desktop() || !atDesktop() || !desk) return false;
        const auto level = deskLevel.find(verb);
        return level == deskLevel.end() || desk->vision >= level->second;
    };

    std::vector<std::string> words;
    if (verb == "read" || verb == "inspect") {
        if (!node.owned) return {};
        for (const auto& file : data.files)
            if ((!file.hidden.value_or(false) || seesHidden) && found(file)) words.push_back(file.name);
    } else if (verb == "link") {
        for (const auto& other : story.nodes) {
            if (other.ip == current) continue;
            const auto it = nodes.find(other.ip);
            if (it != nodes.end() && it->second.discovered && !closed.count(other.ip)) words.push_back(other.ip);
        }
    } else if (verb == "impersonate") {
        for (const auto& person : story.people)
            if (person.style || person.own.value_or(false)) words.push_back(person.id);
    } else if (verb == "ask") {
        if (!data.chat.value_or(false)) return {};
        for (const auto* person : targets()) words.push_back(person->id);
    } else if (verb == "carry") {
        for (const auto* echo : carriable()) words.push_back(echo->id);
    } else if (verb == "forget") {
        words = echoes;
        for (auto& name : memoryFiles()) words.push_back(std::move(name));
    } else if (verb == "show") {
        words = memoryFiles();
    } else if (verb == "send") {
        if (story.send && current == story.send->at)
            for (const auto& target : story.send->targets) words.push_back(target.id);
    } else if (verb == "talk") {
        const auto prompts = talkPrompts().size();
        for (std::size_t i = 1; i <= prompts; ++i) words.push_back(std::to_string(i));
    } else if (verb == "reply") {
        // At the final choice a question still open is what a reply answers.
        if (phase == Phase::awaitingReply && pendingAsk)
            for (const auto& choice : pendingAsk->choices) words.push_back(choice.id);
        else if (phase == Phase::awaitingReply)
            for (const auto* choice : availableChoices()) words.push_back(choice->id);
    } else if (verb == "look" || verb == "focus" || verb == "close") {
        if (!sees()) return {};
        const auto* screen = desktop();
        for (const auto& id : desk->open)
            for (const auto& candidate : screen->apps)
                if (candidate.id == id) {
                    words.push_back(text::normalized(candidate.name));
                    break;
                }
    } else if (verb == "click" || verb == "type") {
        if (!sees()) return {};
        for (const auto& id : desk->open)
            if (const auto* window = app(id)) words.push_back(windowWord(*window));
    } else if (verb == "open") {
        if (!sees()) return {};
        for (const auto& candidate : desktop()->apps) words.push_back(text::normalized(candidate.name));
    }
    return words;
}

}  // namespace halvane
