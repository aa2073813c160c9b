#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "commands/downloads.h"
#include "commands/file_hash.h"
#include "main/command_dispatcher.h"
#include "main/command_table.h"
#include "support/test_support.h"

namespace kivo {
namespace {
namespace fs = std::filesystem;

TEST(SanitizeDownloadName, Cases) {
  const std::string long_ascii = std::string(246, 'x') + ".zip";  // 250 bytes
  std::string han;                                               // 100 letters, 300 bytes
  for (int i = 0; i < 100; ++i) han += "\xe6\x8f\x92";  // U+63D2
  struct Case {
    std::string name, expect;
  } cases[] = {
      {"   ", "___.zip"},
      {"/\\/", "___.zip"},
      {"", "download.zip"},
      {"Plugin Pack (beta).kivopkg", "Plugin_Pack__beta_.kivopkg"},
      {"tool.ZIP", "tool.ZIP.zip"},  // the extension test is case-sensitive
      {".kivopkg", ".kivopkg"},
      {"zip", "zip.zip"},
      {"a+b-c_d.zip", "a+b-c_d.zip"},
      {"Café 调色.zip", "Café_调色.zip"},
      {"\xe0\xa4\x95\xe0\xa4\xbf.zip", "\xe0\xa4\x95\xe0\xa4\xbf.zip"},  // a vowel sign is Alphabetic
      {"x\xe2\x85\xa7\xc2\xbd\xd9\xa3.zip", "x\xe2\x85\xa7\xc2\xbd\xd9\xa3.zip"},  // Nl, No, Nd
      {"go\xf0\x9f\x9a\x80\xf0\x9f\x8e\xa8!", "go___.zip"},  // each emoji one "_"
      {"tab\there\x01", "tab_here_.zip"},
      {long_ascii, std::string(200, 'x') + ".zip"},
      {han, han.substr(0, 198) + ".zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sanitize_download_name(c.name), c.expect);
  }
}

struct Downloads : ::testing::Test {
  test::TempDir tmp;
  test::FakeApp app{tmp.path()};
  fs::path dir = tmp / "KIVO Manager/downloads";

  // Through JSON text, as the page sends it.
  Reply run(const std::string& name, const Json& args) {
    return test::call_command(name, Json::parse(args.dump()), &app);
  }
  // As the page numbered `page` calls it (each window shows its own page).
  Reply run_as(std::uint64_t page, const std::string& name, const Json& args) {
    CommandDispatcher dispatcher(command_table(), &app);
    CommandCall call{name, Json::parse(args.dump()), false, "main"};
    call.page = page;
    return dispatcher.run_now(call);
  }
  Reply claim(std::uint64_t page, const std::string& key, const std::string& file) {
    return run_as(page, "claim_download", {{"key", key}, {"fileName", file}});
  }
  Reply save(const Json& claim, const std::string& file, const Json& data, std::optional<int> resume_at = {}) {
    Json args = {{"fileName", file}, {"data", data}};
    if (!claim.is_null()) args["claim"] = claim;
    if (resume_at) args["resumeAt"] = *resume_at;
    return run("save_package_chunk", args);
  }
};

// The main window and a popout download the same package at once: the
// second is refused, a resume is written only by the claim's holder, and
// another package whose file has the same name gets a file of its own.
TEST_F(Downloads, APackageHasOneDownloadAndAFileOneWriter) {
  Reply main = claim(1, "12", "pack.zip");
  ASSERT_TRUE(main.ok) << main.error;
  EXPECT_EQ(main.value["fileName"], "pack.zip");
  EXPECT_EQ(main.value["path"], (dir / "pack.zip").string());
  ASSERT_TRUE(save(main.value["claim"], "pack.zip", {1, 2, 3}).ok);

  EXPECT_EQ(claim(2, "12", "pack.zip").error, "This package is already being downloaded in another window");
  EXPECT_EQ(claim(1, "12", "other.zip").error, "This package is already being downloaded");
  Reply other = claim(2, "34", "pack.zip");
  ASSERT_TRUE(other.ok) << other.error;
  EXPECT_EQ(other.value["fileName"], "pack~1.zip");

  struct Case {
    const char* what;
    Json claim;
    std::string file;
    std::optional<int> resume_at;
    std::string error;
  } refused[] = {
      {"no claim, a held file", nullptr, "pack.zip", std::nullopt,
       "Failed to save download: pack.zip is being downloaded in another window"},
      {"no claim, a resume of a held file", nullptr, "pack.zip", 1,
       "Failed to save download: pack.zip is being downloaded in another window"},
      {"another claim's file", other.value["claim"], "pack.zip", 1,
       "Failed to save download: the claim is for pack~1.zip, not pack.zip"},
      {"a claim never given", "dl-999", "pack.zip", std::nullopt,
       "Failed to save download: the download is no longer claimed"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(save(c.claim, c.file, {9, 9}, c.resume_at).error, c.error);
  }
  EXPECT_EQ(test::read_file(dir / "pack.zip"), "\x01\x02\x03");
  ASSERT_TRUE(save(other.value["claim"], "pack~1.zip", {7}).ok);
  EXPECT_EQ(test::read_file(dir / "pack~1.zip"), "\x07");

  // The main window's page goes away: its claim ends, and a call of that
  // page still on its way claims nothing. The popout then resumes.
  app.download_claims().page_gone(1);
  EXPECT_EQ(save(main.value["claim"], "pack.zip", {9}).error, "Failed to save download: the download is no longer claimed");
  EXPECT_FALSE(claim(1, "56", "late.zip").ok);
  Reply resumed = claim(2, "12", "pack.zip");
  ASSERT_TRUE(resumed.ok) << resumed.error;
  EXPECT_EQ(resumed.value["fileName"], "pack.zip");
  EXPECT_EQ(save(resumed.value["claim"], "pack.zip", {4}, 2).value["size"], 3);
  EXPECT_EQ(test::read_file(dir / "pack.zip"), std::string("\x01\x02\x04"));
}

// A whole download moves aside for its install: the next download of the
// package starts its own file and never touches the one being installed.
// A released claim leaves its partial file for the next attempt.
TEST_F(Downloads, AFinishedDownloadMovesAsideAndAReleasedOneStays) {
  Reply first = claim(1, "12", "pack.zip");
  ASSERT_TRUE(save(first.value["claim"], "pack.zip", {1, 2}).ok);
  Reply done = run("finish_download", {{"claim", first.value["claim"]}});
  ASSERT_TRUE(done.ok) << done.error;
  EXPECT_EQ(done.value["path"], (dir / "pack~1.zip").string());
  EXPECT_FALSE(fs::exists(dir / "pack.zip"));

  Reply second = claim(2, "12", "pack.zip");
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(second.value["fileName"], "pack.zip");
  ASSERT_TRUE(save(second.value["claim"], "pack.zip", Json::array()).ok);
  ASSERT_TRUE(save(second.value["claim"], "pack.zip", {5}).ok);
  EXPECT_EQ(run("finish_download", {{"claim", second.value["claim"]}}).value["path"], (dir / "pack~2.zip").string());
  EXPECT_EQ(test::read_file(dir / "pack~1.zip"), "\x01\x02");
  EXPECT_EQ(run("finish_download", {{"claim", second.value["claim"]}}).error,
            "Failed to finish download: the download is no longer claimed");

  Reply third = claim(2, "12", "pack.zip");
  ASSERT_TRUE(save(third.value["claim"], "pack.zip", {8}).ok);
  ASSERT_TRUE(run("release_download", {{"claim", third.value["claim"]}}).ok);
  EXPECT_EQ(test::read_file(dir / "pack.zip"), "\x08");
  EXPECT_TRUE(claim(1, "12", "pack.zip").ok);
}

// The digest of a finished download is taken as its pieces are written,
// the kept part of a resumed file included; a file not written wholly
// through its claim gets none (the page then hashes the file).
TEST_F(Downloads, AFinishedDownloadRepliesTheDigestOfItsFile) {
  const auto finish = [&](const Json& claim) { return run("finish_download", {{"claim", claim}}); };
  const auto digest_of = [](const Reply& done) { return calculate_sha256(done.value["path"].get<std::string>()).value; };

  Reply fresh = claim(1, "1", "fresh.zip");
  ASSERT_TRUE(save(fresh.value["claim"], "fresh.zip", Json::array()).ok);
  for (const Json& piece : {Json{1, 2, 3}, Json{4}, Json{5, 6}}) ASSERT_TRUE(save(fresh.value["claim"], "fresh.zip", piece).ok);
  Reply done = finish(fresh.value["claim"]);
  EXPECT_EQ(done.value["sha256"], digest_of(done));

  test::write_file(dir / "resumed.zip", "abcdef");
  Reply resumed = claim(1, "2", "resumed.zip");
  ASSERT_TRUE(save(resumed.value["claim"], "resumed.zip", Json::array(), 4).ok);
  ASSERT_TRUE(save(resumed.value["claim"], "resumed.zip", {'X', 'Y'}).ok);
  done = finish(resumed.value["claim"]);
  EXPECT_EQ(test::read_file(done.value["path"].get<std::string>()), "abcdXY");
  EXPECT_EQ(done.value["sha256"], digest_of(done));

  // Written beside the claim meanwhile: the running digest no longer covers the file.
  Reply touched = claim(1, "3", "touched.zip");
  ASSERT_TRUE(save(touched.value["claim"], "touched.zip", Json::array()).ok);
  ASSERT_TRUE(save(touched.value["claim"], "touched.zip", {1}).ok);
  std::ofstream(dir / "touched.zip", std::ios::app) << "zz";
  ASSERT_TRUE(save(touched.value["claim"], "touched.zip", {2}).ok);
  EXPECT_FALSE(finish(touched.value["claim"]).value.contains("sha256"));
}

// Discarding a download that cannot be resumed: the claim's own file, or a
// file of the downloads folder no download holds; nothing else.
TEST_F(Downloads, DiscardTakesOnlyAnUnheldDownload) {
  Reply held = claim(1, "12", "held.zip");
  ASSERT_TRUE(save(held.value["claim"], "held.zip", {1}).ok);
  test::write_file(dir / "old.zip", "x");
  fs::create_directories(dir / "folder.zip");
  test::TempDir outside;
  test::write_file(outside / "keep.zip", "x");
  struct Case {
    std::string path;
    std::string error;  // empty: deleted (or already gone)
  } cases[] = {
      {(dir / "held.zip").string(), "Failed to discard download: held.zip is being downloaded in another window"},
      {(outside / "keep.zip").string(), "Failed to discard download: " + (outside / "keep.zip").string() + " is not a download"},
      {(dir / "..").string(), "Failed to discard download: " + (dir / "..").string() + " is not a download"},
      {(dir / "folder.zip").string(), "Failed to discard download: " + (dir / "folder.zip").string() + " is not a download"},
      {(dir / "old.zip").string(), ""},
      {(dir / "never.zip").string(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Reply r = run("discard_download", {{"path", c.path}});
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(fs::exists(c.path), !c.error.empty());
  }
  EXPECT_TRUE(run("discard_download", {{"claim", held.value["claim"]}}).ok);
  EXPECT_FALSE(fs::exists(dir / "held.zip"));
  EXPECT_TRUE(claim(2, "12", "held.zip").ok);
}

TEST_F(Downloads, ChunksAppendAndAnEmptyChunkStartsAfresh) {
  const std::string path = (dir / "pack.zip").string();
  Reply r = run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", {1, 2, 3}}});
  EXPECT_EQ(r.value.dump(), Json({{"path", path}, {"size", 3}}).dump());
  r = run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", {4, 5, 6, 7, 8}}});
  EXPECT_EQ(r.value["size"], 8);
  EXPECT_EQ(test::read_file(path), std::string("\x01\x02\x03\x04\x05\x06\x07\x08"));

  r = run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", Json::array()}});
  EXPECT_EQ(r.value["size"], 0);
  EXPECT_EQ(fs::file_size(path), 0u);

  fs::remove_all(tmp / "KIVO Manager");  // the folders come back on demand
  r = run("save_package_chunk", {{"fileName", "pack"}, {"data", {9}}});
  EXPECT_EQ(r.value["path"], (dir / "pack.zip").string());
}

// A resume cuts what lies past the page's record and appends after it; a file
// shorter than the record, or none, is refused rather than left with a gap.
TEST_F(Downloads, AResumeCutsTheFileToTheRecordedLength) {
  const std::string path = (dir / "pack.zip").string();
  run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", {1, 2, 3, 4, 5}}});
  Reply r = run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", Json::array()}, {"resumeAt", 3}});
  EXPECT_EQ(r.value.dump(), Json({{"path", path}, {"size", 3}}).dump());
  r = run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", {9}}, {"resumeAt", 2}});
  EXPECT_EQ(r.value["size"], 3);
  EXPECT_EQ(test::read_file(path), std::string("\x01\x02\x09"));

  EXPECT_EQ(run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", Json::array()}, {"resumeAt", 4}}).error,
            "Failed to resume download file: the file holds 3 bytes, fewer than 4");
  EXPECT_EQ(fs::file_size(path), 3u);
  EXPECT_EQ(run("save_package_chunk", {{"fileName", "gone.zip"}, {"data", Json::array()}, {"resumeAt", 0}}).error,
            "Failed to resume download file: No such file or directory");
  EXPECT_FALSE(fs::exists(dir / "gone.zip"));
  EXPECT_EQ(run("save_package_chunk", {{"fileName", "pack.zip"}, {"data", Json::array()}, {"resumeAt", -1}}).error,
            "invalid args `resumeAt` for command `save_package_chunk`: invalid value: integer `-1`, expected u64");
}

TEST_F(Downloads, ChunkErrorsNameTheStep) {
  fs::create_directories(dir / "busy.zip");  // a folder where the file goes
  EXPECT_EQ(run("save_package_chunk", {{"fileName", "busy.zip"}, {"data", Json::array()}}).error,
            "Failed to reset download file: Is a directory");
  EXPECT_EQ(run("save_package_chunk", {{"fileName", "busy.zip"}, {"data", {1}}}).error,
            "Failed to open download file: Is a directory");
}

TEST_F(Downloads, WholeDownloadNeverOverwrites) {
  Reply r = run("save_package_download", {{"data", {1}}, {"fileName", "pack.zip"}});
  EXPECT_EQ(r.value, (dir / "pack.zip").string());

  const std::regex fresh(std::regex_replace(dir.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                            R"(\$&)") +
                         "/pack_[0-9]{13,}\\.zip");
  for (const char* clash : {"pack.zip", "pack.zip.zip", "pack.kivopkg"}) {
    SCOPED_TRACE(clash);
    test::write_file(dir / sanitize_download_name(clash), "old");
    r = run("save_package_download", {{"data", {7, 7}}, {"fileName", clash}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(std::regex_match(r.value.get<std::string>(), fresh)) << r.value;
    EXPECT_EQ(test::read_file(r.value.get<std::string>()), "\x07\x07");
    EXPECT_EQ(test::read_file(dir / sanitize_download_name(clash)), "old");
  }

  r = run("save_package_download", {{"data", Json::array()}, {"fileName", "empty.zip"}});
  EXPECT_EQ(r.error, "Download data is empty");
  EXPECT_FALSE(fs::exists(dir / "empty.zip"));
}

TEST_F(Downloads, DragPreviewDecodesStrictBase64) {
  const fs::path preview = tmp / "KIVO Manager/temp/drag-preview.png";
  struct Case {
    const char* url;
    bool ok;
    const char* bytes_or_error;
  } cases[] = {
      {"data:image/png;base64,iVBORw==", true, "\x89PNG"},
      {"data:image/png;base64,QUJD,ignored", true, "ABC"},
      {"x,", true, ""},
      {"no comma at all", false, "Invalid data URL"},
      {"data:,QUI", false, "Failed to decode base64: Invalid padding"},
      {"data:,Q", false, "Failed to decode base64: Invalid input length."},
      {"data:,QUJD\n", false, "Failed to decode base64: Invalid symbol 10, offset 4."},
      {"data:,QR==", false, "Failed to decode base64: Invalid last symbol 82, offset 1."},
      {"data:,QQ=", false, "Failed to decode base64: Invalid padding"},
      {"data:,Q=Q=", false, "Failed to decode base64: Invalid symbol 61, offset 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    fs::remove(preview);
    Reply r = run("save_drag_preview", {{"dataUrl", c.url}});
    ASSERT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
      EXPECT_EQ(r.value, preview.string());
      EXPECT_EQ(test::read_file(preview), c.bytes_or_error);
    } else {
      EXPECT_EQ(r.error, c.bytes_or_error);
      EXPECT_FALSE(fs::exists(preview));
    }
  }
}

// At start, downloads untouched for more than a day go (a partial one that
// old is not resumed); fresher ones and anything that is no file stay.
TEST(RemoveStaleDownloads, RemovesOnlyFilesOlderThanTheLimit) {
  test::TempDir data;
  test::FakeApp app(data.path());
  const fs::path downloads = data / "KIVO Manager/downloads";
  fs::create_directories(downloads / "old-folder");
  const auto now = fs::file_time_type::clock::now();
  for (const char* name : {"old.zip", "fresh.zip", "old-link.zip"}) test::write_file(downloads / name, "x");
  fs::last_write_time(downloads / "old.zip", now - std::chrono::hours(25));
  fs::last_write_time(downloads / "old-folder", now - std::chrono::hours(25));
  test::TempDir outside;
  test::write_file(outside / "target", "x");
  fs::last_write_time(outside / "target", now - std::chrono::hours(25));
  fs::remove(downloads / "old-link.zip");
  fs::create_symlink(outside / "target", downloads / "old-link.zip");

  EXPECT_EQ(remove_stale_downloads(app, now - std::chrono::hours(24)), 1u);
  EXPECT_FALSE(fs::exists(downloads / "old.zip"));
  EXPECT_TRUE(fs::exists(downloads / "fresh.zip"));
  EXPECT_TRUE(fs::exists(downloads / "old-folder"));
  EXPECT_TRUE(fs::is_symlink(downloads / "old-link.zip"));
  EXPECT_TRUE(fs::exists(outside / "target"));
}

}  // namespace
}  // namespace kivo
