#include "node/fuscript_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <thread>

#include "fake_resolve.h"

namespace kivo {
namespace {

using test::FakeResolve;

class Runner : public FakeResolve {
 protected:
  // The interpreter writes these bytes and exits with the code, whatever it runs.
  void set_raw(const std::string& out, const std::string& err, int code) {
    // Output goes as hex because JSON text can't carry bytes that are not UTF-8, such as a lone
    // 0xFF. The stderr text is passed as it is and must be valid UTF-8.
    set_state(Json{{"raw", Json{{"stdout_hex", hex(out)}, {"stderr", err}, {"exit_code", code}}}});
  }
  static std::string hex(const std::string& bytes) {
    std::string h;
    char buf[3];
    // The loop variable is unsigned so that bytes from 0x80 up are not sign-extended and print as
    // two digits; the third place in buf is for the terminator.
    for (unsigned char c : bytes) std::snprintf(buf, sizeof buf, "%02x", c), h += buf;
    return h;
  }
  std::size_t leftover_temp_files() const {
    std::size_t n = 0;
    std::error_code ec;
    // With the error code, a missing folder gives an empty iteration instead of an exception, so
    // it counts as no files.
    for (auto& e : std::filesystem::directory_iterator(private_temp(), ec)) (void)e, ++n;
    return n;
  }
};

TEST(FuscriptOutput, KeepsTrimmedLinesButBannerAndCopyright) {
  const std::string out =
      "\n  DaVinci Resolve Script Interpreter \r\nDaVinci Resolve Script Interpreter 19.1\r\n"
      "(c) Copyright 2024\n\t42\u3000\n\xC2\xA0\ncopyright stays\n";
  // The results are views into out, which must outlive them.
  const auto lines = fuscript_output_lines(out);
  const std::vector<std::string_view> expect = {"DaVinci Resolve Script Interpreter 19.1", "42",
                                                "copyright stays"};
  EXPECT_EQ(lines, expect);
}

// Small codes read as decimal, while a large one such as 0xC0000005 is shown in hex.
TEST(FuscriptOutput, ExitStatusText) {
  EXPECT_EQ(fuscript_exit_status_text(1), "exit code: 1");
  EXPECT_EQ(fuscript_exit_status_text(0xC0000005u), "exit code: 0xc0000005");
  EXPECT_EQ(fuscript_prelude.size(), 105u);
}

// The order of the checks matters: the not-running marker beats everything, then any remaining
// output means success whatever the exit code, and stderr is consulted when no output is left and
// the code is not zero. "SIGSEGV" on stdout is ordinary output and causes no retry.
TEST_F(Runner, OutcomesOfOneRun) {
  struct Case {
    const char* name;
    std::string out, err;
    int code;
    bool ok;
    std::string result;  // output or error text
    std::string log;     // a piece of the result line
  } cases[] = {
      {"banner and copyright dropped", "\n\nDaVinci Resolve Script Interpreter\nCopyright x\n\n42\n\n",
       "", 0, true, "42", "status=OK len=2 out_preview=42"},
      {"banner with version stays", "DaVinci Resolve Script Interpreter 19\n", "", 0, true,
       "DaVinci Resolve Script Interpreter 19", "status=OK"},
      {"exit code ignored with output", "x\n", "", 3, true, "x", "status=OK len=1"},
      {"no output, exit 0", "", "", 0, true, "", "status=OK len=0 out_preview="},
      {"CRLF lines", "a\r\nb\r\n", "", 0, true, "a\nb", "status=OK len=3"},
      {"invalid UTF-8 replaced", "a\xFF" "b\n", "", 0, true, "a\xEF\xBF\xBD" "b", "status=OK"},
      {"marker wins over exit code", "x\n__NORESOLVE__\n", "", 1, false, "Resolve not running",
       "status=RESOLVE_NOT_RUNNING"},
      {"SIGSEGV only on stdout", "SIGSEGV\n", "", 1, true, "SIGSEGV", "status=OK"},
      {"blank stderr names the exit code", "", " \n", 1, false, "exit code exit code: 1",
       "status=ERROR err=exit code exit code: 1"},
      {"trimmed stderr", "\n", "  boom\nline 2 \n", 2, false, "boom\nline 2",
       "status=ERROR err=boom\nline 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_raw(c.out, c.err, c.code);
    const auto r = run_fuscript("print(1)");
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.ok ? r.value : r.error, c.result);
    EXPECT_TRUE(logged(c.log)) << log();
    // The log grows across the cases, so this covers all runs so far.
    EXPECT_FALSE(logged("fuscript_retry"));
    EXPECT_EQ(leftover_temp_files(), 0u);
  }
}

TEST_F(Runner, OutcomesOfTheInterpreterModes) {
  struct Case {
    const char* name;
    Json state;
    const char* script;
    bool ok;
    std::string result;
  } cases[] = {
      {"banner", Json{{"banner", true}}, "print(42)", true, "42"},
      {"CRLF", Json{{"crlf", true}}, "print('a') print('') print('b')", true, "a\nb"},
      {"exit code with output", Json{{"exit_code", 4}}, "print('x')", true, "x"},
      {"exit code with stderr", Json{{"exit_code", 5}, {"stderr", "bad thing\n"}}, "", false,
       "bad thing"},
      {"Lua error printed", Json::object(), "error('boom', 0)", true, "Lua error: boom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_state(c.state);
    const auto r = run_fuscript(c.script);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.ok ? r.value : r.error, c.result);
  }
}

TEST_F(Runner, RunsThePreludeAndTheScriptFromAPrivateFile) {
  const auto r = run_fuscript("print(\"hi\")");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, "hi");
  const Json run = state()["runs"][0];
  EXPECT_EQ(run["text"], std::string(fuscript_prelude) + "print(\"hi\")");
  const std::string expect_name = "kivo_nt_" + std::to_string(::getpid()) + "_0.lua";
  EXPECT_EQ(std::filesystem::path(run["path"].get<std::string>()), private_temp() / expect_name);
  EXPECT_TRUE(logged("fuscript_call | attempt=1 tmp=" + (private_temp() / expect_name).string()));
  struct stat st {};
  // lstat looks at the entry itself, so a link in the folder's place would not pass for the
  // folder.
  ASSERT_EQ(::lstat(private_temp().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(leftover_temp_files(), 0u);
  EXPECT_EQ(cached_fuscript_path(), interpreter().string());
}

TEST_F(Runner, ResolveNotRunning) {
  set_state(Json{{"resolve", false}});
  const auto r = run_fuscript("print(1)");
  EXPECT_EQ(r.error, "Resolve not running");
  EXPECT_EQ(state()["runs"].size(), 1u);  // never retried
}

TEST_F(Runner, RetriesOnceAfterASegfault) {
  set_state(Json{{"sigsegv_times", 1}});
  const auto r = run_fuscript("print(7)");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, "7");
  EXPECT_TRUE(logged("fuscript_retry | SIGSEGV attempt=1, retrying..."));
  EXPECT_TRUE(logged("attempt=2 tmp="));
}

// Each attempt writes a new file, so the counter moves from 0 to 1. The second crash is final and
// logs no further retry.
TEST_F(Runner, TwoSegfaultsFailWithTheSecondStderr) {
  set_state(Json{{"sigsegv_times", 2}});
  const auto r = run_fuscript("print(7)");
  EXPECT_EQ(r.error, "Received signal SIGSEGV (segmentation fault)");
  const Json runs = state()["runs"];
  ASSERT_EQ(runs.size(), 2u);
  const std::string pid = std::to_string(::getpid());
  EXPECT_NE(runs[0]["path"].get<std::string>().find("kivo_nt_" + pid + "_0.lua"), std::string::npos);
  EXPECT_NE(runs[1]["path"].get<std::string>().find("kivo_nt_" + pid + "_1.lua"), std::string::npos);
  EXPECT_TRUE(logged("status=ERROR err=Received signal SIGSEGV"));
  EXPECT_EQ(log().find("SIGSEGV attempt=2"), std::string::npos);
}

TEST_F(Runner, AnInterpreterKilledBySegfaultIsRetriedOnce) {
  // The first run crashes for real; the second answers.
  std::filesystem::remove(interpreter());
  test::write_file(interpreter(),
                   "#!/bin/sh\nif [ ! -e \"$0.ran\" ]; then : > \"$0.ran\"; kill -SEGV $$; fi\n"
                   "echo 7\n");
  std::filesystem::permissions(interpreter(), std::filesystem::perms::owner_all);
  const auto r = run_fuscript("print(7)");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, "7");
  EXPECT_TRUE(logged("fuscript_retry | SIGSEGV attempt=1, retrying..."));

  // Rewriting keeps the execute permission. Now both attempts crash without any stderr, so the
  // error falls back to the status text, which names the signal.
  test::write_file(interpreter(), "#!/bin/sh\nkill -SEGV $$\n");
  EXPECT_EQ(run_fuscript("print(7)").error, "exit code signal: 11 (SIGSEGV)");
}

TEST_F(Runner, NoInterpreterAnywhere) {
  std::filesystem::remove(interpreter());
  // The system folders stay on PATH so that helper programs can still be found.
  test::ScopedEnv path("PATH", (dir / "tmp").string() + ":/usr/bin:/bin");
  const auto r = run_fuscript("print(1)");
  EXPECT_EQ(r.error, "fuscript not found");
  EXPECT_FALSE(logged("fuscript_call"));
  EXPECT_FALSE(cached_fuscript_path());
  // The search fails before any temp folder is made.
  EXPECT_FALSE(std::filesystem::exists(private_temp()));
}

TEST_F(Runner, FindsTheInterpreterThroughWhich) {
  std::filesystem::remove(interpreter());
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::create_symlink(test::fake_fuscript_program(), dir / "bin" / "fuscript");
  // The new folder comes first, so the lookup through PATH meets this link before any installed
  // copy.
  test::ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
  EXPECT_EQ(find_fuscript(), (dir / "bin" / "fuscript").string());
  EXPECT_EQ(cached_fuscript_path(), (dir / "bin" / "fuscript").string());
  EXPECT_TRUE(run_fuscript("print(1)").ok);
}

TEST_F(Runner, TheSharedInstallRootAlsoLeadsToTheInterpreter) {
  // nullopt unsets the variable the fixture had set, which leaves the second one to lead to the
  // interpreter.
  test::ScopedEnv own("KIVO_RESOLVE_ROOT", std::nullopt);
  test::ScopedEnv shared("KIVO_RESOLVE_DIR", install_root().string());
  EXPECT_EQ(find_fuscript(), interpreter().string());
}

TEST_F(Runner, ACachedPathIsKeptAfterTheFileHasGone) {
  ASSERT_TRUE(find_fuscript());
  std::filesystem::remove(interpreter());
  const auto r = run_fuscript("print(1)");
  // The cached path is used without another search, so the failure comes from starting the process
  // and not as "fuscript not found". rfind from position 0 tests for a prefix.
  EXPECT_EQ(r.error.rfind("fuscript execution failed: ", 0), 0u) << r.error;
  EXPECT_EQ(leftover_temp_files(), 0u);
}

TEST_F(Runner, ATempFolderNamedInOtherBytesStillWorks) {
  const auto odd = dir / "t\xFF\xFE";
  std::filesystem::create_directories(odd);
  test::ScopedEnv tmp("TMPDIR", odd.string());
  const auto r = run_fuscript("print(5)");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, "5");
  // The real path keeps its raw bytes; in the log each invalid byte becomes one replacement
  // character.
  EXPECT_TRUE(logged("tmp=" + (dir / "t\xEF\xBF\xBD\xEF\xBF\xBD").string())) << log();
}

// Waiting fails when nobody is left to wait for: with SIGCHLD ignored the
// system reaps the child itself.
TEST_F(Runner, AFailedWaitIsAnExecutionFailure) {
  struct sigaction ignore {}, old {};
  // This setting applies to the whole process, so the old action is saved and put back right after
  // the run; otherwise later waits would fail as well.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &old);
  const auto r = run_fuscript("print(1)");
  ::sigaction(SIGCHLD, &old, nullptr);
  EXPECT_EQ(r.error, "fuscript execution failed: " + std::string(std::strerror(ECHILD)));
  // The run ends at the failed wait, before a result line is logged, yet its temp file is still
  // removed.
  EXPECT_FALSE(logged("fuscript_result"));
  EXPECT_EQ(leftover_temp_files(), 0u);
}

TEST_F(Runner, AHungInterpreterIsKilled) {
  set_fuscript_timeout(std::chrono::milliseconds(300));
  set_state(Json{{"hang", true}});
  // The message is fixed text: it says 15 s even though the limit here is 300 ms.
  EXPECT_EQ(run_fuscript("print(1)").error, "fuscript execution timed out (>15s)");
  EXPECT_EQ(leftover_temp_files(), 0u);
  set_state(Json::object());
  // The usual time limit again: a loaded machine may take longer than
  // 300 ms to start the interpreter.
  set_fuscript_timeout(std::chrono::milliseconds(15000));
  EXPECT_TRUE(run_fuscript("print(1)").ok);  // the lock was released
}

TEST_F(Runner, NeverWritesThroughATakenName) {
  std::filesystem::create_directories(private_temp());
  // Owner-only access lets the runner accept this folder as its own, so the test reaches the taken
  // file name inside it.
  std::filesystem::permissions(private_temp(), std::filesystem::perms::owner_all);
  const auto taken = private_temp() / ("kivo_nt_" + std::to_string(::getpid()) + "_0.lua");
  // The link's target does not exist, so a plain open for writing would create it. The runner must
  // leave the link alone and move on to number 1.
  std::filesystem::create_symlink(dir / "victim", taken);
  ASSERT_TRUE(run_fuscript("print(1)").ok);
  EXPECT_FALSE(std::filesystem::exists(dir / "victim"));
  EXPECT_TRUE(std::filesystem::is_symlink(taken));
  EXPECT_NE(state()["runs"][0]["path"].get<std::string>().find("_1.lua"), std::string::npos);
  EXPECT_TRUE(logged("_1.lua")) << log();
}

// A temp folder someone planted (here a link) is passed over for a fresh
// folder of our own beside it.
TEST_F(Runner, AvoidsATempFolderOthersCouldWrite) {
  std::filesystem::create_directories(dir / "elsewhere");
  std::filesystem::create_directory_symlink(dir / "elsewhere", private_temp());
  (void)run_fuscript("print(1)");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
  EXPECT_FALSE(logged("tmp=" + (private_temp() / "kivo_nt_").string())) << log();
  // The replacement folder has the same name followed by a hyphen and a suffix.
  EXPECT_TRUE(logged("fuscript_call | attempt=1 tmp=" + private_temp().string() + "-")) << log();
}

TEST_F(Runner, PreviewIsCutBeforeAStraddlingCharacter) {
  // The accented letter takes bytes 300 and 301, so a cut at 300 bytes would split it. It is left
  // out whole, and the preview ends after 299 letters.
  const std::string out = std::string(299, 'a') + "\xC3\xA9" + std::string(10, 'b');
  set_raw(out + "\n", "", 0);
  ASSERT_TRUE(run_fuscript("print(1)").ok);
  EXPECT_TRUE(logged("out_preview=" + std::string(299, 'a') + "\n")) << log();
}

TEST_F(Runner, ConcurrentRunsTakeTurns) {
  // Both start as failures, so a thread that never stored its result would be noticed.
  Outcome<std::string> a = Outcome<std::string>::fail(""), b = a;
  std::thread t1([&] { a = run_fuscript("print(\"a\")"); });
  std::thread t2([&] { b = run_fuscript("print(\"b\")"); });
  // The results are read after both joins, so the threads no longer write to them.
  t1.join();
  t2.join();
  EXPECT_EQ(a.value, "a");
  EXPECT_EQ(b.value, "b");
  const Json runs = state()["runs"];  // a lost update would drop one run
  ASSERT_EQ(runs.size(), 2u);
  // The file counter is shared, so the two runs must not receive the same name.
  EXPECT_NE(runs[0]["path"], runs[1]["path"]);
}

}  // namespace
}  // namespace kivo
