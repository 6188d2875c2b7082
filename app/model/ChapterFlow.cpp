// Putting a chapter on screen and keeping it saved. A chapter with a save is restored by
// replaying its command log and its transcript is shown at once (the title screen's continue is
// replayed ahead, while the title is up); otherwise it starts from its beginning and its opening
// plays. After every command the game is saved; a won chapter is recorded in the campaign once
// per entry, and new achievements wait to be announced. What a write failed to put on disk is
// written again at every save until it is there.

#include "model/GameViewModel.h"

#include "engine/Game.h"
#include "model/ReadyContinue.h"
#include "model/SaveStore.h"
#include "progress/Achievements.h"
#include "progress/SaveSlots.h"
#include "settings/AppSettings.h"
#include "story/Bundle.h"
#include "text/Text.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

#include <exception>

namespace halvane {

void GameViewModel::enter(const std::string& chapter, bool fresh, const std::optional<std::string>& note)
{
    // Coming from the title, the game screen goes up once the chapter is in place: it is built
    // once, for the game it shows, rather than for the title's game first.
    const auto screenUp = qScopeGuard([this, fromTitle = !started_] {
        if (fromTitle) emit startedChanged();
    });
    // What saving came to since the last command is said once the chapter is in place.
    const auto saving = qScopeGuard([this] { saySavingNotice(); });
    clearScreen();
    bool restoreFailed = false;
    if (!fresh && canContinue(chapter)) {
        if (restoreSave(saves_.at(chapter), note)) return;
        // The save's chapter doesn't load. Rather than leave an empty screen on the chapter
        // before, the chapter starts over (or the first chapter, when it can't load at all);
        // the save stays on disk until the new game is saved over it.
        restoreFailed = true;
    }
    // A continue made ready for the title screen is of no more use once a chapter is on screen.
    ready_.reset();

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
    // Said by the entry once the chapter is in place.
    started_ = true;
}

bool GameViewModel::restoreSave(const SaveGame& save, const std::optional<std::string>& note)
{
    const Strings& strings = settings_.strings();
    ReadyContinue::Basis basis{.save = save, .language = settings_.language(), .hints = settings_.hints(),
                               .bundle = bundleDirectory()};
    // The continue made ready on the title screen is this very restore when it was made from the
    // same save, language, hints and chapter files; anything else is restored here and now.
    ReadyContinue::Restored restored =
        ready_ && ready_->basis() == basis ? ready_->take() : ReadyContinue::restore(basis);
    ready_.reset();
    const std::optional<SaveGame>& translated = restored.translated;
    const SaveGame& use = translated ? *translated : basis.save;
    if (translated && *translated != basis.save) {
        keepSave(*translated);
        writePending();
    }
    if (!restored.game) return false;
    install(std::move(restored.game));
    // The board as the transcript leaves it: shown once its chapterStart has passed.
    setShowBoard(restored.shown.board);
    show(std::move(restored.shown));
    appendLine(LineStyle::sys, note ? *note : strings.t("ui.restored"));
    if (!translated)
        appendLine(LineStyle::sys, strings.t("ui.languageKept", {std::string(language::displayName(basis.save.language))}));
    history_ = use.commands;
    historyIndex_ = history_.size();
    bumpVersion();
    updateAmbient();
    return true;
}

void GameViewModel::retellEnding(const std::string& note)
{
    const Strings& strings = settings_.strings();
    const Language was = game_->language();
    ReadyContinue::Restored restored = ReadyContinue::restore(
        {.save = game_->record(), .language = settings_.language(), .hints = settings_.hints(), .bundle = bundleDirectory()});
    if (!restored.translated || !restored.game || restored.game->phase != Phase::won) {
        // The ending stays on screen as it was; what comes next is in the new language.
        appendLine(LineStyle::sys, strings.t("ui.languageKept", {std::string(language::displayName(was))}));
        bumpVersion();
        return;
    }
    // The chapter's win and credits were had already: this entry keeps them as they were.
    const bool recorded = recordedWin_;
    const bool credited = creditsShown_;
    clearScreen();
    recordedWin_ = recorded;
    install(std::move(restored.game));
    setShowBoard(restored.shown.board);
    show(std::move(restored.shown));
    appendLine(LineStyle::sys, note);
    // The last chapter's credits close its ending again, in the new language.
    if (credited) showCredits();
    history_ = restored.translated->commands;
    historyIndex_ = history_.size();
    bumpVersion();
    updateAmbient();
}

QCoro::Task<> GameViewModel::playIntro()
{
    co_await play(game_->intro());
}

GameViewModel::Shown GameViewModel::shownAtOnce(const std::vector<Event>& events)
{
    Shown shown;
    for (const Event& event : events) {
        switch (event.kind()) {
        case Event::Kind::line: {
            const Line& line = *event.as<Line>();
            shown.lines.push_back(DisplayLine{.style = line.style, .text = line.text});
            break;
        }
        case Event::Kind::progress: {
            std::string text = barLabel(event.as<Event::Progress>()->label) + " [";
            for (int i = 0; i < 24; ++i) text += "█";
            shown.lines.push_back(DisplayLine{.style = LineStyle::hl, .text = text + "] 100%"});
            break;
        }
        case Event::Kind::feed: {
            const auto& f = *event.as<Event::Feed>();
            shown.feed.push_back(FeedItem{.time = "··:··", .who = f.who, .text = f.text, .style = f.style});
            break;
        }
        case Event::Kind::chapterStart:
            shown.board = true;
            break;
        default:
            break;
        }
    }
    return shown;
}

void GameViewModel::render(const std::vector<Event>& events)
{
    Shown shown = shownAtOnce(events);
    // The board comes first, so the terminal that shows the lines is the one that stays.
    if (shown.board) setShowBoard(true);
    show(std::move(shown));
}

void GameViewModel::show(Shown shown)
{
    if (lines_.empty() && !shown.lines.empty()) {
        lines_ = std::move(shown.lines);
        emit linesReset();
    } else {
        for (DisplayLine& line : shown.lines) {
            lines_.push_back(std::move(line));
            emit lineAppended(int(lines_.size()) - 1);
        }
    }
    if (feed_.empty() && !shown.feed.empty()) {
        feed_ = std::move(shown.feed);
        emit feedReset();
    } else {
        for (FeedItem& item : shown.feed) appendFeed(std::move(item));
    }
}

void GameViewModel::prepareContinue()
{
    // Only the title screen's continue is made ready, for the chapter it offers; once a chapter
    // is on screen, entering it has taken or dropped what was made.
    if (started_ || !game_) return;
    const auto it = saves_.find(game_->chapterId);
    if (it == saves_.end()) {
        ready_.reset();
        return;
    }
    ReadyContinue::Basis basis{.save = it->second, .language = settings_.language(), .hints = settings_.hints(),
                               .bundle = bundleDirectory()};
    if (ready_ && ready_->basis() == basis) return;
    // Word that it is done comes back to the main thread, to a model that may be gone by then
    // or may have set out to make another.
    ready_ = std::make_unique<ReadyContinue>(std::move(basis), [self = QPointer<GameViewModel>(this)] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(app, [self] {
            if (self && self->ready_ && self->ready_->done() && !self->started_) emit self->continueReady();
        }, Qt::QueuedConnection);
    });
}

std::optional<std::int64_t> GameViewModel::readyStage() const
{
    return ready_ ? ready_->stage() : std::nullopt;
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
        keepSave(*save);
    } else if (const auto checkpoint = game_->phase == Phase::lost ? game_->checkpointSave() : std::nullopt) {
        // A lost chapter goes back to its last checkpoint.
        keepSave(*checkpoint);
    } else if (game_->phase == Phase::won || game_->phase == Phase::lost) {
        dropSave(game_->chapterId);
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
    if (changed) unwrittenCampaign_ = true;
    setCampaign(std::move(campaign));
    writePending();
}

void GameViewModel::keepSave(const SaveGame& save)
{
    putSave(save);
    undeletedSaves_.erase(save.chapter);
    unwrittenSaves_.insert(save.chapter);
}

void GameViewModel::dropSave(const std::string& chapter)
{
    unwrittenSaves_.erase(chapter);
    undeletedSaves_.insert(chapter);
    if (saves_.erase(chapter) != 0) emit savesChanged();
    prepareContinue();
}

void GameViewModel::writePending()
{
    if (unwrittenSaves_.empty() && !unwrittenCampaign_ && undeletedSaves_.empty()) return;
    // Everything pending is tried, each time: one write that failed is saving that fails.
    std::optional<std::string> failure;
    const auto done = [&](std::optional<std::string> result) {
        if (result && !failure) failure = std::move(result);
        return !result;
    };
    for (auto it = unwrittenSaves_.begin(); it != unwrittenSaves_.end();) {
        const auto save = saves_.find(*it);
        it = save == saves_.end() || done(SaveStore::write(save->second)) ? unwrittenSaves_.erase(it) : std::next(it);
    }
    if (unwrittenCampaign_ && done(SaveStore::writeCampaign(campaign_))) unwrittenCampaign_ = false;
    // A save goes only once the campaign is on disk: a won chapter's save is all that holds the
    // chapter until its win does.
    if (!unwrittenCampaign_)
        for (auto it = undeletedSaves_.begin(); it != undeletedSaves_.end();)
            it = done(SaveStore::remove(*it)) ? undeletedSaves_.erase(it) : std::next(it);
    noteSaving(failure);
}

void GameViewModel::saySavingNotice()
{
    if (!savingNotice_) return;
    appendLine(LineStyle::sys, *savingNotice_);
    savingNotice_.reset();
}

void GameViewModel::noteSaving(const std::optional<std::string>& failure)
{
    if (failure.has_value() == savingFails_) return;
    savingFails_ = failure.has_value();
    // A line not shown yet and its opposite cancel out: nothing changed for the player.
    if (savingNotice_) {
        savingNotice_.reset();
        return;
    }
    const Strings& strings = settings_.strings();
    savingNotice_ = failure ? strings.t("ui.saving.failed", {*failure}) : strings.t("ui.saving.resumed");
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
    dropSave(chapter);
    writePending();
}

}  // namespace halvane
