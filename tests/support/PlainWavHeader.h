#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brimbel::testing {

// Where the fields of a plain 44-byte WAV header lie (the shipped clips' and sox's 16-bit
// mono output): the fmt chunk's size, then its encoding, channels and rate, then the data
// chunk's tag and size. All little-endian.
inline constexpr std::size_t kFmtSizeOffset = 16;
inline constexpr std::size_t kEncodingOffset = 20;
inline constexpr std::size_t kChannelsOffset = 22;
inline constexpr std::size_t kRateOffset = 24;
inline constexpr std::size_t kDataTagOffset = 36;
inline constexpr std::size_t kDataSizeOffset = 40;

inline void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace brimbel::testing
