#include "speech/PlatformOutputs.h"
#include "speech/WasapiOutput.h"

namespace brimbel {

std::unique_ptr<SoundOutput> MakeServerOutput() { return std::make_unique<WasapiOutput>(); }

// The shared engine is Windows' one way to the card.
std::unique_ptr<SoundOutput> MakeCardOutput() { return nullptr; }

}  // namespace brimbel
