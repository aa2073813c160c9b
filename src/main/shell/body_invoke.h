#pragma once
// Command calls whose byte argument is the body of a POST to the app's own
// scheme (docs/ipc.md): a large chunk of bytes reaches the command without
// passing through the message's JSON.
#include <webkit2/webkit2.h>

namespace kivo::shell {

class GtkShell;

// Answers the request with {"ok": true, "value": ...} or {"ok": false,
// "error": ...} as JSON, after the same sender checks as a bridge message.
void answer_body_invoke(GtkShell& shell, WebKitURISchemeRequest* request);

}  // namespace kivo::shell
