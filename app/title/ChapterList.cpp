// The title menu's chapter list, shown once a second chapter is unlocked: one row per unlocked
// chapter with its title, its tags and its buttons (resume and from-start for a saved chapter,
// play or replay otherwise). And the language switch beside the menu's language item.

#include "title/SplashView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"
#include "text/Text.h"
#include "title/MenuButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace halvane {

namespace {

// The list's colours: the monochrome look before the story lights up, the palette after.
struct ListColours {
    QColor dim;
    QColor text;
    QColor info;
    QColor bright;

    explicit ListColours(const Theme& theme)
    {
        // High contrast rules out the monochrome look at every stage. The bright colour is the
        // theme's own choice in both cases.
        const bool mono = !theme.hc && theme.stage < 1;
        dim = mono ? theme.monoDim() : theme.p().dim;
        text = mono ? theme.mono() : theme.p().fg;
        info = mono ? theme.mono() : theme.p().info;
        bright = theme.bright();
    }
};

}  // namespace

// Makes one button of a chapter row and registers it under its id through enlist(). A primary
// button has the info colour and no underline, a secondary one is dim and underlined. The
// accessible name is separate because a label such as the resume one does not say which chapter it
// belongs to.
MenuButton* SplashView::chapterButton(const QString& label, bool primary, const QString& id, const QString& a11y,
                                      const Theme& theme, QWidget* parent)
{
    const ListColours colours(theme);
    auto* button = new MenuButton(label, parent);
    button->setLabelFont(theme.monoFont(12));
    button->setColour(primary ? colours.info : colours.dim);
    button->setUnderline(!primary);
    button->setAccessibleName(a11y);
    enlist(id, button);
    return button;
}

// Builds the list from the saves, completions and strings as they stand at the call. Nothing here
// listens for later changes, so showing them takes a new list. Each widget is given a Qt parent,
// the list itself the caller's, and is destroyed with it.
QWidget* SplashView::chapterList(const Theme& theme, QWidget* parent)
{
    const ListColours colours(theme);
    auto* list = new QWidget(parent);
    // Width and top margin follow k_ and are rounded to whole pixels: a k_ of 1.25 gives 550 and
    // 18 (from 17.5). The spacing between rows stays fixed.
    list->setFixedWidth(int(std::round(440 * k_)));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, int(std::round(14 * k_)), 0, 0);
    rows->setSpacing(8);

    // Besides adding a label, this records its text in menuTexts_, in the order shown. Button
    // labels do not pass through here.
    auto addText = [&](QWidget* owner, QLayout* layout, const QString& text, const QFont& font, const QColor& colour) {
        auto* out = label(text, font, colour, owner);
        layout->addWidget(out);
        menuTexts_ << text;
        return out;
    };
    QLabel* header = addText(list, rows, QString::fromStdString(text::upper(settings_.strings().t("ui.splash.chapters"))),
                             tracked(theme.monoFont(11, QFont::Medium), 4), colours.dim);
    header->setAccessibleName(header->text());
    screenReader::markHeading(*header);

    for (const ChapterInfo& chapter : unlocked()) {
        auto* row = new QWidget(list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(14);
        const QString title = QString::fromStdString(chapter.title);
        // Used in the accessible names only: an extra chapter goes by its id, any other by its
        // number.
        const std::string shortLabel = chapter.extra ? chapter.id : std::to_string(chapter.number);
        const bool done = vm_.campaign().isCompleted(chapter.id);
        addText(row, line, title, theme.monoFont(12), colours.text);
        // The two tags are independent, so a completed extra chapter shows both.
        if (chapter.extra) addText(row, line, text("splash.extra"), theme.monoFont(10), colours.dim);
        if (done) addText(row, line, text("splash.done"), theme.monoFont(10), colours.dim);
        // The stretching spacer takes up the slack, which pushes the buttons to the right edge of
        // the row.
        line->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

        // The buttons' ids grow from this prefix: a chapter with the id "x" gets "ch:x:resume" and
        // "ch:x:fromStart", or else "ch:x:play".
        const QString id = "ch:" + QString::fromStdString(chapter.id);
        const auto save = vm_.saves().find(chapter.id);
        // Both tests are needed: canContinue() decides whether resuming is offered, and the
        // comparison with end() keeps the clock below from being read through an iterator that
        // points at no save. If either fails, the row falls back to play or replay.
        if (vm_.canContinue(chapter.id) && save != vm_.saves().end()) {
            const std::string time = clockText(save->second.clock);
            line->addWidget(chapterButton(text("splash.resume"), true, id + ":resume",
                                          text("a11y.chapter.resume", {shortLabel, chapter.title, time}), theme, row));
            line->addWidget(dot(theme.monoFont(12), colours.dim, row));
            line->addWidget(chapterButton(text("splash.fromStart"), false, id + ":fromStart",
                                          text("a11y.chapter.fromStart", {shortLabel, chapter.title}), theme, row));
        } else {
            // Play and replay share one id; completion changes only the visible and the spoken
            // wording.
            line->addWidget(chapterButton(text(done ? "splash.replay" : "splash.play"), true, id + ":play",
                                          text(done ? "a11y.chapter.replay" : "a11y.chapter.play",
                                               {shortLabel, chapter.title}),
                                          theme, row));
        }
        rows->addWidget(row);
    }
    return list;
}

// Builds one button per language with dots between them. The current language stands out by
// weight, colour and underline, and its checked state says the same without relying on looks. The
// selection is read while building, so the marks do not follow a later change by themselves.
QWidget* SplashView::languageSwitch(const Theme& theme, QWidget* parent)
{
    const ListColours colours(theme);
    auto* box = new QWidget(parent);
    box->setAccessibleName(text("settings.language"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::round(10 * k_)));
    bool first = true;
    for (const Language language : language::allCases) {
        if (!first) row->addWidget(dot(theme.monoFont(12), colours.dim, box), 0, Qt::AlignVCenter);
        first = false;
        const bool selected = language == settings_.language();
        auto* button = new MenuButton(QString::fromUtf8(language::shortName(language).data(),
                                                        qsizetype(language::shortName(language).size())),
                                      box);
        button->setLabelFont(tracked(theme.monoFont(12, selected ? QFont::DemiBold : QFont::Normal), 2));
        button->setColour(selected ? colours.bright : colours.dim);
        button->setUnderline(selected);
        const std::string_view name = language::displayName(language);
        // A string_view need not end in a zero byte, so the length is passed along.
        button->setAccessibleName(QString::fromUtf8(name.data(), qsizetype(name.size())));
        button->setCheckable(true);
        button->setChecked(selected);
        // The language is captured by value because the loop variable is gone by the time of a
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, language] { settings_.setLanguage(language); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        const std::string_view raw = language::rawValue(language);
        // Stored directly rather than through enlist(). Building the switch again overwrites the
        // entries under the same keys.
        buttons_["lang:" + QString::fromUtf8(raw.data(), qsizetype(raw.size()))] = button;
    }
    return box;
}

}  // namespace halvane
