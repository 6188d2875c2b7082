#pragma once
// The feed panel on the game board: the side messages that reach RAVI while the chapter plays,
// each one line of the game time, the sender and the text. New messages rise in from below and
// the list keeps the newest in view.

#include "model/FeedItem.h"
#include "model/Transition.h"
#include "settings/Theme.h"

#include <QWidget>

#include <vector>

class QScrollArea;
class QTextLayout;
class QVariantAnimation;

namespace halvane {

class GameViewModel;

// One message of the feed: time, sender and text set as one wrapped paragraph.
class FeedRow final : public QWidget {
    Q_OBJECT

public:
    FeedRow(const FeedItem& item, const Theme& theme, QWidget* parent = nullptr);

    void setTheme(const Theme& theme);
    // Rises in from below while fading in, over `transition`.
    void enter(const Transition& transition);

    const FeedItem& item() const { return item_; }
    // How far the row has come in: 1 once it stands in place.
    double arrival() const { return arrival_; }
    bool entering() const;
    // The colours of the time, the sender and the text.
    std::vector<QColor> colors() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The paragraph laid out for `width`; returns its height.
    double layOut(QTextLayout& layout, double width) const;

    FeedItem item_;
    Theme theme_;
    QVariantAnimation* arrivalAnimation_ = nullptr;
    double arrival_ = 1;
};

class FeedView final : public QWidget {
    Q_OBJECT

public:
    // Follows the model's feed and the settings; the theme is built from the game's stage.
    explicit FeedView(GameViewModel& vm, QWidget* parent = nullptr);

    // The sender's colour for a message of `style`.
    static QColor color(const Theme& theme, FeedStyle style);

    const Theme& theme() const { return theme_; }
    std::vector<FeedRow*> rows() const { return rows_; }
    QScrollArea& scrollArea() const { return *scroll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    void rebuild();
    void append(int index);
    // Places the rows down the list at its width, the padding around them and the spacing of the
    // settings between them. A list out of sight waits until it shows, at the width it shows at;
    // a row shows once it has its place.
    void relayout();
    // Brings the newest message into view at the bottom, also once the list has grown to fit it.
    void scrollToEnd();
    int spacing() const;

    GameViewModel& vm_;
    Theme theme_;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    std::vector<FeedRow*> rows_;
    // The view follows the newest message until the player scrolls.
    bool followEnd_ = false;
    // The rows wait to be placed until the list shows.
    bool stale_ = false;
};

}  // namespace halvane
