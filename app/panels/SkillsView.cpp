/*
 * Shows the game's skills as a column of painted rows with dividers between them, inside the modal
 * card. refresh() copies the skills out of the game and rebuilds the widgets when that copy
 * differs from the last one; it ends in restyle(), which hands the rows their theme and spoken
 * names. Theme and language changes run restyle() without a rebuild, so the same widgets stay.
 * rows_ and skills_ are filled together and must keep the same order, since restyle() pairs them
 * by index.
 */
#include "panels/SkillsView.h"

#include "engine/Game.h"
#include "model/GameViewModel.h"
#include "panels/WrappedText.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace halvane {

// One skill: its name over what it does, and its pips at the right.
class SkillsView::RowView final : public QWidget {
public:
    static constexpr int gap = 12;

    RowView(const SkillView& skill, bool lead, QWidget* parent) : QWidget(parent), skill_(skill), lead_(lead) {}

    // To a screen reader, a line of text; the first one takes the reader's focus as the list
    // opens, since the arrows move nothing here.
    static QAccessibleInterface* accessible(const QString&, QObject* object)
    {
        // RowView has no Q_OBJECT of its own, so qobject_cast could not tell it apart; a null
        // result leaves the object to the other accessibility factories.
        if (auto* row = dynamic_cast<RowView*>(object))
            return new screenReader::MarkedAccessible(row, QAccessible::StaticText, [row] { return row->lead_; });
        return nullptr;
    }

    // A new theme can change the fonts and with them the wrapped height, so the layout is told to
    // measure again as well as the row to repaint.
    void set(const Theme& theme, const QString& accessible)
    {
        theme_ = theme;
        setAccessibleName(accessible);
        updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        const double textWidth = this->textWidth(width);
        const double column = WrappedText::height(name(), nameFont(), textWidth) + 4
                            + WrappedText::height(detail(), detailFont(), textWidth);
        // Pips start 2 below the top, so a row that has any is at least 2 + 12 = 14 high however
        // short its text. Rounding up keeps a fractional text height from losing its last pixel
        // row.
        return int(std::ceil(std::max(column, double(2 + (skill_.max > 0 ? pipSize : 0)))));
    }

    QSize sizeHint() const override
    {
        const int width = std::max(this->width(), 200);
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double textWidth = this->textWidth(width());
        const QColor shade = theme_.dim();
        WrappedText::draw(painter, name(), nameFont(), {0, 0}, textWidth, skill_.locked ? shade : theme_.bright());
        // The same sum as in heightForWidth(): the 4 between name and detail must match there, or
        // the detail runs past the row's end.
        const double y = WrappedText::height(name(), nameFont(), textWidth) + 4;
        WrappedText::draw(painter, detail(), detailFont(), {0, y}, textWidth, shade);

        const PipLook look = pipLook(theme_);
        double x = width() - pipsWidth();
        for (std::int64_t i = 0; i < pips(); ++i) {
            QPainterPath pip;
            // Half a pixel comes off each side so that the 1-wide outline, centred on the path,
            // stays within the 12 by 12 square.
            pip.addRoundedRect(QRectF(x, 2, pipSize, pipSize).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            painter.fillPath(pip, i < skill_.level ? look.filled : look.empty);
            if (look.outline) painter.strokePath(pip, QPen(*look.outline, 1));
            x += pipSize + pipSpacing;
        }
    }

private:
    QString name() const { return QString::fromStdString(skill_.name); }
    QString detail() const { return QString::fromStdString(skill_.detail); }
    QFont nameFont() const { return theme_.monoFont(13, QFont::Medium); }
    QFont detailFont() const { return theme_.monoFont(11); }
    std::int64_t pips() const { return std::max<std::int64_t>(skill_.max, 0); }
    // The last pip has no spacing after it: 3 pips take 3 * 16 - 4 = 44. Without the check, a
    // skill with no pips would come out at -4.
    double pipsWidth() const { return pips() > 0 ? double(pips() * (pipSize + pipSpacing) - pipSpacing) : 0.0; }
    // What the pips and two gaps leave: a row 448 wide with 3 pips gives 448 - 44 - 24 = 380. The
    // floor of 40 keeps the wrapping width positive in a very narrow row.
    double textWidth(int width) const { return std::max(width - pipsWidth() - 2 * gap, 40.0); }

    SkillView skill_;
    bool lead_;
    Theme theme_;
};

// The line between two skills, with room above and below it.
class SkillsView::Divider final : public QWidget {
public:
    static constexpr int pad = 10;

    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(2 * pad + 1); }

    void setColor(const QColor& color)
    {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(0, pad, width(), 1), color_);
    }

private:
    QColor color_;
};

// The null arrow action means the card takes the arrow keys without acting on them. While the base
// constructor runs, its setTheme() call does not reach the override here, so the rows get their
// first styling from the refresh() at the end.
SkillsView::SkillsView(GameViewModel& vm, const Theme& theme, std::function<void()> onClose, QWidget* parent)
    : OverlayPanel(theme, vm.settings().uiText("panel.skills"), std::nullopt, vm.settings().uiText("settings.done"),
                   skillsSize, nullptr, std::move(onClose), new QWidget, parent),
      vm_(vm)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&RowView::accessible);
        return true;
    }();
    (void)accessible;
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    for (auto signal : {&GameViewModel::versionChanged, &GameViewModel::gameChanged})
        connect(&vm_, signal, this, &SkillsView::refresh);
    // The skills may compare equal after a language change, and refresh() would then return early;
    // restyle() is called directly to renew the spoken names.
    connect(&vm_.settings(), &AppSettings::stringsChanged, this, [this] {
        setTitle(vm_.settings().uiText("panel.skills"));
        setCloseLabel(vm_.settings().uiText("settings.done"));
        restyle();
    });
    // Needs the layout set above, which refresh() fetches back from content().
    refresh();
}

SkillsView::~SkillsView() = default;

SkillsView::PipLook SkillsView::pipLook(const Theme& theme)
{
    const QColor colour = theme.fg();
    PipLook look{colour, withOpacity(colour, theme.hc ? 0.3 : 0.12), std::nullopt};
    if (theme.hc) look.outline = theme.p().fg;
    return look;
}

// A locked skill is announced by the locked wording alone; its name, level and detail are left
// out.
QString SkillsView::accessibleName(const SkillView& skill, const Strings& strings)
{
    if (skill.locked) return QString::fromStdString(strings.t("ui.a11y.skillLocked"));
    const std::string said = strings.t("ui.a11y.skill", {skill.name, std::to_string(skill.level), std::to_string(skill.max)});
    return QString::fromStdString(said + ", " + skill.detail);
}

void SkillsView::setTheme(const Theme& theme)
{
    OverlayPanel::setTheme(theme);
    if (built_) restyle();
}

QWidget* SkillsView::readerFocus() const
{
    return rows_.empty() ? OverlayPanel::readerFocus() : rows_.front();
}

// The pointers last until the next rebuild, which deletes the rows.
std::vector<QWidget*> SkillsView::rowWidgets() const
{
    return {rows_.begin(), rows_.end()};
}

void SkillsView::refresh()
{
    std::vector<SkillView> now = vm_.game().skills();
    // built_ lets the first call through even when the game has no skills: both lists are empty
    // then and would count as unchanged.
    if (built_ && now == skills_) return;
    built_ = true;
    skills_ = std::move(now);

    // The widgets are deleted before the lists are cleared, as the lists are how they are found
    // here.
    for (RowView* row : rows_) delete row;
    for (Divider* divider : dividers_) delete divider;
    rows_.clear();
    dividers_.clear();
    // The cast holds because the constructor gave content() a QVBoxLayout. Draining it also
    // removes the old stretch, which would otherwise pile up with each rebuild.
    auto* column = static_cast<QVBoxLayout*>(content()->layout());
    while (QLayoutItem* item = column->takeAt(0)) delete item;

    for (std::size_t i = 0; i < skills_.size(); ++i) {
        // A divider goes before each row but the first, so 3 skills get 2 dividers.
        if (i > 0) {
            auto* divider = new Divider(content());
            column->addWidget(divider);
            dividers_.push_back(divider);
        }
        auto* row = new RowView(skills_[i], i == 0, content());
        column->addWidget(row);
        rows_.push_back(row);
    }
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch(1);
    restyle();
}

void SkillsView::restyle()
{
    const Strings& strings = vm_.settings().strings();
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->set(theme(), accessibleName(skills_[i], strings));
    for (Divider* divider : dividers_) divider->setColor(theme().border());
}

}  // namespace halvane
