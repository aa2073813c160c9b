#pragma once
// The token that admits callers of the local HTTP API, kept in the owner-only
// file `api_token` of the KORVA+ folder and read anew for every request.
#include <string>

namespace kivo {

// The file's trimmed text when it is UTF-8 and longer than 15 bytes; else a
// new 43-character token (32 random bytes, unpadded base64url), saved to the
// file. When it cannot be saved, that token is kept in memory and answered
// for the rest of the run, so callers are not refused on every request, and
// each later call that finds the file missing tries to save it again.
std::string load_or_create_api_token();

// Drops a token kept in memory after a failed save (tests start afresh).
void forget_unsaved_api_token();

}  // namespace kivo
