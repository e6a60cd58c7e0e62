// The element form of a list record, from the same fields() list: one child
// element per field that names one; an empty node is left alone.
#pragma once

#include <string>
#include <type_traits>

#include "fileops/xml/XmlNode.h"
#include "panellink/ListRecordOps.h"

namespace listrec {

// Enumerations are saved as their 16-bit number.
template <class T>
using XmlValue = std::conditional_t<std::is_enum_v<T>, unsigned short, T>;

// The saved type: S, or for void the value's own.
template <class S, class T>
using SavedAs = std::conditional_t<std::is_void_v<S>, XmlValue<T>, S>;

template <class T>
constexpr bool kSignedValue = std::is_signed_v<T>;
template <class T>
requires std::is_enum_v<T>
constexpr bool kSignedValue<T> = std::is_signed_v<std::underlying_type_t<T>>;

// A value named as saved in 16 bits reads back sign-extended into a signed
// member, as the wire gives it (an undefined -1, written 65535, stays -1).
template <class S, class T, class X>
T fromSaved(const X& x) {
    if constexpr (std::is_same_v<S, unsigned short> && kSignedValue<T>)
        return static_cast<T>(static_cast<short>(x));
    else
        return static_cast<T>(x);
}

template <class S = void, class T>
void writeElement(XMLNode& node, const char* tag, const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        SimpleStringXML x(node, v.c_str(), tag);
        node << x;
    } else {
        SimpleXML<SavedAs<S, T>> x(node, static_cast<SavedAs<S, T>>(v), tag);
        node << x;
    }
}

// A missing element leaves v as it was; returns whether it was there.
template <class S = void, class T>
bool readElement(XMLNode& node, const char* tag, T& v, unsigned flags = 0) {
    if (!node.hasChildren(tag))
        return false;
    if constexpr (std::is_same_v<T, std::string>) {
        if (flags & kXmlAnyText) {
            XMLNode child(node.getDoc());
            node.getDoc().getChildNode(child, node, tag);
            v = node.getDoc().getNodeValue(child);
        } else {
            SimpleStringXML x(node, "", tag);
            node >> x;
            v = x.mValue;
        }
    } else {
        SimpleXML<SavedAs<S, T>> x(node, static_cast<SavedAs<S, T>>(v), tag);
        node >> x;
        v = fromSaved<S, T>(x.mValue);
    }
    return true;
}

// Calls fn with each field of R that has an element, slot by slot and in
// list order within a slot; an array field has none.
template <class R, class Fn>
void eachElement(Fn fn) {
    int last = 0;
    each(R::fields(), [&](const auto& fd) { last = fd.xmlSlot > last ? fd.xmlSlot : last; });
    for (int slot = 0; slot <= last; ++slot)
        each(R::fields(), [&](const auto& fd) {
            if constexpr (!std::is_array_v<typename std::decay_t<decltype(fd)>::Value>)
                if (fd.xml && fd.xmlSlot == slot)
                    fn(fd);
        });
}

template <class R>
XMLNode& writeXml(XMLNode& node, const R& rec) {
    if (node.isEmpty())
        return node;
    eachElement<R>([&](const auto& fd) {
        writeElement<typename std::decay_t<decltype(fd)>::Saved>(node, fd.xml, rec.*fd.member);
    });
    return node;
}

// Each element taken counts one change of the record, as its setter would.
template <class R>
XMLNode& readXml(XMLNode& node, R& rec) {
    if (node.isEmpty())
        return node;
    eachElement<R>([&](const auto& fd) {
        if (!(fd.flags & kXmlIn))
            return;
        auto v = rec.*fd.member;
        const bool there =
            readElement<typename std::decay_t<decltype(fd)>::Saved>(node, fd.xml, v, fd.flags);
        if (!there && !(fd.flags & kXmlAlways))
            return;
        if ((fd.flags & kXmlIfChanged) && v == rec.*fd.member)
            return;
        rec.*fd.member = v;
        if (!(fd.flags & kXmlQuiet))
            rec.itemHasChanged(R::kXmlTellsList);
    });
    rec.afterXmlRead();
    return node;
}

}  // namespace listrec

// The stream operators of a record whose XML form is its field list.
#define VFRAME_LIST_RECORD_XML(Record)                       \
    XMLNode& operator<<(XMLNode& node, const Record& item) { \
        return listrec::writeXml(node, item);                \
    }                                                        \
    XMLNode& operator>>(XMLNode& node, Record& item) {       \
        return listrec::readXml(node, item);                 \
    }
