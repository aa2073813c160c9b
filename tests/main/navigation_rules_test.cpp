/*
 * Checks how addresses are reduced to origins, and which of them may load in a frame, show in the
 * main frame or open in the desktop's browser. The load rules take the list that frame_origins
 * builds, so both tests rest on the same origin form.
 */
#include <gtest/gtest.h>

#include "main/navigation_rules.h"

namespace kivo {
namespace {

TEST(NavigationRules, OriginsCompareSchemeHostAndPort) {
  // Origins come out in lower case with the port written out, so they can be compared as plain
  // strings. Text before an @ is not the host, and a backslash ends the host as a slash does.
  struct Case {
    const char* uri;
    const char* origin;  // nullptr: none
  } cases[] = {
      {"https://Player.Example.test/embed?x=1", "https://player.example.test:443"},
      {"HTTPS://player.example.test:443", "https://player.example.test:443"},
      {"http://127.0.0.1:8080/p#f", "http://127.0.0.1:8080"},
      {"http://player.example.test", "http://player.example.test:80"},
      {"https://player.example.test@evil.test/", "https://evil.test:443"},
      {"https://evil.test\\@player.example.test/", "https://evil.test:443"},
      {"http://[::1]:9/x", "http://[::1]:9"},
      {"about:blank", nullptr},
      {"data:text/html,x", nullptr},
      {"https:///path", nullptr},
  };
  for (const auto& c : cases) {
    const auto origin = origin_of(c.uri);
    if (c.origin) {
      EXPECT_EQ(origin.value_or("<none>"), c.origin) << c.uri;
    } else {
      EXPECT_FALSE(origin) << c.uri;
    }
  }
  // Runs of spaces separate entries, and one without an origin is left out.
  EXPECT_EQ(frame_origins("  https://a.test  http://b.test:81 nonsense"),
            (std::vector<std::string>{"https://a.test:443", "http://b.test:81"}));
}

TEST(NavigationRules, OnlyTheAppAndTheFrameOriginsMayLoad) {
  const auto frames = frame_origins("https://player.example.test");
  // The three answers are independent: the player page may load in a frame and open outside, yet
  // never fill the main frame. Port 443 matches the listed origin because it is the https default;
  // 8443 does not. Opening outside takes https and a host.
  struct Case {
    const char* uri;
    bool may_start;
    bool main_frame_may_show;
    bool opens_outside;  // as a new window or a clicked link: in the desktop's browser
  } cases[] = {
      {"kivo://localhost/index.html", true, true, false},
      {"kivo://localhost/index.html?window=archive", true, true, false},
      {"about:blank", true, true, false},
      {"https://player.example.test/player.html?bvid=1", true, false, true},
      {"https://player.example.test:443/", true, false, true},
      {"http://player.example.test/", false, false, false},
      {"https://player.example.test:8443/", false, false, true},
      {"https://player.example.test.evil.test/", false, false, true},
      {"https://player.example.test@evil.test/", false, false, true},
      {"https://example.com/", false, false, true},
      {"HTTPS://docs.kivo.test/plugins/film-look", false, false, true},
      {"https:///no-host", false, false, false},
      {"mailto:someone@kivo.test", false, false, false},
      {"kivo://elsewhere/index.html", false, false, false},
      {"file:///etc/passwd", false, false, false},
      {"javascript:alert(1)", false, false, false},
      {"data:text/html,<script>1</script>", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(navigation_may_start(c.uri, frames), c.may_start) << c.uri;
    EXPECT_EQ(main_frame_may_show(c.uri), c.main_frame_may_show) << c.uri;
    EXPECT_EQ(may_open_outside(c.uri), c.opens_outside) << c.uri;
  }
  // Refused without the list, so the permission comes from the configured origins alone.
  EXPECT_FALSE(navigation_may_start("https://player.example.test/", {}));
}

}  // namespace
}  // namespace kivo
