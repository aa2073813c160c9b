// The self-updater: minisign verification, the release manifest and version
// rules, the staged replacement, and whole updates against a canned server
// (every refused update leaves the program file byte for byte as it was).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "canned_http_server.h"
#include "config/app_config.h"
#include "main/updater/minisign.h"
#include "main/updater/release_manifest.h"
#include "main/updater/staged_replacement.h"
#include "main/updater/updater.h"
#include "minisign_signer.h"
#include "support/test_support.h"

namespace kivo::updater {
namespace {

using test::base64;
using test::MinisignSigner;
using test::read_file;
using test::TempDir;
using test::write_file;

const std::string kFixtures = "main/fixtures/minisign/";

// --- minisign ---------------------------------------------------------------

TEST(Minisign, VerifiesSignaturesMadeByTheMinisignTool) {
  std::string error;
  auto key = parse_public_key(read_file(kFixtures + "test.pub"), error);
  ASSERT_TRUE(key) << error;
  EXPECT_EQ(key_id_text(key->key_id), "1E3980942B1AB4C5");
  // Both signature files cover the same release.bin. verify_file returns an empty string on
  // success and the reason otherwise, so comparing with "" also prints that reason when the check
  // fails.
  for (const char* sig_file : {"release.bin.minisig", "legacy.minisig"}) {
    auto sig = parse_signature(read_file(kFixtures + sig_file), error);
    ASSERT_TRUE(sig) << sig_file << ": " << error;
    EXPECT_EQ(verify_file(*key, *sig, kFixtures + "release.bin"), "") << sig_file;
  }
}

TEST(Minisign, RefusesWhatWasNotSignedByTheKey) {
  TempDir dir;
  // The number sets the key id, while the key pair itself differs between signers, even between
  // two made with the same number.
  MinisignSigner signer(1), other(2);
  std::string error;
  const auto key = parse_encoded_public_key(signer.configured_key(), error);
  ASSERT_TRUE(key) << error;
  write_file(dir / "file", "the real bytes");

  auto good = parse_signature(signer.sign("the real bytes"), error);
  EXPECT_EQ(verify_file(*key, *good, dir / "file"), "");

  auto wrong_bytes = parse_signature(signer.sign("other bytes"), error);
  EXPECT_EQ(verify_file(*key, *wrong_bytes, dir / "file"),
            "the signature does not match the downloaded file");

  // The key id carried in the signature is compared first, so a foreign key gets its own message
  // instead of the general mismatch.
  auto by_other = parse_signature(other.sign("the real bytes"), error);
  EXPECT_NE(verify_file(*key, *by_other, dir / "file").find("made with another key"),
            std::string::npos);

  // Same key id, different key: the id check passes, the signature does not.
  MinisignSigner impostor(1);
  auto forged = parse_signature(impostor.sign("the real bytes"), error);
  EXPECT_EQ(verify_file(*key, *forged, dir / "file"),
            "the signature does not match the downloaded file");

  // A trusted comment changed after signing.
  std::string text = signer.sign("the real bytes", "timestamp:1 file:a");
  // The signature over the file bytes stays intact, and the replacement has the same six-character
  // length. What breaks is the second signature in the minisign format, which covers the first
  // signature together with the trusted comment.
  text.replace(text.find("file:a"), 6, "file:b");
  auto edited = parse_signature(text, error);
  EXPECT_EQ(verify_file(*key, *edited, dir / "file"),
            "the signature's trusted comment does not verify");
}

TEST(Minisign, MalformedKeysAndSignaturesAreRefused) {
  // is_key picks the parser. A refusal has to return nothing and also fill error, which starts
  // empty in each round.
  struct Case {
    const char* text;
    bool is_key;
  } cases[] = {
      {"", true},
      {"untrusted comment: x\nnot base64!\n", true},
      {"untrusted comment: x\nRWQ=\n", true},  // too short
      {"untrusted comment: x\nabc\n", false},
      {"untrusted comment: x\nRWQ=\ntrusted comment: y\nAAAA\n", false},
  };
  for (const auto& c : cases) {
    std::string error;
    const bool parsed = c.is_key ? bool(parse_public_key(c.text, error))
                                 : bool(parse_signature(c.text, error));
    EXPECT_FALSE(parsed) << c.text;
    EXPECT_FALSE(error.empty()) << c.text;
  }
}

TEST(Minisign, TheDefaultConfiguredKeyIsAMinisignKey) {
  std::string error;
  const auto defaults = config::default_settings();
  EXPECT_EQ(defaults.updater_pubkey.size(), 152u);
  EXPECT_TRUE(parse_encoded_public_key(defaults.updater_pubkey, error)) << error;
}

// --- release manifest and versions -------------------------------------------

TEST(ReleaseManifest, VersionsCompareByTheirNumericParts) {
  // Parts compare as numbers, so 0.2.10 is newer than 0.2.9 although it sorts earlier as text.
  // Missing parts count as zero (1.2 equals 1.2.0), a leading v is dropped, and a suffix such as
  // -beta.1 is ignored, which makes a beta equal to its final release.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"0.2.8", "0.2.8", 0},  {"0.2.10", "0.2.9", 1}, {"1.2", "1.2.0", 0},
      {"v1.0.0", "0.9.9", 1}, {"0.3.0-beta.1", "0.3.0", 0}, {"2", "10", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compare_versions(*version_parts(c.a), *version_parts(c.b)), c.expected)
        << c.a << " vs " << c.b;
  // Each part needs at least one digit, so an empty part in the middle, at the end or after the v
  // makes the whole version invalid, as does a letter or a leading minus.
  for (const char* bad : {"", "1..2", "1.x", "v", "-1", "1.2."})
    EXPECT_FALSE(version_parts(bad)) << bad;
}

TEST(ReleaseManifest, WhatAManifestOffers) {
  const std::string with_linux =
      R"({"version":"0.3.0","notes":"Fixes","pub_date":"2026-01-02T00:00:00Z",
          "platforms":{"linux-x86_64":{"url":"https://x/k","signature":"c2ln"},
                       "windows-x86_64":{"url":"https://x/k.exe","signature":"c2ln"}}})";
  std::string error;
  auto m = parse_release_manifest(with_linux, error);
  ASSERT_TRUE(m) << error;

  // With no platform argument the linux-x86_64 entry is used, as the url without .exe shows.
  auto offer = evaluate_release(*m, "0.2.8");
  EXPECT_EQ(offer.kind, UpdateOffer::update);
  EXPECT_EQ(offer.version, "0.3.0");
  EXPECT_EQ(offer.notes, "Fixes");
  EXPECT_EQ(offer.artifact.url, "https://x/k");

  EXPECT_EQ(evaluate_release(*m, "0.3.0").kind, UpdateOffer::none);
  EXPECT_EQ(evaluate_release(*m, "0.4.1").kind, UpdateOffer::none);  // never a downgrade

  // A newer release without an entry for the platform is refused with a reason, which sets it
  // apart from none, where there is simply nothing newer.
  auto missing = evaluate_release(*m, "0.2.8", "linux-aarch64");
  EXPECT_EQ(missing.kind, UpdateOffer::refused);
  EXPECT_EQ(missing.error, "the release 0.3.0 has no build for linux-aarch64");

  for (const char* bad : {"[]", "{", R"({"platforms":{}})", R"({"version":"new","platforms":{}})",
                          R"({"version":"1.0"})", R"({"version":"1.0","notes":3,"platforms":{}})"}) {
    // error is shared by all the rounds; without this, text from an earlier failure would satisfy
    // the check below for an input that gave no reason.
    error.clear();
    EXPECT_FALSE(parse_release_manifest(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// --- staged replacement --------------------------------------------------------

TEST(StagedReplacement, ReplacesInOneStepKeepingThePermissions) {
  TempDir dir;
  const auto target = dir / "kivotek";
  write_file(target, "old");
  ::chmod(target.c_str(), 0755);
  std::string error;
  {
    auto staged = StagedReplacement::create(target, error);
    ASSERT_TRUE(staged) << error;
    // The length is passed separately: 9 is the size of "new bytes". The bytes go to a staging
    // file, so the target still reads "old" until commit.
    ASSERT_TRUE(staged->write("new bytes", 9, error));
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(staged->commit(), "");
  }
  EXPECT_EQ(read_file(target), "new bytes");
  struct stat st {};
  ::stat(target.c_str(), &st);
  // mkostemp creates files with mode 0600, so the target's 0755 has to be carried over to the
  // staging file or the updated program could not be run. The mask drops the file type bits from
  // st_mode.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  {
    // Leaving this scope without commit discards the staged bytes. The folder count of 1 below
    // shows that the staging file went with them.
    auto abandoned = StagedReplacement::create(target, error);
    ASSERT_TRUE(abandoned->write("half", 4, error));
  }
  EXPECT_EQ(read_file(target), "new bytes");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // The target must already exist; with nothing to replace, create gives no object and says why.
  EXPECT_FALSE(StagedReplacement::create(dir / "missing", error));
  EXPECT_NE(error.find("cannot find"), std::string::npos);
}

// A program killed while an update downloaded leaves its staging file; the
// next start removes such files, and only those.
TEST(StagedReplacement, LeftoversOfKilledUpdatesAreRemovedAtStart) {
  TempDir dir;
  const auto target = dir / "kivotek";
  write_file(target, "program");
  const auto staged = dir / ".kivotek.update-a1B2c3";  // as mkostemp names it
  write_file(staged, "half a download");
  // Near misses of the pattern dot, program name, ".update-" and six characters: no suffix, seven
  // characters, another program, no leading dot, and another word in place of update.
  const char* kept[] = {".kivotek.update-",  ".kivotek.update-ABCDEFG", ".other.update-ABCDEF",
                        "kivotek.update-ABCDEF", ".kivotek.backup-ABCDEF"};
  for (const char* name : kept) write_file(dir / name, "x");
  // The name fits the pattern with its six-letter suffix, but it is a folder, so the removal must
  // skip it as well.
  std::filesystem::create_directory(dir / ".kivotek.update-FOLDER");

  EXPECT_EQ(remove_abandoned_stagings(target), 1u);
  EXPECT_FALSE(std::filesystem::exists(staged));
  EXPECT_EQ(read_file(target), "program");
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_TRUE(std::filesystem::exists(dir / ".kivotek.update-FOLDER"));
}

// --- whole updates -----------------------------------------------------------

struct UpdateFixture {
  TempDir dir;
  test::CannedHttpServer server;
  MinisignSigner signer{1};
  std::filesystem::path program = dir / "kivotek";
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x
  // escape. The length 14 is that one byte plus the 13 characters of "ELF old build".
  const std::string old_bytes = std::string("\x7f" "ELF old build", 14);

  UpdateFixture() {
    write_file(program, old_bytes);
    ::chmod(program.c_str(), 0755);
  }
  Updater updater(const std::string& key) {
    UpdaterSettings s;
    s.endpoint = server.url("/latest.json");
    s.public_key = key;
    s.current_version = "0.2.8";
    s.program_file = program;
    // The canned server is reached over plain http, which the updater refuses unless this is set.
    s.http.allow_http = true;
    return Updater(s);
  }
  // Publishes just the manifest, with the signature wrapped in base64 as the manifest carries it.
  // The build has to be put at /kivotek.bin separately, and the signature is not checked against
  // it, so tests can pair a build with a wrong signature.
  void publish(const std::string& version, const std::string& signature,
               const std::string& platform = "linux-x86_64") {
    server.set("/latest.json",
               {200, Json{{"version", version}, {"notes", "Notes"},
                          {"platforms", {{platform, {{"url", server.url("/kivotek.bin")},
                                                     {"signature", base64(signature)}}}}}}
                         .dump()});
  }
};

TEST(Updater, ChecksOffFetchNothingAndSaySo) {
  UpdaterSettings s;
  // A special endpoint value that makes check() fail with a fixed message, so the other settings
  // can stay unset.
  s.endpoint = kChecksOff;
  Updater u(s);
  auto result = u.check();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "update checks are off in this run");
}

TEST(Updater, InstallsASignedNewerBuildWithProgressEvents) {
  UpdateFixture f;
  const std::string build(300000, 'n');
  f.server.set("/kivotek.bin", {200, build});
  f.publish("0.2.9", f.signer.sign(build));
  auto u = f.updater(f.signer.configured_key());
  auto result = u.check();
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_TRUE(result.update);
  EXPECT_EQ(result.update->version, "0.2.9");

  std::optional<std::uint64_t> total;
  std::uint64_t sum = 0;
  // The first callback receives the expected length, the second the size of each piece as it
  // arrives. The pieces have to add up to the announced total, here 300000.
  DownloadEvents events{[&](auto length) { total = length; }, [&](auto n) { sum += n; }};
  // Needs the check() above on the same Updater, because the version is matched against what that
  // check offered.
  EXPECT_EQ(u.download_and_install("0.2.9", events), "");
  EXPECT_EQ(total, build.size());
  EXPECT_EQ(sum, build.size());
  EXPECT_EQ(read_file(f.program), build);
}

TEST(Updater, RefusedUpdatesLeaveTheProgramFileUnchanged) {
  const std::string build = "\x7f" "ELF new build";
  MinisignSigner other(2);
  struct Case {
    const char* name;
    std::function<void(UpdateFixture&)> arrange;
    const char* error_part;
    // True when check() itself must report the error. Otherwise check() has to succeed with an
    // offer and the error comes from download_and_install.
    bool fails_at_check;
  } cases[] = {
      {"bad signature",
       [&](UpdateFixture& f) {
         f.server.set("/kivotek.bin", {200, build});
         f.publish("0.2.9", f.signer.sign("something else"));
       },
       "the signature does not match the downloaded file", false},
      {"another key",
       [&](UpdateFixture& f) {
         // The build and its signature belong together, but the signer has key id 2 while the
         // updater is set up with key id 1, so the key id comparison fails.
         f.server.set("/kivotek.bin", {200, build});
         f.publish("0.2.9", other.sign(build));
       },
       "made with another key", false},
      {"truncated download",
       [&](UpdateFixture& f) {
         // The third field is the announced length: 5 bytes are sent where 14 are promised, so the
         // download stops short before the signature can matter.
         f.server.set("/kivotek.bin", {200, build.substr(0, 5), build.size()});
         f.publish("0.2.9", f.signer.sign(build));
       },
       "ended early", false},
      {"server error",
       [&](UpdateFixture& f) { f.publish("0.2.9", f.signer.sign(build)); },
       "answered HTTP 404", false},
      {"no build for this platform",
       [&](UpdateFixture& f) { f.publish("0.2.9", f.signer.sign(build), "windows-x86_64"); },
       "has no build for linux-x86_64", true},
      {"not a manifest",
       [&](UpdateFixture& f) { f.server.set("/latest.json", {200, "<html>"}); },
       "not a JSON object", true},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder, server and key. arrange has to run before check(), which
    // fetches the manifest it published.
    UpdateFixture f;
    c.arrange(f);
    auto u = f.updater(f.signer.configured_key());
    auto result = u.check();
    std::string error = result.error;
    if (!c.fails_at_check) {
      ASSERT_TRUE(result.ok && result.update) << c.name << ": " << result.error;
      error = u.download_and_install("0.2.9", {});
    }
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(read_file(f.program), f.old_bytes) << c.name;
    // A count of 1 means the program is the sole file left, so a refused update has removed its
    // staging file too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 1) << c.name;
  }
}

TEST(Updater, OffersNothingOlderAndInstallsOnlyWhatWasOffered) {
  UpdateFixture f;
  f.publish("0.2.7", f.signer.sign("x"));
  auto u = f.updater(f.signer.configured_key());
  auto result = u.check();
  // An older release is a successful check without an offer, not an error.
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.update);
  // The manifest does list 0.2.7, but the last check did not offer it, so the install stops at the
  // version comparison and downloads nothing.
  EXPECT_EQ(u.download_and_install("0.2.7", {}),
            "version 0.2.7 was not offered by the last update check");
  EXPECT_EQ(read_file(f.program), f.old_bytes);
}

TEST(Updater, PlainHttpOnlyInDevelopmentBuilds) {
  UpdateFixture f;
  f.publish("0.2.9", f.signer.sign("x"));
  // Built by hand because f.updater() turns allow_http on. Here it keeps its default, so the http
  // endpoint is refused although the server has a newer release ready.
  UpdaterSettings s;
  s.endpoint = f.server.url("/latest.json");
  s.current_version = "0.2.8";
  s.program_file = f.program;
  Updater u(s);
  auto result = u.check();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("only fetched over https"), std::string::npos);
}

}  // namespace
}  // namespace kivo::updater
