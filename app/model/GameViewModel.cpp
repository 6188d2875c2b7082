// The view model's state and start-up: the first game, the chapter shown when the title screen
// opens, and the small derived values the screens read.

#include "model/GameViewModel.h"

#include "dialogue/NPC.h"
#include "dialogue/TalkAI.h"
#include "engine/Game.h"
#include "model/ReadyContinue.h"
#include "model/SaveStore.h"
#include "platform/AccessibleAnnouncer.h"
#include "platform/TimerScheduler.h"
#include "progress/Achievements.h"
#include "progress/SaveSlots.h"
#include "story/Bundle.h"
#include "story/StoryLoader.h"
#include "settings/AppSettings.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <future>
#include <system_error>

namespace halvane {

namespace {

// The handler sits in a function-local static, built on first use, and is returned by reference so
// that setFatalStop can replace the very object stop reads.
GameViewModel::FatalStop& fatalStop()
{
    static GameViewModel::FatalStop stop;
    return stop;
}

AudioVolumes volumes(const AppSettings& settings)
{
    return {settings.sound(), settings.masterVolume(), settings.musicVolume(), settings.sfxVolume()};
}

}  // namespace

GameViewModel::Platform GameViewModel::Platform::system()
{
    Platform platform;
    platform.scheduler = std::make_unique<TimerScheduler>();
    platform.announcer = std::make_unique<AccessibleAnnouncer>();
    platform.sound = std::make_unique<EngineSound>();
    return platform;
}

void GameViewModel::setFatalStop(FatalStop stop)
{
    fatalStop() = std::move(stop);
}

void GameViewModel::stop(const std::string& message)
{
    // A handler that throws leaves from here, so the log line and the abort are reached only when
    // none is installed or the handler returns. The abort keeps the promise of [[noreturn]] in
    // both of those cases.
    if (const auto& handler = fatalStop()) handler(message);
    qCritical().noquote() << "Halvane:" << QString::fromStdString(message);
    std::abort();
}

GameViewModel::GameViewModel(AppSettings& settings, QObject* parent)
    : GameViewModel(settings, Platform::system(), parent)
{
}

// readStart runs while the arguments are being prepared, before any member exists, which is why it
// and the helpers it calls are static and take all they need as parameters.
GameViewModel::GameViewModel(AppSettings& settings, Platform platform, QObject* parent)
    : GameViewModel(settings, std::move(platform), readStart(settings.strings(), settings.hintMode()), parent)
{
}

// The settings are kept by reference and must outlive the model. The platform has to bring a sound
// and the start a game, since both are used below without a null check.
GameViewModel::GameViewModel(AppSettings& settings, Platform platform, Start start, QObject* parent)
    : QObject(parent),
      settings_(settings),
      platform_(std::move(platform)),
      npcWriter_(std::make_shared<ScriptedWriter>()),
      classifierSource_(&TalkAI::classifier)
{
    saves_ = std::move(start.saves);
    campaign_ = std::move(start.campaign);
    catalog_ = std::move(start.catalog);
    catalogFromHeadings_ = start.catalogFromHeadings;
    game_ = std::move(start.game);

    platform_.sound->apply(volumes(settings_));
    // Needs game_ in place, because it reads the sentinel's state. started_ is still false here,
    // so the stage passed on is 0.
    updateAmbient();

    // The title screen comes up next: its continue is made ready meanwhile, and made again when
    // what it rests on changes.
    for (auto signal : {&AppSettings::languageChanged, &AppSettings::hintsChanged})
        connect(&settings_, signal, this, &GameViewModel::prepareContinue);
    prepareContinue();
}

// These are defaulted here and not in the header because Start owns a unique_ptr to Game, which
// the header only forward-declares; destroying it needs the complete type.
GameViewModel::Start::Start() = default;
GameViewModel::Start::Start(Start&&) noexcept = default;
GameViewModel::Start& GameViewModel::Start::operator=(Start&&) noexcept = default;
GameViewModel::Start::~Start() = default;

GameViewModel::Catalogue GameViewModel::readCatalogue(Language language)
{
    Catalogue catalogue;
    catalogue.list = Campaign::catalog(language, "chapter1", {}, bundleDirectory(), catalogue.read);
    return catalogue;
}

GameViewModel::Catalogue GameViewModel::readHeadings(Language language)
{
    Catalogue catalogue;
    catalogue.list = Campaign::headings(language, "chapter1", {}, bundleDirectory());
    // This flag makes readStart load the first game's chapter whole, and it reaches
    // catalogFromHeadings_ as its opposite.
    catalogue.whole = false;
    // The chapter a player without saves starts on is read whole here too, while the saves are
    // still to be read.
    if (!catalogue.list.empty()) {
        try {
            // A failure is swallowed and just leaves the map without the chapter. If the first
            // game turns out to need it, readStart tries the load again and falls back to the
            // whole files.
            catalogue.read.emplace("chapter1", StoryLoader::load("chapter1", language));
        } catch (const std::exception&) {
        }
    }
    return catalogue;
}

GameViewModel::Start GameViewModel::readStart(const Strings& strings, HintMode hints, std::future<Catalogue> catalogue)
{
    const Language language = strings.language;
    Start start;
    // The catalogue reads the chapter files while the saves are read here; the chapters it read
    // stay for the first game.
    if (!catalogue.valid()) {
        try {
            // When no thread can be started, the future stays invalid and the catalogue is read on
            // this thread further down, after the saves.
            catalogue = std::async(std::launch::async, &GameViewModel::readCatalogue, language);
        } catch (const std::system_error&) {
        }
    }
    start.saves = SaveStore::loadAll();
    const SaveSlots store(SaveStore::folder());
    store.sealPlainFiles();

    // Achievements that rest on the campaign alone are unlocked quietly: they were announced
    // when they were earned, or belong to a campaign from before achievements existed.
    start.campaign = store.loadCampaign();
    // The null game limits the check to achievements the campaign alone can prove. The campaign is
    // written back only when unlock reports something new, so an ordinary start doesn't rewrite
    // it.
    if (!start.campaign.unlock(Achievements::earned(nullptr, start.campaign), timestamp::now()).empty())
        SaveStore::writeCampaign(start.campaign);

    // get waits for the reading thread and rethrows whatever that reading threw.
    Catalogue read = catalogue.valid() ? catalogue.get() : readCatalogue(language);
    if (!read.whole) {
        // The first game's chapter is read whole now; one that doesn't load sends the start back
        // to the whole files, as if the headings had never been read.
        const std::string id = defaultChapterOf(start.saves, start.campaign, read.list);
        try {
            if (!read.read.count(id)) read.read.emplace(id, StoryLoader::load(id, language));
        } catch (const std::exception&) {
            // Replaces list, chapters and flag together, so the catalogue no longer counts as read
            // from headings. The default chapter is worked out again below because the new list
            // may lead to another one.
            read = readCatalogue(language);
        }
    }
    start.catalog = std::move(read.list);
    start.catalogFromHeadings = !read.whole;

    // The first chapter must load; the catalogue, which starts there, has just loaded it when it
    // lists anything.
    if (start.catalog.empty()) {
        // The game built here is thrown away; only whether loading throws matters.
        try {
            (void)Game::chapter("chapter1", language, {});
        } catch (const std::exception& e) {
            stop("chapter1 não encontrado: " + std::string(e.what()));
        }
    }
    // Uses start.catalog because read.list has been moved from. The game may take its story out of
    // read.read, which is dropped on return anyway.
    start.game = gameFor(defaultChapterOf(start.saves, start.campaign, start.catalog), strings, hints,
                         start.campaign, start.catalog, &read.read);
    return start;
}

GameViewModel::~GameViewModel()
{
    // Waiting here lets a running check end while every member still exists. wait, unlike get,
    // doesn't rethrow a failure, which a destructor must not let out.
    if (catalogCheck_.valid()) catalogCheck_.wait();
}

void GameViewModel::windowShown()
{
    platform_.sound->start();
    checkCatalog();
}

std::unique_ptr<Game> GameViewModel::gameFor(const std::string& id, const Strings& strings, HintMode hints,
                                             const Campaign& campaign, const std::vector<ChapterInfo>& catalog,
                                             std::map<std::string, StoryData>* read)
{
    const Game::Marks marks = campaign.marks(id, catalog);
    std::unique_ptr<Game> game;
    try {
        // Without a map this is an empty iterator that must not be compared; the test of read in
        // the next condition comes first for that reason.
        const auto known = read ? read->find(id) : std::map<std::string, StoryData>::iterator{};
        // The story is moved out but its entry stays in the map, so a map can serve a given
        // chapter only once.
        if (read && known != read->end())
            game = std::make_unique<Game>(std::move(known->second), strings, id, marks);
        else
            game = std::make_unique<Game>(Game::chapter(id, strings, marks));
    } catch (const std::exception&) {
        try {
            // The marks were worked out for the chapter asked for, so the fallback starts with
            // empty ones.
            game = std::make_unique<Game>(Game::chapter("chapter1", strings, {}));
        } catch (const std::exception&) {
            stop(id + " não encontrado");
        }
    }
    // Set after the fallback so that either game gets its budget: no limit in unlimited mode, 3
    // hints in the other modes.
    game->hintLimit = hints == HintMode::unlimited ? std::nullopt : std::optional<std::int64_t>(3);
    return game;
}

std::unique_ptr<Game> GameViewModel::makeGame(const std::string& id)
{
    return gameFor(id, Strings::load(settings_.language()), settings_.hintMode(), campaign_, catalog_);
}

std::string GameViewModel::defaultChapterOf(const std::map<std::string, SaveGame>& saves, const Campaign& campaign,
                                            const std::vector<ChapterInfo>& catalog)
{
    // Any save outweighs the campaign: the newest savedAt decides, and on a tie the first in key
    // order stays, since the comparison is strict. latest can't be null after the loop because the
    // map isn't empty.
    if (!saves.empty()) {
        const SaveGame* latest = nullptr;
        for (const auto& [slot, save] : saves)
            if (!latest || save.savedAt > latest->savedAt) latest = &save;
        return latest->chapter;
    }
    std::vector<const ChapterInfo*> main;
    for (const auto& info : catalog)
        if (!info.extra) main.push_back(&info);
    if (main.empty()) return "chapter1";
    // Searches from the end for the furthest chapter that is unlocked and not completed. With four
    // main chapters, the first two completed and the fourth locked, the third is chosen; when all
    // are completed, the first is.
    for (auto it = main.rbegin(); it != main.rend(); ++it)
        if (campaign.isUnlocked((*it)->id, catalog) && !campaign.isCompleted((*it)->id)) return (*it)->id;
    return main.front()->id;
}

std::string GameViewModel::defaultChapter() const
{
    return defaultChapterOf(saves_, campaign_, catalog_);
}

void GameViewModel::install(std::unique_ptr<Game> game)
{
    // The old game is destroyed here, so references from game() don't survive this call. The swap
    // comes before the signal so that slots already see the new game.
    game_ = std::move(game);
    emit gameChanged();
    prepareContinue();
}

bool GameViewModel::canContinue(const std::string& id) const
{
    return saves_.count(id) != 0;
}

const SaveGame* GameViewModel::savedGame() const
{
    // The pointer leads into saves_: putSave for the same chapter overwrites what it shows, and
    // erasing the entry leaves it dangling.
    const auto it = saves_.find(game_->chapterId);
    return it == saves_.end() ? nullptr : &it->second;
}

bool GameViewModel::showingPanel() const
{
    return showingSettings_ || showingSkills_ || showingAchievements_ || confirm_.has_value();
}

std::vector<std::string> GameViewModel::suggestions() const
{
    if (busy_) return {};
    switch (settings_.suggestionMode()) {
    case SuggestionMode::basic:
        return game_->basicSuggestions();
    case SuggestionMode::full:
        return game_->suggestions();
    case SuggestionMode::off:
        break;
    }
    // Even with suggestions off, the full list appears once the chapter is no longer being played.
    if (game_->phase == Phase::playing) return {};
    return game_->suggestions();
}

std::optional<std::int64_t> GameViewModel::hintsLeft() const
{
    return game_->hintsLeft();
}

std::optional<ChapterInfo> GameViewModel::nextInfo() const
{
    // Empty when the game names no next chapter, and also when the catalogue doesn't list the one
    // it names.
    const auto next = game_->nextChapter();
    if (!next) return std::nullopt;
    const auto it = std::find_if(catalog_.begin(), catalog_.end(), [&](const ChapterInfo& c) { return c.id == *next; });
    if (it == catalog_.end()) return std::nullopt;
    return *it;
}

void GameViewModel::updateAmbient()
{
    const std::int64_t stage = started_ ? game_->stage() : 0;
    // Attention counts as a percentage: 45 gives 0.45 and 130 is clamped to 1.0. While the
    // sentinel sleeps the level is 0, whatever the attention.
    double level = game_->sentinelAwake ? double(game_->attention) / 100.0 : 0.0;
    level = std::clamp(level, 0.0, 1.0);
    platform_.sound->setAmbient(stage, level);
}

// ---- Observed fields ----

template <typename T>
void GameViewModel::assign(T& field, T value, void (GameViewModel::*signal)())
{
    // The new value is stored before the signal goes out, so a slot reading the getter sees it.
    // Setting true twice notifies once.
    if (field == value) return;
    field = std::move(value);
    emit(this->*signal)();
}

void GameViewModel::setInput(const std::string& value)
{
    assign(input_, value, &GameViewModel::inputChanged);
}

void GameViewModel::setSkipIntro(bool value)
{
    assign(skipIntro_, value, &GameViewModel::skipIntroChanged);
}

void GameViewModel::setConfirm(std::optional<Confirmation> value)
{
    // Questions are told apart by their ids.
    const auto idOf = [](const std::optional<Confirmation>& c) { return c ? c->id : QUuid(); };
    // No question and a question with a null id give the same id, so presence is compared too. A
    // question with the same id but other content is ignored.
    if (idOf(confirm_) == idOf(value) && confirm_.has_value() == value.has_value()) return;
    confirm_ = std::move(value);
    emit confirmChanged();
}

void GameViewModel::setShowingSettings(bool value)
{
    assign(showingSettings_, value, &GameViewModel::showingSettingsChanged);
}

void GameViewModel::setShowingSkills(bool value)
{
    assign(showingSkills_, value, &GameViewModel::showingSkillsChanged);
}

void GameViewModel::setShowingAchievements(bool value)
{
    assign(showingAchievements_, value, &GameViewModel::showingAchievementsChanged);
}

void GameViewModel::setNpcWriter(std::shared_ptr<NPCWriter> writer)
{
    // A null writer brings back the scripted one, so npcWriter_ is never null.
    npcWriter_ = writer ? std::move(writer) : std::make_shared<ScriptedWriter>();
}

void GameViewModel::setClassifierSource(ClassifierSource source)
{
    classifierSource_ = source ? std::move(source) : ClassifierSource(&TalkAI::classifier);
}

void GameViewModel::setBusy(bool value)
{
    assign(busy_, value, &GameViewModel::busyChanged);
}

void GameViewModel::setStarted(bool value)
{
    assign(started_, value, &GameViewModel::startedChanged);
    // Runs even when the value didn't change, and after the assignment so that it sees the new
    // started_.
    prepareContinue();
}

void GameViewModel::setGlitch(double value)
{
    assign(glitch_, value, &GameViewModel::glitchChanged);
}

void GameViewModel::setBlackout(bool value)
{
    assign(blackout_, value, &GameViewModel::blackoutChanged);
}

void GameViewModel::setShowBoard(bool value)
{
    assign(showBoard_, value, &GameViewModel::showBoardChanged);
}

void GameViewModel::bumpVersion()
{
    ++version_;
    emit versionChanged();
}

void GameViewModel::bumpHaptic()
{
    ++hapticTick_;
    emit hapticTickChanged();
}

void GameViewModel::animate(Transition transition, const std::function<void()>& change)
{
    // The previous transition is put back afterwards, so calls can nest. The value holds only
    // while change runs, so a slot called later through a queued connection would not see it.
    const Transition outer = std::exchange(transition_, transition);
    change();
    transition_ = outer;
}

void GameViewModel::appendLine(LineStyle style, const std::string& text)
{
    lines_.push_back(DisplayLine{.style = style, .text = text});
    emit lineAppended(int(lines_.size()) - 1);
}

void GameViewModel::setLineText(std::size_t index, const std::string& text)
{
    // An index past the end is ignored, as can happen with one kept from before clearLines.
    if (index >= lines_.size() || lines_[index].text == text) return;
    lines_[index].text = text;
    emit lineChanged(int(index));
}

void GameViewModel::clearLines()
{
    if (lines_.empty()) return;
    lines_.clear();
    emit linesReset();
}

void GameViewModel::appendFeed(FeedItem item)
{
    feed_.push_back(std::move(item));
    emit feedAppended(int(feed_.size()) - 1);
}

void GameViewModel::clearFeed()
{
    if (feed_.empty()) return;
    feed_.clear();
    emit feedReset();
}

void GameViewModel::putSave(const SaveGame& save)
{
    const auto it = saves_.find(save.chapter);
    // An identical save causes no signal and leaves the readied continue alone. Only the copy in
    // memory is changed here; nothing is written to disk.
    if (it != saves_.end() && it->second == save) return;
    saves_[save.chapter] = save;
    emit savesChanged();
    prepareContinue();
}

void GameViewModel::setCampaign(Campaign campaign)
{
    // The comparison is with the current campaign_, so callers must change a copy and pass it in;
    // after a change made in place the two would be equal and no signal would go out.
    assign(campaign_, std::move(campaign), &GameViewModel::campaignChanged);
}

}  // namespace halvane
