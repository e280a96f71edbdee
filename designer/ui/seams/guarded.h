#pragma once

#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// Every handler Qt calls runs inside Guard: an exception that escapes it is shown in the box the
// class library's default handler would show, and the event loop goes on. Qt never sees one.
namespace QN::ui {

// The text the default handler shows for an escaped exception: the message of QN::Exception and
// of std::exception, a thrown std::string or C string itself, and a fixed text for anything else.
std::string ExceptionText(std::exception_ptr error);
// Shows that text in an error box.
void ShowException(std::exception_ptr error);

// Runs body; an exception that escapes is shown and swallowed. Returns false when one escaped.
bool Guard(const std::function<void()>& body);

namespace detail {
// Calls f with the first N of args, or with fewer when f takes fewer: Qt hands a functor every
// argument of the signal (and a private tag for some), handlers take what they need.
template <std::size_t N, class F, class Tuple>
void CallWithLeading(F& f, Tuple& args) {
    constexpr bool fits = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>&...>;
    }
    (std::make_index_sequence<N>{});
    if constexpr (fits) {
        [&]<std::size_t... I>(std::index_sequence<I...>) { f(std::get<I>(args)...); }
        (std::make_index_sequence<N>{});
    } else if constexpr (N > 0) {
        CallWithLeading<N - 1>(f, args);
    } else {
        static_assert(N > 0, "the handler takes no leading arguments of the signal");
    }
}
}  // namespace detail

// Wraps a handler for connect(): Guarded([this] { X(nullptr); }). The handler receives as many
// of the signal's leading arguments as it takes.
template <class F>
auto Guarded(F handler) {
    return [handler = std::move(handler)](auto&&... args) mutable {
        Guard([&] {
            auto tuple = std::forward_as_tuple(args...);
            detail::CallWithLeading<sizeof...(args)>(handler, tuple);
        });
    };
}

}  // namespace QN::ui
