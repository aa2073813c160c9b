#pragma once
// Which loads a window's web view may make: the page stays at the app, and
// sub-frames load only the origins the page's frame-src allows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// scheme://host:port with the scheme and host lower-cased and the scheme's
// default port filled in; nullopt for an address without an authority.
std::optional<std::string> origin_of(std::string_view uri);

// The origins of a frame-src source list ("https://a https://b").
std::vector<std::string> frame_origins(std::string_view sources);

// A navigation of any frame may start: an app page, about:blank, or an
// address at one of `frame_origins`. Everything else is refused before any
// request goes out.
bool navigation_may_start(std::string_view uri, const std::vector<std::string>& frame_origins);

// What a window's main frame may show: only the app's own pages. A main
// frame sent to a frame origin is stopped here, once its answer arrives.
bool main_frame_may_show(std::string_view uri);

// A link the page sends to a new window (or a clicked link that would leave
// the app) goes to the desktop's browser when it is an https address with a
// host; anything else is dropped.
bool may_open_outside(std::string_view uri);

}  // namespace kivo
