#pragma once

#include <string_view>

namespace brimbel {

// Why a clip is silent, from reading the file to handing samples to the device. The player and
// the clip checker both take their verdict from here, so a parent is told exactly what the
// player did.
enum class ClipFault {
  kNone,
  kMissing,
  kNotAFile,
  kFileTooLarge,
  kUnreadable,  // no permission
  kLinkLoop,
  kPathTooLong,
  kReadError,
  kEmpty,
  kNotWav,
  kCutShort,
  kDamagedHeader,
  kUnsupportedEncoding,
  kUnsupportedChannels,
  kUnsupportedRate,
  kNoSound,
  kTooLong,
  kUnconvertible,
};

// "plays" for kNone, otherwise why the clip is silent, in words for a parent.
std::string_view ClipFaultText(ClipFault fault);

}  // namespace brimbel
