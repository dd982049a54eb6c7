/*
 * Binds the player's two outputs on Linux: PulseOutput as the server, AlsaOutput as the card.
 */
#include "speech/AlsaOutput.h"
#include "speech/PlatformOutputs.h"
#include "speech/PulseOutput.h"

namespace brimbel {

std::unique_ptr<SoundOutput> MakeServerOutput() { return std::make_unique<PulseOutput>(); }

std::unique_ptr<SoundOutput> MakeCardOutput() { return std::make_unique<AlsaOutput>(); }

}  // namespace brimbel
