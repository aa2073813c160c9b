#pragma once
// The app's own URI scheme: kivo://localhost/<path> answered from the
// embedded asset table; HTML pages carry the security policy as a header.
#include <webkit2/webkit2.h>

namespace kivo::shell {

void register_app_scheme(WebKitWebContext* context);

}  // namespace kivo::shell
