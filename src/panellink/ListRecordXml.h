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

template <class T>
void writeElement(XMLNode& node, const char* tag, const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        SimpleStringXML x(node, v.c_str(), tag);
        node << x;
    } else {
        SimpleXML<XmlValue<T>> x(node, static_cast<XmlValue<T>>(v), tag);
        node << x;
    }
}

// A missing element leaves v as it was; returns whether it was there.
template <class T>
bool readElement(XMLNode& node, const char* tag, T& v) {
    if (!node.hasChildren(tag))
        return false;
    if constexpr (std::is_same_v<T, std::string>) {
        SimpleStringXML x(node, "", tag);
        node >> x;
        v = x.mValue;
    } else {
        SimpleXML<XmlValue<T>> x(node, static_cast<XmlValue<T>>(v), tag);
        node >> x;
        v = static_cast<T>(x.mValue);
    }
    return true;
}

template <class R>
XMLNode& writeXml(XMLNode& node, const R& rec) {
    if (node.isEmpty())
        return node;
    int last = 0;
    each(R::fields(), [&](const auto& fd) { last = fd.xmlSlot > last ? fd.xmlSlot : last; });
    for (int slot = 0; slot <= last; ++slot)
        each(R::fields(), [&](const auto& fd) {
            if constexpr (!std::is_array_v<typename std::decay_t<decltype(fd)>::Value>)
                if (fd.xml && fd.xmlSlot == slot)
                    writeElement(node, fd.xml, rec.*fd.member);
        });
    return node;
}

// Each element taken counts one change of the record, as its setter would.
template <class R>
XMLNode& readXml(XMLNode& node, R& rec) {
    if (node.isEmpty())
        return node;
    int last = 0;
    each(R::fields(), [&](const auto& fd) { last = fd.xmlSlot > last ? fd.xmlSlot : last; });
    for (int slot = 0; slot <= last; ++slot)
        each(R::fields(), [&](const auto& fd) {
            if constexpr (!std::is_array_v<typename std::decay_t<decltype(fd)>::Value>) {
                if (!fd.xml || fd.xmlSlot != slot || !(fd.flags & kXmlIn))
                    return;
                auto v = rec.*fd.member;
                const bool there = readElement(node, fd.xml, v);
                if (!there && !(fd.flags & kXmlAlways))
                    return;
                if ((fd.flags & kXmlIfChanged) && v == rec.*fd.member)
                    return;
                rec.*fd.member = v;
                if (!(fd.flags & kXmlQuiet))
                    rec.itemHasChanged(R::kXmlTellsList);
            }
        });
    rec.afterXmlRead();
    return node;
}

}  // namespace listrec
