// A list record declared once. A record lists its fields in wire order in
// one static fields() (member, wire kind, flags, element name); that list
// drives its copy, its wire size, reading and writing its body and, in
// ListRecordXml.h, its element form.
//
//   class CListItemFoo : public CListRecord<CListItemFoo> {
//   public:
//       static constexpr const char* kName = "CListItemFoo";
//       CListItemFoo();
//       static auto fields();
//       ...
//   private:
//       unsigned short mID;
//       std::string mName;
//   };
// and in its .cpp (with ListRecordOps.h):
//   auto CListItemFoo::fields() {
//       using namespace listrec;
//       return std::tuple{field(&CListItemFoo::mID, kU16, kAll, "id"),
//                         field(&CListItemFoo::mName, kText, kAll, "name")};
//   }
//   template class CListRecord<CListItemFoo>;
//
// A record with a step of its own declares (public) the hook (afterCopy,
// afterWireIn, afterXmlRead, refuseOut) or a policy constant (kCountCopy,
// kCountWireIn, kXmlTellsList, kShortOf), and overrides a virtual where the
// whole step is its own. The XML operators are one line each:
//   XMLNode& operator<<(XMLNode& n, const CListItemFoo& r) { return listrec::writeXml(n, r); }
#pragma once

#include <type_traits>

#include "panellink/ListItem.h"

// The record's CListItem operations, driven by D::fields(); defined in
// ListRecordOps.h and instantiated once, beside the record's fields().
template <class D, class Base = CListItem>
class CListRecord : public Base {
public:
    using Base::Base;
    using CListItem::operator=;

    CListItem& operator=(CListItem* other) override;
    // A fresh default record; a record without a default constructor
    // overrides it.
    CListItem* clone() const override {
        if constexpr (std::is_default_constructible_v<D>)
            return new D();
        return nullptr;
    }
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;

    // Policies and hooks a record may hide with its own.
    static constexpr bool kCountCopy = true;
    static constexpr bool kCountWireIn = true;
    static constexpr bool kXmlTellsList = false;
    static constexpr const char* kShortOf = "a record body";
    void afterCopy(const D&) {}
    void afterWireIn(const D&) {}
    void afterXmlRead() {}
    void refuseOut() const {}

protected:
    D& self() { return static_cast<D&>(*this); }
    const D& self() const { return static_cast<const D&>(*this); }
};
