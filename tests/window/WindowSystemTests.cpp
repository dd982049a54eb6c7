/*
 * Runs PlatformFor over a table of sessions and checks the platform string it returns and whether
 * it asked if the compositor decorates windows. The callback both answers and records the call, so
 * a needless question fails a case even when the string is right.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "window/WaylandOrX11.h"

namespace brimbel {
namespace {

struct PlatformCase {
  const char* name;
  Session session;
  // What the callback answers; it plays no part where compositorAsked is false.
  bool compositorDecorates;
  std::string platform;
  bool compositorAsked;
  friend void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }
};

class PlatformChoiceTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformChoiceTest, PicksThePlatformQtStartsOn) {
  const PlatformCase& c = GetParam();
  bool asked = false;
  const std::string platform = PlatformFor(c.session, [&] {
    asked = true;
    return c.compositorDecorates;
  });
  EXPECT_EQ(platform, c.platform);
  EXPECT_EQ(asked, c.compositorAsked);
}

// One session, {"", true, true, false}, appears with both answers: false expects "xcb;wayland",
// true expects "wayland;xcb". A platform the user chose is expected back as it is, without asking.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTest,
    ::testing::Values(
        PlatformCase{"X11Session", {"", false, true, false}, false, "", false},
        PlatformCase{"UndecoratingCompositorWithXWayland",
                     {"", true, true, false},
                     false,
                     "xcb;wayland",
                     true},
        PlatformCase{"DecoratingCompositor", {"", true, true, false}, true, "wayland;xcb", true},
        PlatformCase{"WaylandWithoutXWayland", {"", true, false, false}, false, "", false},
        PlatformCase{"UserChoseWayland", {"wayland", true, true, false}, false, "wayland", false},
        PlatformCase{
            "UserChoseX11OnDecoratingCompositor", {"xcb", true, true, false}, true, "xcb", false},
        PlatformCase{"ConnectionHandedToQt", {"", true, true, true}, false, "", false}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

}  // namespace
}  // namespace brimbel
