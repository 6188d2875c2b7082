// Moving between chapters and screens: the engine's requests to list, open or switch chapters, to
// retry from the checkpoint and to list achievements; the way back to the title screen; the
// switch of the interface language mid-game; and the two closing steps of every batch, the
// announcement of new achievements and the credits after the last chapter.
//
// The delayed moves (a chapter switch, a language switch, the return to the menu) remember the
// generation they were asked in, and give way when anything newer has replaced the screen since.

#include "model/GameViewModel.h"

#include "engine/Game.h"
#include "platform/Scheduler.h"
#include "settings/AppSettings.h"

#include <algorithm>
#include <exception>
#include <future>
#include <set>
#include <system_error>
#include <utility>

namespace halvane {

namespace {

// How the player names a chapter: extras by their id, the main chain by number.
std::string labelOf(const ChapterInfo& info)
{
    return info.extra ? info.id : std::to_string(info.number);
}

}  // namespace

void GameViewModel::listChapters()
{
    // Saves in the other language are not marked: opening one would translate or keep it.
    std::set<std::string> saved;
    for (const auto& [id, save] : saves_)
        if (save.language == settings_.language()) saved.insert(id);
    for (const Line& line : campaign_.listLines(catalog_, saved, game_->chapterId, settings_.strings()))
        appendLine(line.style, line.text);
}

void GameViewModel::openChapter(const std::string& text)
{
    const Strings& strings = settings_.strings();
    const std::optional<ChapterInfo> info = Campaign::resolve(text, catalog_);
    if (!info) {
        appendLine(LineStyle::err, strings.t("chapter.unknown", {text}));
        return;
    }
    const std::string number = std::to_string(info->number);
    if (!campaign_.isUnlocked(info->id, catalog_))
        appendLine(LineStyle::sys, strings.t("chapter.locked", {number}));
    else if (info->id == game_->chapterId)
        appendLine(LineStyle::sys, strings.t("chapter.already", {number}));
    else
        goTo(*info);
}

void GameViewModel::goTo(const ChapterInfo& info)
{
    const bool continuing = canContinue(info.id);
    const std::string said =
        settings_.strings().t(continuing ? "chapter.continuing" : "chapter.opening", {labelOf(info), info.title});
    appendLine(LineStyle::ok, said);
    platform_.sound->play(Sfx::stageUp, std::nullopt, 0);

    // The switch comes a moment later, so the line is read and the sound heard first. A chapter
    // with a save is restored, its transcript closing with the same line.
    [](GameViewModel* self, std::string id, std::optional<std::string> note, int gen) -> QCoro::Task<> {
        const bool still = self->settings_.reduceEffects();
        co_await self->platform_.scheduler->sleepSeconds(still ? 0.4 : 1.0, self);
        if (self->generation_ != gen) co_return;
        self->animate(still ? Transition::none() : Transition::easeInOut(0.8),
                      [&] { self->enter(id, false, note); });
    }(this, info.id, continuing ? std::optional<std::string>(said) : std::nullopt, generation_);
}

void GameViewModel::languageChanged()
{
    if (game_->language() == settings_.language()) return;

    // On the title screen nothing is on show yet: the catalogue and the game follow at once.
    if (!started_) {
        rebuildCatalog();
        install(makeGame(game_->chapterId));
        bumpVersion();
        return;
    }

    // During play the chapter is saved in its old language and entered again in the new one; the
    // restore carries the save over. A moment's wait lets the settings screen close first.
    [](GameViewModel* self, int gen) -> QCoro::Task<> {
        // Even without a wait the switch comes after the line that asked for it has finished,
        // so what that line prints lands before the chapter is entered again, as it does with one.
        const bool instant = self->settings_.textSpeed() == TextSpeed::instant;
        co_await self->platform_.scheduler->afterSeconds(instant ? 0 : 1.2, self);
        if (self->generation_ != gen || self->game_->language() == self->settings_.language()) co_return;
        self->rebuildCatalog();
        self->persist();
        // A won chapter keeps no save, and the player is on its ending: the ending is told
        // again in the new language, and `next` goes on from there. Otherwise a chapter with a
        // save is restored in the new language, and one without (not begun) starts from its
        // beginning.
        const std::string chapter = self->game_->chapterId;
        if (self->game_->phase == Phase::won)
            self->retellEnding(self->settings_.strings().t("ui.languageSwitched"));
        else if (self->canContinue(chapter))
            self->enter(chapter, false, self->settings_.strings().t("ui.languageSwitched"));
        else
            self->enter(chapter, true, std::nullopt);
    }(this, generation_);
}

void GameViewModel::retryFromCheckpoint()
{
    const std::optional<SaveGame> save = game_->checkpointSave();
    std::optional<std::pair<Game, std::vector<Event>>> restored;
    if (save && game_->checkpoint) {
        try {
            restored.emplace(Game::restore(*save, settings_.hints()));
        } catch (const std::exception&) {
            // The chapter no longer loads: the lost game stays as it is.
        }
    }
    if (!restored) {
        // The batch that asked has ended and left the screen to the retry: with nothing to go
        // back to, the player gets the prompt again rather than a terminal that stays busy.
        setBusy(false);
        bumpVersion();
        return;
    }

    const std::string checkpoint = game_->checkpoint->name;
    ++generation_;
    install(std::make_unique<Game>(std::move(restored->first)));
    clearLines();
    clearFeed();
    setGlitch(0);
    render(restored->second);
    appendLine(LineStyle::sys, settings_.strings().t("ui.retried", {checkpoint}));
    history_ = save->commands;
    historyIndex_ = history_.size();
    setShowBoard(true);
    setBusy(false);
    persist();
    saySavingNotice();
    bumpVersion();
    updateAmbient();
    platform_.sound->play(Sfx::stageUp, std::nullopt, 0);
}

void GameViewModel::exitToMenu()
{
    persist();
    appendLine(LineStyle::ok, settings_.strings().t("ui.quit.bye"));
    [](GameViewModel* self, int gen) -> QCoro::Task<> {
        const bool instant = self->settings_.textSpeed() == TextSpeed::instant;
        co_await self->platform_.scheduler->sleepSeconds(instant ? 0 : 0.6, self);
        if (self->generation_ == gen) self->backToMenu();
    }(this, generation_);
}

void GameViewModel::backToMenu()
{
    ++generation_;
    setBusy(false);
    setShowingSkills(false);
    setShowingAchievements(false);
    setShowingSettings(false);
    // The title screen comes back with its menu, not its intro.
    setSkipIntro(true);
    // While `started` still holds, so the drone keeps the chapter's stage.
    updateAmbient();
    animate(settings_.reduceEffects() ? Transition::none() : Transition::easeInOut(0.6),
            [&] { setStarted(false); });
    // A language switch still waiting to re-enter the chapter has just been called off: the
    // title screen takes the new language at once instead of keeping the old one's catalogue.
    languageChanged();
}

void GameViewModel::showAchievements()
{
    const Strings& strings = settings_.strings();
    for (const std::string& id : pendingAchievements_) {
        const std::string name = strings.t("ach." + id + ".name");
        const std::string description = strings.t("ach." + id + ".desc");
        appendLine(LineStyle::sys, strings.t("ach.new", {name}));
        // Several at once sound once.
        platform_.sound->play(Sfx::done, std::nullopt, 0.4);
        if (voiceOver()) post(strings.t("ui.a11y.achievement", {name, description}));
    }
    pendingAchievements_.clear();
}

void GameViewModel::listAchievements()
{
    for (const Line& line : campaign_.achievementLines(settings_.strings())) appendLine(line.style, line.text);
}

void GameViewModel::showCredits()
{
    if (game_->phase != Phase::won || creditsShown_ || game_->endingCount() < 1) return;
    const auto entry = std::find_if(catalog_.begin(), catalog_.end(),
                                    [&](const ChapterInfo& info) { return info.id == game_->chapterId; });
    if (entry != catalog_.end() && entry->next) return;

    creditsShown_ = true;
    const Strings& strings = settings_.strings();
    const std::string endings = strings.t("credits.endings", {std::to_string(campaign_.endings.size()),
                                                              std::to_string(game_->endingCount())});
    appendLine(LineStyle::sys, strings.t("credits.title"));
    appendLine(LineStyle::sys, endings);
    appendLine(LineStyle::sys, strings.t("credits.font"));
    appendLine(LineStyle::sys, strings.t("credits.again"));
    if (voiceOver()) post(endings);
}

void GameViewModel::rebuildCatalog()
{
    takeCatalog(Campaign::catalog(settings_.language(), "chapter1", {}));
}

void GameViewModel::takeCatalog(std::vector<ChapterInfo> catalog)
{
    catalogFromHeadings_ = false;
    if (catalog == catalog_) return;
    catalog_ = std::move(catalog);
    emit catalogChanged();
}

void GameViewModel::checkCatalog()
{
    if (!catalogFromHeadings_ || catalogCheck_.valid()) return;
    const Language language = settings_.language();
    const auto apply = [this, language](std::vector<ChapterInfo> catalog) {
        // A catalogue read since (the language changed) is already whole.
        if (catalogFromHeadings_ && language == settings_.language()) takeCatalog(std::move(catalog));
    };
    try {
        catalogCheck_ = std::async(std::launch::async, [this, language, apply] {
            auto catalog = Campaign::catalog(language, "chapter1", {});
            QMetaObject::invokeMethod(this, [apply, catalog = std::move(catalog)]() mutable { apply(std::move(catalog)); },
                                      Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        apply(Campaign::catalog(language, "chapter1", {}));
    }
}

}  // namespace halvane
