/*
 * Prepares a temporary home, content folder and settings at once, but puts off the model until a
 * test first asks for it. Building it creates the fakes, keeps plain pointers to them and hands
 * their ownership to the model, so clock, announcer and sound are null before that call. The data
 * home and content folder are process-wide, so two rigs must not be alive together.
 */
#include "support/ViewModelRig.h"

#include "story/Bundle.h"

#include <QDir>
#include <QFile>

namespace halvane::testing {

namespace {

QString homeTemplate()
{
    // QTemporaryDir creates only the last folder of its path, so the parent has to exist first.
    QDir().mkpath(HALVANE_TEST_OUTPUT_DIR);
    return QDir(HALVANE_TEST_OUTPUT_DIR).filePath("viewmodel-XXXXXX");
}

}  // namespace

ViewModelRig::ViewModelRig(std::filesystem::path chapters) : home_(homeTemplate())
{
    Q_ASSERT(home_.isValid());
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    setBundleDirectory(chapters.empty() ? std::filesystem::path(HALVANE_FIXTURES_DIR) / "viewmodel" : chapters);
    settings = store.settings();
    settings->setLanguage(Language::en);
    settings->setOnboarded(true);
}

ViewModelRig::~ViewModelRig()
{
    // The model goes while its settings and content folder are still in place.
    model_.reset();
    setBundleDirectory({});
}

std::filesystem::path ViewModelRig::savesFolder() const
{
    return std::filesystem::path(home_.path().toStdString()) / "Halvane" / "saves";
}

GameViewModel& ViewModelRig::model()
{
    // The start is read at the first call, so saves and settings changed later don't reach it.
    if (!model_) return model(GameViewModel::readStart(settings->strings(), settings->hintMode()));
    return *model_;
}

GameViewModel& ViewModelRig::model(GameViewModel::Start start)
{
    // Once a model exists, a later `start` is ignored.
    if (!model_) {
        GameViewModel::Platform platform;
        auto scheduler = std::make_unique<VirtualScheduler>();
        clock = scheduler.get();
        auto reader = std::make_unique<RecordingAnnouncer>();
        announcer = reader.get();
        auto speakers = std::make_unique<RecordingSound>(clock);
        sound = speakers.get();
        platform.scheduler = std::move(scheduler);
        platform.announcer = std::move(reader);
        platform.sound = std::move(speakers);
        model_ = std::make_unique<GameViewModel>(*settings, std::move(platform), std::move(start));
    }
    return *model_;
}

void ViewModelRig::settle()
{
    // Needs a model, as `advance` does, since the clock comes with it.
    clock->advanceUntilIdle();
}

void ViewModelRig::advance(long long ms)
{
    clock->advance(Scheduler::Duration(ms));
}

std::vector<std::string> ViewModelRig::texts() const
{
    std::vector<std::string> out;
    if (model_)
        for (const auto& line : model_->lines()) out.push_back(line.text);
    return out;
}

std::vector<std::string> ViewModelRig::commands() const
{
    std::vector<std::string> out;
    // Cuts through the first space: "> look up" gives "look up". Without a space, npos + 1 wraps
    // to 0 and the whole text stays.
    if (model_)
        for (const auto& line : model_->lines())
            if (line.style == LineStyle::cmd) out.push_back(line.text.substr(line.text.find(' ') + 1));
    return out;
}

std::vector<std::string> walkthrough(const char* chapter)
{
    QFile file(QString(HALVANE_FIXTURES_DIR) + "/../walkthroughs/" + chapter + ".txt");
    std::vector<std::string> lines;
    // A missing walkthrough gives an empty list, so callers should check for commands.
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) lines.push_back(line.trimmed().toStdString());
    return lines;
}

SaveGame saveOf(const std::string& chapter, std::vector<std::string> commands, const char* savedAt, Language language)
{
    // `savedAt` must parse, as the result is dereferenced unchecked.
    return SaveGame(chapter, language, std::move(commands), 0, std::nullopt, *timestamp::parse(savedAt));
}

}  // namespace halvane::testing
