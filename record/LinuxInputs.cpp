/*
 * Makes the Linux inputs: PulseInput for a sound server, AlsaInput for the card.
 */
#include "record/AlsaInput.h"
#include "record/PulseInput.h"

namespace brimbel {

std::unique_ptr<SoundInput> MakeServerInput() { return std::make_unique<PulseInput>(); }

std::unique_ptr<SoundInput> MakeCardInput() { return std::make_unique<AlsaInput>(); }

}  // namespace brimbel
