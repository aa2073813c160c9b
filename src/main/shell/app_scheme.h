#pragma once
// The app's own URI scheme: kivo://localhost/<path> answered from the
// embedded asset table; HTML pages carry the security policy as a header.
// A POST is a command call with a byte body (body_invoke.h).
#include <webkit2/webkit2.h>

namespace kivo::shell {

class GtkShell;

void register_app_scheme(WebKitWebContext* context, GtkShell* shell);

}  // namespace kivo::shell
