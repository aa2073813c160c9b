/*
 * Runs the folder listing, SHA-256 and write-permission commands against real files in temporary
 * folders. Each test lays out its files, calls the command by name through run(), and compares the
 * reply's value or its error text. Expected errors include the system's own messages, so they
 * depend on which step fails.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/test_support.h"

namespace kivo {
namespace {
namespace fs = std::filesystem;

Reply run(const std::string& name, const fs::path& path) {
  return test::call_command(name, {{"path", path.string()}});
}

// Keeps the order of the reply, which is what the sorting test compares.
std::vector<std::string> names(const Json& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e["name"]);
  return out;
}

// Names compare by byte, not alphabetically: "9" (0x39) comes before "Zeta" (0x5a) and that before
// "ab" (0x61), while a prefix such as "ab" precedes "abc".
TEST(ReadDirectory, FoldersFirstThenNameBytes) {
  test::TempDir tmp;
  fs::create_directories(tmp / "A");
  fs::create_directories(tmp / "a");
  for (const char* f : {"b.txt", "Zeta", "alpha", "9", "ab", "abc"}) test::write_file(tmp / f, "12345");
  fs::create_symlink(tmp / "a", tmp / "link");  // a link to a folder is no folder here
  // The byte 0xff is not valid UTF-8, so the listing shows U+FFFD (ef bf bd) in its place.
  test::write_file(tmp / "bad\xff.bin", "");

  Reply r = run("read_directory", tmp.path());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(names(r.value), (std::vector<std::string>{"A", "a", "9", "Zeta", "ab", "abc", "alpha",
                                                      "b.txt", "bad\xef\xbf\xbd.bin", "link"}));
  const std::string base = tmp.path().string();
  EXPECT_EQ(r.value[0].dump(),
            Json({{"name", "A"}, {"path", base + "/A"}, {"is_dir", true}, {"is_symlink", false}, {"size", 0}})
                .dump());
  EXPECT_EQ(r.value[3].dump(), Json({{"name", "Zeta"}, {"path", base + "/Zeta"}, {"is_dir", false},
                                     {"is_symlink", false}, {"size", 5}})
                                   .dump());
  const Json& link = r.value[9];
  EXPECT_EQ(link["is_dir"], false);
  EXPECT_EQ(link["is_symlink"], true);
  // For a symbolic link that is the length of the target path it stores, not the size of what it
  // points to.
  EXPECT_EQ(link["size"], (tmp / "a").string().size());  // the link's own size

  // A trailing separator is not doubled.
  EXPECT_EQ(run("read_directory", base + "/").value[0]["path"], base + "/A");
}

TEST(ReadDirectory, Errors) {
  test::TempDir tmp;
  test::write_file(tmp / "file", "");
  fs::create_directories(tmp / "empty");
  EXPECT_EQ(run("read_directory", tmp / "file").error, "Not a directory: " + (tmp / "file").string());
  EXPECT_EQ(run("read_directory", tmp / "missing").error, "Not a directory: " + (tmp / "missing").string());
  // An empty folder is a success with an empty array, not null and not an error.
  EXPECT_EQ(run("read_directory", tmp / "empty").value, Json::array());
}

// The two failures differ by step: a missing file cannot be opened, whereas the empty name leads
// to the temporary folder itself, which opens but cannot be read.
TEST(CalculateSha256, DigestsAndErrors) {
  test::TempDir tmp;
  test::write_file(tmp / "empty", "");
  test::write_file(tmp / "abc", "abc");
  test::write_file(tmp / "million", std::string(1000000, 'a'));  // many buffers' worth
  struct Case {
    const char* file;
    bool ok;
    const char* expect;
  } cases[] = {
      {"empty", true, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", true, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"million", true, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"missing", false, "Failed to open file: No such file or directory"},
      {"", false, "Failed to read file: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Reply r = run("calculate_sha256", tmp / c.file);
    EXPECT_EQ(r.ok ? r.value.get<std::string>() : r.error, c.expect);
  }
}

TEST(TestWritePermission, Outcomes) {
  test::TempDir tmp;
  test::write_file(tmp / "file", "");
  fs::create_directories(tmp / "open");
  fs::create_directories(tmp / "stale");
  // A file of this name left by an earlier check must not make the folder count as unwritable.
  test::write_file(tmp / "stale/.kivo-write-test", "left over");
  // Root writes everywhere but sysfs.
  fs::path read_only = "/sys";
  if (::geteuid() != 0) {
    read_only = tmp / "read-only";
    fs::create_directories(read_only);
    // Without the owner's write bit no file can be created inside, though the folder can still be
    // entered and listed.
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec);
  }
  struct Case {
    fs::path path;
    const char* status;
    const char* message;
  } cases[] = {
      {tmp / "missing", "missing", "Folder does not exist"},
      {tmp / "file", "missing", "Path is not a directory"},
      {tmp / "open", "writable", "Folder is writable"},
      {tmp / "stale", "writable", "Folder is writable"},
      {read_only, "no_write_permission", "Cannot write to folder: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Reply r = run("test_write_permission", c.path);
    EXPECT_EQ(r.value.dump(), Json({{"status", c.status}, {"message", c.message}}).dump());
  }
  // The check must clean up after itself: nothing new remains in "open", and the leftover file in
  // "stale" is gone too.
  EXPECT_TRUE(fs::is_empty(tmp / "open"));
  EXPECT_TRUE(fs::is_empty(tmp / "stale"));
}

}  // namespace
}  // namespace kivo
