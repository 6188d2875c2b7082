// Stand-ins for chapter navigation, which comes in a later version: the engine's requests to
// open, switch to or list chapters, to retry from the checkpoint and to list achievements reach
// these, and each answers plainly that it is not there yet. Achievements stay pending and the
// credits are not printed until then.

#include "model/GameViewModel.h"

#include "settings/AppSettings.h"

namespace halvane {

namespace {

std::string notYet(Language language)
{
    return language == Language::ptBR ? "Navegação entre capítulos ainda não disponível nesta versão."
                                      : "Chapter navigation is not available in this version yet.";
}

}  // namespace

void GameViewModel::goTo(const ChapterInfo&)
{
    appendLine(LineStyle::sys, notYet(settings_.language()));
}

void GameViewModel::openChapter(const std::string&)
{
    appendLine(LineStyle::sys, notYet(settings_.language()));
}

void GameViewModel::retryFromCheckpoint()
{
    appendLine(LineStyle::sys, notYet(settings_.language()));
    // The batch that asked ends here and leaves the screen to the retry, which lets go of it.
    setBusy(false);
}

void GameViewModel::listChapters()
{
    appendLine(LineStyle::sys, notYet(settings_.language()));
}

void GameViewModel::listAchievements()
{
    appendLine(LineStyle::sys, notYet(settings_.language()));
}

void GameViewModel::showAchievements() {}

void GameViewModel::showCredits() {}

}  // namespace halvane
