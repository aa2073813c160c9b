/*
 * Checks the quit stamp, a small file holding the time in seconds: its text, where it is placed,
 * and how writing treats old content, links and missing folders.
 */
#include "main/quit_stamp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/test_support.h"

namespace kivo {
namespace {

TEST(QuitStamp, TextIsPlainDecimalSeconds) {
  EXPECT_EQ(quit_stamp_text(1700000000), "1700000000");
  EXPECT_EQ(quit_stamp_text(0), "0");
  EXPECT_EQ(quit_stamp_text(-5), "0");  // clock before 1970
}

TEST(QuitStamp, PathPrefersTheRuntimeFolder) {
  {
    // The inner scope restores the variable before the second half unsets it.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(quit_stamp_path(), "/run/user/1000/kivo-node-toggle-quit-stamp");
  }
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  test::ScopedEnv tmp("TMPDIR", "/var/tmp");
  EXPECT_EQ(quit_stamp_path(), "/var/tmp/kivo-node-toggle-quit-stamp");
}

TEST(QuitStamp, RewritesTheWholeFile) {
  test::TempDir dir;
  const auto path = dir / kQuitStampName;
  // Longer than the ten digits written next, so a missing truncation would leave a visible tail.
  test::write_file(path, "12345678901234567890 old content");
  write_quit_stamp_to(path, 1700000000);
  EXPECT_EQ(test::read_file(path), "1700000000");
}

TEST(QuitStamp, DoesNotWriteThroughALink) {
  test::TempDir dir;
  const auto target = dir / "victim";
  test::write_file(target, "keep");
  std::filesystem::create_symlink(target, dir / kQuitStampName);
  write_quit_stamp_to(dir / kQuitStampName, 1700000000);
  // The link's target must keep its content whatever became of the link itself.
  EXPECT_EQ(test::read_file(target), "keep");
}

TEST(QuitStamp, UnwritableFolderIsIgnored) {
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent-folder/for-sure");
  write_quit_stamp();  // must return quietly
  // The path still points into the missing folder: there is no fallback to the temporary one.
  EXPECT_FALSE(std::filesystem::exists(quit_stamp_path()));
}

}  // namespace
}  // namespace kivo
