// Wiring tables of a crosspoint chip: which chip port each logical source or
// destination number reaches. A few entries are fixed by the board; every
// other connected number takes the lowest chip port left, in number order,
// so each chip port serves one number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace xptwiring {

// A number (first = 0 or 1, as the table counts) whose chip port is fixed.
struct Fixed {
    unsigned short number;
    uint16_t port;
};

// Table of N entries for numbers first .. first + N - 1 over `ports` chip
// ports; `reserved` is a port no free number takes, numbers that are not
// connected get `others`.
template <size_t N, size_t F, typename Connected>
constexpr std::array<uint16_t, N> build(unsigned short first, unsigned ports,
                                        const Fixed (&fixed)[F], Connected connected,
                                        uint16_t reserved, uint16_t others) {
    std::array<uint16_t, N> t{};
    std::array<bool, 512> used{};
    std::array<bool, N> given{};
    if (reserved < ports)
        used[reserved] = true;
    for (const Fixed& f : fixed) {
        t[f.number - first] = f.port;
        used[f.port] = true;
        given[f.number - first] = true;
    }
    unsigned next = 0;
    for (size_t i = 0; i < N; ++i) {
        if (given[i])
            continue;
        if (!connected(static_cast<unsigned short>(i + first))) {
            t[i] = others;
            continue;
        }
        while (next < ports && used[next])
            ++next;
        if (next < ports)
            used[next] = true;
        t[i] = static_cast<uint16_t>(next < ports ? next : others);
    }
    return t;
}

}  // namespace xptwiring
