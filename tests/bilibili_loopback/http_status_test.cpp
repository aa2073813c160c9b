/*
 * Checks that status_text joins code and reason phrase with a blank, and that 299 and 999 get a
 * fixed placeholder in place of a phrase.
 */
#include "bilibili_loopback/http_status.h"

#include <gtest/gtest.h>

namespace kivo::loopback {
namespace {

TEST(StatusText, GivesTheStandardReasonPhraseOrSaysItIsUnknown) {
  const std::pair<long, std::string> cases[] = {
      {403, "403 Forbidden"},
      {203, "203 Non-Authoritative Information"},
      {416, "416 Range Not Satisfiable"},
      {299, "299 <unknown status code>"},
      {999, "999 <unknown status code>"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(status_text(code), text);
}

}  // namespace
}  // namespace kivo::loopback
