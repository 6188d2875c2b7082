#pragma once
// The player's four sound settings as the audio engine reads them: the master switch and the
// master, music (drone) and effects levels, each a fraction from 0 to 1.

namespace halvane {

struct AudioVolumes {
    bool sound = true;
    double masterVolume = 0.8;
    double musicVolume = 0.7;
    double sfxVolume = 0.8;
};

}  // namespace halvane
