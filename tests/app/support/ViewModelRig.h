#pragma once
// A game screen's model on a test bench: its saves folder and preferences in a temporary home,
// the small chapters and string tables of tests/fixtures/viewmodel, a virtual clock, a recording
// screen reader and recording sound. The model is built on demand, so a test can lay out the
// saves folder and the settings first.

#include "model/GameViewModel.h"
#include "support/RecordingAnnouncer.h"
#include "support/RecordingSound.h"
#include "support/TestSettings.h"
#include "support/VirtualScheduler.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace halvane::testing {

class ViewModelRig {
public:
    // `chapters`: the content folder to load chapters and strings from (the view-model fixtures
    // by default).
    explicit ViewModelRig(std::filesystem::path chapters = {});
    ~ViewModelRig();

    // The saves folder the model will read and write.
    std::filesystem::path savesFolder() const;

    // Builds the model (once); the fakes stay reachable through the members below.
    GameViewModel& model();
    // Builds it (once) from a start read elsewhere.
    GameViewModel& model(GameViewModel::Start start);

    // Runs the clock until nothing waits, at most an hour of virtual time.
    void settle();
    // Moves the clock on by `ms` milliseconds.
    void advance(long long ms);

    // The lines' texts, oldest first.
    std::vector<std::string> texts() const;
    // The command lines run so far, without their prompts.
    std::vector<std::string> commands() const;

    TestStore store;
    std::unique_ptr<AppSettings> settings;
    VirtualScheduler* clock = nullptr;
    RecordingAnnouncer* announcer = nullptr;
    RecordingSound* sound = nullptr;

private:
    QTemporaryDir home_;
    std::unique_ptr<GameViewModel> model_;
};

// The commands that win a chapter of the real story, one a line of its walkthrough.
std::vector<std::string> walkthrough(const char* chapter);

// A saved game written the way the program writes them.
SaveGame saveOf(const std::string& chapter, std::vector<std::string> commands, const char* savedAt,
                Language language = Language::en);

}  // namespace halvane::testing
