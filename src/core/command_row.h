#pragma once
// A row of the command table: name, argument specs in reading order, body.
//
//   command("rename_file", rename_file, args::Text{"source"}, args::Text{"dest"})
//
// The body is called with the values read, in the same order. It may return
// a Reply, an Outcome<T>, a Status, nothing (null reply) or any value that
// converts to JSON.
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/command_args.h"
#include "core/reply.h"

namespace kivo {

struct CommandRow {
  std::string name;
  bool asynchronous = false;  // runs on a worker, not on the command thread
  std::function<Reply(CallContext&)> run;
};

namespace detail {

template <class T>
Reply to_reply(T&& v) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, Reply>) {
    return std::forward<T>(v);
  } else if constexpr (std::is_same_v<U, Status>) {
    return v.ok ? Reply::success() : Reply::failure(std::move(v.error));
  } else if constexpr (requires { v.ok; v.value; v.error; }) {
    return v.ok ? Reply::success(Json(std::move(v.value))) : Reply::failure(std::move(v.error));
  } else {
    return Reply::success(Json(std::forward<T>(v)));
  }
}

template <class Body, class... Specs, std::size_t... I>
Reply run_row(CallContext& ctx, const Body& body, const std::tuple<Specs...>& specs,
              std::index_sequence<I...>) {
  std::tuple<std::optional<typename Specs::type>...> values;
  // Read in order; && stops at the first argument that fails.
  const bool read = ((std::get<I>(values) = std::get<I>(specs).read(ctx),
                      std::get<I>(values).has_value()) && ...);
  if (!read) return Reply::failure(ctx.error);
  using R = std::invoke_result_t<const Body&, typename Specs::type&...>;
  if constexpr (std::is_void_v<R>) {
    body(*std::get<I>(values)...);
    return Reply::success();
  } else {
    return to_reply(body(*std::get<I>(values)...));
  }
}

}  // namespace detail

template <class Body, class... Specs>
CommandRow command(std::string name, Body body, Specs... specs) {
  return CommandRow{std::move(name), false,
                    [body = std::move(body), specs = std::tuple<Specs...>(specs...)](
                        CallContext& ctx) {
                      return detail::run_row(ctx, body, specs,
                                             std::index_sequence_for<Specs...>{});
                    }};
}

template <class Body, class... Specs>
CommandRow async_command(std::string name, Body body, Specs... specs) {
  CommandRow row = command(std::move(name), std::move(body), specs...);
  row.asynchronous = true;
  return row;
}

}  // namespace kivo
