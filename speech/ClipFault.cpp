/*
 * Turns each ClipFault into a fixed English phrase. The views point at string literals, so a
 * caller may keep them for as long as it likes. The static_assert stops the build when a limit
 * changes while the phrases still quote the old one.
 */
#include "speech/ClipFault.h"

#include "speech/ClipLimits.h"

namespace brimbel {

// The texts below spell these limits out.
static_assert(kMaxClipSeconds == 3 && kMinClipRate == 8000 && kMaxClipRate == 192000 &&
              kMaxClipChannels == 2);

std::string_view ClipFaultText(ClipFault fault) {
  switch (fault) {
    case ClipFault::kNone:
      return "plays";
    case ClipFault::kMissing:
      return "missing";
    case ClipFault::kNotAFile:
      return "not a regular file";
    case ClipFault::kFileTooLarge:
      // With the default size limit this is a file over 3 * 192000 * 2 * 8 + 1048576 = 10264576
      // bytes, however long its clip really plays.
      return "file too large for a clip of 3 seconds";
    case ClipFault::kUnreadable:
      return "cannot be read (permissions?)";
    case ClipFault::kLinkLoop:
      return "cannot be read: a loop of symbolic links";
    case ClipFault::kPathTooLong:
      return "cannot be read: its path is too long";
    case ClipFault::kReadError:
      return "cannot be read: the system reports an error";
    case ClipFault::kEmpty:
      return "empty file";
    case ClipFault::kNotWav:
      return "not a WAV file";
    case ClipFault::kCutShort:
      return "cut short: the file holds less than its header says";
    case ClipFault::kDamagedHeader:
      return "damaged WAV header";
    case ClipFault::kUnsupportedEncoding:
      return "WAV encoding not supported";
    case ClipFault::kUnsupportedChannels:
      return "neither mono nor stereo";
    case ClipFault::kUnsupportedRate:
      return "sample rate outside 8000 to 192000 Hz";
    case ClipFault::kNoSound:
      return "holds no sound";
    case ClipFault::kTooLong:
      return "longer than 3 seconds";
    case ClipFault::kUnconvertible:
      return "cannot be converted for the sound device";
  }
  // Reached only by a value that is no enumerator. Without a default label, a compiler that warns
  // of unhandled enumerators can point at a new fault that has no phrase.
  return "unknown fault";
}

}  // namespace brimbel
