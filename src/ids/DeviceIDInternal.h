// Helpers shared by the DeviceID source files; not for use elsewhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "ids/DeviceID.h"

namespace did_detail {

template <class E>
requires std::is_enum_v<E>
inline uint32_t raw(E value) {
    return static_cast<uint32_t>(static_cast<std::underlying_type_t<E>>(value));
}
inline uint32_t raw(bool value) {
    return value ? 1u : 0u;
}
inline uint32_t raw(short value) {
    return static_cast<uint32_t>(static_cast<int>(value));
}
inline uint32_t raw(unsigned short value) {
    return value;
}
inline uint32_t raw(unsigned long value) {
    return static_cast<uint32_t>(value);
}
inline uint32_t raw(CInstanceID value) {
    return value.mValue;
}
inline uint32_t raw(CSourceID value) {
    return value.mValue;
}
inline uint32_t raw(CAuxPanelID value) {
    return value.mValue;
}
inline uint32_t raw(CEbsSrcNameID value) {
    return value.mValue;
}
inline uint32_t raw(CCfgOutputMapID value) {
    return value.mValue;
}
inline uint32_t raw(CButtonID value) {
    return value.mValue;
}

// A field value cut to its width, so that it never reaches a neighbouring
// field or the kind byte (an M/E of -1 or a keyer of 16 included).
inline uint32_t put(uint32_t value, unsigned shift, unsigned width) {
    return (value & ((1u << width) - 1u)) << shift;
}
// Peripheral-bus numbers: low nibble in bits 0-3, high nibble in bits 12-15.
inline uint32_t putSplit(uint32_t value) {
    return put(value, 0, 4) | put(value >> 4, 12, 4);
}

inline std::string cat(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

}  // namespace did_detail
