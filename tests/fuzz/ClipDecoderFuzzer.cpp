// A libFuzzer target: any bytes, taken as the content of a clip file, are decoded to the sentence
// format and measured as the clip checker measures them. A crash, leak, undefined behaviour, hang
// or runaway allocation is a fault in the decoder or in the libsndfile or libsamplerate code it
// relies on; so is a result longer than any clip may be, and a level above full scale or not a
// number.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "speech/ClipDecoder.h"
#include "support/DecodedClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  if (!brimbel::testing::IsSaneDecodedClip(brimbel::DecodeClip(file))) std::abort();
  const brimbel::ClipLevels levels = brimbel::MeasureLevels(brimbel::ReadClip(file));
  // The sum of squares may round the RMS level a hair above the peak of a constant clip.
  if (!(levels.peakDb <= 0) || !(levels.rmsDb <= levels.peakDb + 1e-6)) std::abort();
  return 0;
}
