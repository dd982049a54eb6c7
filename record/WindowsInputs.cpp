#include "record/WasapiInput.h"

namespace brimbel {

std::unique_ptr<SoundInput> MakeServerInput() { return std::make_unique<WasapiInput>(); }

// The shared engine is Windows' one way to the card.
std::unique_ptr<SoundInput> MakeCardInput() { return nullptr; }

}  // namespace brimbel
