// Helpers shared by the DeviceID source files; not for use elsewhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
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
// The identifiers that hold a whole DID give it whole; the layout folds it.
inline uint32_t raw(const CSystemConfigDeviceID& value) {
    return static_cast<uint32_t>(value.getDID().getID());
}
inline uint32_t raw(const CSuiteProfileDeviceID& value) {
    return static_cast<uint32_t>(value.getDID().getID());
}
inline uint32_t raw(const CUserProfileDeviceID& value) {
    return static_cast<uint32_t>(value.getDID().getID());
}
inline uint32_t raw(const CKeyDropConfigID& value) {
    return static_cast<uint32_t>(value.getID().getID());
}

// The field type made from the bits a layout gives back.
template <class T>
T fromRaw(uint32_t value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value != 0;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<T>(value);
    } else if constexpr (std::is_constructible_v<T, unsigned short> &&
                         !std::is_constructible_v<T, CDeviceID>) {
        return T(static_cast<unsigned short>(value));
    } else {
        return T(CDeviceID(static_cast<unsigned long>(value)));
    }
}

// One layout row: the fields of one constructor of a kind, in argument order.
enum FieldFlags : uint8_t {
    kPlain = 0,
    kTag = 1,     // selects the overload only: not stored, given back as 0
    kSplit = 2,   // low nibble in bits 0-3, high nibble in bits 12-15
    kFolded = 4,  // a whole DID folded into bits 0-23 (foldID)
    kUnread = 8,  // stored, but decoders give 0
};
constexpr unsigned kSplitHighShift = 12;
constexpr unsigned kMaxFields = 5;

struct DidField {
    const char* type = nullptr;  // the field type's name, as the constructor spells it
    uint8_t shift = 0;
    uint8_t width = 0;
    uint8_t flags = kPlain;
};

struct DidLayout {
    EncodingType kind;
    DidField fields[kMaxFields];
    uint32_t fixedBits = 0;  // bits every DID of the row carries

    constexpr unsigned count() const {
        unsigned n = 0;
        while (n < kMaxFields && fields[n].type != nullptr) {
            ++n;
        }
        return n;
    }
};

// All rows, in kind order.
std::span<const DidLayout> layouts();
// The variant-th row of kind, or nullptr when the kind has no such row.
const DidLayout* layoutOf(unsigned kind, unsigned variant = 0);
// Whether any row of kind has a field of type.
bool hasField(unsigned kind, const char* type);
// Index of the first field of row whose type is named type, or -1.
int fieldIndex(const DidLayout& row, const char* type);

// The kind byte, the row's fixed bits and each value cut to its field.
uint32_t layoutEncode(const DidLayout& row, const uint32_t* values, unsigned count);
inline uint32_t layoutEncode(const DidLayout& row, std::initializer_list<uint32_t> values) {
    return layoutEncode(row, values.begin(), static_cast<unsigned>(values.size()));
}
// The bits of field index of row in id (0 for tags and unread fields).
uint32_t layoutTake(const DidLayout& row, unsigned index, uint32_t id);

// Fills outputs from the row's first fields, in order.
template <class... T>
void layoutDecode(uint32_t id, const DidLayout& row, T&... outputs) {
    unsigned index = 0;
    ((outputs = fromRaw<T>(layoutTake(row, index++, id))), ...);
}

// The field of type in id, laid out as kind lays it out (in its row variant,
// or in the first of its rows that has such a field when variant is -1); 0
// when there is no such field.
uint32_t fieldIn(uint32_t id, const char* type, unsigned kind, int variant = -1);
// The field of type in id, laid out as id's own kind lays it out.
inline uint32_t fieldOfType(uint32_t id, const char* type) {
    return fieldIn(id, type, id >> 24);
}
template <class T>
T fieldAs(uint32_t id, const char* type) {
    return fromRaw<T>(fieldOfType(id, type));
}
// The field of type T (named as it is spelt) of a DID value.
#define VFRAME_DID_FIELD(id, T) did_detail::fieldAs<T>(static_cast<uint32_t>(id), #T)

// Instances of the machines that stand for image-store channels: the
// channel plus the base, up to the last.
constexpr unsigned kStoreChannelInstanceBase = 32;
constexpr unsigned kStoreChannelInstanceLast = 42;

// Partition of a kDIDME DID that carries none.
constexpr uint32_t kNoPartition = 2;

// A field value cut to its width, so that it never reaches a neighbouring
// field or the kind byte (an M/E of -1 or a keyer of 16 included).
inline uint32_t put(uint32_t value, unsigned shift, unsigned width) {
    return (value & ((1u << width) - 1u)) << shift;
}

inline std::string cat(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces) {
        text += piece;
    }
    return text;
}

}  // namespace did_detail
