/*
 * Draws one window of the owner's desktop at the current vision and turns clicks on it into typed
 * commands. A snapshot arrives through setWindow, which stores it and has layoutRows turn the
 * elements into rows_; a resize runs layoutRows again because the rows wrap at the width. Painting
 * works from the stored rows. Rows that can be clicked are child buttons kept for reuse in
 * buttons_, and the window paints the others inside contentArea.
 */
#include "panels/DesktopWindow.h"

#include "panels/WrappedText.h"

#include "model/GameViewModel.h"
#include "platform/ScreenReader.h"
#include "platform/Symbols.h"
#include "settings/AppSettings.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace halvane {

namespace {

// The cursors are a fixed size whatever the text size.
constexpr QSizeF cursorSize{11, 11};
constexpr double cursorSpacing = 6;

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

DeskColours::DeskColours(const Theme& theme)
{
    const bool mono = theme.monochrome();
    dim = theme.dim();
    strong = theme.fg();
    voice = mono ? theme.mono() : theme.p().voice;
    info = mono ? theme.mono() : theme.p().info;
}

// A button or list row at vision 3: plain text that clicks the element when clicked.
class DesktopWindow::ElementButton final : public QAbstractButton {
public:
    explicit ElementButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    void present(const QString& label, const QColor& colour, const QFont& font)
    {
        setText(label);
        screenReader::setName(*this, label);
        colour_ = colour;
        setFont(font);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(isDown() ? withOpacity(colour_, colour_.alphaF() * 0.6) : colour_);
        // Cut at the window's inner edge, the button keeps only its whole lines.
        WrappedText::draw(painter, text(), font(), QPointF(0, 0), width(), painter.pen().color(), height());
    }

private:
    QColor colour_;
};

DesktopWindow::DesktopWindow(GameViewModel& vm, QWidget* parent) : QAbstractButton(parent), vm_(vm)
{
    setFocusPolicy(Qt::NoFocus);
    // A left click on a row is accepted by its ElementButton, and Qt does not pass an accepted
    // click on to the parent, so clicking a row does not run tap as well.
    connect(this, &QAbstractButton::clicked, this, &DesktopWindow::tap);
}

// Stores the snapshot first, because spokenName and layoutRows read the members rather than the
// arguments. The rows are laid out again even at the same size: vision, front and the look all
// affect them.
void DesktopWindow::setWindow(const WindowView& window, const DesktopView& desk, const Theme& theme)
{
    window_ = window;
    vision_ = desk.vision;
    raviHere_ = desk.raviAt == window.id;
    ownerHere_ = desk.ownerAt == window.id;
    theme_ = theme;

    const Strings& strings = vm_.settings().strings();
    const std::string key = window.front ? "ui.a11y.windowFront" : "ui.a11y.window";
    screenReader::setName(*this, qs(strings.t(key, {spokenName().toStdString()})));
    layoutRows();
    update();
}

QString DesktopWindow::shownLabel() const
{
    if (vision_ >= 2) return qs(window_.title.value_or(window_.process));
    return qs(window_.process);
}

QString DesktopWindow::spokenName() const
{
    if (vision_ >= 2) return qs(window_.title.value_or(window_.name));
    return qs(window_.process);
}

QColor DesktopWindow::accent() const
{
    return window_.front ? theme_.fg() : theme_.dim();
}

// Rows start below a separator 0.6 times this width, so a change here moves the contents too: 18 +
// 1.5 + 6 = 25.5 with high contrast, 24.72 for a front window, 24.48 for one behind.
double DesktopWindow::outlineWidth() const
{
    if (theme_.hc) return 2.5;
    return window_.front ? 1.2 : 0.8;
}

bool DesktopWindow::showsRaviCursor() const
{
    return vision_ >= 3 && raviHere_;
}

bool DesktopWindow::showsOwnerCursor() const
{
    return vision_ >= 1 && ownerHere_;
}

std::vector<QAbstractButton*> DesktopWindow::elementButtons() const
{
    return {buttons_.begin(), buttons_.end()};
}

// Below vision 3 a button falls through to its id, with its text after a colon if it has one: a
// button save without text reads "save" at vision 2 and "[ save ]" at vision 3. A field shows the
// blank whatever text it holds.
QString DesktopWindow::elementText(const ElementView& element, std::int64_t vision)
{
    const QString id = qs(element.id);
    if (vision >= 3 && element.kind == ElementKind::button) return "[ " + id + " ]";
    if (element.kind == ElementKind::field) return id + ": ______";
    return element.text ? id + ": " + qs(*element.text) : id;
}

// Vision 2 types look for any window, front or not. Below vision 2, and for a front window from
// vision 3, the result is empty and tap does nothing.
std::optional<std::string> DesktopWindow::tapCommand() const
{
    if (vision_ == 2) return "look " + window_.name;
    if (vision_ >= 3 && !window_.front) return "focus " + window_.name;
    return std::nullopt;
}

void DesktopWindow::tap()
{
    if (const auto command = tapCommand()) vm_.submit(*command);
}

// The nth clickable row takes the nth button of buttons_, so buttons are made or dropped just when
// the number of clickable rows changes. Below vision 2 there are no rows, which also drops the
// buttons and empties the spoken description.
void DesktopWindow::layoutRows()
{
    rows_.clear();
    std::size_t clickable = 0;
    if (vision_ >= 2) {
        const DeskColours colours(theme_);
        const QFont font = rowFont();
        const QFontMetricsF metrics(font);
        const double width = std::max(0.0, double(this->width()) - 2 * padding);
        double top = titleBarHeight + 0.6 * outlineWidth() + padding;
        for (const ElementView& element : window_.elements) {
            Row row;
            row.text = elementText(element, vision_);
            row.clickable = vision_ >= 3 && (element.kind == ElementKind::button || element.kind == ElementKind::list);
            row.colour = vision_ < 3 ? colours.dim : element.kind == ElementKind::button ? colours.info : colours.strong;
            // A word too long for the window breaks inside it rather than running over the edge.
            const double textHeight = WrappedText::height(row.text, font, width);
            double widest = 0;
            for (const QString& line : row.text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
            // A button is as wide as its longest line plus a pixel of slack, up to the window:
            // with 100 available, a line of 40 gives 41, and one of 130 gives 100 and wraps.
            const double rowWidth = row.clickable ? std::min(width, widest + 1) : width;
            row.box = QRectF(padding, top, rowWidth, std::max(textHeight, metrics.height()));
            top += row.box.height() + rowSpacing;
            if (row.clickable) {
                if (clickable == buttons_.size()) {
                    auto* button = new ElementButton(this);
                    // The id is read from the object name at the moment of the click, because a
                    // later layout may hand the same button to another element.
                    connect(button, &QAbstractButton::clicked, this, [this, button] {
                        vm_.submit("click " + window_.name + " " + button->objectName().toStdString());
                    });
                    buttons_.push_back(button);
                }
                ElementButton* button = buttons_[clickable++];
                button->setObjectName(qs(element.id));
                button->present(row.text, row.colour, font);
                // A row reaching past the frame is cut at its inner edge.
                button->setGeometry(row.box.intersected(contentArea()).toAlignedRect());
                // Qt keeps a child made after its parent was shown hidden until it is told to
                // show. A row wholly past the frame got an empty rectangle above, so it offers
                // nothing to click.
                button->setVisible(true);
            }
            rows_.push_back(std::move(row));
        }
    }
    // A row may go while its own click is being handled: it leaves once that is over.
    while (buttons_.size() > clickable) {
        // Hiding works at once while deleteLater() waits for the event loop, so the row disappears
        // with this layout although its object lives a little longer.
        buttons_.back()->hide();
        buttons_.back()->deleteLater();
        buttons_.pop_back();
    }

    // The rows a screen reader cannot reach as buttons are read with the window.
    QStringList plain;
    for (const Row& row : rows_)
        if (!row.clickable) plain << row.text;
    screenReader::setDescription(*this, plain.join("\n"));
}

QFont DesktopWindow::rowFont() const
{
    return theme_.monoFont(10);
}

// A front window of 200 by 100 gives left 1.2, top 18.72, width 197.6 and height 80.08. The sizes
// stop at zero for a window smaller than its own bar and outline.
QRectF DesktopWindow::contentArea() const
{
    const double outline = outlineWidth();
    const double top = titleBarHeight + 0.6 * outline;
    return QRectF(outline, top, std::max(0.0, width() - 2 * outline), std::max(0.0, height() - top - outline));
}

void DesktopWindow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // Long rows wrap at the window's width.
    layoutRows();
}

void DesktopWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor accent = this->accent();
    const double outline = outlineWidth();
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    const bool sharp = vision_ >= 3;

    // Backgrounds: the window's ground, then the tint of a window RAVI sees clearly.
    painter.fillPath(shape, theme_.bg());
    if (sharp && !theme_.hc)
        painter.fillPath(shape, withOpacity(DeskColours(theme_).strong, window_.front ? 0.06 : 0.03));

    // Title bar.
    const QRectF bar(0, 0, bounds.width(), titleBarHeight);
    if (sharp) {
        QPainterPath barShape;
        barShape.addRect(bar);
        painter.fillPath(barShape.intersected(shape), withOpacity(accent, window_.front ? 0.18 : 0.08));
    }
    // The cursors are packed from the right edge, the owner's outermost, and the title gets what
    // is left. At a width of 200 with both shown, trailing starts at 194, the cursors sit at 183
    // and 166, and the title has 154 pixels.
    double trailing = bar.right() - padding;
    std::vector<std::pair<double, QColor>> cursors;
    if (showsOwnerCursor()) {
        trailing -= cursorSize.width();
        cursors.emplace_back(trailing, theme_.light ? QColor(Qt::black) : QColor(Qt::white));
        trailing -= cursorSpacing;
    }
    if (showsRaviCursor()) {
        trailing -= cursorSize.width();
        cursors.emplace_back(trailing, DeskColours(theme_).voice);
        trailing -= cursorSpacing;
    }
    for (const auto& [left, colour] : cursors)
        paintSymbol(painter, "cursorarrow", QRectF(QPointF(left, (titleBarHeight - cursorSize.height()) / 2), cursorSize),
                    colour);
    // Below vision 2 the label keeps its place but cannot be read.
    if (vision_ >= 2) {
        const QFont font = theme_.monoFont(10, QFont::Medium);
        painter.setFont(font);
        painter.setPen(accent);
        const double room = std::max(0.0, trailing - padding);
        const QString label = QFontMetricsF(font).elidedText(shownLabel(), Qt::ElideRight, room);
        painter.drawText(QRectF(padding, 0, room, titleBarHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
    }

    // Separator under the title bar.
    painter.fillRect(QRectF(0, titleBarHeight, bounds.width(), 0.6 * outline), withOpacity(accent, 0.6));

    // The element rows that are plain text, kept inside the window's frame: what does not fit
    // is cut at the inner edge, between two lines. Buttons draw themselves, cut the same way.
    painter.save();
    const QRectF inside = contentArea();
    painter.setClipRect(inside);
    const QFont font = rowFont();
    for (const Row& row : rows_) {
        if (row.clickable) continue;
        WrappedText::draw(painter, row.text, font, row.box.topLeft(), row.box.width(), row.colour,
                          inside.bottom() - row.box.top());
    }
    // Lifts the clip before the outline is drawn; contentArea leaves the outline's edges out, so
    // they would be cut away.
    painter.restore();

    // Outline, kept inside the window.
    const double inset = outline / 2;
    // A pen spreads half its width to each side of its path, so the path moves in by half: at 2.5
    // it is inset by 1.25 and the stroke covers 0 to 2.5.
    QPainterPath edge;
    edge.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter.strokePath(edge, QPen(accent, outline));
}

}  // namespace halvane
