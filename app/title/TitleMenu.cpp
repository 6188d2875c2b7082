// The title menu: the items it offers for the saves and the unlocked chapters, what each does when
// chosen, the language cycle, and the keys that drive it. The keys belong to the title screen only
// while it is shown, no panel is open and no chord is held.

#include "title/SplashView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace halvane {

std::vector<ChapterInfo> SplashView::unlocked() const
{
    return vm_.campaign().unlocked(vm_.catalog());
}

QStringList SplashView::menuItems() const
{
    QStringList items{"main"};
    const std::vector<ChapterInfo> chapters = unlocked();
    if (vm_.canContinue(vm_.game().chapterId) && vm_.savedGame() && chapters.size() <= 1) items << "new";
    if (chapters.size() >= 2)
        for (const ChapterInfo& chapter : chapters) {
            const QString id = "ch:" + QString::fromStdString(chapter.id);
            if (vm_.canContinue(chapter.id))
                items << id + ":resume" << id + ":fromStart";
            else
                items << id + ":play";
        }
    items << "lang" << "achievements" << "settings" << "quit";
    return items;
}

void SplashView::entering(const std::function<void()>& action)
{
    if (settings_.reduceEffects())
        action();
    else
        vm_.withTransition(Transition::easeInOut(0.8), action);
}

void SplashView::activate(const QString& id)
{
    if (!done_) {
        skip();
        return;
    }
    if (id == "main") {
        // Eased even with effects off: the one transition the title always plays.
        const std::string current = vm_.game().chapterId;
        const bool saved = vm_.canContinue(current);
        const auto start = [&] {
            if (!vm_.started()) vm_.enter(current, !saved, std::nullopt);
        };
        vm_.withTransition(Transition::easeInOut(0.8), start);
    } else if (id == "new") {
        vm_.confirmNewGame();
    } else if (id == "lang") {
        cycleLanguage(+1);
    } else if (id == "settings") {
        vm_.setShowingSettings(true);
    } else if (id == "achievements") {
        vm_.setShowingAchievements(true);
    } else if (id == "quit") {
        vm_.persist();
        if (terminate_) terminate_();
    } else {
        const QStringList pieces = id.split(':', Qt::SkipEmptyParts);
        if (pieces.size() != 3) return;
        const std::vector<ChapterInfo> chapters = unlocked();
        const auto found = std::find_if(chapters.begin(), chapters.end(),
                                         [&](const ChapterInfo& c) { return QString::fromStdString(c.id) == pieces[1]; });
        if (found == chapters.end()) return;
        const ChapterInfo chapter = *found;
        if (pieces[2] == "resume") {
            const auto resume = [&] { vm_.enter(chapter.id, false, std::nullopt); };
            entering(resume);
        } else if (pieces[2] == "fromStart") {
            const Strings& strings = settings_.strings();
            const std::string label = chapter.extra ? chapter.id : std::to_string(chapter.number);
            Confirmation question;
            question.title = strings.t("ui.confirm.chapterFromStart.title", {label});
            question.body = strings.t("ui.confirm.newGame.body");
            question.ok = strings.t("ui.confirm.newGame.ok");
            question.action = [vm = QPointer<GameViewModel>(&vm_), id = chapter.id] {
                if (!vm) return;
                const auto restart = [&] { vm->enter(id, true, std::nullopt); };
                if (vm->settings().reduceEffects())
                    restart();
                else
                    vm->withTransition(Transition::easeInOut(0.8), restart);
            };
            vm_.setConfirm(std::move(question));
        } else {
            const auto play = [&] { vm_.enter(chapter.id, true, std::nullopt); };
            entering(play);
        }
    }
}

void SplashView::cycleLanguage(int step)
{
    const auto& all = language::allCases;
    const int n = int(all.size());
    const auto at = std::find(all.begin(), all.end(), settings_.language());
    const int i = at == all.end() ? 0 : int(at - all.begin());
    const int j = ((i + step) % n + n) % n;
    settings_.setLanguage(all[std::size_t(j)]);
}

bool SplashView::instant() const
{
    return settings_.textSpeed() == TextSpeed::instant || vm_.screenReaderRunning();
}

void SplashView::setTerminate(std::function<void()> terminate)
{
    terminate_ = std::move(terminate);
}

void SplashView::installKeys()
{
    removeKeys();
    keyMonitor_ = KeyRouter::shared().push([this](const QKeyEvent& key, QWidget*) { return handleKey(key); }, this);
}

void SplashView::removeKeys()
{
    if (keyMonitor_) KeyRouter::shared().remove(keyMonitor_);
    keyMonitor_ = {};
}

void SplashView::move(const QStringList& items, int index, int step)
{
    const int n = int(items.size());
    setSel(items[((index + step) % n + n) % n]);
}

bool SplashView::handleKey(const QKeyEvent& key)
{
    // A chapter on screen (the title still fading out), an open panel or a modal dialog.
    if (vm_.started() || vm_.showingPanel() || QApplication::activeModalWidget()) return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // A modifier pressed on its own is no key yet.
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return false;
    default:
        break;
    }
    if (!done_) {
        skip();
        return true;
    }

    const QStringList items = menuItems();
    const int index = std::max<int>(0, int(items.indexOf(sel_)));
    const int dir = modifiers & Qt::ShiftModifier ? -1 : 1;
    switch (key.key()) {
    case Qt::Key_Left:
        if (sel_ == "lang")
            cycleLanguage(-1);
        else
            move(items, index, -1);
        return true;
    case Qt::Key_Right:
        if (sel_ == "lang")
            cycleLanguage(+1);
        else
            move(items, index, +1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Tab:
        move(items, index, dir);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        move(items, index, -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(items.contains(sel_) ? sel_ : QStringLiteral("main"));
        return true;
    default:
        return false;
    }
}

}  // namespace halvane
