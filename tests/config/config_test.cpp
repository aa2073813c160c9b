/*
 * Checks the configuration layer through its public functions: the policy text built from
 * settings, the window permission check, the embedded asset table and the application context.
 * Policy tests pass in settings with fixed test origins, while the page tests ask for a policy by
 * path and compare it with the hashes the asset table reports. The later tests use the embedded
 * data itself, so changing a shipped file, the version or the window setup can require new
 * expected values here.
 */
#include <gtest/gtest.h>

#include "config/app_config.h"
#include "config/assets.h"
#include "config/permissions.h"
#include "config/security_policy.h"

namespace kivo::config {
namespace {

// Overrides the two origins that appear in the policy, so the expected strings do not depend on
// the shipped addresses.
Settings sample() {
  Settings s = default_settings();
  s.api_base_url = "https://api.example.test";
  s.video_player_origin = "https://player.example.test";
  return s;
}

TEST(SecurityPolicy, ProductionTextInDirectiveOrder) {
  // Compares the whole string, so directive order, spacing and the missing final semicolon are all
  // pinned. The hash passed in must land in script-src, after 'self'.
  EXPECT_EQ(content_security_policy(sample(), false, {"'sha256-AAA='"}),
            "default-src 'self'; script-src 'self' 'sha256-AAA='; style-src 'self' "
            "'unsafe-inline'; img-src 'self' data: https:; font-src 'self' data:; connect-src "
            "'self' https://api.example.test; media-src 'self' http://127.0.0.1:* https:; "
            "frame-src https://player.example.test; object-src 'none'; base-uri 'none'");
}

TEST(SecurityPolicy, DevelopmentOriginsOnlyInDevelopment) {
  // The second argument selects development; the empty list leaves script hashes out of the
  // picture.
  const std::string dev = content_security_policy(sample(), true, {});
  EXPECT_NE(dev.find("connect-src 'self' https://api.example.test http://127.0.0.1:4000 "
                     "http://localhost:4000 ws://localhost:1420;"),
            std::string::npos);
  // Both local http origins use port 4000, so one search of the production text covers the pair.
  EXPECT_EQ(content_security_policy(sample(), false, {}).find("4000"), std::string::npos);
}

// The result includes the single quotes that a policy source needs. A SHA-256 digest is 32 bytes,
// which base64 turns into 44 characters ending in one '='.
TEST(SecurityPolicy, ScriptHashIsBase64Sha256) {
  // printf 'alert(1)' | openssl dgst -sha256 -binary | base64
  EXPECT_EQ(script_hash_source("alert(1)"), "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
}

// Hashes are tied to the page path: another page's policy must not allow the index page's inline
// scripts.
TEST(SecurityPolicy, IndexPageCarriesItsInlineScriptHashes) {
  const std::string index = content_security_policy_for("/index.html");
  for (const auto& h : assets::index_script_hashes()) EXPECT_NE(index.find(h), std::string::npos);
  const std::string other = content_security_policy_for("/other.html");
  for (const auto& h : assets::index_script_hashes()) EXPECT_EQ(other.find(h), std::string::npos);
}

// A call is allowed only when both the label and the operation match: "main" may use set_focus but
// not set_background_color, and "stranger" may not even use show.
TEST(Permissions, CapabilityCoversOurWindowsOnly) {
  struct Case {
    const char* label;
    const char* plugin;
    const char* op;
    bool allowed;
  } cases[] = {
      {"main", "window", "set_focus", true},
      {"kivo-popout-article", "window", "start_dragging", true},
      {"kivo-popout-admin", "event", "emit_to", true},
      {"kivo-popout-plugin-detail", "dialog", "save", true},
      {"kivo-popout-archive", "updater", "download_and_install", true},
      {"main", "window", "set_background_color", false},
      {"kivo-popout-article", "window", "set_background_color", false},
      {"main", "window", "set_decorations", false},
      {"main", "window", "set_min_size", false},
      {"main", "shell", "execute", false},
      {"stranger", "window", "show", false},
      {"", "event", "emit", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(window_may_call(c.label, c.plugin, c.op), c.allowed)
        << c.label << " " << c.plugin << ":" << c.op;
  // Pins the total, so an operation added or removed without a row above still fails here.
  EXPECT_EQ(allowed_operation_count(), 128);
}

TEST(Assets, LookupAndSharedBlocks) {
  // Stops the test on a null entry, because the next line dereferences it.
  ASSERT_NE(assets::find("/index.html"), nullptr);
  EXPECT_EQ(assets::find("/index.html")->mime, "text/html");
  // Compares pointers: "/" must give the very same entry, not an equal copy.
  EXPECT_EQ(assets::find("/"), assets::find("/index.html"));
  EXPECT_EQ(assets::find("/nope.js"), nullptr);
  EXPECT_EQ(assets::find("index.html"), nullptr);  // keys are absolute
  auto html = assets::read("/index.html");
  ASSERT_TRUE(html);
  EXPECT_NE(html->find("<div id=\"root\">"), std::string::npos);

  const auto* a = assets::find("/fonts/Inter-600.woff2");
  const auto* b = assets::find("/fonts/Inter-300.woff2");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Equal offsets mean that both names point at the same stored bytes, although each has its own
  // key.
  EXPECT_EQ(a->offset, b->offset);  // one variable font, stored once
  EXPECT_EQ(assets::read("/fonts/Inter-600.woff2"), assets::read("/fonts/Inter-300.woff2"));
  EXPECT_EQ(a->mime, "font/woff2");
}

}  // namespace
}  // namespace kivo::config

#include "config/app_context.h"

namespace kivo::config {
namespace {

// On failure the reason filled in by the builder is printed, which is the quickest clue to what
// went wrong.
TEST(AppContext, BuildsFromTheEmbeddedPage) {
  AppContext ctx;
  std::string reason;
  ASSERT_TRUE(build_app_context(ctx, reason)) << reason;
  EXPECT_EQ(ctx.product_name, "kivotek");
  EXPECT_EQ(ctx.version, "0.2.8");
  EXPECT_EQ(ctx.main_window.width, 1219);
  EXPECT_EQ(ctx.main_window.min_height, 540);
  EXPECT_FALSE(ctx.main_window.visible);
  EXPECT_EQ(ctx.window_labels.size(), 5u);
  // Both ways of obtaining a context must count the same assets.
  EXPECT_EQ(load_app_context().asset_count, ctx.asset_count);
}

TEST(Assets, EveryFixedKeyIsEmbedded) {
  // Keys are written out by hand rather than read from the table, so an asset that drops out of
  // the build is noticed.
  std::vector<std::string> keys = {"/index.html", "/kivo.svg",
                                   "/notion-html/film-look-creator/film-look-creator-screenshot.png"};
  // Only the stem is listed: "Inter-300" becomes "/fonts/Inter-300.woff2".
  for (auto f : {"Inter-300", "Inter-400", "Inter-500", "Inter-600", "Inter-700", "Outfit-400",
                 "Outfit-600", "Outfit-700", "Outfit-800", "Outfit-900", "Nunito-400",
                 "Nunito-600", "Nunito-700", "BowlbyOneSC-400", "JiangChengYuanTi-400",
                 "JiangChengYuanTi-600"})
    keys.push_back(std::string("/fonts/") + f + ".woff2");
  for (auto b : {"kivo-tek-logo-transparent-tight", "kivo-plus-a-classic-condensed",
                 "kivo-tek-generated-image-1", "kivo-tek-generated-image-1-transparent"})
    keys.push_back(std::string("/brand/") + b + ".png");
  // These names keep their extensions because the folder mixes jpg and webp.
  for (auto h : {"cinema-balloons-square.jpg", "cinema-blue-ski.jpg", "cinema-budapest-boxes.webp",
                 "cinema-street-two.jpg", "cinema-tibet-horse.jpg", "cinema-tibet-portrait.jpg",
                 "film-500-days-of-summer.jpg", "film-leon-the-professional.jpg",
                 "fitness-gym-wide.jpg", "hub-anora-poster.jpg", "hub-dream-collage.jpg",
                 "hub-focus-poster.jpg", "hub-se7en-poster.jpg", "hub-stripy-poster.jpg",
                 "poster-deer.jpg", "tool-cst-slog-lut.jpg", "tool-cst709.jpg", "tool-drt709.jpg"})
    keys.push_back(std::string("/hub-samples/") + h);
  // EXPECT rather than ASSERT, so one run reports every missing key by name.
  for (const auto& k : keys) EXPECT_NE(assets::find(k), nullptr) << k;
  // Repeated as ASSERT because the loop above carries on after a miss and the next line
  // dereferences the entry.
  ASSERT_NE(assets::find("/hub-samples/cinema-budapest-boxes.webp"), nullptr);
  EXPECT_EQ(assets::find("/hub-samples/cinema-budapest-boxes.webp")->mime, "image/webp");
}

}  // namespace
}  // namespace kivo::config
