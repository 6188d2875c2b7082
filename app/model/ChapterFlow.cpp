// Putting a chapter on screen and keeping it saved. A chapter with a save is restored by
// replaying its command log and its transcript is shown at once; otherwise it starts from its
// beginning and its opening plays. After every command the game is saved; a won chapter is
// recorded in the campaign once per entry, and new achievements wait to be announced.

#include "model/GameViewModel.h"

#include "engine/Game.h"
#include "model/SaveStore.h"
#include "progress/Achievements.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "text/Text.h"

#include <QPointer>

#include <exception>

namespace halvane {

void GameViewModel::enter(const std::string& chapter, bool fresh, const std::optional<std::string>& note)
{
    clearScreen();
    bool restoreFailed = false;
    if (!fresh && canContinue(chapter)) {
        if (restoreSave(saves_.at(chapter), note, true)) return;
        // The save's chapter doesn't load. Rather than leave an empty screen on the chapter
        // before, the chapter starts over (or the first chapter, when it can't load at all);
        // the save stays on disk until the new game is saved over it.
        restoreFailed = true;
    }

    if (!restoreFailed) deleteSave(chapter);
    install(makeGame(chapter));
    history_.clear();
    historyIndex_ = 0;
    setShowBoard(game_->phase != Phase::prologue);
    if (restoreFailed) appendLine(LineStyle::sys, settings_.strings().t("ui.restoreFailed"));
    bumpVersion();
    updateAmbient();
    playIntro();
}

void GameViewModel::clearScreen()
{
    recordedWin_ = false;
    creditsShown_ = false;
    setBlackout(false);
    // Whatever still plays or waits for the screen being left stops at its next check.
    ++generation_;
    clearLines();
    clearFeed();
    setGlitch(0);
    setBusy(false);
    setStarted(true);
}

bool GameViewModel::restoreSave(const SaveGame& save, const std::optional<std::string>& note, bool keep)
{
    const Strings& strings = settings_.strings();
    const std::optional<SaveGame> translated = save.translated(settings_.language());
    const SaveGame& use = translated ? *translated : save;
    if (keep && translated && *translated != save) {
        SaveStore::write(*translated);
        putSave(*translated);
    }
    try {
        auto [game, transcript] = Game::restore(use, settings_.hints());
        install(std::make_unique<Game>(std::move(game)));
        setShowBoard(false);
        render(transcript);
        appendLine(LineStyle::sys, note ? *note : strings.t("ui.restored"));
        if (!translated)
            appendLine(LineStyle::sys, strings.t("ui.languageKept", {std::string(language::displayName(save.language))}));
        history_ = use.commands;
        historyIndex_ = history_.size();
        bumpVersion();
        updateAmbient();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GameViewModel::enterFinished(const std::optional<std::string>& note)
{
    const SaveGame record = game_->wholeRecord();
    const std::string chapter = game_->chapterId;
    clearScreen();
    // A won chapter keeps no save: its record is replayed in the new language, not written.
    if (!restoreSave(record, note, false)) return false;
    // The win is in the campaign already, and the credits, if any, were shown.
    recordedWin_ = game_->phase == Phase::won;
    creditsShown_ = true;
    return true;
}

QCoro::Task<> GameViewModel::playIntro()
{
    co_await play(game_->intro());
}

void GameViewModel::render(const std::vector<Event>& events)
{
    for (const Event& event : events) {
        switch (event.kind()) {
        case Event::Kind::line: {
            const Line& line = *event.as<Line>();
            appendLine(line.style, line.text);
            break;
        }
        case Event::Kind::progress: {
            std::string text = barLabel(event.as<Event::Progress>()->label) + " [";
            for (int i = 0; i < 24; ++i) text += "█";
            appendLine(LineStyle::hl, text + "] 100%");
            break;
        }
        case Event::Kind::feed: {
            const auto& f = *event.as<Event::Feed>();
            appendFeed(FeedItem{.time = "··:··", .who = f.who, .text = f.text, .style = f.style});
            break;
        }
        case Event::Kind::chapterStart:
            setShowBoard(true);
            break;
        default:
            break;
        }
    }
}

void GameViewModel::requestNewGame()
{
    if (started_ || savedGame())
        confirmNewGame();
    else
        enter(game_->chapterId, true, std::nullopt);
}

void GameViewModel::confirmNewGame()
{
    const Strings& strings = settings_.strings();
    Confirmation question;
    question.title = strings.t("ui.confirm.newGame.title");
    question.body = strings.t("ui.confirm.newGame.body");
    question.ok = strings.t("ui.confirm.newGame.ok");
    question.action = [self = QPointer<GameViewModel>(this)] {
        if (!self) return;
        self->animate(self->settings_.reduceEffects() ? Transition::none() : Transition::easeInOut(0.8),
                      [&] { self->enter(self->game_->chapterId, true, std::nullopt); });
    };
    setConfirm(std::move(question));
}

void GameViewModel::persist()
{
    if (const auto save = game_->saveGame()) {
        SaveStore::write(*save);
        putSave(*save);
    } else if (const auto checkpoint = game_->phase == Phase::lost ? game_->checkpointSave() : std::nullopt) {
        // A lost chapter goes back to its last checkpoint.
        SaveStore::write(*checkpoint);
        putSave(*checkpoint);
    } else if (game_->phase == Phase::won || game_->phase == Phase::lost) {
        deleteSave(game_->chapterId);
    }

    Campaign campaign = campaign_;
    bool changed = false;
    const Timestamp now = timestamp::now();
    if (game_->phase == Phase::won && !recordedWin_ && campaign.record(*game_, now)) {
        recordedWin_ = true;
        changed = true;
    }
    const std::vector<std::string> newly = campaign.unlock(Achievements::earned(game_.get(), campaign), now);
    if (!newly.empty()) {
        changed = true;
        pendingAchievements_.insert(pendingAchievements_.end(), newly.begin(), newly.end());
    }
    if (changed) SaveStore::writeCampaign(campaign);
    setCampaign(std::move(campaign));
}

void GameViewModel::eraseSave(const std::string& chapter)
{
    deleteSave(chapter);
    if (game_->chapterId != chapter) return;
    // The game in hand is the one just erased: saving it again would bring the save back. It
    // gives way to a fresh game of the chapter that has nothing to save, and a chapter on screen
    // goes back to the title screen, where the chapter now starts from its beginning.
    ++generation_;
    setBusy(false);
    if (started_) {
        setSkipIntro(true);
        animate(settings_.reduceEffects() ? Transition::none() : Transition::easeInOut(0.6), [&] { setStarted(false); });
    }
    install(makeGame(chapter));
    history_.clear();
    historyIndex_ = 0;
    bumpVersion();
    updateAmbient();
}

void GameViewModel::deleteSave(const std::string& chapter)
{
    SaveSlots(SaveStore::folder()).remove(chapter);
    if (saves_.erase(chapter) != 0) emit savesChanged();
}

}  // namespace halvane
