#pragma once
// The device property keys that the shared control panels send and follow;
// the numbers are those of the program's property keys.

namespace widgets {

enum ControlKey : int {
    keyRange = 2,              // metres
    keyMaximumRange = 3,       // metres
    keyMinimumRange = 4,       // metres
    keyGain = 5,               // percent
    keyDisplayGain = 6,        // percent, for a device that cannot be controlled
    keyPalette = 28,           // palette name
    keySendDiverPalette = 29,  // palette name
    keyFrequencyMode = 46,
    keyRangeStepsUp = 50,      // step counts
    keyRangeStepsDown = 51,
    keyGainStepsUp = 52,
    keyGainStepsDown = 53,
    keyDiverButtonMode = 97,
    keyDiverButtonUp = 98,
    keyDiverButtonDown = 99,
    keyAutomaticGain = 102,
};

} // namespace widgets
