/*
 * Exercises how a start of the program becomes the primary or a secondary instance, with lock and
 * socket paths derived from a temporary folder in each test. The role won by acquire lasts as long
 * as the returned object, so a second acquire on the same paths gives Secondary while the first
 * lives. hand_over passes arguments and working folder to the primary's listening socket, where
 * accept_one reads them. The last test covers how the environment decides the folder.
 */
#include "main/single_instance.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

#include "support/test_support.h"

namespace kivo {
namespace {

TEST(SingleInstance, SecondStartIsHandedToTheFirst) {
  test::TempDir dir;
  const auto paths = instance_paths(dir.path());
  auto first = SingleInstance::acquire(paths);
  ASSERT_EQ(first.role(), SingleInstance::Role::Primary) << first.error();

  auto second = SingleInstance::acquire(paths);
  EXPECT_EQ(second.role(), SingleInstance::Role::Secondary);

  std::string error;
  ASSERT_TRUE(SingleInstance::hand_over(paths, {{"kivo", "--flag"}, "/home/u"}, error)) << error;
  // Both ends run on this thread, so hand_over has already returned before anything is accepted;
  // the poll waits up to 2000 ms for the pending start.
  pollfd p{first.listen_fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  auto start = first.accept_one();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->args, (std::vector<std::string>{"kivo", "--flag"}));
  EXPECT_EQ(start->cwd, "/home/u");
  EXPECT_FALSE(first.accept_one());  // nothing else waiting
}

TEST(SingleInstance, LockIsFreedWhenTheFirstEnds) {
  test::TempDir dir;
  const auto paths = instance_paths(dir.path());
  {
    auto first = SingleInstance::acquire(paths);
    ASSERT_EQ(first.role(), SingleInstance::Role::Primary);
  }
  auto next = SingleInstance::acquire(paths);
  EXPECT_EQ(next.role(), SingleInstance::Role::Primary) << next.error();
}

TEST(SingleInstance, StaleSocketFileDoesNotBlockANewFirst) {
  test::TempDir dir;
  const auto paths = instance_paths(dir.path());
  test::write_file(paths.socket, "left over");
  auto first = SingleInstance::acquire(paths);
  EXPECT_EQ(first.role(), SingleInstance::Role::Primary) << first.error();
}

TEST(SingleInstance, HandOverWithoutAFirstFails) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(SingleInstance::hand_over(instance_paths(dir.path()), {}, error));
  EXPECT_NE(error.find("cannot reach the running instance"), std::string::npos) << error;
}

TEST(SingleInstance, FolderIsTheRuntimeFolderElseAPrivateTempFolder) {
  test::TempDir dir;
  std::string error;
  {
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().string());
    EXPECT_EQ(instance_dir(error), dir.path());
  }
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
  test::ScopedEnv tmp("TMPDIR", dir.path().string());
  auto fallback = instance_dir(error);
  ASSERT_TRUE(fallback) << error;
  // The fallback is a folder directly below TMPDIR, not TMPDIR itself, unlike the runtime folder,
  // which is used as it stands.
  EXPECT_EQ(fallback->parent_path(), dir.path());
  EXPECT_EQ(instance_paths(*fallback).lock.filename(), "com.kivo.plugin-manager.lock");
}

}  // namespace
}  // namespace kivo
