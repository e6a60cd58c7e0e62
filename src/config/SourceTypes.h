// The vocabulary of the engineering sources: key types, what feeds a
// source, the machine control types and the number ranges of sources,
// crosspoints, machines and cameras. The wire and the files carry these
// values.
#pragma once

#include "panellink/ListItemEnums.h"

namespace srcnum {
constexpr unsigned short kFirst = 1;
constexpr unsigned short kLastConfigurable = 300;
constexpr unsigned short kFirstFixed = 301;
constexpr unsigned short kLast = 405;
constexpr unsigned short kBlack = 304;  // where an unknown number lands
constexpr unsigned short kBlackKey = 305;
constexpr unsigned short kFirstImageStore = 308;
constexpr unsigned short kLastImageStore = 327;
constexpr unsigned short kFirstMEOutput = 328;
constexpr unsigned short kLastMEOutput = 390;
// Crosspoints: external inputs up to 192, the frame's own signals above.
constexpr unsigned short kLastExternalXpt = 192;
constexpr unsigned short kLastXpt = 288;
constexpr unsigned short kBlackXpt = 193;
// Physical machines; the image store channels are 33 to 42.
constexpr unsigned short kLastMachine = 42;
constexpr unsigned short kFirstImageStoreMachine = 33;
constexpr unsigned short kLastCamera = 99;
constexpr unsigned kNameLength = 30;
constexpr unsigned kDestNameLength = 8;

inline bool isSource(unsigned n) {
    return n >= kFirst && n <= kLast;
}
inline bool isMachine(unsigned n) {
    return n >= 1 && n <= kLastMachine;
}
inline bool isFixed(unsigned n) {
    return n >= kFirstFixed && n <= kLast;
}
}  // namespace srcnum
