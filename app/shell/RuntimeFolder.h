#pragma once
// The folder where a copy keeps what only this user may reach while it runs (its socket file,
// the lock every launch of this user takes): the user's runtime folder when it is this user's
// alone, else a folder of the game's own in the temporary folder, made for this user alone.

#include <QString>

namespace halvane {

// `given` (the runtime folder the system names when empty) when it is a folder this user owns and
// no one else can enter; else the game's own folder; empty when neither can be had.
QString privateRuntimeFolder(const QString& given = {});

}  // namespace halvane
