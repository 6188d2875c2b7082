#pragma once
// What a screen reader finds in the transcript: one item per printed line, read with the name of
// whoever speaks it ("Command: look", "VORAVEVI: …"), so a player can walk the session line by
// line instead of hearing one wall of text.

#include <QAccessibleWidget>

#include <vector>

namespace halvane {

class Transcript;

class TranscriptAccessible final : public QAccessibleWidget {
public:
    explicit TranscriptAccessible(Transcript* transcript);
    ~TranscriptAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // Installs the factory that gives every transcript this interface; safe to call repeatedly.
    static void install();

private:
    Transcript* transcript() const;

    // Registered row items, created when first asked for and kept until the transcript goes.
    mutable std::vector<QAccessible::Id> rows_;
};

}  // namespace halvane
