#include "main/bridge_request.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

constexpr const char* kPage = "kivo://localhost/index.html";

TEST(BridgeMessage, ReadsInvokeAndShellCallsFromTheTopPage) {
  auto d = read_bridge_message(
      Json{{"type", "invoke"}, {"cmd", "path_exists"}, {"args", {{"path", "/x"}}}, {"__kivoKey", "k1"}},
      kPage, "k1");
  ASSERT_TRUE(d.request);
  EXPECT_EQ(d.request->kind, BridgeRequest::Kind::Invoke);
  EXPECT_EQ(d.request->name, "path_exists");
  EXPECT_EQ(d.request->args, (Json{{"path", "/x"}}));

  d = read_bridge_message(Json{{"type", "shell"}, {"op", "window:hide"}, {"__kivoKey", "k1"}},
                          "kivo://localhost/index.html?window=archive", "k1");
  ASSERT_TRUE(d.request);
  EXPECT_EQ(d.request->kind, BridgeRequest::Kind::Shell);
  EXPECT_EQ(d.request->name, "window:hide");
  EXPECT_EQ(d.request->args, Json::object());  // args left out
}

TEST(BridgeMessage, ByteArgumentsArriveAsBinary) {
  auto d = read_bridge_message(
      Json{{"type", "invoke"},
           {"cmd", "save_package_chunk"},
           {"args", {{"fileName", "f"}, {"data", {{"$bytes", "AAH/"}}}, {"bad", {{"$bytes", "A"}}}}},
           {"__kivoKey", "k1"}},
      kPage, "k1");
  ASSERT_TRUE(d.request);
  ASSERT_TRUE(d.request->args["data"].is_binary());
  const auto& bytes = d.request->args["data"].get_binary();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0, 1, 255}));
  EXPECT_EQ(d.request->args["bad"], (Json{{"$bytes", "A"}}));  // left for the command to refuse
  EXPECT_EQ(d.request->args["fileName"], "f");
}

TEST(BridgeMessage, RefusesEverySenderButOurTopPage) {
  struct Case {
    const char* name;
    Json message;
    const char* page;
    const char* refusal;
  };
  const Case cases[] = {
      {"sub-frame: no key", Json{{"type", "invoke"}, {"cmd", "read_manifest"}}, kPage,
       "Command read_manifest not found"},
      {"wrong key", Json{{"type", "invoke"}, {"cmd", "read_manifest"}, {"__kivoKey", "k2"}}, kPage,
       "Command read_manifest not found"},
      {"key of another type", Json{{"type", "shell"}, {"op", "window:hide"}, {"__kivoKey", 1}},
       kPage, "Command window:hide not found"},
      {"foreign page", Json{{"type", "invoke"}, {"cmd", "read_manifest"}, {"__kivoKey", "k1"}},
       "https://evil.example/index.html", "Command read_manifest not found"},
      {"look-alike origin",
       Json{{"type", "invoke"}, {"cmd", "read_manifest"}, {"__kivoKey", "k1"}},
       "kivo://localhost.evil/index.html", "Command read_manifest not found"},
      {"not an object", Json::array({1, 2}), kPage, "Command  not found"},
      {"unknown type", Json{{"type", "other"}, {"cmd", "x"}, {"__kivoKey", "k1"}}, kPage,
       "Command x not found"},
  };
  for (const auto& c : cases) {
    auto d = read_bridge_message(c.message, c.page, "k1");
    EXPECT_FALSE(d.request) << c.name;
    EXPECT_EQ(d.refusal, c.refusal) << c.name;
    EXPECT_FALSE(d.log_reason.empty()) << c.name;
  }
  // A window without a key refuses everything.
  EXPECT_FALSE(read_bridge_message(Json{{"type", "invoke"}, {"cmd", "x"}, {"__kivoKey", ""}}, kPage, "")
                   .request);
}

TEST(BridgeMessage, ShellOperationsFollowThePermissionSet) {
  EXPECT_EQ(shell_op_refusal("main", "window:start_dragging"), std::nullopt);
  EXPECT_EQ(shell_op_refusal("kivo-popout-admin", "dialog:save"), std::nullopt);
  EXPECT_EQ(shell_op_refusal("kivo-popout-article", "window:set_background_color"),
            "window:set_background_color not allowed on window kivo-popout-article");
  EXPECT_EQ(shell_op_refusal("main", "window:set_decorations"),
            "window:set_decorations not allowed on window main");
  EXPECT_EQ(shell_op_refusal("main", "window:unminimize"),
            "window:unminimize not allowed on window main");
  EXPECT_EQ(shell_op_refusal("kivo-popout-other", "window:hide"),
            "window:hide not allowed on window kivo-popout-other");
  EXPECT_EQ(shell_op_refusal("main", "windowhide"), "windowhide not allowed on window main");
}

TEST(BridgeMessage, PopoutAddressesStayInsideTheApp) {
  EXPECT_EQ(app_page_url("index.html?window=archive"),
            "kivo://localhost/index.html?window=archive");
  EXPECT_EQ(app_page_url("/index.html?window=article&story=a%3Ab"),
            "kivo://localhost/index.html?window=article&story=a%3Ab");
  EXPECT_EQ(app_page_url("kivo://localhost/index.html"), "kivo://localhost/index.html");
  for (const char* bad : {"https://evil.example/", "//evil.example/x", "javascript:alert(1)",
                          "file:///etc/passwd", "", "kivo://other/index.html"})
    EXPECT_EQ(app_page_url(bad), std::nullopt) << bad;
}

TEST(BridgeScripts, EmbedTextSafely) {
  const auto script = event_delivery_script("sync:lang-changed", Json("</script>\u2028\"'"));
  EXPECT_EQ(script.find('\xe2'), std::string::npos);  // ASCII only
  EXPECT_NE(script.find("\"sync:lang-changed\""), std::string::npos);
  // Invalid UTF-8 in a payload does not throw.
  EXPECT_NO_THROW(event_delivery_script("e", Json(std::string("\xff\xfe"))));

  const auto key = new_sender_key();
  EXPECT_EQ(key.size(), 32u);
  EXPECT_NE(key, new_sender_key());
  const auto page = bridge_page_script("kivo-popout-admin", key, "http://127.0.0.1:4100");
  EXPECT_NE(page.find("\"kivo-popout-admin\""), std::string::npos);
  EXPECT_NE(page.find("apiBaseUrl: \"http://127.0.0.1:4100\""), std::string::npos);
  EXPECT_NE(page.find(key), std::string::npos);
}

}  // namespace
}  // namespace kivo
