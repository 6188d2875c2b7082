// Typed-line dispatch: the program's own words, the engine path with its sounds and save, the
// history the arrow keys walk and Tab completion.

#include "model/GameViewModel.h"
#include "model/LineLimit.h"

#include "engine/Game.h"
#include "platform/Updater.h"
#include "settings/AppSettings.h"
#include "settings/ConfigCommand.h"
#include "text/Text.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <array>

namespace halvane {

namespace {

// Spaces and tabs off both ends; line breaks stay.
std::string trimBlanks(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    // Nothing but blanks gives an empty line; going on would call substr with npos, which throws.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The pieces between single blanks, empty ones dropped.
std::vector<std::string> pieces(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes size(), so a text ending in a blank takes one last round with an empty
    // piece and then leaves by the break. Two blanks in a row, as in "set  x", give "set", "" and
    // "x", and the empty one is dropped. Tabs don't separate.
    while (start <= s.size()) {
        const auto end = s.find(' ', start);
        const auto piece = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) out.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Characters (code points) of UTF-8 text: every byte that doesn't continue a sequence.
std::size_t characters(const std::string& s)
{
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 for them alone.
    // "é" is 0xC3 0xA9 and counts once.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

template <std::size_t N>
bool oneOf(const std::string& word, const std::array<const char*, N>& list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* w) { return word == w; });
}

// These lists are compared with the whole lowercased line, so "exit" is caught here while "exit
// now" goes on to the engine.
constexpr std::array<const char*, 5> menuWords{"exit", "quit", "logout", "sair", "menu"};
constexpr std::array<const char*, 3> settingsWords{"settings", "config", "prefs"};
constexpr std::array<const char*, 3> updateWords{"update", "upgrade", "atualizar"};

}  // namespace

// Runs `text`, or what stands in the input field when none is given. The program's own words are
// tried first and return early; only a line none of them takes reaches the engine, the sounds and
// the save.
void GameViewModel::submit(const std::optional<std::string>& text)
{
    // Copied before setInput("") below empties the field it may come from.
    const std::string line = trimBlanks(text ? *text : input_);
    if (!started_) return;
    if (busy_) {
        // Return while a batch plays shows the rest of it at once; the typed line waits.
        skipping_ = true;
        return;
    }
    setInput("");
    if (line.empty()) return;
    // A text never has more characters than bytes, so the size test alone lets short lines through
    // and the counting is left to long ones.
    if (line.size() > maxLineLength && characters(line) > maxLineLength) {
        appendLine(LineStyle::sys, settings_.strings().t("input.tooLong", {std::to_string(maxLineLength)}));
        return;
    }
    // The program's own words are recorded too, but a line refused for its length is not. An index
    // equal to the size means no entry is being recalled.
    history_.push_back(line);
    historyIndex_ = history_.size();
    // Echoed before the command runs, with the prompt the line was typed at.
    appendLine(LineStyle::cmd, game_->prompt() + " " + line);

    const std::string low = text::lower(line);
    // The echo just appended goes with the rest of the lines; the history stays.
    if (low == "clear") {
        clearLines();
        return;
    }
    if (oneOf(low, menuWords)) {
        exitToMenu();
        return;
    }
    if (oneOf(low, settingsWords)) {
        setShowingSettings(true);
        return;
    }
    if (oneOf(low, updateWords)) {
        std::string key = "ui.update.unavailable";
        if (Updater::shared().isConfigured()) {
            if (QWidget* window = QApplication::activeWindow()) window->activateWindow();
            Updater::shared().checkForUpdates();
            key = "ui.update.checking";
        }
        appendLine(LineStyle::sys, settings_.strings().t(key));
        return;
    }
    const auto words = pieces(line);
    // Only the first word ignores case; the arguments are handed over as typed. The answer is
    // appended at once, without playback or a save.
    if (!words.empty() && (text::lower(words[0]) == "set" || text::lower(words[0]) == "sysctl")) {
        const std::vector<std::string> args(words.begin() + 1, words.end());
        for (const Line& out : ConfigCommand::run(args, settings_)) appendLine(out.style, out.text);
        return;
    }

    // Passed on before every engine command, so a changed setting counts from the next line.
    game_->autoHints = settings_.hints();
    // Stage and sentinel are noted before execute changes them; comparing them afterwards decides
    // which sounds follow the enter sound.
    const std::int64_t stageBefore = game_->stage();
    const bool wasAwake = game_->sentinelAwake;
    std::vector<Event> events = game_->execute(line);
    Sound& sound = *platform_.sound;
    sound.play(Sfx::enter, std::nullopt, 0);
    const std::int64_t stageAfter = game_->stage();
    if (stageBefore < stageAfter) sound.play(Sfx::stageUp, std::nullopt, 0);
    else if (stageAfter < stageBefore) sound.play(Sfx::stageDown, std::nullopt, 0);
    if (!wasAwake && game_->sentinelAwake) sound.play(Sfx::alarm, std::nullopt, 0);
    // Saved before the batch plays, and before savingNotice_ is looked at below, so a notice can
    // still join this batch.
    persist();
    // What saving came to is said before the command's own output; a command that leaves the
    // chapter has it said on the screen of the chapter it enters instead.
    const bool leaves = std::any_of(events.begin(), events.end(), [](const Event& event) {
        const auto kind = event.kind();
        return kind == Event::Kind::nextChapter || kind == Event::Kind::openChapter ||
               kind == Event::Kind::restart || kind == Event::Kind::retry;
    });
    if (savingNotice_ && !leaves) {
        events.insert(events.begin(), Event::line(LineStyle::sys, std::move(*savingNotice_)));
        savingNotice_.reset();
    }
    bumpVersion();
    // Played on its own; submit returns at once.
    [](GameViewModel* self, std::vector<Event> batch) -> QCoro::Task<> {
        // The lambda captures nothing on purpose: its parameters live in the coroutine's frame,
        // while captures would die with the temporary closure at the first suspension.
        co_await self->run(std::move(batch));
    }(this, std::move(events));
}

// After a submit the index is one past the newest entry, so with three entries the presses show 2,
// 1, 0 and then stay at 0.
void GameViewModel::historyUp()
{
    if (historyIndex_ == 0 || history_.empty()) return;
    --historyIndex_;
    setInput(history_[historyIndex_]);
}

void GameViewModel::historyDown()
{
    // Written as index + 1 because size() - 1 would wrap round on an empty history. Past the
    // newest entry the field becomes empty.
    if (historyIndex_ + 1 < history_.size()) {
        ++historyIndex_;
        setInput(history_[historyIndex_]);
        return;
    }
    historyIndex_ = history_.size();
    setInput("");
}

// Completes the last word of the field: the first word from the command list, later ones from what
// the first word accepts.
void GameViewModel::complete()
{
    auto words = pieces(input_);
    std::string prefix;
    std::vector<std::string> candidates;
    if (words.size() <= 1) {
        if (!words.empty()) prefix = words[0];
        candidates = Game::commands;
    } else {
        prefix = words.back();
        // For a command that takes one word and then free text, only the second word has
        // candidates; from the third on the list stays empty and nothing happens.
        if (text::lower(words[0]) == "set") candidates = ConfigCommand::completions(words);
        else if (words.size() == 2 || !Game::takesOneWordThenText(words[0])) candidates = game_->completions(words[0]);
    }
    std::vector<std::string> matches;
    // The match respects case. An empty prefix matches every candidate, so an empty field offers
    // all the commands.
    for (const auto& c : candidates)
        if (c.compare(0, prefix.size(), prefix) == 0) matches.push_back(c);
    if (matches.empty()) return;
    // Several matches are only listed; the field keeps what was typed.
    if (matches.size() > 1) {
        appendLine(LineStyle::sys, text::join(matches, "   "));
        return;
    }
    if (words.empty()) words.push_back(matches[0]);
    else words.back() = matches[0];
    // The line is rebuilt with single blanks. A finished first word gets a blank after it, ready
    // for an argument: "li" becomes "link " if that is the only match, while a completed argument
    // gets none.
    setInput(text::join(words, " ") + (words.size() == 1 ? " " : ""));
}

// A tap goes through submit as a typed command, so it is echoed, recorded and saved the same way.
// The current node is left alone.
void GameViewModel::tapNode(const std::string& id)
{
    if (id == game_->current) return;
    submit("link " + id);
}

}  // namespace halvane
