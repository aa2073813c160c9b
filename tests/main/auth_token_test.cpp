/*
 * Checks how the auth token record is read from JSON, written as text and read back from stored
 * text, without a command table or credential store. from_json takes an already parsed value, as a
 * command argument would be, and its faults carry no position. parse_auth_token takes raw text, so
 * its faults also end with a line and column. Both return an empty result on failure and put the
 * explanation in the caller's reason string. write_auth_token gives the one compact form that the
 * stored record has, or an error.
 */
#include "main/auth_token.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Expects the read to fail and hands back the reason, so that a case can compare the whole
// message.
std::string read_reason(const Json& v) {
  std::string reason;
  auto r = AuthTokenPayload::from_json(v, reason);
  EXPECT_FALSE(r) << v.dump();
  return reason;
}

TEST(AuthTokenRecord, ArgumentFaultsNameTheField) {
  // A number of the wrong kind is an invalid type, even 1.0, which has no fraction.
  // 9223372036854775808 is an integer but one above the i64 maximum, so it is an invalid value
  // instead.
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"expiresAt":1})", "missing field `token`"},
      {R"({"token":"t"})", "missing field `expiresAt`"},
      {R"({"Token":"t","expiresAt":1})", "missing field `token`"},  // keys match exactly
      {R"({"token":5,"expiresAt":1})", "invalid type: integer `5`, expected a string"},
      {R"({"token":null,"expiresAt":1})", "invalid type: null, expected a string"},
      {R"({"token":"t","expiresAt":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"token":"t","expiresAt":1.0})", "invalid type: floating point `1.0`, expected i64"},
      {R"({"token":"t","expiresAt":"1"})", "invalid type: string \"1\", expected i64"},
      {R"({"token":"t","expiresAt":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"("t")", "invalid type: string \"t\", expected struct AuthTokenPayload"},
      {R"(["t",1])", "invalid type: sequence, expected struct AuthTokenPayload"},
      {"null", "invalid type: null, expected struct AuthTokenPayload"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_reason(Json::parse(c.json)), c.reason) << c.json;
}

TEST(AuthTokenRecord, WrittenFormIsCompactOrderedAndSorted) {
  // Keys inside cachedUser sort by their UTF-8 bytes: Z (0x5A), a (0x61), z (0x7A), then É, whose
  // first byte is 0xC3. Numbers are rewritten too, not copied: 1.50 becomes 1.5 and 1e2 becomes
  // 100.0, which stays a floating point number. -9223372036854775808 is the i64 minimum and must
  // survive.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      // Further keys are dropped; no cachedUser is written as null.
      {R"({"extra":true,"expiresAt":1,"token":"x"})",
       R"({"token":"x","expiresAt":1,"cachedUser":null})"},
      {R"({"token":"x","expiresAt":-1700000000000,"cachedUser":null})",
       R"({"token":"x","expiresAt":-1700000000000,"cachedUser":null})"},
      {R"({"token":"x","expiresAt":-9223372036854775808})",
       R"({"token":"x","expiresAt":-9223372036854775808,"cachedUser":null})"},
      // Objects at every depth in key order; arrays keep theirs.
      {R"({"token":"x","expiresAt":2,"cachedUser":{"z":1,"a":{"y":[{"b":2,"a":1}],"x":0},"É":3,"Z":4}})",
       R"({"token":"x","expiresAt":2,"cachedUser":{"Z":4,"a":{"x":0,"y":[{"a":1,"b":2}]},"z":1,"É":3}})"},
      {R"({"token":"x","expiresAt":3,"cachedUser":[1.50,1e2,"s",false]})",
       R"({"token":"x","expiresAt":3,"cachedUser":[1.5,100.0,"s",false]})"},
  };
  for (const auto& c : cases) {
    std::string reason, error;
    auto p = AuthTokenPayload::from_json(Json::parse(c.in), reason);
    ASSERT_TRUE(p) << reason;
    // value_or puts the error text into the comparison, so a failed write shows its cause in the
    // test output.
    EXPECT_EQ(write_auth_token(*p, error).value_or(error), c.out);
  }
}

TEST(AuthTokenRecord, TextThatIsNotUtf8CannotBeWritten) {
  // The record is built directly, since this token is not valid UTF-8. The k after \xFF is no hex
  // digit, so the escape ends there.
  AuthTokenPayload p{"to\xFFken", 1, nullptr};
  std::string error;
  EXPECT_FALSE(write_auth_token(p, error));
  EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
}

TEST(AuthTokenRecord, StoredTextRoundTrips) {
  // Whitespace before and after the object is accepted. The repeated b is tolerated because it
  // lies inside cachedUser; repeating one of the record's own fields is a fault.
  const std::string text = " \n{\"token\":\"t\",\"expiresAt\":5,\"cachedUser\":{\"b\":1,\"b\":2,\"a\":0}}\r\n\t";
  std::string reason, error;
  auto p = parse_auth_token(text, reason);
  ASSERT_TRUE(p) << reason;
  // A member named twice inside cachedUser keeps its last value.
  EXPECT_EQ(*write_auth_token(*p, error), R"({"token":"t","expiresAt":5,"cachedUser":{"a":0,"b":2}})");
}

TEST(AuthTokenRecord, StoredTextFaultsEndWithTheirPlace) {
  // Columns count from 1 and point at the last character read. In the first case the second
  // "token" key fills columns 14 to 20, so the duplicate is reported at 20, its closing quote. A
  // missing field is known only at the closing brace, column 13, and the stray x after a complete
  // object is at column 29.
  struct Case {
    const char* text;
    const char* starts;
    const char* place;
  } cases[] = {
      {R"({"token":"a","token":"b","expiresAt":1})", "duplicate field `token`",
       " at line 1 column 20"},
      {R"({"token":"a","expiresAt":1,"cachedUser":null,"cachedUser":1})",
       "duplicate field `cachedUser`", ""},
      {"{\"token\":\"a\",\n\"expiresAt\":1.5}", "invalid type: floating point `1.5`, expected i64",
       " at line 2 column "},
      {R"({"token":"a"})", "missing field `expiresAt`", " at line 1 column 13"},
      {R"([1])", "invalid type: sequence, expected struct AuthTokenPayload", " at line 1 column 1"},
      {R"(7)", "invalid type: integer `7`, expected struct AuthTokenPayload", ""},
      {R"({"token":"a","expiresAt":1} x)", "syntax error", " at line 1 column 29"},
      {R"({"token":"a","expiresAt":1)", "syntax error", ""},
      {"", "syntax error", ""},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(parse_auth_token(c.text, reason)) << c.text;
    EXPECT_EQ(reason.rfind(c.starts, 0), 0u) << c.text << " -> " << reason;
    EXPECT_NE(reason.find(c.place), std::string::npos) << c.text << " -> " << reason;
    // Every fault ends with its line and column.
    EXPECT_TRUE(reason.find(" at line ") != std::string::npos &&
                reason.find(" column ") != std::string::npos &&
                std::isdigit(static_cast<unsigned char>(reason.back())))
        << c.text << " -> " << reason;
  }
}

}  // namespace
}  // namespace kivo
