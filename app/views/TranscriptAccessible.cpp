/*
 * Presents the transcript to a screen reader as a list of static text items, one per row. A
 * factory gives Qt the list interface for a transcript widget; the list creates a row item when it
 * is first asked for, registers it with Qt and remembers the id, so later requests return the same
 * item. Items store only the widget and an index and ask the widget for text and position on each
 * query, so a row that grows or moves needs no update here.
 */
#include "views/TranscriptAccessible.h"

#include "views/Transcript.h"

#include <QPointer>
#include <QWindow>

namespace halvane {

namespace {

// One line of the transcript as a screen reader sees it.
class TranscriptRow final : public QAccessibleInterface {
public:
    TranscriptRow(Transcript* transcript, int index) : transcript_(transcript), index_(index) {}

    // An item can outlast its line: with 3 rows left, the item for index 5 is invalid until a
    // sixth row exists again.
    bool isValid() const override { return transcript_ && std::size_t(index_) < transcript_->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return transcript_ ? transcript_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return transcript_ ? QAccessible::queryAccessibleInterface(transcript_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid()) return {};
        return transcript_->accessibleLine(std::size_t(index_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Qt expects screen coordinates, so the corner is mapped; the size carries over unchanged.
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect local = transcript_->rowRect(std::size_t(index_));
        return QRect(transcript_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !transcript_ || !transcript_->isVisible();
        return state;
    }

    int index() const { return index_; }

private:
    // Becomes null when the widget is destroyed, so an item still held elsewhere turns invalid
    // instead of dangling.
    QPointer<Transcript> transcript_;
    int index_;
};

QAccessibleInterface* create(const QString&, QObject* object)
{
    if (auto* transcript = qobject_cast<Transcript*>(object)) return new TranscriptAccessible(transcript);
    return nullptr;
}

}  // namespace

TranscriptAccessible::TranscriptAccessible(Transcript* transcript)
    : QAccessibleWidget(transcript, QAccessible::List)
{
}

TranscriptAccessible::~TranscriptAccessible()
{
    // Row items have no QObject whose destruction would make Qt drop them, so they are deleted
    // here by id; 0 marks a row never asked for.
    for (QAccessible::Id id : rows_)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

void TranscriptAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    (void)installed;
}

Transcript* TranscriptAccessible::transcript() const
{
    return static_cast<Transcript*>(widget());
}

int TranscriptAccessible::childCount() const
{
    return int(transcript()->rowCount());
}

QAccessibleInterface* TranscriptAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) return nullptr;
    // Asking first for row 7 makes eight slots, seven of them still 0. The resize comes before the
    // reference below, which it could invalidate.
    if (rows_.size() <= std::size_t(index)) rows_.resize(std::size_t(index) + 1, 0);
    QAccessible::Id& id = rows_[std::size_t(index)];
    if (!id) id = QAccessible::registerAccessibleInterface(new TranscriptRow(transcript(), index));
    return QAccessible::accessibleInterface(id);
}

int TranscriptAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The parent check keeps a row of another transcript from passing as ours.
    if (auto* row = dynamic_cast<const TranscriptRow*>(child); row && row->isValid())
        if (row->parent() == this) return row->index();
    return -1;
}

QAccessibleInterface* TranscriptAccessible::childAt(int x, int y) const
{
    const QPoint local = transcript()->mapFromGlobal(QPoint(x, y));
    for (std::size_t i = 0; i < transcript()->rowCount(); ++i)
        if (transcript()->rowRect(i).contains(local)) return child(int(i));
    return nullptr;
}

}  // namespace halvane
