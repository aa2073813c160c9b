/*
 * Runs the node query against a fake Resolve whose project is a JSON document, then checks both
 * the JSON reply and the lines written to the log. A typical test sets the state, sends the query
 * command through the fixture's helper and compares the levels that come back. One test skips the
 * fake and hands raw text straight to the parser, to cover output a working script would not
 * print. The last two tests cover the connection probe, including how it looks for the interpreter
 * again after a failed attempt.
 */
#include "node/node_query.h"

#include <gtest/gtest.h>

#include "fake_resolve.h"

namespace kivo {
namespace {

using test::FakeResolve;
using test::graph;

class NodeQuery : public FakeResolve {
 protected:
  // A failed command marks the test as failed but does not stop it, so the caller still gets a
  // value to compare.
  Json query() {
    const auto r = test::call_command("query_nodes", Json::object());
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
  }
};

TEST_F(NodeQuery, ListsEveryLevelOfTheCurrentClip) {
  // One hundred blank labels exercise the made-up names: the number is padded to two digits, so
  // node 1 becomes "Node 01", and it simply grows to three digits at "Node 100".
  std::vector<std::string> hundred(100, "");
  // The clip level is found by matching "current" with a clip's id, and the group levels by
  // looking up that clip's group name in the second argument. The quotes, backslash and tab in the
  // labels must survive the trip through the script's printed JSON.
  set_timeline(Json{{"graph", graph({"Look", ""})},
                    {"current", "c1"},
                    {"tracks", Json::array({Json::array({Json{{"id", "c1"},
                                                              {"graph", graph({"say \"hi\" \\ there", "tab\there"})},
                                                              {"group", "g"}}})})}},
               Json{{"g", Json{{"pre", graph(hundred)}, {"post", graph({})}}}});
  const Json v = query();
  // Alphabetical order would put "fuscript" first, so this holds only while the reply keeps its
  // keys in insertion order.
  EXPECT_EQ(v.begin().key(), "nodes");
  EXPECT_EQ(v["fuscript"], true);
  const Json& n = v["nodes"];
  EXPECT_EQ(n["timeline"].dump(), R"([[1,"Look"],[2,"Node 02"]])");
  EXPECT_EQ(n["clip"][0][1], "say \"hi\" \\ there");
  EXPECT_EQ(n["clip"][1][1], "tab\there");
  EXPECT_EQ(n["group_pre"][0][1], "Node 01");
  EXPECT_EQ(n["group_pre"][99].dump(), R"([100,"Node 100"])");
  EXPECT_FALSE(n.contains("group_post"));  // a graph without nodes
  EXPECT_TRUE(logged("api_query_level | level=group_post count=0 (no data)"));
  EXPECT_TRUE(logged("api_query_level | level=timeline count=2 names=[1:Look, 2:Node 02]"));
  // The query is logged with nothing after the separator; matching the newline proves that.
  EXPECT_TRUE(logged("] api_query | \n"));
}

TEST_F(NodeQuery, MissingPiecesLeaveLevelsOut) {
  struct Case {
    const char* name;
    Json state;
    std::string nodes;
  } cases[] = {
      {"no project", Json{{"project", nullptr}}, "{}"},
      {"no timeline", Json{{"project", Json::object()}}, "{}"},
      {"no current clip",
       Json{{"project", Json{{"timeline", Json{{"graph", graph({"T"})}}}}}}, R"({"timeline":[[1,"T"]]})"},
      {"clip without a group",
       Json{{"project",
             Json{{"timeline", Json{{"current", "c"},
                                    {"tracks", Json::array({Json::array({Json{{"id", "c"}, {"graph", graph({"C"})}}})})}}}}}},
       R"({"clip":[[1,"C"]]})"},
      {"a failing graph",
       Json{{"project",
             Json{{"timeline", Json{{"current", "c"},
                                    {"graph", Json{{"broken", true}, {"nodes", Json::array()}}},
                                    {"tracks", Json::array({Json::array({Json{{"id", "c"}, {"graph", graph({"C"})}}})})}}}}}},
       R"({"clip":[[1,"C"]]})"},
  };
  // Each case still succeeds as a query, because query() expects ok. A missing project, timeline,
  // clip or group just leaves its key out, and a graph that fails does not take the clip level
  // down with it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_state(c.state);
    EXPECT_EQ(query()["nodes"].dump(), c.nodes);
  }
}

TEST(NodeQueryOutput, ReadsWhatTheScriptPrinted) {
  // Entries that are not arrays, or are too short, are dropped, while odd values inside a usable
  // pair are replaced: -1 and 2.0 give index 0, the label 7 becomes blank, and 4294967297 (2^32 +
  // 1) wraps to 1. A level that is not an array logs "(no data)", whereas an array with no usable
  // entry logs "names=[]"; both are left out of the reply.
  struct Case {
    std::string output;
    std::string nodes;  // the reply's nodes
    std::string log;    // a log piece
  } cases[] = {
      {R"({"clip":{"a":1}})", "{}", "level=clip count=0 (no data)"},
      {R"({"clip":[[1],"x",5,[-1,"neg"],[2.0,"float"],[3,7],[4294967297,"big",9]]})",
       R"({"clip":[[0,"neg"],[0,"float"],[3,""],[1,"big"]]})",
       "level=clip count=4 names=[0:neg, 0:float, 3:, 1:big]"},
      {R"({"clip":[[1],"x"]})", "{}", "level=clip count=0 names=[]"},
      {R"([1,2])", "{}", "parsed JSON is not an object"},
      {"7", "{}", "parsed JSON is not an object"},
      {" {\"other\":[[1,\"x\"]]} ", "{}", "level=timeline count=0 (no data)"},
  };
  test::TempDir dir;
  // The log is read back from under this directory, so the variable has to be set before the
  // logger starts.
  test::ScopedEnv appdata("APPDATA", dir.path().string());
  init_logger();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const auto r = parse_node_query_output(c.output);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(query_nodes_result_to_json(r.value)["nodes"].dump(), c.nodes);
    EXPECT_NE(test::read_file(dir / "KORVA+/nodetoggle.log").find(c.log), std::string::npos);
  }
  // A complete object followed by more text is refused as well, so the parser must consume the
  // whole output.
  for (const std::string bad : {"", "{} trailing", "Lua error: boom"}) {
    const auto r = parse_node_query_output(bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("Failed to parse node data: ", 0), 0u) << r.error;
    // The JSON library puts its own exception tag in its messages, and that tag must not reach the
    // user.
    EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
  }
  EXPECT_NE(test::read_file(dir / "KORVA+/nodetoggle.log").find("api_query_parse_err | parse_error="),
            std::string::npos);
}

// The runner drops output lines holding "Copyright" and fails on
// "__NORESOLVE__": labels that spell them still come through whole.
TEST_F(NodeQuery, LabelsThatReadAsInterpreterTextComeThrough) {
  const std::vector<std::string> labels = {"Copyright 2024", "__NORESOLVE__",
                                           "DaVinci Resolve Script Interpreter", "C_c"};
  set_timeline(Json{{"graph", graph(labels)}});
  const Json v = query();
  for (std::size_t i = 0; i < labels.size(); ++i)
    EXPECT_EQ(v["nodes"]["timeline"][i][1], labels[i]) << v.dump();
}

TEST_F(NodeQuery, RawPreviewEndsBeforeASplitCharacter) {
  // 599 bytes, then a two-byte character on bytes 600 and 601.
  const std::string out = "{\"x\":\"" + std::string(593, 'a') + "\xC3\xA9" + std::string(97, 'b') + "\"}";
  set_state(Json{{"raw", Json{{"stdout", out}}}});
  query();
  // The opening {"x":" takes 6 bytes and the letters 593, which makes 599. A cut at 600 would keep
  // half of the two-byte character, so the preview stops one byte earlier, while raw_len still
  // gives the full 700.
  EXPECT_TRUE(logged("raw_len=" + std::to_string(out.size()) + " raw=" + out.substr(0, 599) + "\n"));
}

TEST_F(NodeQuery, RunErrorsPassThroughUnchanged) {
  set_state(Json{{"resolve", false}});
  EXPECT_EQ(test::call_command("query_nodes", Json::object()).error, "Resolve not running");
}

TEST_F(NodeQuery, ConnectionProbe) {
  EXPECT_EQ(test::call_command("check_resolve_connection", Json::object()).value.dump(),
            R"({"status":"ok","connected":true})");
  EXPECT_TRUE(logged("api_check | r=connected=true"));
  EXPECT_EQ(state()["runs"][0]["text"], std::string(fuscript_prelude) + "print(1)");

  // Losing Resolve is an ordinary answer for the probe, reported in the value, whereas the query
  // command turns the same state into an error.
  set_state(Json{{"resolve", false}});
  EXPECT_EQ(test::call_command("check_resolve_connection", Json::object()).value.dump(),
            R"({"status":"disconnected","connected":false})");
  EXPECT_TRUE(logged("api_check | r=connected=false"));
}

TEST_F(NodeQuery, ProbeFindsAnInterpreterInstalledLater) {
  // Moving the interpreter away and narrowing PATH leaves the first probe nothing to run. The
  // second probe succeeds only if that failed search was not remembered; the path is cached once
  // it has been found.
  std::filesystem::rename(interpreter(), dir / "parked");
  test::ScopedEnv path("PATH", "/usr/bin:/bin");
  EXPECT_FALSE(check_resolve_connection().connected);
  EXPECT_FALSE(state().contains("runs"));  // nothing ran
  std::filesystem::rename(dir / "parked", interpreter());
  EXPECT_TRUE(check_resolve_connection().connected);
  EXPECT_EQ(cached_fuscript_path(), interpreter().string());
}

}  // namespace
}  // namespace kivo
