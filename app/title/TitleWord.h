#pragma once
// The game's name on the title screen, letter by letter: each letter its own character (a random
// glyph until it resolves), colour and glow, the whole word coming in from a blurred, enlarged,
// widely spaced block to its sharp final shape.

#include <QColor>
#include <QFont>
#include <QWidget>

#include <QImage>

#include <utility>
#include <vector>

namespace halvane {

class TitleWord final : public QWidget {
    Q_OBJECT

public:
    struct Letter {
        QChar character;
        QColor colour;
        QColor glow;  // transparent: no glow
        bool operator==(const Letter&) const = default;
    };

    // The glow's radius around every letter.
    static constexpr double glowRadius = 14;

    explicit TitleWord(QWidget* parent = nullptr);

    void setLetters(std::vector<Letter> letters);
    const std::vector<Letter>& letters() const { return letters_; }
    // The letters as they read now.
    QString text() const;

    // The bold face the letters are drawn in.
    void setLetterFont(const QFont& font);
    const QFont& letterFont() const { return font_; }
    // Space after every letter, in logical pixels.
    void setTracking(double tracking);
    double tracking() const { return tracking_; }
    // How the word comes in: its blur radius, opacity and scale about its centre.
    void setEntry(double blur, double opacity, double scale);
    double blurRadius() const { return blur_; }
    double opacity() const { return opacity_; }
    double scale() const { return scale_; }

    // The room the glow needs above and below the letters' line.
    int verticalPad() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The word drawn at rest (glows, then letters) into an image of `size` logical pixels; the
    // image is the word's own, drawn over at the next paint.
    QImage& render(const QSizeF& size, double dpr);
    double advance() const;

    // The glowing letters' light, blurred, kept for as long as what it is made of stays: the
    // scramble changes only letters that do not glow, many times a second.
    struct HaloKey {
        QSize pixels;
        double dpr = 0;
        QFont font;
        double tracking = 0;
        std::vector<std::pair<std::size_t, Letter>> glowing;
        bool operator==(const HaloKey&) const = default;
    };
    const QImage& halo(const HaloKey& key, double left, double step, double baseline) const;

    std::vector<Letter> letters_;
    mutable HaloKey haloKey_;
    mutable QImage halo_;
    // The picture each paint draws the word into, kept from one paint to the next: a new one every
    // frame of the intro would be a fresh mapping of memory every frame.
    QImage frame_;
    QFont font_;
    double tracking_ = 0;
    double blur_ = 0;
    double opacity_ = 1;
    double scale_ = 1;
};

}  // namespace halvane
