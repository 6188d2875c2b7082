#pragma once
// Enums that are stored and shown by their raw values (style names, setting choices, element
// kinds). Each such enum lists its raw values once, in case order, by specialising `caseNames`;
// the lookups below then work for all of them alike.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace halvane {

// The raw values of an enum's cases, in declaration order.
template <typename E>
inline constexpr std::array<std::string_view, 0> caseNames{};

template <typename E>
constexpr std::string_view rawValue(E value)
{
    static_assert(caseNames<E>.size() > 0, "this enum lists no raw values: use its own rawValue");
    return caseNames<E>[static_cast<std::size_t>(value)];
}

// The case whose raw value is exactly `raw` (letter case matters), or none.
template <typename E>
constexpr std::optional<E> fromRaw(std::string_view raw)
{
    static_assert(caseNames<E>.size() > 0, "this enum lists no raw values: use its own fromRaw");
    for (std::size_t i = 0; i < caseNames<E>.size(); ++i)
        if (caseNames<E>[i] == raw) return static_cast<E>(i);
    return std::nullopt;
}

// Every case in declaration order.
template <typename E>
constexpr auto allCases()
{
    std::array<E, caseNames<E>.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = static_cast<E>(i);
    return cases;
}

}  // namespace halvane
