#pragma once
// The line to the sound card as the game sees it. Qt's multimedia library, which drives the card,
// weighs on every start-up, so the line lives in a module of its own ("halvane-audio") that the
// audio engine loads once the window is up: `AudioPort::open` finds and loads it, and says why
// when it can't. The port's object lives on the audio thread; `start` and `shutdown` run there.

#include <QString>

#include <memory>

class QObject;

namespace halvane {

class SampleSource;

class AudioPort {
public:
    virtual ~AudioPort() = default;

    // The object to move to the audio thread and run `start` and `shutdown` on.
    virtual QObject* object() = 0;
    // Opens the default output and starts pulling from the source; says so in the log when
    // there is no device. Runs on the port's thread.
    virtual void start() = 0;
    virtual void shutdown() = 0;
    // True while samples flow to a device. Readable from any thread.
    virtual bool running() const = 0;

    // A port pulling from `source`, made on the calling (main) thread; none when the module can't
    // be loaded, with the reason in `why`.
    static std::unique_ptr<AudioPort> open(SampleSource& source, QString& why);
};

}  // namespace halvane

// The module's one entry point.
extern "C" {
using HalvaneOpenAudioPort = halvane::AudioPort* (*)(halvane::SampleSource*);
}
