/*
 * Drives the command dispatcher with rows made up for the test and, where real names or results
 * matter, with the real command table. A row ties a name to a function and to one argument
 * description per parameter; the dispatcher converts the JSON arguments in that order, calls the
 * function and wraps its result or error in a Reply. run_now gives the Reply straight back, while
 * dispatch passes it to a callback later. The last tests pin the scheduling: ordinary commands run
 * one after another, asynchronous ones do not wait for them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "main/command_dispatcher.h"
#include "main/command_table.h"
#include "node/hotkey_master_switch.h"
#include "support/test_support.h"

namespace kivo {
namespace {

// A minimal type for args::Record, which calls from_json to convert the argument. On failure
// from_json returns nullopt and leaves the explanation in reason, and the dispatcher puts its
// prefix with argument and command name before that text.
struct Marker {
  std::string plugin_id;
  static std::optional<Marker> from_json(const Json& v, std::string& reason) {
    if (!v.is_object()) {
      reason = args::invalid_type(v, "struct Marker");
      return std::nullopt;
    }
    if (!v.contains("plugin_id")) {
      reason = "missing field `plugin_id`";
      return std::nullopt;
    }
    // as_text fills reason itself when the value is not a string, so the empty result can be
    // passed straight on.
    auto id = args::as_text(v["plugin_id"], reason);
    if (!id) return std::nullopt;
    return Marker{*id};
  }
};

// Rows shaped like real ones, with bodies that echo what they were given.
std::vector<CommandRow> echo_rows() {
  std::vector<CommandRow> rows;
  // The descriptions after the function match its parameters by position: source goes to s and
  // dest to d.
  rows.push_back(command("rename_file", [](const std::string& s, const std::string& d) {
    return Json::array({s, d});
  }, args::Text{"source"}, args::Text{"dest"}));
  rows.push_back(command("create_folder", [](const std::string& p) { return p; },
                         args::Text{"path"}));
  // Takes the bytes first and the name second, the reverse of save_package_chunk below. With both
  // arguments wrong, the order decides which one is reported.
  rows.push_back(command("save_package_download",
                         [](const std::vector<std::uint8_t>& d, const std::string& n) {
                           return Json::array({d.size(), n});
                         },
                         args::Bytes{"data"}, args::Text{"fileName"}));
  rows.push_back(command("save_package_chunk",
                         [](const std::string& n, const std::vector<std::uint8_t>& d) {
                           return Json::array({n, d.size()});
                         },
                         args::Text{"fileName"}, args::Bytes{"data"}));
  // overwrite stays nullopt when it is missing or null, and the body turns that into false; the
  // reply therefore shows how the absent flag was read.
  rows.push_back(command("copy_package_files",
                         [](const std::vector<std::string>&, const std::vector<std::string>&,
                            std::optional<bool> overwrite) { return overwrite.value_or(false); },
                         args::Texts{"sourcePaths"}, args::Texts{"targetPaths"},
                         args::OptionalBool{"overwrite"}));
  // Echoes the number of inner lists and the flag, so one toggle of two strings with enabled false
  // gives [1,false].
  rows.push_back(command("toggle_nodes",
                         [](const std::vector<std::vector<std::string>>& t, bool e) {
                           return Json::array({t.size(), e});
                         },
                         args::TextLists{"toggles"}, args::Bool{"enabled"}));
  rows.push_back(command("write_marker_file",
                         [](const std::string&, const Marker& m) { return m.plugin_id; },
                         args::Text{"folder"}, args::Record<Marker>{"data"}));
  // A failure from the body becomes the reply's error word for word, without the prefix that
  // argument errors have.
  rows.push_back(command("fails", [] { return Status::fail("Failed to do it: boom"); }));
  return rows;
}

// Makes the call as the window "main". With bytes set, the call counts as one sent with a raw byte
// payload instead of JSON values.
Reply run(CommandDispatcher& d, const std::string& name, Json a, bool bytes = false) {
  return d.run_now(CommandCall{name, std::move(a), bytes, "main"});
}

TEST(CommandDispatch, ArgumentErrorsAndConversions) {
  test::FakeApp app;
  CommandDispatcher d(echo_rows(), &app);
  // Conversion stops at the first bad argument in the row's order. Given data "x" and fileName 7,
  // save_package_download reports data and save_package_chunk reports fileName. Arguments that are
  // not an object, such as [1], read as if the key were missing, and unknown keys are ignored.
  // Byte elements must be integers from 0 to 255: 256 and -1 are invalid values, 1.5 an invalid
  // type.
  struct Case {
    const char* command;
    const char* args;
    bool ok;
    const char* expect;  // error text, or the reply's JSON
  } cases[] = {
      {"create_folder", R"({"path":5})", false,
       "invalid args `path` for command `create_folder`: invalid type: integer `5`, expected a string"},
      {"create_folder", R"({"path":null})", false,
       "invalid args `path` for command `create_folder`: invalid type: null, expected a string"},
      {"create_folder", R"({"Path":"x"})", false,
       "invalid args `path` for command `create_folder`: command create_folder missing required key path"},
      {"create_folder", R"([1])", false,
       "invalid args `path` for command `create_folder`: command create_folder missing required key path"},
      {"create_folder", R"({"path":"x","app":1,"extra":true})", true, R"("x")"},
      {"rename_file", R"({})", false,
       "invalid args `source` for command `rename_file`: command rename_file missing required key source"},
      {"rename_file", R"({"source":"a"})", false,
       "invalid args `dest` for command `rename_file`: command rename_file missing required key dest"},
      {"save_package_download", R"({"data":"x","fileName":7})", false,
       "invalid args `data` for command `save_package_download`: invalid type: string \"x\", expected a sequence"},
      {"save_package_chunk", R"({"data":"x","fileName":7})", false,
       "invalid args `fileName` for command `save_package_chunk`: invalid type: integer `7`, expected a string"},
      {"save_package_chunk", R"({"fileName":"f","data":[0,255,256]})", false,
       "invalid args `data` for command `save_package_chunk`: invalid value: integer `256`, expected u8"},
      {"save_package_chunk", R"({"fileName":"f","data":[-1]})", false,
       "invalid args `data` for command `save_package_chunk`: invalid value: integer `-1`, expected u8"},
      {"save_package_chunk", R"({"fileName":"f","data":[1.5]})", false,
       "invalid args `data` for command `save_package_chunk`: invalid type: floating point `1.5`, expected u8"},
      {"save_package_chunk", R"({"fileName":"f","data":[]})", true, R"(["f",0])"},
      {"copy_package_files", R"({"sourcePaths":[],"targetPaths":[]})", true, "false"},
      {"copy_package_files", R"({"sourcePaths":[],"targetPaths":[],"overwrite":null})", true, "false"},
      {"copy_package_files", R"({"sourcePaths":[],"targetPaths":[],"overwrite":true})", true, "true"},
      {"copy_package_files", R"({"sourcePaths":[],"targetPaths":[],"overwrite":"true"})", false,
       "invalid args `overwrite` for command `copy_package_files`: invalid type: string \"true\", expected a boolean"},
      {"copy_package_files", R"({"sourcePaths":"a","targetPaths":[]})", false,
       "invalid args `sourcePaths` for command `copy_package_files`: invalid type: string \"a\", expected a sequence"},
      {"copy_package_files", R"({"sourcePaths":["a",1],"targetPaths":[]})", false,
       "invalid args `sourcePaths` for command `copy_package_files`: invalid type: integer `1`, expected a string"},
      {"toggle_nodes", R"({"toggles":[["clip","1"]],"enabled":"true"})", false,
       "invalid args `enabled` for command `toggle_nodes`: invalid type: string \"true\", expected a boolean"},
      {"toggle_nodes", R"({"toggles":["clip"],"enabled":true})", false,
       "invalid args `toggles` for command `toggle_nodes`: invalid type: string \"clip\", expected a sequence"},
      {"toggle_nodes", R"({"toggles":[["clip","1"]],"enabled":false})", true, "[1,false]"},
      {"write_marker_file", R"({"folder":"f","data":{}})", false,
       "invalid args `data` for command `write_marker_file`: missing field `plugin_id`"},
      {"write_marker_file", R"({"folder":"f","data":{"plugin_id":"p"}})", true, R"("p")"},
      {"fails", R"({})", false, "Failed to do it: boom"},
  };
  for (const auto& c : cases) {
    // Adds the command and its arguments to a failure message, since all cases share the same
    // expectations.
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    Reply r = run(d, c.command, Json::parse(c.args));
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok) {
      // Compared as dumped text so that the table can hold plain strings for replies of any JSON
      // type.
      EXPECT_EQ(r.value.dump(), c.expect);
    } else {
      EXPECT_EQ(r.error, c.expect);
    }
  }
}

TEST(CommandDispatch, IntegersBuiltInCodeReadLikeParsedOnes) {
  test::FakeApp app;
  CommandDispatcher d(echo_rows(), &app);
  // The JSON library keeps an int from C++ code as a signed number but parses a non-negative
  // literal as unsigned. Byte conversion has to accept both, so this test builds the array in code
  // instead of parsing it.
  Json a = {{"fileName", "f"}, {"data", Json::array({0, 7, 255})}};
  EXPECT_EQ(run(d, "save_package_chunk", a).value.dump(), R"(["f",3])");
  a["data"] = Json::array({-1});
  EXPECT_FALSE(run(d, "save_package_chunk", a).ok);
  a["data"] = Json::binary({1, 2, 3, 4});  // what the bridge makes of a page's Uint8Array
  EXPECT_EQ(run(d, "save_package_chunk", a).value.dump(), R"(["f",4])");
}

// With a byte payload there are no named values to look up, so the error says so instead of
// calling the key missing.
TEST(CommandDispatch, BytesPayloadIsRefusedForValueArguments) {
  test::FakeApp app;
  CommandDispatcher d(echo_rows(), &app);
  Reply r = run(d, "create_folder", Json::object(), true);
  EXPECT_EQ(r.error,
            "invalid args `path` for command `create_folder`: command create_folder expected a "
            "value for key path but the IPC call used a bytes payload");
}

TEST(CommandDispatch, UnknownNamesAreNotFound) {
  test::FakeApp app;
  CommandDispatcher d(command_table(), &app);
  // Names must match exactly: a different case, a missing last letter or a trailing space each
  // makes the name unknown.
  for (const char* name : {"Get_platform", "get_platfor", "write_debug_log", "", "get_platform "}) {
    SCOPED_TRACE(name);
    // For an unknown name dispatch returns false and queues nothing, so it can be given no
    // callback here; the error text comes from run_now.
    EXPECT_FALSE(d.dispatch(CommandCall{name, Json::object(), false, "main"}, nullptr));
    EXPECT_EQ(d.run_now(CommandCall{name, Json::object(), false, "main"}).error,
              std::string("Command ") + name + " not found");
  }
}

TEST(CommandDispatch, SmallShellCommands) {
  // These commands read no arguments, so stray keys or even an array in place of an object make no
  // difference to the reply.
  struct Case {
    const char* name;
    const char* args;
    bool ok;
    const char* expect;
  } cases[] = {
      {"get_platform", "{}", true, R"("linux")"},
      {"get_manager_version", "{}", true, R"("0.1.0")"},
      {"check_system_permissions", "{}", true, "[true,true]"},
      {"open_accessibility_settings", "{}", true, "null"},
      {"open_input_monitoring_settings", "{}", true, "null"},
      {"choose_folder", R"({"anything":1})", false, "Use frontend dialog plugin instead"},
      {"select_package_file", "[]", false, "Use frontend dialog plugin instead"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = test::call_command(c.name, Json::parse(c.args));
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(c.ok ? r.value.dump() : r.error, c.expect);
  }
  // The switch is a global that the command reads on each call, so both values are seen without
  // setting anything up again. The test leaves it true.
  hotkey_master_switch = false;
  EXPECT_EQ(test::call_command("get_hotkey_enabled", Json::object()).value, Json(false));
  hotkey_master_switch = true;
  EXPECT_EQ(test::call_command("get_hotkey_enabled", Json::object()).value, Json(true));
}

TEST(CommandDispatch, RunsOneAtATimeInArrivalOrder) {
  std::atomic<int> running{0};
  std::atomic<int> overlap{0};
  std::vector<CommandRow> rows;
  rows.push_back(command("slow", [&](const std::string& id) {
    // fetch_add returns the count before the addition; anything but 0 means another body is still
    // between its add and its subtract. The sleep below keeps each body inside long enough for an
    // overlap to show.
    if (running.fetch_add(1) != 0) overlap++;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    running.fetch_sub(1);
    return id;
  }, args::Text{"id"}));
  test::FakeApp app;
  // The row's function refers to running and overlap, which are declared earlier and so outlive
  // the dispatcher.
  CommandDispatcher d(std::move(rows), &app);
  std::mutex m;
  std::vector<std::string> order;
  for (int i = 0; i < 20; ++i) {
    // Calls are queued much faster than the 5 ms each one takes, so most of them have to wait, and
    // their ids come back in the order they were sent.
    ASSERT_TRUE(d.dispatch(CommandCall{"slow", Json{{"id", std::to_string(i)}}, false, "main"},
                           [&](Reply r) {
                             std::lock_guard lock(m);
                             order.push_back(r.value.get<std::string>());
                           }));
  }
  // drain must wait for the queued calls and their callbacks: order is read below without the
  // lock, and the callbacks refer to m and order on this stack.
  d.drain();
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], std::to_string(i));
  EXPECT_EQ(overlap.load(), 0);
}

TEST(CommandDispatch, AsynchronousCommandDoesNotWaitForTheQueue) {
  std::promise<void> release;
  // A plain future can only be moved; the shared one can be copied into the function of the
  // "block" row.
  auto gate = release.get_future().share();
  std::vector<CommandRow> rows;
  rows.push_back(command("block", [gate] { gate.wait(); }));
  rows.push_back(async_command("async", [](const std::string& v) { return v; },
                               args::Text{"videoUrl"}));
  test::FakeApp app;
  CommandDispatcher d(std::move(rows), &app);
  // Occupies the ordinary queue until release is set, so another queued command could not answer
  // in the meantime.
  ASSERT_TRUE(d.dispatch(CommandCall{"block", Json::object(), false, "main"}, nullptr));
  std::promise<Reply> got;
  // videoUrl is left out on purpose: the error reply shows that an asynchronous command also
  // converts its arguments and answers through the callback.
  ASSERT_TRUE(d.dispatch(CommandCall{"async", Json::object(), false, "main"},
                         [&](Reply r) { got.set_value(std::move(r)); }));
  auto f = got.get_future();
  // The reply must be there while "block" is still waiting, since release is set only further
  // down. The time limit turns a missing reply into a failed check.
  ASSERT_EQ(f.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(f.get().error,
            "invalid args `videoUrl` for command `async`: command async missing required key videoUrl");
  // Has to come before drain, which would otherwise wait for a command that cannot finish.
  release.set_value();
  d.drain();
}

}  // namespace
}  // namespace kivo
