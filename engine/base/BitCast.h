// The object representation of one trivially copyable value as another of the same size:
// std::bit_cast, which not every standard library we build with has.
#pragma once

#include <cstring>
#include <type_traits>

namespace engine {

template <typename To, typename From> To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bitCast needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "bitCast needs trivially copyable types");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace engine
