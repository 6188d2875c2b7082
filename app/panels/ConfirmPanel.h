#pragma once
// A yes-or-no question on a small card, such as starting a chapter over its save. ←, → and Tab
// move one selection between Cancel and the dangerous OK, Return or Space answer with it, Escape
// cancels. Answering closes the card first, so an action that asks again leaves its question up.

#include "model/Confirmation.h"
#include "panels/OverlayPanel.h"

#include <QColor>

#include <functional>

class QAbstractButton;
class QLabel;

namespace halvane {

class ConfirmPanel final : public OverlayPanel {
    Q_OBJECT

public:
    static constexpr QSizeF baseSize{460, 210};

    // How a button of the card is drawn.
    struct ButtonLook {
        QColor text;
        QColor outline;
        double outlineWidth = 1;
        bool operator==(const ButtonLook&) const = default;
    };

    // `onClose` takes the question away; it runs before the action.
    ConfirmPanel(const Theme& theme, Confirmation confirm, const QString& cancelLabel,
                 std::function<void()> onClose, QWidget* parent = nullptr);

    static ButtonLook buttonLook(const Theme& theme, bool selected, bool danger);

    void setTheme(const Theme& theme) override;
    const Confirmation& confirmation() const { return confirm_; }
    bool okSelected() const { return okSelected_; }
    QAbstractButton* cancelButton() const;
    QAbstractButton* okButton() const;
    QLabel* bodyLabel() const { return body_; }
    // The keys in words, read after the question (the header shows them as symbols).
    void setSpokenKeys(const QString& keys);
    // The selected answer holds the reader's focus.
    QWidget* readerFocus() const override;

protected:
    bool key(const QKeyEvent& key) override;

private:
    void setOkSelected(bool selected);
    // Closes the card, then runs the action when the answer is OK.
    void answer(bool ok);
    void restyle();

    void describe();

    Confirmation confirm_;
    QString spokenKeys_;
    bool okSelected_ = false;
    QLabel* title_ = nullptr;
    QLabel* body_ = nullptr;
    class Button;
    Button* cancel_ = nullptr;
    Button* ok_ = nullptr;
};

}  // namespace halvane
