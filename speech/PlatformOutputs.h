#pragma once

#include <memory>

#include "speech/SoundOutput.h"

namespace brimbel {

// The outputs the player is built with, chosen by the system it is built for: one file each,
// LinuxOutputs.cpp and WindowsOutputs.cpp.

// The sound server every sentence goes to first: PulseAudio's or PipeWire's, Windows' shared
// audio engine. Made, used and ended on the player's thread.
std::unique_ptr<SoundOutput> MakeServerOutput();

// The card, for a sentence no server answered; none where the server is the only way to it.
std::unique_ptr<SoundOutput> MakeCardOutput();

}  // namespace brimbel
