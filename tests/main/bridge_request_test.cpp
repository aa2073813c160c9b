/*
 * Checks the boundary between a web page and the native side: which page calls become requests,
 * which are refused, and what script text goes back to the page. Calls arrive either as a JSON
 * message or as an address with a raw byte body, and both readers compare the sender's key and
 * page with what the window expects before giving a request. A refusal has two texts, one for the
 * caller and one for the log. Further tests cover the per-window shell permissions, the addresses
 * a popout may open, and the scripts that carry events and the key into a page.
 */
#include "main/bridge_request.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

constexpr const char* kPage = "kivo://localhost/index.html";

TEST(BridgeMessage, ReadsInvokeAndShellCallsFromTheTopPage) {
  // The second argument is the page the window shows and the third is the key that window expects;
  // the message must carry the same key in __kivoKey.
  auto d = read_bridge_message(
      Json{{"type", "invoke"}, {"cmd", "path_exists"}, {"args", {{"path", "/x"}}}, {"__kivoKey", "k1"}},
      kPage, "k1");
  ASSERT_TRUE(d.request);
  EXPECT_EQ(d.request->kind, BridgeRequest::Kind::Invoke);
  EXPECT_EQ(d.request->name, "path_exists");
  EXPECT_EQ(d.request->args, (Json{{"path", "/x"}}));

  // A shell call names its operation in op where an invoke uses cmd. The query string differs from
  // kPage, yet the page still counts as the app's own.
  d = read_bridge_message(Json{{"type", "shell"}, {"op", "window:hide"}, {"__kivoKey", "k1"}},
                          "kivo://localhost/index.html?window=archive", "k1");
  ASSERT_TRUE(d.request);
  EXPECT_EQ(d.request->kind, BridgeRequest::Kind::Shell);
  EXPECT_EQ(d.request->name, "window:hide");
  EXPECT_EQ(d.request->args, Json::object());  // args left out
}

TEST(BridgeMessage, ByteArgumentsArriveAsBinary) {
  // Bytes travel in JSON as an object with the single member $bytes holding base64 text. "AAH/" is
  // four characters of six bits, giving the three bytes 0, 1 and 255. A lone "A" holds only six
  // bits, less than one byte, so it cannot be decoded.
  auto d = read_bridge_message(
      Json{{"type", "invoke"},
           {"cmd", "save_package_chunk"},
           {"args", {{"fileName", "f"}, {"data", {{"$bytes", "AAH/"}}}, {"bad", {{"$bytes", "A"}}}}},
           {"__kivoKey", "k1"}},
      kPage, "k1");
  ASSERT_TRUE(d.request);
  ASSERT_TRUE(d.request->args["data"].is_binary());
  const auto& bytes = d.request->args["data"].get_binary();
  // get_binary returns the JSON library's own byte container, so the bytes are copied into a plain
  // vector to compare.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0, 1, 255}));
  EXPECT_EQ(d.request->args["bad"], (Json{{"$bytes", "A"}}));  // left for the command to refuse
  EXPECT_EQ(d.request->args["fileName"], "f");
}

TEST(BridgeMessage, RefusesEverySenderButOurTopPage) {
  // The refusal reads just like the one for an unknown command, so the caller does not learn that
  // its key or page was the cause; that goes to log_reason. The name in it comes from cmd, or from
  // op for a shell call, and stays blank when the message is not an object, which leaves two
  // spaces in the text.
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
  // Every case is read against the window key k1, so each one differs from an accepted call in its
  // key, page, type or shape.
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

TEST(BridgeBody, CarriesTheBodyAsTheByteArgumentBesideTheOthers) {
  // The query names the command in cmd, the argument that receives the body in bytes, and the
  // other arguments as percent-encoded JSON in args. Decoded, args is an object whose fileName is
  // a+b, a space, U+4E2D and .zip. The plus is sent as %2B and must come back as a plus, not a
  // space.
  const std::string address =
      "kivo://localhost/__kivo/invoke?cmd=save_package_chunk&bytes=data&args=%7B%22fileName%22%3A%22a%2Bb%20%E4%B8%AD.zip%22%7D";
  for (const char* origin : {"", "kivo://localhost"}) {
    // The third argument is the key the sender gave and the last is the key the window expects,
    // with the body and the window's page between them.
    auto d = read_body_invoke(address, origin, "k1", {0, 1, 255}, kPage, "k1");
    ASSERT_TRUE(d.request) << origin << d.log_reason;
    EXPECT_EQ(d.request->kind, BridgeRequest::Kind::Invoke);
    EXPECT_EQ(d.request->name, "save_package_chunk");
    EXPECT_EQ(d.request->args["fileName"], "a+b \u4e2d.zip");
    ASSERT_TRUE(d.request->args["data"].is_binary());
    const auto& bytes = d.request->args["data"].get_binary();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0, 1, 255}));
  }
  // A call to run in turn names its chain and number.
  auto ordered = read_body_invoke(
      "kivo://localhost/__kivo/invoke?cmd=save_package_chunk&bytes=data&args=%7B%7D&chain=d-7f&seq=12", "", "k1", {},
      kPage, "k1");
  // Both are checked before order is dereferenced below. The number is read from its decimal text,
  // so seq=12 becomes 12.
  ASSERT_TRUE(ordered.request && ordered.order);
  EXPECT_EQ(ordered.order->chain, "d-7f");
  EXPECT_EQ(ordered.order->seq, 12u);
  // Without chain and seq in the address the call has no order and does not have to run in turn.
  EXPECT_FALSE(read_body_invoke(address, "", "k1", {}, kPage, "k1").order);
  // No other arguments; an empty body is an empty byte argument.
  auto d = read_body_invoke("kivo://localhost/__kivo/invoke?cmd=path_exists&bytes=pad", "", "k1", {}, kPage, "k1");
  ASSERT_TRUE(d.request);
  // The byte argument takes its name from the bytes parameter, here pad, and is present even
  // though the body has no bytes.
  EXPECT_EQ(d.request->args, (Json{{"pad", Json::binary({})}}));
}

TEST(BridgeBody, RefusesEverySenderButOurTopPage) {
  // A well-formed address that the cases reuse with a wrong sender, or extend with chain and seq
  // parts, so that just one thing is wrong in each.
  const std::string ok = "kivo://localhost/__kivo/invoke?cmd=save_package_chunk&bytes=data&args=%7B%7D";
  struct Case {
    const char* name;
    std::string address;
    const char* origin;
    const char* key;
    const char* page;
  };
  // chain and seq are accepted only as a pair. The 19-digit number would still fit in 64 bits, so
  // it is refused for its length and not because it overflows. The look-alike origin begins with
  // the app's own origin, so a plain prefix comparison would let it through.
  const Case cases[] = {
      {"no key (a sub-frame)", ok, "", "", kPage},
      {"wrong key", ok, "", "k2", kPage},
      {"foreign origin", ok, "https://evil.example", "k1", kPage},
      {"look-alike origin", ok, "kivo://localhost.evil", "k1", kPage},
      {"opaque origin", ok, "null", "k1", kPage},
      {"window's page elsewhere", ok, "", "k1", "https://evil.example/index.html"},
      {"another path", "kivo://localhost/index.html?cmd=save_package_chunk&bytes=data", "", "k1", kPage},
      {"no byte argument name", "kivo://localhost/__kivo/invoke?cmd=save_package_chunk&args=%7B%7D", "", "k1", kPage},
      {"arguments not an object", "kivo://localhost/__kivo/invoke?cmd=save_package_chunk&bytes=data&args=%5B1%5D", "", "k1", kPage},
      {"arguments not JSON", "kivo://localhost/__kivo/invoke?cmd=save_package_chunk&bytes=data&args=%7B", "", "k1", kPage},
      {"chain without a number", ok + "&chain=d1", "", "k1", kPage},
      {"number without a chain", ok + "&seq=0", "", "k1", kPage},
      {"number not decimal", ok + "&chain=d1&seq=-1", "", "k1", kPage},
      {"number too long", ok + "&chain=d1&seq=1234567890123456789", "", "k1", kPage},
      {"empty chain", ok + "&chain=&seq=0", "", "k1", kPage},
  };
  for (const auto& c : cases) {
    auto d = read_body_invoke(c.address, c.origin, c.key, {1, 2}, c.page, "k1");
    EXPECT_FALSE(d.request) << c.name;
    // The log reason must be filled in for each case, since the refusal text does not tell the
    // causes apart.
    EXPECT_FALSE(d.log_reason.empty()) << c.name;
  }
  EXPECT_EQ(read_body_invoke(ok, "https://evil.example", "k1", {}, kPage, "k1").refusal,
            "Command save_package_chunk not found");
  // A window without a key refuses everything.
  EXPECT_FALSE(read_body_invoke(ok, "", "", {}, kPage, "").request);
}

// shell_op_refusal returns nullopt when the window may run the operation, otherwise the message
// for the caller. The answer depends on both window label and operation: one window may be allowed
// what another is not, and an unknown label is refused even window:hide.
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
  // A name without the colon between group and operation is refused like an operation that is not
  // permitted.
  EXPECT_EQ(shell_op_refusal("main", "windowhide"), "windowhide not allowed on window main");
}

// app_page_url resolves a relative address, with or without a leading slash, against the app's
// origin and returns nullopt for everything that would leave it.
TEST(BridgeMessage, PopoutAddressesStayInsideTheApp) {
  EXPECT_EQ(app_page_url("index.html?window=archive"),
            "kivo://localhost/index.html?window=archive");
  // The escape %3A in the query is passed on as it is; decoding it here would change what the
  // opened page reads.
  EXPECT_EQ(app_page_url("/index.html?window=article&story=a%3Ab"),
            "kivo://localhost/index.html?window=article&story=a%3Ab");
  EXPECT_EQ(app_page_url("kivo://localhost/index.html"), "kivo://localhost/index.html");
  for (const char* bad : {"https://evil.example/", "//evil.example/x", "javascript:alert(1)",
                          "file:///etc/passwd", "", "kivo://other/index.html"})
    EXPECT_EQ(app_page_url(bad), std::nullopt) << bad;
}

TEST(BridgeScripts, EmbedTextSafely) {
  // U+2028 is the bytes E2 80 A8 in UTF-8, so finding no E2 in the script shows that it was
  // written as an escape.
  const auto script = event_delivery_script("sync:lang-changed", Json("</script>\u2028\"'"));
  EXPECT_EQ(script.find('\xe2'), std::string::npos);  // ASCII only
  EXPECT_NE(script.find("\"sync:lang-changed\""), std::string::npos);
  // Invalid UTF-8 in a payload does not throw.
  EXPECT_NO_THROW(event_delivery_script("e", Json(std::string("\xff\xfe"))));

  // Each call makes a new key of 32 characters; two equal keys would let one window's key be
  // accepted for another.
  const auto key = new_sender_key();
  EXPECT_EQ(key.size(), 32u);
  EXPECT_NE(key, new_sender_key());
  // The page script carries the window label, the sender key and the API address. The page sends
  // this key back in its calls, so it must appear in the script unchanged.
  const auto page = bridge_page_script("kivo-popout-admin", key, "http://127.0.0.1:4100");
  EXPECT_NE(page.find("\"kivo-popout-admin\""), std::string::npos);
  EXPECT_NE(page.find("apiBaseUrl: \"http://127.0.0.1:4100\""), std::string::npos);
  EXPECT_NE(page.find(key), std::string::npos);
}

}  // namespace
}  // namespace kivo
