/*
 * Builds zip archives, many of them deliberately malformed, runs them through extract_package and
 * checks the reply together with what remains under the temp folder. Two outcomes of failure are
 * kept apart throughout: an entry that breaks a name, count, size or ratio rule removes the
 * extraction folder, while an entry that cannot be opened, decoded or written leaves it with the
 * earlier entries in place. Because folders() looks at everything under temp, tests that extract
 * several times delete each leftover folder before they count again. The last two fixtures cover
 * reading the manifest from an extracted folder and deleting such a folder.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <filesystem>

#include "commands/zip_writer.h"
#include "support/test_support.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

class ExtractPackage : public ::testing::Test {
 protected:
  // Has to match the place where the command puts its folders for an app whose data root is
  // dir/data, as set up in app below.
  fs::path temp() const { return dir.path() / "data" / "KIVO Manager" / "temp"; }

  Reply extract_file(const fs::path& package) {
    return call_command("extract_package", {{"packagePath", package.string()}}, &app);
  }
  Reply extract(const std::vector<ZipItem>& items) {
    return extract_file(write_zip(dir / "package.zip", items));
  }
  // The extraction folders under temp.
  std::vector<fs::path> folders() const {
    // temp does not exist until something creates it, and directory_iterator throws on a missing
    // path, hence the check. Plain files directly in temp are listed as well, not just folders.
    std::vector<fs::path> out;
    if (fs::exists(temp()))
      for (const auto& e : fs::directory_iterator(temp())) out.push_back(e.path());
    return out;
  }
  fs::path only_folder() const {
    auto all = folders();
    // EXPECT lets the function go on after a wrong count, so the empty case has to be handled
    // before all[0] is read. ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? fs::path() : all[0];
  }

  // Declared before app because app's initializer uses dir.path().
  TempDir dir;
  FakeApp app{dir.path() / "data"};
};

// Text that compresses only a little, so the ratio test stays quiet.
std::string varied_text(std::size_t size) {
  std::string out;
  // The fixed seed makes the text the same on each run. It also means that a shorter text is a
  // prefix of a longer one, so two texts differ only if their sizes do.
  std::uint32_t x = 12345;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    // Takes bits from 16 upwards because the low bits of this kind of generator repeat after short
    // periods. With 26 letters a character carries under 5 of its 8 bits, so compression gains
    // less than a factor of two.
    out.push_back(static_cast<char>('a' + (x >> 16) % 26));
  }
  return out;
}

ZipItem file(std::string name, std::string content = "x", std::uint16_t method = kStored) {
  ZipItem item;
  item.name = std::move(name);
  item.content = std::move(content);
  item.method = method;
  return item;
}

// A deflate entry whose headers claim `size` bytes from `comp_size` stored
// bytes; the real stream is short and padded, as a crafted archive may be.
ZipItem claimed(std::string name, std::uint32_t size, std::uint32_t comp_size) {
  // The content stays "small" while size and comp_size are set independently of it, so limits can
  // be tested against huge claimed sizes without producing that much data.
  ZipItem item = file(std::move(name), "small", kDeflate);
  std::string data = deflate_raw(item.content);
  // Pads with zeros after the end of the deflate stream. comp_size must be larger than the few
  // bytes of the stream, or resize would cut it off.
  data.resize(comp_size, '\0');
  item.compressed = data;
  item.size = size;
  item.comp_size = comp_size;
  return item;
}

TEST_F(ExtractPackage, ExtractsEveryMethodIntoAFreshFolderUnderTemp) {
  const std::string content = varied_text(300000);
  for (auto method : {kStored, kDeflate, kZstd}) {
    SCOPED_TRACE(method);
    // The trailing slash makes "docs/" a folder entry, which has to appear as a directory rather
    // than as an empty file.
    Reply r = extract({file("A.dctl", content, method), file("docs/", "", kStored)});
    ASSERT_TRUE(r.ok) << r.error;
    const fs::path folder = r.value.get<std::string>();
    EXPECT_EQ(folder.parent_path(), temp());
    EXPECT_EQ(folder.filename().string().rfind("extract_", 0), 0u);
    EXPECT_EQ(read_file(folder / "A.dctl"), content);
    EXPECT_TRUE(fs::is_directory(folder / "docs"));
    fs::remove_all(folder);
  }
}

TEST_F(ExtractPackage, ExtractsBzip2Entries) {
  const fs::path package = dir / "bzip2.zip";
  const std::string content = varied_text(20000);
  int code = 0;
  zip_t* za = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  // The final 0 means libzip does not take ownership of the buffer. It reads content only when
  // zip_close writes the archive, so content has to stay alive and unchanged until then.
  zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
  const zip_int64_t index = zip_file_add(za, "LUT/a.cube", src, ZIP_FL_ENC_UTF_8);
  // If zip_file_add had failed with -1, the cast would give an index far out of range and this
  // call would fail, so the ASSERT covers both steps.
  ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_BZIP2, 0), 0);
  ASSERT_EQ(zip_close(za), 0);

  Reply r = extract_file(package);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(read_file(fs::path(r.value.get<std::string>()) / "LUT" / "a.cube"), content);
  fs::remove_all(r.value.get<std::string>());

  // The same bzip2 data under a header that claims 1000 bytes.
  za = zip_open(package.c_str(), ZIP_RDONLY, &code);
  ASSERT_NE(za, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
  // Holds the compressed bytes exactly as stored: ZIP_FL_COMPRESSED makes zip_fread return them
  // without decoding. They can then be placed under a header of the test's choosing.
  std::string raw(st.comp_size, '\0');
  zip_file_t* f = zip_fopen_index(za, 0, ZIP_FL_COMPRESSED);
  ASSERT_EQ(zip_fread(f, raw.data(), raw.size()), static_cast<zip_int64_t>(raw.size()));
  zip_fclose(f);
  zip_discard(za);
  ZipItem bomb;
  bomb.name = "bomb.cube";
  bomb.content = content;
  bomb.method = kBzip2;
  bomb.compressed = raw;
  // The data decodes to 20000 bytes but the header admits 1000, so decoding has to be stopped by
  // the declared size.
  bomb.size = 1000;
  Reply stopped = extract({bomb});
  EXPECT_EQ(stopped.error, "Failed to write file: entry is larger than its declared size");
  // only_folder() finds one folder because the first extraction was deleted above. The file may
  // hold up to 1000 bytes, since bytes beyond the declared size must not reach the disk.
  EXPECT_LE(fs::file_size(only_folder() / "bomb.cube"), 1000u);
}

TEST_F(ExtractPackage, DecodesNamesAndBuildsTheTree) {
  // The name is marked as UTF-8 in the archive. Names without the mark, like the caf\x82 one
  // below, are decoded as code page 437.
  ZipItem chinese = file("中文/插件.dctl", "cn");
  chinese.utf8 = true;
  Reply r = extract({
      chinese,
      file("caf\x82.txt", "cp437"),  // 0x82 is é in code page 437
      file("win\\sub\\a.txt", "backslashes"),
      file("docs/", ""),
      file("docs/a.txt", "doc"),
      file("deep/x/y.txt", "deep"),
      file("dup.txt", "first"),
      file("dup.txt", "second"),
  });
  ASSERT_TRUE(r.ok) << r.error;
  const fs::path f = r.value.get<std::string>();
  EXPECT_EQ(read_file(f / "中文" / "插件.dctl"), "cn");
  EXPECT_EQ(read_file(f / "café.txt"), "cp437");
  EXPECT_EQ(read_file(f / "win" / "sub" / "a.txt"), "backslashes");
  EXPECT_EQ(read_file(f / "docs" / "a.txt"), "doc");
  EXPECT_EQ(read_file(f / "deep" / "x" / "y.txt"), "deep");
  // Two entries with the same name are not an error; the later one replaces the earlier.
  EXPECT_EQ(read_file(f / "dup.txt"), "second");
}

TEST_F(ExtractPackage, RefusesUnsafeNamesAndRemovesTheFolder) {
  struct Case {
    std::string name;
    std::string error;
  };
  // "notes..txt" shows that two dots are refused anywhere in a name, not just as a whole path
  // part. The NUL names are built with explicit lengths, as a plain literal would end at the NUL:
  // the name has 7 bytes, and the 23-byte message prefix plus 7 makes 30. The empty name is caught
  // by a different check with its own message.
  const std::vector<Case> cases = {
      {"../evil.dll", "Unsafe zip entry name: ../evil.dll"},
      {"..\\evil.dll", "Unsafe zip entry name: ..\\evil.dll"},
      {"a/../../evil.dll", "Unsafe zip entry name: a/../../evil.dll"},
      {"/abs.txt", "Unsafe zip entry name: /abs.txt"},
      {"\\abs.txt", "Unsafe zip entry name: \\abs.txt"},
      {"notes..txt", "Unsafe zip entry name: notes..txt"},
      {"C:evil.txt", "Unsafe zip entry name: C:evil.txt"},
      {"c:\\evil.txt", "Unsafe zip entry name: c:\\evil.txt"},
      {std::string("a\0b.txt", 7), std::string("Unsafe zip entry name: a\0b.txt", 30)},
      {"", "Zip entry escapes extraction dir: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A safe entry first: it is written, then removed with the folder.
    Reply r = extract({file("ok.txt"), file(c.name, "payload")});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    // From the extraction folder, "../evil.dll" would land directly in temp, where folders() would
    // list it. The two checks below look at places further up.
    EXPECT_TRUE(folders().empty());
    EXPECT_FALSE(fs::exists(dir / "evil.dll"));
    EXPECT_FALSE(fs::exists(temp().parent_path() / "evil.dll"));
  }
}

TEST_F(ExtractPackage, RefusesANulInAnyName) {
  // é takes two bytes in UTF-8, so the name is 2 + 1 + 4 = 7 bytes long.
  ZipItem utf8 = file(std::string("é\0.txt", 7));
  utf8.utf8 = true;
  // An entry whose name libzip takes from a Unicode-path extra field.
  ZipItem renamed = file("old.txt");
  const std::string new_name = "new.txt";
  // The field is built byte by byte with little-endian numbers: the id 0x7075, a two-byte length,
  // a version byte of 1, the checksum and the new name. The length is 5 + 7 = 12, where 5 stands
  // for the version byte and the four checksum bytes. The "\0" added next is the high byte of the
  // length.
  renamed.extra = std::string("\x75\x70", 2);
  renamed.extra += static_cast<char>(5 + new_name.size());
  renamed.extra += std::string("\0\x01", 2);
  // The checksum is that of the name in the header, "old.txt", not of the new one. If it did not
  // match, the field would count as stale and be ignored.
  const std::uint32_t crc = crc32_of(renamed.name);
  for (int i = 0; i < 4; ++i) renamed.extra += static_cast<char>((crc >> (8 * i)) & 0xFF);
  renamed.extra += new_name;
  struct Case {
    std::vector<ZipItem> items;
    std::string error;
  };
  // In the second case the renamed entry comes first and is accepted, and the error names the
  // entry after it. A name taken from an extra field must not upset the search for NULs in later
  // entries.
  const std::vector<Case> cases = {
      {{utf8}, std::string("Unsafe zip entry name: é\0.txt", 30)},
      {{renamed, file(std::string("a\0b.txt", 7))},
       std::string("Unsafe zip entry name: a\0b.txt", 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(extract(c.items).error, c.error);
    EXPECT_TRUE(folders().empty());
  }
}

TEST_F(ExtractPackage, EntryCountLimit) {
  std::vector<ZipItem> items;
  // Exactly 10000 entries, f0 to f9999, is still allowed; the one added afterwards makes 10001 and
  // is refused.
  for (int i = 0; i < 10000; ++i) {
    std::string name = "f";  // appended: GCC 12 misreads the join as overlapping copies
    name += std::to_string(i);
    items.push_back(file(name, ""));
  }
  Reply ok = extract(items);
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_TRUE(fs::exists(fs::path(ok.value.get<std::string>()) / "f9999"));
  fs::remove_all(ok.value.get<std::string>());

  items.push_back(file("f10000", ""));
  Reply refused = extract(items);
  EXPECT_EQ(refused.error, "Package contains too many entries (10001 > 10000)");
  EXPECT_TRUE(folders().empty());
}

TEST_F(ExtractPackage, SizeRatioAndTotalLimitsUseTheRecordedSizes) {
  constexpr std::uint32_t kLimit = 209715200;
  struct Case {
    std::vector<ZipItem> items;
    std::string error;  // empty: extracted
  };
  // The limit is 200 MiB. The first case claims exactly that from 1 MiB, a ratio of exactly 200,
  // so it passes both tests at their edge. One byte more breaks both, and the reply shows that
  // size is tested before ratio. 200000 from 800 is a ratio of 250. The two 150 MiB entries pass
  // one by one but add up to 300 MiB.
  const std::vector<Case> cases = {
      {{claimed("big.bin", kLimit, 1 << 20)}, ""},
      {{claimed("big.bin", kLimit + 1, 1 << 20)}, "Zip entry too large: big.bin (209715201 bytes)"},
      {{claimed("r.bin", 200000, 1000)}, ""},  // ratio exactly 200
      {{claimed("r.bin", 200000, 800)}, "Zip entry has suspicious compression ratio: r.bin"},
      {{claimed("a.bin", 150u << 20, 1 << 20), claimed("b.bin", 150u << 20, 1 << 20)},
       "Package uncompressed size exceeds 209715200 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Reply r = extract(c.items);
    if (c.error.empty()) {
      // These entries decode to just the 5 bytes of "small", so yielding less than the declared
      // size is not treated as a failure.
      EXPECT_TRUE(r.ok) << r.error;
    } else {
      EXPECT_EQ(r.error, c.error);
    }
    EXPECT_EQ(folders().size(), c.error.empty() ? 1u : 0u);
    // folders() returns a finished list, so deleting while looping does not disturb a directory
    // iterator.
    for (const auto& f : folders()) fs::remove_all(f);
  }
}

TEST_F(ExtractPackage, EmptyEntriesSkipTheRatioTest) {
  // A stored empty file has a compressed size of 0, so working out a ratio would mean dividing by
  // zero.
  Reply r = extract({file("empty.txt", ""), file("empty/", "", kDeflate)});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(read_file(fs::path(r.value.get<std::string>()) / "empty.txt"), "");
}

TEST_F(ExtractPackage, StopsAnEntryThatYieldsMoreThanItsDeclaredSize) {
  for (auto method : {kDeflate, kZstd}) {
    SCOPED_TRACE(method);
    ZipItem bomb = file("bomb.bin", std::string(8 << 20, '\0'), method);
    // The recorded size of 1000 is small enough to pass the limits on recorded sizes, so only the
    // count kept while decoding can stop this entry.
    bomb.size = 1000;  // the compressed stream holds 8 MiB
    Reply r = extract({file("first.txt", "kept"), bomb});
    EXPECT_EQ(r.error, "Failed to write file: entry is larger than its declared size");
    const fs::path f = only_folder();
    EXPECT_EQ(read_file(f / "first.txt"), "kept");
    EXPECT_LE(fs::file_size(f / "bomb.bin"), 1000u);
    fs::remove_all(f);
  }
}

TEST_F(ExtractPackage, ChecksumAndDataFailuresLeaveThePartialFolder) {
  struct Case {
    ZipItem item;
    std::string error;
  };
  // The data itself is intact here and only the recorded checksum is wrong, so the entry decodes
  // to its end before the error appears.
  ZipItem stored_bad_crc = file("bad.txt", "content", kStored);
  stored_bad_crc.crc = 0x12345678;
  ZipItem zstd_bad_crc = file("bad.txt", "content", kZstd);
  zstd_bad_crc.crc = 0x12345678;
  ZipItem zstd_cut = file("bad.txt", varied_text(100000), kZstd);
  const std::string frame = zstd_frame(zstd_cut.content);
  zstd_cut.compressed = frame.substr(0, frame.size() / 2);
  ZipItem deflate_cut = file("bad.txt", varied_text(100000), kDeflate);
  const std::string stream = deflate_raw(deflate_cut.content);
  deflate_cut.compressed = stream.substr(0, stream.size() / 2);
  ZipItem deflate_junk = file("bad.txt", "content", kDeflate);
  // Deflate reads its block type from the low bits of the first byte. With all bits set that is
  // type 3, which the format reserves, so decoding fails at the very first block.
  deflate_junk.compressed = std::string(64, '\xff');
  const std::vector<Case> cases = {
      {stored_bad_crc, "Failed to write file: CRC error"},
      {zstd_bad_crc, "Failed to write file: CRC error"},
      {zstd_cut, "Failed to write file: compressed data is truncated"},
      {deflate_cut, "Failed to write file: compressed data is truncated"},
      {deflate_junk, "Failed to write file: Compressed data invalid: invalid block type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Reply r = extract({file("first.txt", "kept"), c.item});
    EXPECT_EQ(r.error, c.error);
    const fs::path f = only_folder();
    EXPECT_EQ(read_file(f / "first.txt"), "kept");
    // The entry that failed has already been created on disk, so callers must not take a file's
    // presence as proof that it is complete.
    EXPECT_TRUE(fs::exists(f / "bad.txt"));
    fs::remove_all(f);
  }
}

// Packages large enough that several entries are decoded at once: the
// outcome is still that of one entry after the other.
TEST_F(ExtractPackage, LargePackagesComeOutAsIfExtractedInOrder) {
  const std::uint16_t methods[] = {kStored, kDeflate, kZstd};
  std::vector<ZipItem> items;
  for (int i = 0; i < 9; ++i)
    items.push_back(file("part/" + std::to_string(i) + ".bin", varied_text(700000 + 1000 * i), methods[i % 3]));
  // The same file twice: the later entry's bytes stay.
  items.push_back(file("part/twice.txt", varied_text(900000), kDeflate));
  // "part/./twice.txt" names the same file as the entry before it under another spelling, so
  // comparing raw names would miss the clash. It is also far smaller and could finish first, yet
  // its bytes must be the ones that stay.
  items.push_back(file("part/./twice.txt", "second", kZstd));
  Reply r = extract(items);
  ASSERT_TRUE(r.ok) << r.error;
  const fs::path folder = r.value.get<std::string>();
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(read_file(folder / items[static_cast<size_t>(i)].name), items[static_cast<size_t>(i)].content) << i;
  EXPECT_EQ(read_file(folder / "part" / "twice.txt"), "second");
  fs::remove_all(folder);

  // The first entry that fails decides, whichever is decoded first; the
  // entries before it are written whole, and a data failure leaves the
  // folder even when a later entry breaks a rule.
  ZipItem bad_crc = items[4];
  bad_crc.crc = 0x12345678;
  ZipItem cut = items[7];
  const std::string frame = deflate_raw(cut.content);
  cut.method = kDeflate;
  cut.compressed = frame.substr(0, frame.size() / 2);
  std::vector<ZipItem> failing(items.begin(), items.begin() + 9);
  failing[4] = bad_crc;
  failing[7] = cut;
  failing.push_back(file("../escape.txt"));
  Reply first = extract(failing);
  EXPECT_EQ(first.error, "Failed to write file: CRC error");
  const fs::path left = only_folder();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(read_file(left / items[static_cast<size_t>(i)].name), items[static_cast<size_t>(i)].content) << i;
  fs::remove_all(left);

  // A bad copy of a file that a later entry writes again still fails.
  std::vector<ZipItem> shadowed(items.begin(), items.begin() + 9);
  ZipItem bad_twice = items[9];
  bad_twice.crc = 0x12345678;
  shadowed.push_back(bad_twice);
  shadowed.push_back(items[10]);
  EXPECT_EQ(extract(shadowed).error, "Failed to write file: CRC error");
  fs::remove_all(only_folder());

  // A rule broken before any data failure: refused, and the folder goes.
  failing.insert(failing.begin() + 2, file("../escape.txt"));
  EXPECT_EQ(extract(failing).error, "Unsafe zip entry name: ../escape.txt");
  EXPECT_TRUE(folders().empty());
}

TEST_F(ExtractPackage, EncryptedAndUnknownMethodEntriesFailToOpen) {
  ZipItem encrypted = file("../secret.txt", "xxxxxxxxxxxxsecret");  // opened before names are checked
  encrypted.encrypted = true;
  ZipItem lzma = file("a.txt", "");
  lzma.method = kLzma;
  lzma.compressed = "not really lzma";
  // Neither entry can be opened, so extraction ends there with the earlier file kept. Only the
  // start of the message is compared, because the rest depends on the entry.
  for (const ZipItem& item : {encrypted, lzma}) {
    SCOPED_TRACE(item.name);
    Reply r = extract({file("first.txt", "kept"), item});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("Failed to read zip entry: ", 0), 0u) << r.error;
    const fs::path f = only_folder();
    EXPECT_EQ(read_file(f / "first.txt"), "kept");
    fs::remove_all(f);
  }
}

TEST_F(ExtractPackage, LinkEntriesBecomePlainFilesAndLeadNowhere) {
  ZipItem link = file("lnk", dir.path().string());
  // The mode marks a symbolic link with permissions 0777. Its content, the path of the test
  // folder, is what the link would point to.
  link.unix_mode = 0120777;
  Reply r = extract({link, file("lnk/escaped.txt", "outside?")});
  // lnk was written as a plain file, so it cannot serve as the parent folder of the second entry.
  // Had it become a link, escaped.txt would have landed in the test folder itself.
  EXPECT_EQ(r.error.rfind("Failed to create parent dir: ", 0), 0u) << r.error;
  const fs::path f = only_folder();
  EXPECT_FALSE(fs::is_symlink(f / "lnk"));
  EXPECT_EQ(read_file(f / "lnk"), dir.path().string());
  EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
}

TEST_F(ExtractPackage, PackageErrors) {
  Reply missing = extract_file(dir / "nowhere.zip");
  EXPECT_EQ(missing.error, "Package file does not exist");
  // The package's existence is checked before a folder is made, whereas the garbage file below is
  // opened only after its folder exists.
  EXPECT_TRUE(folders().empty());

  write_file(dir / "garbage.zip", "this is not an archive");
  Reply garbage = extract_file(dir / "garbage.zip");
  EXPECT_EQ(garbage.error.rfind("Failed to read zip: ", 0), 0u) << garbage.error;
  EXPECT_EQ(folders().size(), 1u);  // left for cleanup_temp_package
}

TEST_F(ExtractPackage, NeverReusesAnExistingFolder) {
  // Occupy the names of the next few seconds, as an extraction of the same
  // millisecond would have.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  fs::create_directories(temp());
  // Covers 3000 consecutive millisecond names, so an extraction that starts within that time meets
  // a taken name and has to find another.
  for (auto ms = now; ms < now + 3000; ++ms) {
    const fs::path taken = temp() / ("extract_" + std::to_string(ms));
    fs::create_directory(taken);
    write_file(taken / "other.txt", "another install");
  }
  Reply r = extract({file("mine.txt")});
  ASSERT_TRUE(r.ok) << r.error;
  const fs::path f = r.value.get<std::string>();
  EXPECT_EQ(f.parent_path(), temp());
  // other.txt sits in each occupied folder, so its absence shows that the command did not unpack
  // into one of them.
  EXPECT_FALSE(fs::exists(f / "other.txt"));
  EXPECT_TRUE(fs::exists(f / "mine.txt"));
}

class PackageManifest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(PackageManifest, ReadsTheTopLevelFileRaw) {
  // The odd spacing and the final newline would be lost if the command parsed the text and wrote
  // it out again, so equality proves that it is returned raw.
  const std::string text = "{ \"id\": \"x\",\n \"name\": \"插件\" }\n";
  write_file(dir / "kivo-package.json", text);
  Reply r = call_command("read_package_manifest", {{"tempDir", dir.path().string()}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, text);
}

TEST_F(PackageManifest, Errors) {
  fs::create_directories(dir / "nested");
  // Only the top level of the folder counts; a manifest one level down is reported as not found.
  write_file(dir / "nested" / "kivo-package.json", "{}");
  Reply nested = call_command("read_package_manifest", {{"tempDir", dir.path().string()}});
  EXPECT_EQ(nested.error, "kivo-package.json not found in package");

  // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the file exists but cannot be returned as
  // text.
  write_file(dir / "kivo-package.json", "{\"name\": \"\xff\xfe\"}");
  Reply latin = call_command("read_package_manifest", {{"tempDir", dir.path().string()}});
  EXPECT_EQ(latin.error.rfind("Failed to read kivo-package.json: ", 0), 0u) << latin.error;
}

// Derives from ExtractPackage to work on folders made by a real extraction, with the same app and
// therefore the same temp root. The inherited fixture does not run the base tests again.
class CleanupTempPackage : public ExtractPackage {
 protected:
  Reply cleanup(const fs::path& p) {
    return call_command("cleanup_temp_package", {{"tempDir", p.string()}}, &app);
  }
};

TEST_F(CleanupTempPackage, RemovesAnExtractionFolder) {
  Reply r = extract({file("a/b.txt")});
  ASSERT_TRUE(r.ok) << r.error;
  const fs::path f = r.value.get<std::string>();
  Reply done = cleanup(f);
  EXPECT_TRUE(done.ok) << done.error;
  EXPECT_TRUE(done.value.is_null());
  EXPECT_FALSE(fs::exists(f));
  // Cleaning up twice succeeds, so a caller may repeat the call without first checking whether the
  // folder still exists.
  EXPECT_TRUE(cleanup(f).ok);  // already gone
}

TEST_F(CleanupTempPackage, RefusesFoldersOutsideTemp) {
  fs::create_directories(temp());
  fs::create_directories(dir / "plugins" / "keep");
  // By its path the link lies inside temp, but it leads to plugins, so comparing path text alone
  // would accept it.
  fs::create_symlink(dir / "plugins", temp() / "link-out");
  // temp itself is refused too, since removing it would take every other extraction along. The
  // last path climbs two levels, to the app's data root.
  for (const fs::path& p : {dir / "plugins", temp(), temp() / "link-out", temp() / ".." / ".."}) {
    SCOPED_TRACE(p);
    Reply r = cleanup(p);
    EXPECT_EQ(r.error.rfind("Failed to cleanup temp dir: ", 0), 0u) << r.error;
  }
  EXPECT_TRUE(fs::exists(dir / "plugins" / "keep"));
  EXPECT_TRUE(fs::exists(temp()));
}

}  // namespace
}  // namespace kivo::test
