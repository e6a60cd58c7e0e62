// The operations behind CListRecord, for the .cpp that declares a record's
// fields() and instantiates its CListRecord.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>

#include "panellink/BodyReader.h"
#include "panellink/CpiMessage.h"
#include "panellink/ListRecord.h"
#include "runtime/ReportLine.h"

namespace listrec {

// How a field travels in a body; kNone: local, not on the wire.
enum eWire { kNone, kU8, kS8, kFlag, kU16, kS16, kU32, kS32, kReal, kText };

enum : unsigned {
    kCopy = 1,          // copied by operator=(CListItem*)
    kIn = 2,            // taken from a received body (else read past)
    kXmlIn = 4,         // taken from the element form (else only written)
    kXmlIfChanged = 8,  // an element read counts a change only when the value differs
    kXmlAlways = 16,    // set from the element form even when it is missing
    kXmlQuiet = 32,     // an element read counts no change
    kXmlAnyText = 64,   // a text element's value is its first text or CDATA piece
    kAll = kCopy | kIn | kXmlIn,
};

// Saved: the type the element form holds (void: the value's own, an
// enumeration as its 16-bit number).
template <class C, class T, class Saved_ = void>
struct Field {
    using Value = T;
    using Saved = Saved_;
    T C::*member;
    eWire wire;
    unsigned flags;
    const char* xml;  // element name; null: not in the element form
    int xmlSlot;      // elements are written by slot, then in list order
};

template <class C, class T>
constexpr Field<C, T> field(T C::*member, eWire wire, unsigned flags = kAll,
                            const char* xml = nullptr, int xmlSlot = 0) {
    return Field<C, T>{member, wire, flags, xml, xmlSlot};
}

// A field whose element holds it as Saved.
template <class Saved, class C, class T>
constexpr Field<C, T, Saved> fieldAs(T C::*member, eWire wire, unsigned flags, const char* xml,
                                     int xmlSlot = 0) {
    return Field<C, T, Saved>{member, wire, flags, xml, xmlSlot};
}

template <class Tuple, class F>
void each(const Tuple& fields, F&& f) {
    std::apply([&](const auto&... fd) { (f(fd), ...); }, fields);
}

template <class T>
unsigned long valueSize(eWire wire, const T& v) {
    switch (wire) {
        case kU8:
        case kS8:
        case kFlag:
            return 1;
        case kU16:
        case kS16:
            return 2;
        case kU32:
        case kS32:
        case kReal:
            return 4;
        case kText:
            if constexpr (std::is_same_v<T, std::string>)
                return static_cast<unsigned long>(v.size()) + 1;
            return 0;
        case kNone:
            break;
    }
    return 0;
}

template <class T>
void putValue(unsigned char*& p, eWire wire, const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        std::memcpy(p, v.data(), v.size());
        p += v.size();
        *p++ = 0;
    } else {
        switch (wire) {
            case kU8:
            case kS8:
                CCpiMessage::AppendByte(p, static_cast<unsigned char>(v));
                break;
            case kFlag:
                CCpiMessage::AppendByte(p, static_cast<long>(v) ? 1 : 0);
                break;
            case kU16:
            case kS16:
                CCpiMessage::AppendWord(p, static_cast<short>(v));
                break;
            case kU32:
            case kS32:
                CCpiMessage::AppendLong(p, static_cast<long>(v));
                break;
            case kReal:
                if constexpr (std::is_arithmetic_v<T>)
                    CCpiMessage::AppendFloat(p, static_cast<float>(v));
                break;
            case kText:
            case kNone:
                break;
        }
    }
}

template <class T>
void takeValue(CBodyReader& r, eWire wire, T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        v = r.text();
    } else {
        switch (wire) {
            case kU8:
                v = static_cast<T>(r.ubyte());
                break;
            case kS8:
                v = static_cast<T>(r.sbyte());
                break;
            case kFlag:
                v = static_cast<T>(r.flag());
                break;
            case kU16:
                v = static_cast<T>(r.uword());
                break;
            case kS16:
                v = static_cast<T>(r.sword());
                break;
            case kU32:
                v = static_cast<T>(r.ulong());
                break;
            case kS32:
                v = static_cast<T>(r.slong());
                break;
            case kReal:
                if constexpr (std::is_arithmetic_v<T>)
                    v = static_cast<T>(r.real());
                break;
            case kText:
            case kNone:
                break;
        }
    }
}

// Applies f to the field's value, or to each element of an array field.
template <class T, class F>
void eachValue(T& v, F&& f) {
    if constexpr (std::is_array_v<T>) {
        for (auto& e : v)
            f(e);
    } else {
        f(v);
    }
}

template <class R>
unsigned long bodySize(const R& rec) {
    unsigned long n = 0;
    each(R::fields(), [&](const auto& fd) {
        eachValue(rec.*fd.member, [&](const auto& v) { n += valueSize(fd.wire, v); });
    });
    return n;
}

template <class R>
void writeBody(const R& rec, unsigned char*& p) {
    each(R::fields(), [&](const auto& fd) {
        if (fd.wire != kNone)
            eachValue(rec.*fd.member, [&](const auto& v) { putValue(p, fd.wire, v); });
    });
}

// Reads every wire field into received; false when the body runs short.
template <class R>
bool readBody(R& received, CBodyReader& r) {
    each(R::fields(), [&](const auto& fd) {
        if (fd.wire != kNone)
            eachValue(received.*fd.member, [&](auto& v) { takeValue(r, fd.wire, v); });
    });
    return r.ok();
}

template <class R>
void copyFields(R& to, const R& from, unsigned flag) {
    each(R::fields(), [&](const auto& fd) {
        if (fd.flags & flag) {
            if constexpr (std::is_array_v<typename std::decay_t<decltype(fd)>::Value>)
                std::copy(std::begin(from.*fd.member), std::end(from.*fd.member),
                          std::begin(to.*fd.member));
            else
                to.*fd.member = from.*fd.member;
        }
    });
}

}  // namespace listrec

template <class D, class Base>
CListItem& CListRecord<D, Base>::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<D*>(other)) {
        listrec::copyFields(self(), *o, listrec::kCopy);
        self().afterCopy(*o);
        if (D::kCountCopy)
            this->itemHasChanged(false);
    }
    return *this;
}

template <class D, class Base>
unsigned long CListRecord<D, Base>::getDataSize() const {
    return listrec::bodySize(self());
}

template <class D, class Base>
unsigned long CListRecord<D, Base>::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    D received(self());
    if (!listrec::readBody(received, r)) {
        reportLine(kReportError, "ERROR: %s::streamDataIn(): %lu bytes, short of %s\n", D::kName,
                   length, D::kShortOf);
        return 0;
    }
    listrec::copyFields(self(), received, listrec::kIn);
    self().afterWireIn(received);
    if (D::kCountWireIn)
        this->itemHasChanged(false);
    return getDataSize();
}

template <class D, class Base>
unsigned long CListRecord<D, Base>::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (buffer == nullptr || capacity == 0 || capacity < size) {
        self().refuseOut();
        return 0;
    }
    unsigned char* p = buffer;
    listrec::writeBody(self(), p);
    return size;
}
