#pragma once
// Every key press of the program passes through one router before any widget sees it. A screen or
// panel pushes a handler while it is shown; the newest handler hears each key first and may keep
// it, so an open panel holds the keyboard without knowing what lies beneath it.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace halvane {

class KeyRouter : public QObject {
    Q_OBJECT

public:
    // Hears one key press: `target` is the widget the key is going to (the focused one), or null.
    // Returns true to keep the key, so that no widget and no older handler receives it.
    // Shift+Tab always arrives as Qt::Key_Backtab (with Shift held), on every platform.
    using Handler = std::function<bool(const QKeyEvent& key, QWidget* target)>;

    // Names one pushed handler. A default handle names none.
    struct Handle {
        std::uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
        bool operator==(const Handle&) const = default;
    };

    // Starts listening to the whole application.
    explicit KeyRouter(QObject* parent = nullptr);
    ~KeyRouter() override;

    // The program's router, made on first use (after the application object) and kept until the
    // application object goes.
    static KeyRouter& shared();

    // Puts `handler` on top of the stack. A handler with an `owner` hears only the keys aimed at
    // the owner's own window: a key going to an open menu, a popup or another window (a dialog)
    // passes it by. Without an owner it hears every key of the program. A key going to the menu
    // bar passes every handler by.
    Handle push(Handler handler, const QWidget* owner = nullptr);
    // Takes the handler off the stack wherever it sits. Safe at any time, also from inside a
    // handler while a key is being offered; a removed handler hears no further key. Removing a
    // handle twice, or a default handle, does nothing.
    void remove(Handle handle);
    bool contains(Handle handle) const;
    int size() const { return static_cast<int>(entries_.size()); }

    // Offers one key press to the handlers, newest first, until one keeps it. Handlers pushed
    // while the key is offered do not hear it. Returns true when a handler kept the key.
    bool dispatch(const QKeyEvent& key, QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
        bool owned = false;
        QPointer<const QWidget> owner;
    };

    // The entry hears a key going to `target`.
    static bool hears(const Entry& entry, const QWidget* target);

    // True when `watched` receives a key press that was already offered: Qt hands one press from
    // the window to the focused widget and on up through the parents that ignore it.
    bool alreadyOffered(QObject* watched, const QEvent* event) const;

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;

    // The last key press offered and the object that last received it.
    const QEvent* lastEvent_ = nullptr;
    QPointer<QObject> lastReceiver_;
};

}  // namespace halvane
