/*
 * Shows the achievements as a scrolling list of painted rows, with a count of those earned and one
 * highlighted row. The constructor makes one row widget per catalogue entry; refresh then turns
 * campaign, strings and theme into row data through rowOf and hands each widget its own. It runs
 * again when the campaign, the strings or the theme change. Moving the highlight reuses the row
 * data already built, then moves the screen reader's focus and scrolls. Catalogue, rows_, views_
 * and focus_ share one index, so their order and length must stay in step.
 */
#include "panels/AchievementsView.h"

#include "model/GameViewModel.h"
#include "panels/WrappedText.h"
#include "platform/ScreenReader.h"
#include "progress/Achievements.h"
#include "settings/AppSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

QString tableText(const Strings& strings, const std::string& key)
{
    return QString::fromStdString(strings.t(key));
}


// The day in the player's locale, in numbers; in ISO form where the locale has no numeric one.
QString shortDate(Timestamp at)
{
    // The count is taken as seconds since the epoch, and the day is that of the machine's own time
    // zone, which near midnight can differ from the UTC day.
    const QDate day = QDateTime::fromSecsSinceEpoch(at.time_since_epoch().count()).toLocalTime().date();
    const QLocale locale;
    if (locale.language() == QLocale::C) return day.toString(Qt::ISODate);
    return locale.toString(day, QLocale::ShortFormat);
}

}  // namespace

// One achievement's row: its mark, its name over what it asks for, and the day it was earned at
// the right. The highlighted row sits on a faint rounded fill.
class AchievementsView::RowView final : public QWidget {
public:
    static constexpr int padX = 8;
    static constexpr int padY = 6;
    static constexpr int gap = 10;
    static constexpr int minSpacer = 8;

    explicit RowView(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    // To a screen reader, a row of the list, focused while highlighted.
    static QAccessibleInterface* accessible(const QString&, QObject* object)
    {
        // The class has no meta-object name of its own, so the object is recognised by its type
        // and the name Qt passes is ignored. Null leaves other objects to the other factories.
        if (auto* row = dynamic_cast<RowView*>(object))
            return new screenReader::MarkedAccessible(row, QAccessible::ListItem, [row] { return row->focused_; });
        return nullptr;
    }

    // Takes copies, so a row draws without going back to the panel. New text or fonts can change
    // the wrapped height, hence updateGeometry as well as a repaint.
    void set(const Row& row, const Theme& theme, bool focused)
    {
        row_ = row;
        theme_ = theme;
        focused_ = focused;
        screenReader::setName(*this, row_.accessibleName);
        updateGeometry();
        update();
    }

    // Texts wrap, so the height follows from the width and the layout has to ask for it.
    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        // Must measure with the same fonts, text width and 2-pixel gap as paintEvent, or the text
        // would be cut off or leave a hole.
        const double textWidth = this->textWidth(width);
        double column = WrappedText::height(row_.name, nameFont(), textWidth);
        if (!row_.detail.isEmpty()) column += 2 + WrappedText::height(row_.detail, detailFont(), textWidth);
        const double side = std::max(QFontMetricsF(markFont()).height(),
                                     row_.date.isEmpty() ? 0.0 : QFontMetricsF(dateFont()).height());
        // Rounded up so no fraction of a line is lost: a column of 31.2, taller than the side,
        // gives 32 + 12 = 44.
        return int(std::ceil(std::max(column, side))) + 2 * padY;
    }

    QSize sizeHint() const override
    {
        // A row not yet laid out can be very narrow; the minimum of 200 keeps its hint from
        // counting far too many wrapped lines.
        const int width = std::max(this->width(), 200);
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (focused_) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, withOpacity(theme_.fg(), theme_.hc ? 0.25 : 0.1));
        }
        const QColor shade = theme_.dim();
        const QColor strong = row_.earned ? theme_.bright() : shade;
        double x = padX;
        const QFontMetricsF mark(markFont());
        painter.setFont(markFont());
        painter.setPen(strong);
        // drawText takes the baseline, so the ascent is added to put the top of the mark at padY,
        // level with the name.
        painter.drawText(QPointF(x, padY + mark.ascent()), row_.mark);
        x += mark.horizontalAdvance(row_.mark) + gap;

        const double textWidth = this->textWidth(width());
        WrappedText::draw(painter, row_.name, nameFont(), {x, double(padY)}, textWidth, strong);
        if (!row_.detail.isEmpty()) {
            const double y = padY + WrappedText::height(row_.name, nameFont(), textWidth) + 2;
            WrappedText::draw(painter, row_.detail, detailFont(), {x, y}, textWidth, shade);
        }
        if (!row_.date.isEmpty()) {
            const QFontMetricsF date(dateFont());
            painter.setFont(dateFont());
            painter.setPen(shade);
            painter.drawText(QPointF(width() - padX - date.horizontalAdvance(row_.date), padY + date.ascent()), row_.date);
        }
    }

private:
    QFont markFont() const { return theme_.monoFont(12); }
    QFont nameFont() const { return theme_.monoFont(12, QFont::Medium); }
    QFont detailFont() const { return theme_.monoFont(11); }
    QFont dateFont() const { return theme_.monoFont(10); }

    // The width left to the name and detail between the mark and the date.
    double textWidth(int width) const
    {
        // With a width of 400, a mark 8 wide and a date 60 wide, 16 + 8 + 20 + 8 = 52 is used, the
        // date adds 70, and 278 is left. The floor of 40 keeps the wrapping width positive in a
        // very narrow row.
        double used = 2 * padX + QFontMetricsF(markFont()).horizontalAdvance(row_.mark) + 2 * gap + minSpacer;
        if (!row_.date.isEmpty()) used += gap + QFontMetricsF(dateFont()).horizontalAdvance(row_.date);
        return std::max(width - used, 40.0);
    }

    Row row_;
    Theme theme_;
    bool focused_ = false;
};

AchievementsView::AchievementsView(GameViewModel& vm, const Theme& theme, std::function<void()> onClose, QWidget* parent)
    : OverlayPanel(theme, vm.settings().uiText("panel.achievements"), counter(vm.campaign()),
                   vm.settings().uiText("settings.done"), achievementsSize, [this](int by) { step(by); },
                   std::move(onClose), new QScrollArea, parent),
      vm_(vm)
{
    // A static initialiser runs once, so the factory is installed with the first panel and not
    // again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(&RowView::accessible);
        return true;
    }();
    (void)accessible;
    // The cast relies on content() being the QScrollArea handed to the base class above.
    scroll_ = static_cast<QScrollArea*>(content());
    scroll_->setFrameShape(QFrame::NoFrame);
    // The list takes the viewport's width, so rows wrap instead of needing the horizontal bar,
    // which is switched off.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(10, 12, 10, 12);
    column->setSpacing(4);
    // The widgets are made once and owned by `list`; views_ only points to them, and refresh
    // refills them in place.
    for (std::size_t i = 0; i < Achievements::all.size(); ++i) {
        auto* view = new RowView(list);
        column->addWidget(view);
        views_.push_back(view);
    }
    // The stretch takes up spare height, so a short list stays at the top with its rows unspread.
    column->addStretch(1);
    scroll_->setWidget(list);
    // Has to follow setWidget, which turns the background filling on.
    list->setAutoFillBackground(false);

    scrolling_ = new QVariantAnimation(this);
    scrolling_->setDuration(scrollMilliseconds);
    scrolling_->setEasingCurve(QEasingCurve::OutQuad);
    connect(scrolling_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scroll_->verticalScrollBar()->setValue(value.toInt()); });

    connect(&vm_, &GameViewModel::campaignChanged, this, &AchievementsView::refresh);
    connect(&vm_.settings(), &AppSettings::stringsChanged, this, [this] {
        setTitle(vm_.settings().uiText("panel.achievements"));
        setCloseLabel(vm_.settings().uiText("settings.done"));
        refresh();
    });
    // Comes last because it needs both scroll_ and the filled views_.
    refresh();
}

AchievementsView::~AchievementsView() = default;

AchievementsView::Row AchievementsView::rowOf(const Achievement& achievement, const Campaign& campaign,
                                              const Strings& strings)
{
    Row row;
    row.id = QString::fromStdString(achievement.id);
    const std::string key = "ach." + achievement.id;
    const auto earned = campaign.achievements.find(achievement.id);
    row.earned = earned != campaign.achievements.end();
    row.mark = row.earned ? QString::fromUtf8("◆") : QString::fromUtf8("◇");
    if (row.earned || achievement.group == AchievementGroup::story) {
        row.name = tableText(strings, key + ".name");
        row.detail = tableText(strings, key + ".desc");
    } else {
        row.name = "???";
        if (achievement.group == AchievementGroup::choice) row.detail = tableText(strings, key + ".hint");
    }
    // The iterator may be dereferenced only when the achievement was found.
    if (row.earned) row.date = shortDate(earned->second);
    QStringList spoken{row.name, row.detail};
    if (!row.earned) spoken << tableText(strings, "ui.a11y.ach.locked");
    // Empty parts are dropped so the spoken name has no stray comma where a row has no detail.
    spoken.removeAll(QString());
    row.accessibleName = spoken.join(", ");
    return row;
}

QString AchievementsView::counter(const Campaign& campaign)
{
    // Only the catalogue's own count: an id a former catalogue held would read "23 / 22".
    const auto earned = std::count_if(Achievements::all.begin(), Achievements::all.end(),
                                      [&](const Achievement& a) { return campaign.achievements.count(a.id) > 0; });
    return QString("%1 / %2").arg(earned).arg(Achievements::all.size());
}

// Rows draw with their own copy of the theme, so a new one reaches them only through refresh.
void AchievementsView::setTheme(const Theme& theme)
{
    OverlayPanel::setTheme(theme);
    if (!views_.empty()) refresh();
}



QWidget* AchievementsView::rowWidget(int index) const
{
    // at() throws for an index out of range; a negative one becomes a huge unsigned number and
    // throws too.
    return views_.at(std::size_t(index));
}

void AchievementsView::refresh()
{
    const Strings& strings = vm_.settings().strings();
    rows_.clear();
    for (const Achievement& achievement : Achievements::all)
        rows_.push_back(rowOf(achievement, vm_.campaign(), strings));
    // rows_ was just rebuilt from the same catalogue that sized views_, so the index fits both.
    for (std::size_t i = 0; i < views_.size(); ++i) views_[i]->set(rows_[i], theme(), int(i) == focus_);
    setTrailing(counter(vm_.campaign()));
    scroll_->setStyleSheet(theme().scrollStyle());
}

void AchievementsView::step(int step)
{
    const int next = std::clamp(focus_ + step, 0, rowCount() - 1);
    // At either end the clamp gives back the same row, for example 0 with a step of -1, and
    // nothing is announced or scrolled.
    if (next == focus_) return;
    focus_ = next;
    // Every row is set again so the old one loses its highlight. This precedes the focus call
    // because the accessible object reads the row's own focused_ flag.
    for (std::size_t i = 0; i < views_.size(); ++i) views_[i]->set(rows_[i], theme(), int(i) == focus_);
    screenReader::focus(views_.at(std::size_t(focus_)));
    scrollToFocus();
}

QWidget* AchievementsView::readerFocus() const
{
    return views_.at(std::size_t(focus_));
}

int AchievementsView::scrollTarget() const
{
    const QScrollBar* bar = scroll_->verticalScrollBar();
    const QWidget* row = views_.at(std::size_t(focus_));
    // Puts the row's middle at the middle of the viewport: a centre at 500 in a viewport 300 high
    // gives 350. A row near the top comes out negative and is clamped to the bar's minimum.
    const int centre = row->geometry().center().y() - scroll_->viewport()->height() / 2;
    return std::clamp(centre, bar->minimum(), bar->maximum());
}

void AchievementsView::scrollToFocus()
{
    // Stopped first, so a scroll still running can't overwrite the direct jump below, and a quick
    // second step starts from where the bar stands now.
    scrolling_->stop();
    const int target = scrollTarget();
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (!theme().effects) {
        bar->setValue(target);
        return;
    }
    scrolling_->setStartValue(bar->value());
    scrolling_->setEndValue(target);
    scrolling_->start();
}

}  // namespace halvane
