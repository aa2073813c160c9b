/*
 * Decides whether a hotkey may act, from the window in front. A window of our own passes at once;
 * otherwise the title must hold "davinci resolve" with a single space, or the class must hold
 * "resolve", both in either case.
 */
#include "node/foreground_gate.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(ForegroundGate, OwnWindowsTitleThenClass) {
  using platform::ForegroundWindow;
  // The phrase is 15 units long, so 240 + 15 ends exactly at 255 and one more unit cuts off its
  // last letter. With the accented letter the sum is 239 + 1 + 15, again 255, although its UTF-8
  // form has 256 bytes.
  const std::string pad(240, 'x');
  struct Case {
    const char* what;
    ForegroundWindow window;
    bool passes;
  } cases[] = {
      {"own window, any title", {true, "Notes", "gedit"}, true},
      {"title with project", {false, "DaVinci Resolve - Project 1", "x"}, true},
      {"title in capitals", {false, "DAVINCI RESOLVE", ""}, true},
      {"title holds only resolve", {false, "resolve.txt - editor", "Gedit"}, false},
      {"class decides", {false, "", "Resolve"}, true},
      {"class in capitals", {false, "", "blackmagic RESOLVE"}, true},
      {"two spaces", {false, "davinci  resolve", ""}, false},
      {"line break", {false, "davinci\nresolve", ""}, false},
      {"hyphen", {false, "davinci-resolve", ""}, false},
      {"neither", {false, "Terminal", "xterm"}, false},
      // Only the first 255 UTF-16 units are read.
      {"within 255 units", {false, pad + "davinci resolve", ""}, true},
      {"beyond 255 units", {false, pad + "xdavinci resolve", ""}, false},
      // A character outside the BMP takes two units.
      {"surrogate pairs count twice", {false, pad + "\xF0\x9F\x98\x80" "davinci resolve", ""}, false},
      {"other characters count once", {false, pad.substr(1) + "\xC3\xA9" "davinci resolve", ""},
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(window_passes_gate(c.window), c.passes) << c.what;
  // With no window there is nothing to match, so the gate stays shut.
  EXPECT_FALSE(window_passes_gate(std::nullopt)) << "no window in front";
}

}  // namespace
}  // namespace kivo
