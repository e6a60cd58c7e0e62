// Constructors, encoders and decoders of every kind layout. Each field is
// cut to its width before it is placed (put), so a value out of range never
// reaches a neighbouring field or the kind byte.
#include "ids/DeviceID.h"
#include "ids/DeviceIDInternal.h"

using namespace did_detail;

// 1 kDIDSystem

CDeviceID::CDeviceID(eSystemComponents a0, SuiteIDType a1, eCopySwapObjID a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eSystemComponents a0, SuiteIDType a1, eCopySwapObjID a2) const {
    return encodeType(kDIDSystem) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) | put(raw(a2), 12, 4);
}

void CDeviceID::decode(eSystemComponents& a0, SuiteIDType& a1, eCopySwapObjID& a2) const {
    a0 = static_cast<eSystemComponents>(bits(0, 8));
    a1 = static_cast<SuiteIDType>(bits(8, 4));
    a2 = static_cast<eCopySwapObjID>(bits(12, 4));
}

CDeviceID::CDeviceID(eSystemComponents a0, eCopySwapObjID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eSystemComponents a0, eCopySwapObjID a1) const {
    return encodeType(kDIDSystem) | put(raw(a0), 0, 8) | put(raw(a1), 12, 4);
}

void CDeviceID::decode(eSystemComponents& a0, eCopySwapObjID& a1) const {
    a0 = static_cast<eSystemComponents>(bits(0, 8));
    a1 = static_cast<eCopySwapObjID>(bits(12, 4));
}

// 2 kDIDME

CDeviceID::CDeviceID(eLogicalMEId a0, eEMemLevel a1, eFieldPresent a2, eMEPartitionType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

// 3 kDIDMEPartition

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eEMemLevel a2) const {
    return encodeType(kDIDMEPartition) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 4 kDIDMEBkgd

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDMEBkgd) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) | put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 5 kDIDMEBkgdMask

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, MaskIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, MaskIDType a2) const {
    return encodeType(kDIDMEBkgdMask) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, MaskIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<MaskIDType>(bits(8, 4));
}

// 6 kDIDMEBkgdMatte

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, MatteIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, MatteIDType a2) const {
    return encodeType(kDIDMEBkgdMatte) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, MatteIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<MatteIDType>(bits(8, 4));
}

// 7 kDIDMEBkgdMatteColor

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, MatteIDType a2, ColorIDType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, MatteIDType a2, ColorIDType a3) const {
    return encodeType(kDIDMEBkgdMatteColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, MatteIDType& a2, ColorIDType& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<MatteIDType>(bits(8, 4));
    a3 = static_cast<ColorIDType>(bits(12, 4));
}

// 8 kDIDMEKeyer

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDMEKeyer) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) | put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 9 kDIDMEKeyerBus

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, BusIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, BusIDType a2) const {
    return encodeType(kDIDMEKeyerBus) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, BusIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<BusIDType>(bits(8, 4));
}

// 10 kDIDMEKeyerMask

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, MaskIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, MaskIDType a2) const {
    return encodeType(kDIDMEKeyerMask) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, MaskIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<MaskIDType>(bits(8, 4));
}

// 11 kDIDMEKeyerMatte

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, MatteIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, MatteIDType a2) const {
    return encodeType(kDIDMEKeyerMatte) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, MatteIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<MatteIDType>(bits(8, 4));
}

// 12 kDIDMEKeyerMatteColor

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, MatteIDType a2, ColorIDType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, MatteIDType a2, ColorIDType a3) const {
    return encodeType(kDIDMEKeyerMatteColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, MatteIDType& a2, ColorIDType& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<MatteIDType>(bits(8, 4));
    a3 = static_cast<ColorIDType>(bits(12, 4));
}

// 13 kDIDMEKeyerColor

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, ColorIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, ColorIDType a2) const {
    return encodeType(kDIDMEKeyerColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, ColorIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<ColorIDType>(bits(8, 4));
}

// 14 kDIDMEKeyerPriSec

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, CKPriSecType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, CKPriSecType a2) const {
    return encodeType(kDIDMEKeyerPriSec) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, CKPriSecType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<CKPriSecType>(bits(8, 4));
}

// 15 kDIDMEWipeGen

CDeviceID::CDeviceID(eLogicalMEId a0, WipeGenIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, WipeGenIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDMEWipeGen) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) | put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, WipeGenIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<WipeGenIDType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 16 kDIDMEMatte

CDeviceID::CDeviceID(eLogicalMEId a0, MatteIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, MatteIDType a1) const {
    return encodeType(kDIDMEMatte) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, MatteIDType& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<MatteIDType>(bits(4, 4));
}

// 17 kDIDMEMatteColor

CDeviceID::CDeviceID(eLogicalMEId a0, MatteIDType a1, ColorIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, MatteIDType a1, ColorIDType a2) const {
    return encodeType(kDIDMEMatteColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, MatteIDType& a1, ColorIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<MatteIDType>(bits(4, 4));
    a2 = static_cast<ColorIDType>(bits(8, 4));
}

// 18 kDIDMEAutoTrans

CDeviceID::CDeviceID(eLogicalMEId a0, AutoTransIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, AutoTransIDType a1) const {
    return encodeType(kDIDMEAutoTrans) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, AutoTransIDType& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<AutoTransIDType>(bits(4, 4));
}

// 19 kDIDBkgdGen

CDeviceID::CDeviceID(BkgdGenIDType a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(BkgdGenIDType a0, eEMemLevel a1) const {
    return encodeType(kDIDBkgdGen) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(BkgdGenIDType& a0, eEMemLevel& a1) const {
    a0 = static_cast<BkgdGenIDType>(bits(0, 4));
    a1 = static_cast<eEMemLevel>(bits(4, 4));
}

// 20 kDIDBkgdGenColor

CDeviceID::CDeviceID(BkgdGenIDType a0, ColorIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(BkgdGenIDType a0, ColorIDType a1) const {
    return encodeType(kDIDBkgdGenColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(BkgdGenIDType& a0, ColorIDType& a1) const {
    a0 = static_cast<BkgdGenIDType>(bits(0, 4));
    a1 = static_cast<ColorIDType>(bits(4, 4));
}

// 21 kDIDTransEng

CDeviceID::CDeviceID(TransEngIDType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(TransEngIDType a0) const {
    return encodeType(kDIDTransEng) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(TransEngIDType& a0) const {
    a0 = static_cast<TransEngIDType>(bits(0, 4));
}

// 22 kDIDTransEngChannel

CDeviceID::CDeviceID(TransEngIDType a0, TEChannelIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(TransEngIDType a0, TEChannelIDType a1) const {
    return encodeType(kDIDTransEngChannel) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(TransEngIDType& a0, TEChannelIDType& a1) const {
    a0 = static_cast<TransEngIDType>(bits(0, 4));
    a1 = static_cast<TEChannelIDType>(bits(4, 4));
}

// 23 kDIDTransEngChannelBus

CDeviceID::CDeviceID(TransEngIDType a0, TEChannelIDType a1, TEBusIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(TransEngIDType a0, TEChannelIDType a1, TEBusIDType a2) const {
    return encodeType(kDIDTransEngChannelBus) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(TransEngIDType& a0, TEChannelIDType& a1, TEBusIDType& a2) const {
    a0 = static_cast<TransEngIDType>(bits(0, 4));
    a1 = static_cast<TEChannelIDType>(bits(4, 4));
    a2 = static_cast<TEBusIDType>(bits(8, 4));
}

// 24 kDIDAuxVVK

CDeviceID::CDeviceID(AuxVideoVideoKeyBusIDType a0, eEMemLevel a1)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(AuxVideoVideoKeyBusIDType a0, eEMemLevel a1) const {
    return encodeType(kDIDAuxVVK) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(AuxVideoVideoKeyBusIDType& a0, eEMemLevel& a1) const {
    a0 = static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8));
    a1 = static_cast<eEMemLevel>(bits(8, 4));
}

// 25 kDIDAuxVVKBus

CDeviceID::CDeviceID(AuxVideoVideoKeyBusIDType a0, BusIDType a1, eFrontBackType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(AuxVideoVideoKeyBusIDType a0, BusIDType a1, eFrontBackType a2) const {
    return encodeType(kDIDAuxVVKBus) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4);
}

void CDeviceID::decode(AuxVideoVideoKeyBusIDType& a0, BusIDType& a1, eFrontBackType& a2) const {
    a0 = static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8));
    a1 = static_cast<BusIDType>(bits(8, 4));
    a2 = static_cast<eFrontBackType>(bits(12, 4));
}

// 26 kDIDDVEChannel

CDeviceID::CDeviceID(eDveChannelOutType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eDveChannelOutType a0) const {
    return encodeType(kDIDDVEChannel) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(eDveChannelOutType& a0) const {
    a0 = static_cast<eDveChannelOutType>(bits(0, 8));
}

// 27 kDIDSource

CDeviceID::CDeviceID(CSourceID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CSourceID a0) const {
    return encodeType(kDIDSource) | put(raw(a0), 0, 16);
}

void CDeviceID::decode(CSourceID& a0) const {
    a0 = CSourceID(static_cast<unsigned short>(bits(0, 16)));
}

// 28 kDIDDelegateKeyer

CDeviceID::CDeviceID(DelegateIDType a0, eLogicalMEId a1, KeyerIDType a2, eMEPartitionType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(DelegateIDType a0, eLogicalMEId a1, KeyerIDType a2,
                           eMEPartitionType a3) const {
    return encodeType(kDIDDelegateKeyer) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 16, 4);
}

void CDeviceID::decode(DelegateIDType& a0, eLogicalMEId& a1, KeyerIDType& a2,
                       eMEPartitionType& a3) const {
    a0 = static_cast<DelegateIDType>(bits(0, 8));
    a1 = static_cast<eLogicalMEId>(bits(8, 4));
    a2 = static_cast<KeyerIDType>(bits(12, 4));
    a3 = static_cast<eMEPartitionType>(bits(16, 4));
}

// 29 kDIDDelegateMatteME

CDeviceID::CDeviceID(DelegateIDType a0, MatteMEButtonType a1, eMEPartitionType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(DelegateIDType a0, MatteMEButtonType a1, eMEPartitionType a2) const {
    return encodeType(kDIDDelegateMatteME) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4);
}

void CDeviceID::decode(DelegateIDType& a0, MatteMEButtonType& a1, eMEPartitionType& a2) const {
    a0 = static_cast<DelegateIDType>(bits(0, 8));
    a1 = static_cast<MatteMEButtonType>(bits(8, 4));
    a2 = static_cast<eMEPartitionType>(bits(12, 4));
}

// 30 kDIDDelegateMatteMEKeyer

CDeviceID::CDeviceID(DelegateIDType a0, MatteMEButtonType a1, MatteKeyerButtonType a2,
                     eMEPartitionType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(DelegateIDType a0, MatteMEButtonType a1, MatteKeyerButtonType a2,
                           eMEPartitionType a3) const {
    return encodeType(kDIDDelegateMatteMEKeyer) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 16, 4);
}

void CDeviceID::decode(DelegateIDType& a0, MatteMEButtonType& a1, MatteKeyerButtonType& a2,
                       eMEPartitionType& a3) const {
    a0 = static_cast<DelegateIDType>(bits(0, 8));
    a1 = static_cast<MatteMEButtonType>(bits(8, 4));
    a2 = static_cast<MatteKeyerButtonType>(bits(12, 4));
    a3 = static_cast<eMEPartitionType>(bits(16, 4));
}

// 31 kDIDDelegateMatteMEKeyerPattern

CDeviceID::CDeviceID(DelegateIDType a0, MatteMEButtonType a1, MatteKeyerButtonType a2,
                     PatternIDType a3, eMEPartitionType a4)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3, a4));
}

uint32_t CDeviceID::encode(DelegateIDType a0, MatteMEButtonType a1, MatteKeyerButtonType a2,
                           PatternIDType a3, eMEPartitionType a4) const {
    return encodeType(kDIDDelegateMatteMEKeyerPattern) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 16, 4) | put(raw(a4), 20, 4);
}

void CDeviceID::decode(DelegateIDType& a0, MatteMEButtonType& a1, MatteKeyerButtonType& a2,
                       PatternIDType& a3, eMEPartitionType& a4) const {
    a0 = static_cast<DelegateIDType>(bits(0, 8));
    a1 = static_cast<MatteMEButtonType>(bits(8, 4));
    a2 = static_cast<MatteKeyerButtonType>(bits(12, 4));
    a3 = static_cast<PatternIDType>(bits(16, 4));
    a4 = static_cast<eMEPartitionType>(bits(20, 4));
}

// 32 kDIDProtocol

CDeviceID::CDeviceID(ProtocolType a0, CInstanceID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(ProtocolType a0, CInstanceID a1) const {
    return encodeType(kDIDProtocol) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(ProtocolType& a0, CInstanceID& a1) const {
    a0 = static_cast<ProtocolType>(bits(0, 4));
    a1 = CInstanceID(static_cast<unsigned short>(bits(4, 4)));
}

// 33 kDIDSuitePreference

CDeviceID::CDeviceID(eSuitePref a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eSuitePref a0) const {
    return encodeType(kDIDSuitePreference) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(eSuitePref& a0) const {
    a0 = static_cast<eSuitePref>(bits(0, 4));
}

// 34 kDIDSurface

CDeviceID::CDeviceID(eCtrlSurface a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eCtrlSurface a0) const {
    return encodeType(kDIDSurface) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(eCtrlSurface& a0) const {
    a0 = static_cast<eCtrlSurface>(bits(0, 4));
}

// 35 kDIDSurfaceME

CDeviceID::CDeviceID(eCtrlSurface a0, eLogicalMEId a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eCtrlSurface a0, eLogicalMEId a1) const {
    return encodeType(kDIDSurfaceME) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eCtrlSurface& a0, eLogicalMEId& a1) const {
    a0 = static_cast<eCtrlSurface>(bits(0, 4));
    a1 = static_cast<eLogicalMEId>(bits(4, 4));
}

// 36 kDIDSurfaceMEBus

CDeviceID::CDeviceID(eLogicalMEId a0, eMEBusIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEBusIDType a1) const {
    return encodeType(kDIDSurfaceMEBus) | put(raw(a0), 4, 4) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEBusIDType& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(4, 4));
    a1 = static_cast<eMEBusIDType>(bits(8, 4));
}

// 37 kDIDSurfaceAuxDeleg

CDeviceID::CDeviceID(CrossbarTypes a0, eAuxBusDelegSection a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(CrossbarTypes a0, eAuxBusDelegSection a1) const {
    return encodeType(kDIDSurfaceAuxDeleg) | put(raw(a0), 4, 4) | put(raw(a1), 0, 4);
}

void CDeviceID::decode(CrossbarTypes& a0, eAuxBusDelegSection& a1) const {
    a0 = static_cast<CrossbarTypes>(bits(4, 4));
    a1 = static_cast<eAuxBusDelegSection>(bits(0, 4));
}

// 38 kDIDSurfaceMappingButton

CDeviceID::CDeviceID(ButtonMappingIDType a0, CButtonID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(ButtonMappingIDType a0, CButtonID a1) const {
    return encodeType(kDIDSurfaceMappingButton) | put(raw(a0), 4, 4) | put(raw(a1), 8, 8);
}

void CDeviceID::decode(ButtonMappingIDType& a0, CButtonID& a1) const {
    a0 = static_cast<ButtonMappingIDType>(bits(4, 4));
    a1 = CButtonID(static_cast<unsigned short>(bits(8, 8)));
}

// 39 kDIDSurfaceAuxPnl

CDeviceID::CDeviceID(eCtrlSurface a0, CAuxPanelID a1, eAuxBusDelegSection a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eCtrlSurface a0, CAuxPanelID a1, eAuxBusDelegSection a2) const {
    return encodeType(kDIDSurfaceAuxPnl) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8) |
           put(raw(a2), 12, 4);
}

void CDeviceID::decode(eCtrlSurface& a0, CAuxPanelID& a1, eAuxBusDelegSection& a2) const {
    a0 = static_cast<eCtrlSurface>(0);
    a1 = CAuxPanelID(static_cast<unsigned short>(bits(4, 8)));
    a2 = static_cast<eAuxBusDelegSection>(bits(12, 4));
}

// 40 kDIDDelegateMEWipe

CDeviceID::CDeviceID(DelegateIDType a0, eLogicalMEId a1, WipeGenIDType a2, eMEPartitionType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(DelegateIDType a0, eLogicalMEId a1, WipeGenIDType a2,
                           eMEPartitionType a3) const {
    return encodeType(kDIDDelegateMEWipe) | put(raw(a0), 0, 4) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 16, 4);
}

void CDeviceID::decode(DelegateIDType& a0, eLogicalMEId& a1, WipeGenIDType& a2,
                       eMEPartitionType& a3) const {
    a0 = static_cast<DelegateIDType>(bits(0, 4));
    a1 = static_cast<eLogicalMEId>(bits(8, 4));
    a2 = static_cast<WipeGenIDType>(bits(12, 4));
    a3 = static_cast<eMEPartitionType>(bits(16, 4));
}

// 41 kDIDMEBkgdEfxSend

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, eEfxSendExternalBusType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, eEfxSendExternalBusType a2) const {
    return encodeType(kDIDMEBkgdEfxSend) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, eEfxSendExternalBusType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<eEfxSendExternalBusType>(bits(8, 4));
}

// 42 kDIDMEKeyerEfxSend

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, eEfxSendExternalBusType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, eEfxSendExternalBusType a2) const {
    return encodeType(kDIDMEKeyerEfxSend) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, eEfxSendExternalBusType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<eEfxSendExternalBusType>(bits(8, 4));
}

// 43 kDIDAuxPanel

CDeviceID::CDeviceID(CAuxPanelID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CAuxPanelID a0) const {
    return encodeType(kDIDAuxPanel) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(CAuxPanelID& a0) const {
    a0 = CAuxPanelID(static_cast<unsigned short>(bits(0, 8)));
}

// 44 kDIDSerialPort

CDeviceID::CDeviceID(SerialPortIDType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(SerialPortIDType a0) const {
    return encodeType(kDIDSerialPort) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(SerialPortIDType& a0) const {
    a0 = static_cast<SerialPortIDType>(bits(0, 4));
}

// 45 kDIDVTR

CDeviceID::CDeviceID(VTRIDType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(VTRIDType a0) const {
    return encodeType(kDIDVTR) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(VTRIDType& a0) const {
    a0 = static_cast<VTRIDType>(bits(0, 4));
}

// 46 kDIDEfxBus

CDeviceID::CDeviceID(EfxSendBusIDType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(EfxSendBusIDType a0) const {
    return encodeType(kDIDEfxBus) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(EfxSendBusIDType& a0) const {
    a0 = static_cast<EfxSendBusIDType>(bits(0, 4));
}

// 47 kDIDCpuType

CDeviceID::CDeviceID(eCpuType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eCpuType a0) const {
    return encodeType(kDIDCpuType) | put(raw(a0), 12, 4) | 1u;
}

void CDeviceID::decode(eCpuType& a0) const {
    a0 = static_cast<eCpuType>(bits(12, 4));
}

// 48 kDIDMEKeyerWashGen

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, eKeyerWashGen a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, eKeyerWashGen a2) const {
    return encodeType(kDIDMEKeyerWashGen) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, eKeyerWashGen& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<eKeyerWashGen>(bits(8, 4));
}

// 49 kDIDMEPartitionTransWipe

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2) const {
    return encodeType(kDIDMEPartitionTransWipe) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eTransWipe& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eTransWipe>(bits(8, 4));
}

// 50 kDIDMEPartitionTransWipeColor

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2, ColorIDType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2,
                           ColorIDType a3) const {
    return encodeType(kDIDMEPartitionTransWipeColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eTransWipe& a2,
                       ColorIDType& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eTransWipe>(bits(8, 4));
    a3 = static_cast<ColorIDType>(bits(12, 4));
}

// 51 kDIDCfgOutputMap

CDeviceID::CDeviceID(CCfgOutputMapID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CCfgOutputMapID a0) const {
    return encodeType(kDIDCfgOutputMap) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(CCfgOutputMapID& a0) const {
    a0 = CCfgOutputMapID(static_cast<unsigned short>(bits(0, 8)));
}

// 52 kDIDEMemLevels

CDeviceID::CDeviceID(eEMemLevel a0, eEMemLevels a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eEMemLevel a0, eEMemLevels a1) const {
    return encodeType(kDIDEMemLevels) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8);
}

void CDeviceID::decode(eEMemLevel& a0, eEMemLevels& a1) const {
    a0 = static_cast<eEMemLevel>(bits(0, 4));
    a1 = static_cast<eEMemLevels>(bits(4, 8));
}

// 53 kDIDMasterEMemLevel

CDeviceID::CDeviceID(eEMemLevel a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eEMemLevel a0) const {
    return encodeType(kDIDMasterEMemLevel) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(eEMemLevel& a0) const {
    a0 = static_cast<eEMemLevel>(bits(0, 8));
}

// 54 kDIDMEPartitionTransWipeGen

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2, eTransWipeGenType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2,
                           eTransWipeGenType a3) const {
    return encodeType(kDIDMEPartitionTransWipeGen) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eTransWipe& a2,
                       eTransWipeGenType& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eTransWipe>(bits(8, 4));
    a3 = static_cast<eTransWipeGenType>(bits(12, 4));
}

// 55 kDIDMEPartitionTransWipeGenColor

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2, eTransWipeGenType a3,
                     ColorIDType a4)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3, a4));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2,
                           eTransWipeGenType a3, ColorIDType a4) const {
    return encodeType(kDIDMEPartitionTransWipeGenColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4) | put(raw(a4), 16, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eTransWipe& a2,
                       eTransWipeGenType& a3, ColorIDType& a4) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eTransWipe>(bits(8, 4));
    a3 = static_cast<eTransWipeGenType>(bits(12, 4));
    a4 = static_cast<ColorIDType>(bits(16, 4));
}

// 56 kDIDBkgdGenMatte

CDeviceID::CDeviceID(BkgdGenIDType a0, eBkgdGenMatteGen a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(BkgdGenIDType a0, eBkgdGenMatteGen a1) const {
    return encodeType(kDIDBkgdGenMatte) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(BkgdGenIDType& a0, eBkgdGenMatteGen& a1) const {
    a0 = static_cast<BkgdGenIDType>(bits(0, 4));
    a1 = static_cast<eBkgdGenMatteGen>(bits(4, 4));
}

// 57 kDIDBkgdGenMatteColor

CDeviceID::CDeviceID(BkgdGenIDType a0, eBkgdGenMatteGen a1, ColorIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(BkgdGenIDType a0, eBkgdGenMatteGen a1, ColorIDType a2) const {
    return encodeType(kDIDBkgdGenMatteColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(BkgdGenIDType& a0, eBkgdGenMatteGen& a1, ColorIDType& a2) const {
    a0 = static_cast<BkgdGenIDType>(bits(0, 4));
    a1 = static_cast<eBkgdGenMatteGen>(bits(4, 4));
    a2 = static_cast<ColorIDType>(bits(8, 4));
}

// 58 kDIDMEPGMOutput

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPGMOutputType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPGMOutputType a1) const {
    return encodeType(kDIDMEPGMOutput) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPGMOutputType& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPGMOutputType>(bits(4, 4));
}

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eMEPGMOutputType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eMEPGMOutputType a2) const {
    return encodeType(kDIDMEPGMOutput) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eMEPGMOutputType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eMEPGMOutputType>(bits(8, 4));
}

// 59 kDIDGPIInput

CDeviceID::CDeviceID(GPINumberType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(GPINumberType a0) const {
    return encodeType(kDIDGPIInput) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(GPINumberType& a0) const {
    a0 = static_cast<GPINumberType>(bits(0, 8));
}

// 60 kDIDPBus2Trigger

CDeviceID::CDeviceID(ePBus2NumberType a0, ePBus2Trigger a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(ePBus2NumberType a0, ePBus2Trigger a1, eEMemLevel a2) const {
    return encodeType(kDIDPBus2Trigger) | putSplit(raw(a0)) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(ePBus2NumberType& a0, ePBus2Trigger& a1, eEMemLevel& a2) const {
    a0 = static_cast<ePBus2NumberType>(splitNumber());
    a1 = static_cast<ePBus2Trigger>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 61 kDIDGPIOut

CDeviceID::CDeviceID(eGPIOutType a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eGPIOutType a0, eEMemLevel a1) const {
    return encodeType(kDIDGPIOut) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(eGPIOutType& a0, eEMemLevel& a1) const {
    a0 = static_cast<eGPIOutType>(bits(0, 8));
    a1 = static_cast<eEMemLevel>(bits(8, 4));
}

CDeviceID::CDeviceID(eGpiOutputDeviceType a0, eGPIOutType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eGpiOutputDeviceType a0, eGPIOutType a1) const {
    return encodeType(kDIDGPIOut) | put(raw(a0), 12, 4) | put(raw(a1), 0, 8);
}

void CDeviceID::decode(eGpiOutputDeviceType& a0, eGPIOutType& a1) const {
    a0 = static_cast<eGpiOutputDeviceType>(bits(12, 4));
    a1 = static_cast<eGPIOutType>(bits(0, 8));
}

// 62 kDIDMachine

CDeviceID::CDeviceID(eSrcMachineObjectType a0, CInstanceID a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eSrcMachineObjectType a0, CInstanceID a1, eEMemLevel a2) const {
    return encodeType(kDIDMachine) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8) | put(raw(a2), 12, 4);
}

void CDeviceID::decode(eSrcMachineObjectType& a0, CInstanceID& a1, eEMemLevel& a2) const {
    a0 = static_cast<eSrcMachineObjectType>(bits(0, 4));
    a1 = CInstanceID(static_cast<unsigned short>(bits(4, 8)));
    a2 = static_cast<eEMemLevel>(bits(12, 4));
}

// 63 kDIDDve

CDeviceID::CDeviceID(eDveDeviceType a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eDveDeviceType a0, eEMemLevel a1) const {
    return encodeType(kDIDDve) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eDveDeviceType& a0, eEMemLevel& a1) const {
    a0 = static_cast<eDveDeviceType>(bits(0, 4));
    a1 = static_cast<eEMemLevel>(bits(4, 4));
}

// 64 kDIDExternalIF

CDeviceID::CDeviceID(eExternalDeviceType a0, CInstanceID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eExternalDeviceType a0, CInstanceID a1) const {
    return encodeType(kDIDExternalIF) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8);
}

void CDeviceID::decode(eExternalDeviceType& a0, CInstanceID& a1) const {
    a0 = static_cast<eExternalDeviceType>(bits(0, 4));
    a1 = CInstanceID(static_cast<unsigned short>(bits(4, 8)));
}

// 65 kDIDAuxBusButton

CDeviceID::CDeviceID(eAuxBusDelegationButton a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eAuxBusDelegationButton a0) const {
    return encodeType(kDIDAuxBusButton) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(eAuxBusDelegationButton& a0) const {
    a0 = static_cast<eAuxBusDelegationButton>(bits(0, 8));
}

// 66 kDIDImageStoreInput

CDeviceID::CDeviceID(eImageStoreChannelType a0, eImageStoreInputType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eImageStoreChannelType a0, eImageStoreInputType a1,
                           eEMemLevel a2) const {
    return encodeType(kDIDImageStoreInput) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eImageStoreChannelType& a0, eImageStoreInputType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eImageStoreChannelType>(bits(0, 4));
    a1 = static_cast<eImageStoreInputType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 67 kDIDImageStoreOutput

CDeviceID::CDeviceID(eImageStoreChannelType a0, eImageStoreOutputType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eImageStoreChannelType a0, eImageStoreOutputType a1,
                           eEMemLevel a2) const {
    return encodeType(kDIDImageStoreOutput) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eImageStoreChannelType& a0, eImageStoreOutputType& a1,
                       eEMemLevel& a2) const {
    a0 = static_cast<eImageStoreChannelType>(bits(0, 4));
    a1 = static_cast<eImageStoreOutputType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 68 kDIDRouter

CDeviceID::CDeviceID(eRouterIDType a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eRouterIDType a0, eEMemLevel a1) const {
    return encodeType(kDIDRouter) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eRouterIDType& a0, eEMemLevel& a1) const {
    a0 = static_cast<eRouterIDType>(bits(0, 4));
    a1 = static_cast<eEMemLevel>(bits(4, 4));
}

// 69 kDIDRemAuxBusButton

CDeviceID::CDeviceID(CAuxPanelID a0, eAuxBusDelegationButton a1)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(CAuxPanelID a0, eAuxBusDelegationButton a1) const {
    return encodeType(kDIDRemAuxBusButton) | put(raw(a0), 4, 8) | put(raw(a1), 12, 8);
}

void CDeviceID::decode(CAuxPanelID& a0, eAuxBusDelegationButton& a1) const {
    a0 = CAuxPanelID(static_cast<unsigned short>(bits(4, 8)));
    a1 = static_cast<eAuxBusDelegationButton>(bits(12, 8));
}

// 70 kDIDRemAuxMapping

CDeviceID::CDeviceID(CAuxPanelID a0, eRemAuxMappingType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(CAuxPanelID a0, eRemAuxMappingType a1) const {
    return encodeType(kDIDRemAuxMapping) | put(raw(a0), 4, 8) | put(raw(a1), 12, 4);
}

void CDeviceID::decode(CAuxPanelID& a0, eRemAuxMappingType& a1) const {
    a0 = CAuxPanelID(static_cast<unsigned short>(bits(4, 8)));
    a1 = static_cast<eRemAuxMappingType>(bits(12, 4));
}

// 71 kDIDRemAuxMappingButton

CDeviceID::CDeviceID(CAuxPanelID a0, eRemAuxMappingType a1, CButtonID a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(CAuxPanelID a0, eRemAuxMappingType a1, CButtonID a2) const {
    return encodeType(kDIDRemAuxMappingButton) | put(raw(a0), 4, 8) | put(raw(a1), 12, 4) |
           put(raw(a2), 16, 8);
}

void CDeviceID::decode(CAuxPanelID& a0, eRemAuxMappingType& a1, CButtonID& a2) const {
    a0 = CAuxPanelID(static_cast<unsigned short>(bits(4, 8)));
    a1 = static_cast<eRemAuxMappingType>(bits(12, 4));
    a2 = CButtonID(static_cast<unsigned short>(bits(16, 8)));
}

// 72 kDIDEbsRouterSrcName

CDeviceID::CDeviceID(CEbsSrcNameID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CEbsSrcNameID a0) const {
    return encodeType(kDIDEbsRouterSrcName) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(CEbsSrcNameID& a0) const {
    a0 = CEbsSrcNameID(static_cast<unsigned short>(bits(0, 8)));
}

// 73 kDIDDelegateME

CDeviceID::CDeviceID(DelegateIDType a0, eLogicalMEId a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(DelegateIDType a0, eLogicalMEId a1) const {
    return encodeType(kDIDDelegateME) | put(raw(a0), 0, 4) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(DelegateIDType& a0, eLogicalMEId& a1) const {
    a0 = static_cast<DelegateIDType>(bits(0, 4));
    a1 = static_cast<eLogicalMEId>(bits(8, 4));
}

CDeviceID::CDeviceID(DelegateIDType a0, eLogicalMEId a1, eMEPartitionType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(DelegateIDType a0, eLogicalMEId a1, eMEPartitionType a2) const {
    return encodeType(kDIDDelegateME) | put(raw(a0), 0, 4) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4);
}

void CDeviceID::decode(DelegateIDType& a0, eLogicalMEId& a1, eMEPartitionType& a2) const {
    a0 = static_cast<DelegateIDType>(bits(0, 4));
    a1 = static_cast<eLogicalMEId>(bits(8, 4));
    a2 = static_cast<eMEPartitionType>(bits(12, 4));
}

// 74 kDIDDelegateTransition

CDeviceID::CDeviceID(DelegateIDType a0, eLogicalMEId a1, eMETransitionType a2, eMEPartitionType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(DelegateIDType a0, eLogicalMEId a1, eMETransitionType a2,
                           eMEPartitionType a3) const {
    return encodeType(kDIDDelegateTransition) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 16, 4);
}

void CDeviceID::decode(DelegateIDType& a0, eLogicalMEId& a1, eMETransitionType& a2,
                       eMEPartitionType& a3) const {
    a0 = static_cast<DelegateIDType>(bits(0, 8));
    a1 = static_cast<eLogicalMEId>(bits(8, 4));
    a2 = static_cast<eMETransitionType>(bits(12, 4));
    a3 = static_cast<eMEPartitionType>(bits(16, 4));
}

// 75 kDIDDelegate

CDeviceID::CDeviceID(DelegateIDType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(DelegateIDType a0) const {
    return encodeType(kDIDDelegate) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(DelegateIDType& a0) const {
    a0 = static_cast<DelegateIDType>(bits(0, 4));
}

// 76 kDIDSurfaceMappingAuxBusDelegation

CDeviceID::CDeviceID(CrossbarTypes a0, eAuxBusDelegationButton a1, eAuxBusDelegSection a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(CrossbarTypes a0, eAuxBusDelegationButton a1,
                           eAuxBusDelegSection a2) const {
    return encodeType(kDIDSurfaceMappingAuxBusDelegation) | put(raw(a0), 4, 4) |
           put(raw(a1), 8, 4) | put(raw(a2), 0, 4);
}

void CDeviceID::decode(CrossbarTypes& a0, eAuxBusDelegationButton& a1,
                       eAuxBusDelegSection& a2) const {
    a0 = static_cast<CrossbarTypes>(bits(4, 4));
    a1 = static_cast<eAuxBusDelegationButton>(bits(8, 4));
    a2 = static_cast<eAuxBusDelegSection>(bits(0, 4));
}

// 77 kDIDMEKeyerPath

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, ePathGroupMEKeyer a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, ePathGroupMEKeyer a2) const {
    return encodeType(kDIDMEKeyerPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 8);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, ePathGroupMEKeyer& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEKeyer>(bits(8, 8));
}

// 78 kDIDMEPartitionPath

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, ePathGroupMEPartition a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, ePathGroupMEPartition a2) const {
    return encodeType(kDIDMEPartitionPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, ePathGroupMEPartition& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEPartition>(bits(8, 4));
}

// 79 kDIDMEKeyerWashGenPath

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, eKeyerWashGen a2, ePathGroupWashGen a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, eKeyerWashGen a2,
                           ePathGroupWashGen a3) const {
    return encodeType(kDIDMEKeyerWashGenPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, eKeyerWashGen& a2,
                       ePathGroupWashGen& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<eKeyerWashGen>(bits(8, 4));
    a3 = static_cast<ePathGroupWashGen>(bits(12, 4));
}

// 80 kDIDBkgdGenMattePath

CDeviceID::CDeviceID(BkgdGenIDType a0, eBkgdGenMatteGen a1, ePathGroupWashGen a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(BkgdGenIDType a0, eBkgdGenMatteGen a1, ePathGroupWashGen a2) const {
    return encodeType(kDIDBkgdGenMattePath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(BkgdGenIDType& a0, eBkgdGenMatteGen& a1, ePathGroupWashGen& a2) const {
    a0 = static_cast<BkgdGenIDType>(bits(0, 4));
    a1 = static_cast<eBkgdGenMatteGen>(bits(4, 4));
    a2 = static_cast<ePathGroupWashGen>(bits(8, 4));
}

CDeviceID::CDeviceID(BkgdGenIDType a0, eBkgdGenMatteGen a1, ePathGroupBkgdGenMatte a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(BkgdGenIDType a0, eBkgdGenMatteGen a1, ePathGroupBkgdGenMatte a2) const {
    return encodeType(kDIDBkgdGenMattePath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(BkgdGenIDType& a0, eBkgdGenMatteGen& a1, ePathGroupBkgdGenMatte& a2) const {
    a0 = static_cast<BkgdGenIDType>(bits(0, 4));
    a1 = static_cast<eBkgdGenMatteGen>(bits(4, 4));
    a2 = static_cast<ePathGroupBkgdGenMatte>(bits(8, 4));
}

// 81 kDIDBkgdGenPath

CDeviceID::CDeviceID(BkgdGenIDType a0, ePathGroupBkgdGen a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(BkgdGenIDType a0, ePathGroupBkgdGen a1) const {
    return encodeType(kDIDBkgdGenPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(BkgdGenIDType& a0, ePathGroupBkgdGen& a1) const {
    a0 = static_cast<BkgdGenIDType>(bits(0, 4));
    a1 = static_cast<ePathGroupBkgdGen>(bits(4, 4));
}

// 82 kDIDMEWipeGenPath

CDeviceID::CDeviceID(eLogicalMEId a0, WipeGenIDType a1, ePathGroupMEWipeGen a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, WipeGenIDType a1, ePathGroupMEWipeGen a2) const {
    return encodeType(kDIDMEWipeGenPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, WipeGenIDType& a1, ePathGroupMEWipeGen& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<WipeGenIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEWipeGen>(bits(8, 4));
}

// 83 kDIDMEPartitionUserTrans

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eUserTransID a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eUserTransID a2) const {
    return encodeType(kDIDMEPartitionUserTrans) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eUserTransID& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eUserTransID>(bits(8, 4));
}

// 84 kDIDMEKeyerTEPath

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, ePathGroupTE a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, ePathGroupTE a2) const {
    return encodeType(kDIDMEKeyerTEPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, ePathGroupTE& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupTE>(bits(8, 4));
}

// 85 kDIDMEPartitionTEPath

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, ePathGroupTE a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, ePathGroupTE a2) const {
    return encodeType(kDIDMEPartitionTEPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, ePathGroupTE& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<ePathGroupTE>(bits(8, 4));
}

// 86 kDIDMEPartitionTransWipeGenWashPath

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2, eTransWipeGenType a3,
                     ePathGroupWashGen a4)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3, a4));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2,
                           eTransWipeGenType a3, ePathGroupWashGen a4) const {
    return encodeType(kDIDMEPartitionTransWipeGenWashPath) | put(raw(a0), 0, 4) |
           put(raw(a1), 4, 4) | put(raw(a2), 8, 4) | put(raw(a3), 12, 4) | put(raw(a4), 16, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eTransWipe& a2,
                       eTransWipeGenType& a3, ePathGroupWashGen& a4) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eTransWipe>(bits(8, 4));
    a3 = static_cast<eTransWipeGenType>(bits(12, 4));
    a4 = static_cast<ePathGroupWashGen>(bits(16, 4));
}

// 88 kDIDTallyCalc

CDeviceID::CDeviceID(eTallyCalcID a0, CInstanceID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eTallyCalcID a0, CInstanceID a1) const {
    return encodeType(kDIDTallyCalc) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8);
}

void CDeviceID::decode(eTallyCalcID& a0, CInstanceID& a1) const {
    a0 = static_cast<eTallyCalcID>(bits(0, 4));
    a1 = CInstanceID(static_cast<unsigned short>(bits(4, 8)));
}

// 89 kDIDDelegateKeyerMask

CDeviceID::CDeviceID(DelegateIDType a0, eLogicalMEId a1, KeyerIDType a2, MaskIDType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(DelegateIDType a0, eLogicalMEId a1, KeyerIDType a2,
                           MaskIDType a3) const {
    return encodeType(kDIDDelegateKeyerMask) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 16, 4);
}

void CDeviceID::decode(DelegateIDType& a0, eLogicalMEId& a1, KeyerIDType& a2,
                       MaskIDType& a3) const {
    a0 = static_cast<DelegateIDType>(bits(0, 8));
    a1 = static_cast<eLogicalMEId>(bits(8, 4));
    a2 = static_cast<KeyerIDType>(bits(12, 4));
    a3 = static_cast<MaskIDType>(bits(16, 4));
}

// 90 kDIDMEKeyerWipeGenPath

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, ePathGroupMEWipeGen a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, ePathGroupMEWipeGen a2) const {
    return encodeType(kDIDMEKeyerWipeGenPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, ePathGroupMEWipeGen& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEWipeGen>(bits(8, 4));
}

// 91 kDIDMEFTB

CDeviceID::CDeviceID(eLogicalMEId a0, FadeToBlackIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, FadeToBlackIDType a1) const {
    return encodeType(kDIDMEFTB) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, FadeToBlackIDType& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<FadeToBlackIDType>(bits(4, 4));
}

// 92 kDIDDelegateTEParam

CDeviceID::CDeviceID(DelegateIDType a0, eTEParamDeleg a1, eTETargetSourceSpaceDeleg a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(DelegateIDType a0, eTEParamDeleg a1,
                           eTETargetSourceSpaceDeleg a2) const {
    return encodeType(kDIDDelegateTEParam) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4);
}

void CDeviceID::decode(DelegateIDType& a0, eTEParamDeleg& a1, eTETargetSourceSpaceDeleg& a2) const {
    a0 = static_cast<DelegateIDType>(bits(0, 8));
    a1 = static_cast<eTEParamDeleg>(bits(8, 4));
    a2 = static_cast<eTETargetSourceSpaceDeleg>(bits(12, 4));
}

// 93 kDIDPBus2DeviceProfile

CDeviceID::CDeviceID(ePBus2DeviceProfileNumberType a0, ePBus2Trigger a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(ePBus2DeviceProfileNumberType a0, ePBus2Trigger a1,
                           eEMemLevel a2) const {
    return encodeType(kDIDPBus2DeviceProfile) | putSplit(raw(a0)) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(ePBus2DeviceProfileNumberType& a0, ePBus2Trigger& a1, eEMemLevel& a2) const {
    a0 = static_cast<ePBus2DeviceProfileNumberType>(splitNumber());
    a1 = static_cast<ePBus2Trigger>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 94 kDIDPBus2DeviceConfig

CDeviceID::CDeviceID(ePBus2DeviceConfigNumberType a0, ePBus2Trigger a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(ePBus2DeviceConfigNumberType a0, ePBus2Trigger a1, eEMemLevel a2) const {
    return encodeType(kDIDPBus2DeviceConfig) | putSplit(raw(a0)) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(ePBus2DeviceConfigNumberType& a0, ePBus2Trigger& a1, eEMemLevel& a2) const {
    a0 = static_cast<ePBus2DeviceConfigNumberType>(splitNumber());
    a1 = static_cast<ePBus2Trigger>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 95 kDIDSystemNode

CDeviceID::CDeviceID(CtrlPointIDType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CtrlPointIDType a0) const {
    return encodeType(kDIDSystemNode) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(CtrlPointIDType& a0) const {
    a0 = static_cast<CtrlPointIDType>(bits(0, 8));
}

// 96 kDIDPBus2Device

CDeviceID::CDeviceID(ePBus2NumberType a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(ePBus2NumberType a0, eEMemLevel a1) const {
    return encodeType(kDIDPBus2Device) | putSplit(raw(a0)) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(ePBus2NumberType& a0, eEMemLevel& a1) const {
    a0 = static_cast<ePBus2NumberType>(splitNumber());
    a1 = static_cast<eEMemLevel>(bits(4, 4));
}

CDeviceID::CDeviceID(ePBus2NumberType a0, ePBus2Type a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(ePBus2NumberType a0, ePBus2Type a1, eEMemLevel a2) const {
    return encodeType(kDIDPBus2Device) | putSplit(raw(a0)) | put(raw(a1), 8, 4) |
           put(raw(a2), 4, 4);
}

void CDeviceID::decode(ePBus2NumberType& a0, ePBus2Type& a1, eEMemLevel& a2) const {
    a0 = static_cast<ePBus2NumberType>(splitNumber());
    a1 = static_cast<ePBus2Type>(bits(8, 4));
    a2 = static_cast<eEMemLevel>(bits(4, 4));
}

// 97 kDIDRouterSource

CDeviceID::CDeviceID(eRouterIDType a0, CSourceID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eRouterIDType a0, CSourceID a1) const {
    return encodeType(kDIDRouterSource) | put(raw(a0), 0, 4) | put(raw(a1), 4, 16);
}

void CDeviceID::decode(eRouterIDType& a0, CSourceID& a1) const {
    a0 = static_cast<eRouterIDType>(bits(0, 4));
    a1 = CSourceID(static_cast<unsigned short>(bits(4, 16)));
}

// 98 kDIDSystemConfig

CDeviceID::CDeviceID(eSystemConfig a0, SuiteIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eSystemConfig a0, SuiteIDType a1) const {
    (void)a0;
    return encodeType(kDIDSystemConfig) | put(raw(a1), 0, 4);
}

void CDeviceID::decode(eSystemConfig& a0, SuiteIDType& a1) const {
    a0 = static_cast<eSystemConfig>(0);
    a1 = static_cast<SuiteIDType>(bits(0, 4));
}

// 99 kDIDSystemConfigForDevice

CDeviceID::CDeviceID(CSystemConfigDeviceID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CSystemConfigDeviceID a0) const {
    return encodeType(kDIDSystemConfigForDevice) | a0.getDID().foldID();
}

void CDeviceID::decode(CSystemConfigDeviceID& a0) const {
    a0 = CSystemConfigDeviceID(unfoldID());
}

// 100 kDIDSuiteProfileForDevice

CDeviceID::CDeviceID(CSuiteProfileDeviceID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CSuiteProfileDeviceID a0) const {
    return encodeType(kDIDSuiteProfileForDevice) | a0.getDID().foldID();
}

void CDeviceID::decode(CSuiteProfileDeviceID& a0) const {
    a0 = CSuiteProfileDeviceID(unfoldID());
}

// 101 kDIDUserProfileForDevice

CDeviceID::CDeviceID(CUserProfileDeviceID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CUserProfileDeviceID a0) const {
    return encodeType(kDIDUserProfileForDevice) | a0.getDID().foldID();
}

void CDeviceID::decode(CUserProfileDeviceID& a0) const {
    a0 = CUserProfileDeviceID(unfoldID());
}

// 102 kDIDBusProfile

CDeviceID::CDeviceID(eBus a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eBus a0) const {
    return encodeType(kDIDBusProfile) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(eBus& a0) const {
    a0 = static_cast<eBus>(bits(0, 8));
}

// 103 kDIDBusSourceProfile

CDeviceID::CDeviceID(eBus a0, CSourceID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eBus a0, CSourceID a1) const {
    return encodeType(kDIDBusSourceProfile) | put(raw(a0), 0, 8) | put(raw(a1), 8, 16);
}

void CDeviceID::decode(eBus& a0, CSourceID& a1) const {
    a0 = static_cast<eBus>(bits(0, 8));
    a1 = CSourceID(static_cast<unsigned short>(bits(8, 16)));
}

// 104 kDIDRelayBlk

CDeviceID::CDeviceID(eTallyRelayBlk a0, CInstanceID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eTallyRelayBlk a0, CInstanceID a1) const {
    return encodeType(kDIDRelayBlk) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8);
}

void CDeviceID::decode(eTallyRelayBlk& a0, CInstanceID& a1) const {
    a0 = static_cast<eTallyRelayBlk>(bits(0, 4));
    a1 = CInstanceID(static_cast<unsigned short>(bits(4, 8)));
}

// 105 kDIDRemAuxPnl

CDeviceID::CDeviceID(eRemAuxPanelDevice a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eRemAuxPanelDevice a0) const {
    return encodeType(kDIDRemAuxPnl) | put(raw(a0), 4, 8);
}

void CDeviceID::decode(eRemAuxPanelDevice& a0) const {
    a0 = static_cast<eRemAuxPanelDevice>(bits(4, 8));
}

// 106 kDIDShotBox

CDeviceID::CDeviceID(eShotBoxID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eShotBoxID a0) const {
    return encodeType(kDIDShotBox) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(eShotBoxID& a0) const {
    a0 = static_cast<eShotBoxID>(bits(0, 8));
}

// 107 kDIDMEBkgdBus

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdBusIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdBusIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDMEBkgdBus) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) | put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdBusIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdBusIDType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 108 kDIDMEBkgdBusPair

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdBusPairIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdBusPairIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDMEBkgdBusPair) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdBusPairIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdBusPairIDType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 109 kDIDMEComplexWipeGen

CDeviceID::CDeviceID(eLogicalMEId a0, ComplexWipeGenIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, ComplexWipeGenIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDMEComplexWipeGen) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, ComplexWipeGenIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<ComplexWipeGenIDType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 110 kDIDAuxBusSuiteGroup

CDeviceID::CDeviceID(eAuxBusSuiteGroup a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eAuxBusSuiteGroup a0) const {
    (void)a0;
    return encodeType(kDIDAuxBusSuiteGroup);
}

void CDeviceID::decode(eAuxBusSuiteGroup& a0) const {
    a0 = static_cast<eAuxBusSuiteGroup>(0);
}

// 111 kDIDRouterSuite

CDeviceID::CDeviceID(eRouterIDType a0, SuiteIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eRouterIDType a0, SuiteIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDRouterSuite) | put(raw(a0), 0, 4) | put(raw(a1), 20, 4) |
           put(raw(a2), 4, 4);
}

void CDeviceID::decode(eRouterIDType& a0, SuiteIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eRouterIDType>(bits(0, 4));
    a1 = static_cast<SuiteIDType>(bits(20, 4));
    a2 = static_cast<eEMemLevel>(bits(4, 4));
}

// 113 kDIDRouterSuitePreference

CDeviceID::CDeviceID(eSuitePref a0, eRouterIDType a1, CSourceID a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eSuitePref a0, eRouterIDType a1, CSourceID a2) const {
    (void)a0;
    return encodeType(kDIDRouterSuitePreference) | put(raw(a1), 0, 4) | put(raw(a2), 4, 16);
}

void CDeviceID::decode(eSuitePref& a0, eRouterIDType& a1, CSourceID& a2) const {
    a0 = static_cast<eSuitePref>(0);
    a1 = static_cast<eRouterIDType>(bits(0, 4));
    a2 = CSourceID(static_cast<unsigned short>(bits(4, 16)));
}

// 114 kDIDMEPartitionTransWipePath

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2,
                     ePathGroupMEPartitionTransWipe a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eTransWipe a2,
                           ePathGroupMEPartitionTransWipe a3) const {
    return encodeType(kDIDMEPartitionTransWipePath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 16, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eTransWipe& a2,
                       ePathGroupMEPartitionTransWipe& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eTransWipe>(bits(8, 4));
    a3 = static_cast<ePathGroupMEPartitionTransWipe>(bits(16, 4));
}

// 115 kDIDMEVideoProcPath

CDeviceID::CDeviceID(eLogicalMEId a0, ePathGroupMEVideoProc a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, ePathGroupMEVideoProc a1) const {
    return encodeType(kDIDMEVideoProcPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, ePathGroupMEVideoProc& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<ePathGroupMEVideoProc>(bits(4, 4));
}

// 116 kDIDMETEPath

CDeviceID::CDeviceID(eLogicalMEId a0, ePathGroupMETE a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, ePathGroupMETE a1) const {
    return encodeType(kDIDMETEPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, ePathGroupMETE& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<ePathGroupMETE>(bits(4, 4));
}

// 117 kDIDAuxBusMappingPerSuite

CDeviceID::CDeviceID(eAuxBusMappingPerSuite a0, AuxVideoVideoKeyBusIDType a1, SuiteIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eAuxBusMappingPerSuite a0, AuxVideoVideoKeyBusIDType a1,
                           SuiteIDType a2) const {
    (void)a0;
    return encodeType(kDIDAuxBusMappingPerSuite) | put(raw(a1), 0, 8) | put(raw(a2), 20, 4);
}

void CDeviceID::decode(eAuxBusMappingPerSuite& a0, AuxVideoVideoKeyBusIDType& a1,
                       SuiteIDType& a2) const {
    a0 = static_cast<eAuxBusMappingPerSuite>(0);
    a1 = static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8));
    a2 = static_cast<SuiteIDType>(bits(20, 4));
}

// 118 kDIDKeyDropPreference

CDeviceID::CDeviceID(CKeyDropConfigID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(CKeyDropConfigID a0) const {
    return encodeType(kDIDKeyDropPreference) | a0.getID().foldID();
}

void CDeviceID::decode(CKeyDropConfigID& a0) const {
    a0 = CKeyDropConfigID(unfoldID());
}

// 119 kDIDMacroMgr

CDeviceID::CDeviceID(eMacroMgr a0, short a1, eEMemLevel a2) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eMacroMgr a0, short a1, eEMemLevel a2) const {
    (void)a0;
    return encodeType(kDIDMacroMgr) | put(raw(a1), 0, 12) | put(raw(a2), 12, 1);
}

void CDeviceID::decode(eMacroMgr a0, short& a1, eEMemLevel& a2) const {
    (void)a0;
    a1 = static_cast<short>(bits(0, 12));
    a2 = static_cast<eEMemLevel>(bits(12, 1));
}

CDeviceID::CDeviceID(eMacroMgr a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eMacroMgr a0, eEMemLevel a1) const {
    (void)a0;
    return encodeType(kDIDMacroMgr) | put(raw(a1), 12, 1);
}

void CDeviceID::decode(eMacroMgr a0, eEMemLevel& a1) const {
    (void)a0;
    a1 = static_cast<eEMemLevel>(bits(12, 1));
}

// 120 kDIDExtDeviceSource

CDeviceID::CDeviceID(eExternalDeviceType a0, CInstanceID a1, CSourceID a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eExternalDeviceType a0, CInstanceID a1, CSourceID a2) const {
    return encodeType(kDIDExtDeviceSource) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 16);
}

void CDeviceID::decode(eExternalDeviceType& a0, CInstanceID& a1, CSourceID& a2) const {
    a0 = static_cast<eExternalDeviceType>(bits(0, 4));
    a1 = CInstanceID(static_cast<unsigned short>(bits(4, 4)));
    a2 = CSourceID(static_cast<unsigned short>(bits(8, 16)));
}

// 121 kDIDTELight

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, TELightIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, TELightIDType a2) const {
    return encodeType(kDIDTELight) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) | put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, TELightIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<TELightIDType>(bits(8, 4));
}

// 122 kDIDTELightMatte

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, TELightIDType a2, TELightMatteIDType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, TELightIDType a2,
                           TELightMatteIDType a3) const {
    return encodeType(kDIDTELightMatte) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, TELightIDType& a2,
                       TELightMatteIDType& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<TELightIDType>(bits(8, 4));
    a3 = static_cast<TELightMatteIDType>(bits(12, 4));
}

// 123 kDIDTEMatte

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, TEMatteIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, TEMatteIDType a2) const {
    return encodeType(kDIDTEMatte) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) | put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, TEMatteIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<TEMatteIDType>(bits(8, 4));
}

// 124 kDIDPBus2PortParams

CDeviceID::CDeviceID(ePBus2PortParams a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(ePBus2PortParams a0) const {
    return encodeType(kDIDPBus2PortParams) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(ePBus2PortParams& a0) const {
    a0 = static_cast<ePBus2PortParams>(bits(0, 8));
}

// 125 kDIDImageStore

CDeviceID::CDeviceID(eImageStoreChannelType a0, eImageStoreType a1)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eImageStoreChannelType a0, eImageStoreType a1) const {
    return encodeType(kDIDImageStore) | put(raw(a0), 0, 4) | put(raw(a1), 12, 4);
}

void CDeviceID::decode(eImageStoreChannelType& a0, eImageStoreType& a1) const {
    a0 = static_cast<eImageStoreChannelType>(bits(0, 4));
    a1 = static_cast<eImageStoreType>(bits(12, 4));
}

CDeviceID::CDeviceID(eImageStoreChannelType a0, eImageStoreType a1, eSystemModel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

void CDeviceID::decode(eImageStoreChannelType& a0, eImageStoreType& a1, eSystemModel& a2) const {
    a0 = static_cast<eImageStoreChannelType>(bits(0, 4));
    a1 = static_cast<eImageStoreType>(bits(12, 4));
    a2 = static_cast<eSystemModel>(0);
}

CDeviceID::CDeviceID(eImageStoreType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eImageStoreType a0) const {
    return encodeType(kDIDImageStore) | put(raw(a0), 12, 4);
}

void CDeviceID::decode(eImageStoreType& a0) const {
    a0 = static_cast<eImageStoreType>(bits(12, 4));
}

// 126 kDIDMatchDefSource

CDeviceID::CDeviceID(eMatchDefSource a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eMatchDefSource a0) const {
    return encodeType(kDIDMatchDefSource) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(eMatchDefSource& a0) const {
    a0 = static_cast<eMatchDefSource>(bits(0, 8));
}

// 127 kDIDMatchDef

CDeviceID::CDeviceID(eMatchDef a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eMatchDef a0, eEMemLevel a1) const {
    return encodeType(kDIDMatchDef) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(eMatchDef& a0, eEMemLevel& a1) const {
    a0 = static_cast<eMatchDef>(bits(0, 8));
    a1 = static_cast<eEMemLevel>(bits(8, 4));
}

// 129 kDIDSetDefConfig

CDeviceID::CDeviceID(eSetDefConfig a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eSetDefConfig a0) const {
    return encodeType(kDIDSetDefConfig) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(eSetDefConfig& a0) const {
    a0 = static_cast<eSetDefConfig>(bits(0, 8));
}

// 130 kDIDSetDef

CDeviceID::CDeviceID(eSetDefID a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eSetDefID a0, eEMemLevel a1) const {
    return encodeType(kDIDSetDef) | put(raw(a0), 0, 8) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(eSetDefID& a0, eEMemLevel& a1) const {
    a0 = static_cast<eSetDefID>(bits(0, 8));
    a1 = static_cast<eEMemLevel>(bits(8, 4));
}

// 131 kDIDSurfaceEMemLevel

CDeviceID::CDeviceID(CtrlSurfaceIDType a0, eEMemLevels a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(CtrlSurfaceIDType a0, eEMemLevels a1) const {
    return encodeType(kDIDSurfaceEMemLevel) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8);
}

void CDeviceID::decode(CtrlSurfaceIDType& a0, eEMemLevels& a1) const {
    a0 = static_cast<CtrlSurfaceIDType>(bits(0, 4));
    a1 = static_cast<eEMemLevels>(bits(4, 8));
}

// 132 kDIDEMemSublevel

CDeviceID::CDeviceID(eEMemPortals a0, eEMemSublevelType a1, unsigned short a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eEMemPortals a0, eEMemSublevelType a1, unsigned short a2) const {
    return encodeType(kDIDEMemSublevel) | put(raw(a0), 16, 4) | put(raw(a1), 8, 8) |
           put(raw(a2), 1, 7) | 1u;
}

void CDeviceID::decode(eEMemPortals& a0, eEMemSublevelType& a1, unsigned short& a2) const {
    a0 = static_cast<eEMemPortals>(bits(16, 4));
    a1 = static_cast<eEMemSublevelType>(bits(8, 8));
    a2 = static_cast<unsigned short>(bits(1, 7));
}

// 133 kDIDDefEMemLevels

CDeviceID::CDeviceID(eEMemLevels a0, eEMemSublevelType a1, unsigned short a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eEMemLevels a0, eEMemSublevelType a1, unsigned short a2) const {
    return encodeType(kDIDDefEMemLevels) | put(raw(a0), 16, 7) | put(raw(a1), 8, 8) |
           put(raw(a2), 1, 7) | 1u;
}

void CDeviceID::decode(eEMemLevels& a0, eEMemSublevelType& a1, unsigned short& a2) const {
    a0 = static_cast<eEMemLevels>(bits(16, 7));
    a1 = static_cast<eEMemSublevelType>(bits(8, 8));
    a2 = static_cast<unsigned short>(bits(1, 7));
}

// 134 kDIDSurfacePanelGlobalButtons

CDeviceID::CDeviceID(ePanelGlobalButtons a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(ePanelGlobalButtons a0) const {
    return encodeType(kDIDSurfacePanelGlobalButtons) | put(raw(a0), 4, 8);
}

void CDeviceID::decode(ePanelGlobalButtons& a0) const {
    a0 = static_cast<ePanelGlobalButtons>(bits(4, 8));
}

// 135 kDIDSurfacePanelStripeMEBusses

CDeviceID::CDeviceID(eLogicalMEId a0, ePanelStripeMEBusses a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, ePanelStripeMEBusses a1) const {
    return encodeType(kDIDSurfacePanelStripeMEBusses) | put(raw(a0), 4, 4) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, ePanelStripeMEBusses& a1) const {
    a0 = static_cast<eLogicalMEId>(bits(4, 4));
    a1 = static_cast<ePanelStripeMEBusses>(bits(8, 4));
}

// 136 kDIDSurfacePanelMapping

CDeviceID::CDeviceID(ButtonMappingIDType a0, CrossbarTypes a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(ButtonMappingIDType a0, CrossbarTypes a1) const {
    return encodeType(kDIDSurfacePanelMapping) | put(raw(a0), 4, 4) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(ButtonMappingIDType& a0, CrossbarTypes& a1) const {
    a0 = static_cast<ButtonMappingIDType>(bits(4, 4));
    a1 = static_cast<CrossbarTypes>(bits(8, 4));
}

// 137 kDIDSurfacePanelMappingButton

CDeviceID::CDeviceID(ButtonMappingIDType a0, CrossbarTypes a1, CButtonID a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(ButtonMappingIDType a0, CrossbarTypes a1, CButtonID a2) const {
    return encodeType(kDIDSurfacePanelMappingButton) | put(raw(a0), 4, 4) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 8);
}

void CDeviceID::decode(ButtonMappingIDType& a0, CrossbarTypes& a1, CButtonID& a2) const {
    a0 = static_cast<ButtonMappingIDType>(bits(4, 4));
    a1 = static_cast<CrossbarTypes>(bits(8, 4));
    a2 = CButtonID(static_cast<unsigned short>(bits(12, 8)));
}

// 138 kDIDSurfacePanelOffsets

CDeviceID::CDeviceID(PanelStripes a0, PanelStripeButtonRows a1, ePanelShiftLevels a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(PanelStripes a0, PanelStripeButtonRows a1, ePanelShiftLevels a2) const {
    return encodeType(kDIDSurfacePanelOffsets) | put(raw(a0), 4, 4) | put(raw(a1), 8, 4) |
           put(raw(a2), 12, 4);
}

void CDeviceID::decode(PanelStripes& a0, PanelStripeButtonRows& a1, ePanelShiftLevels& a2) const {
    a0 = static_cast<PanelStripes>(bits(4, 4));
    a1 = static_cast<PanelStripeButtonRows>(bits(8, 4));
    a2 = static_cast<ePanelShiftLevels>(bits(12, 4));
}

// 139 kDIDEMemPortals

CDeviceID::CDeviceID(eEMemPortals a0, SuiteIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eEMemPortals a0, SuiteIDType a1) const {
    return encodeType(kDIDEMemPortals) | put(raw(a0), 16, 4) | put(raw(a1), 23, 1) | 1u;
}

void CDeviceID::decode(eEMemPortals& a0, SuiteIDType& a1) const {
    a0 = static_cast<eEMemPortals>(bits(16, 4));
    a1 = static_cast<SuiteIDType>(bits(23, 1));
}

// 140 kDIDImageStoreInputBus

CDeviceID::CDeviceID(eImageStoreChannelType a0, AuxVideoVideoKeyBusIDType a1, BusIDType a2,
                     eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    // This form never carries a level.
    (void)a3;
    setID(encode(a0, a1, a2, static_cast<eEMemLevel>(0)));
}

uint32_t CDeviceID::encode(eImageStoreChannelType a0, AuxVideoVideoKeyBusIDType a1, BusIDType a2,
                           eEMemLevel a3) const {
    return encodeType(kDIDImageStoreInputBus) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8) |
           put(raw(a2), 12, 4) | put(raw(a3), 16, 4);
}

void CDeviceID::decode(eImageStoreChannelType& a0, AuxVideoVideoKeyBusIDType& a1, BusIDType& a2,
                       eEMemLevel& a3) const {
    a0 = static_cast<eImageStoreChannelType>(bits(0, 4));
    a1 = static_cast<AuxVideoVideoKeyBusIDType>(bits(4, 8));
    a2 = static_cast<BusIDType>(bits(12, 4));
    a3 = static_cast<eEMemLevel>(bits(16, 4));
}

// 141 kDIDCueDevice

CDeviceID::CDeviceID(SuiteIDType a0, eDeviceSelectIDType a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(SuiteIDType a0, eDeviceSelectIDType a1) const {
    return encodeType(kDIDCueDevice) | put(raw(a0), 8, 4) | put(raw(a1), 0, 8);
}

void CDeviceID::decode(SuiteIDType& a0, eDeviceSelectIDType& a1) const {
    a0 = static_cast<SuiteIDType>(bits(8, 4));
    a1 = static_cast<eDeviceSelectIDType>(bits(0, 8));
}

// 142 kDIDCue

CDeviceID::CDeviceID(eCueObjectType a0, SuiteIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eCueObjectType a0, SuiteIDType a1, eEMemLevel a2) const {
    (void)a0;
    return encodeType(kDIDCue) | put(raw(a1), 8, 4) | put(raw(a2), 0, 8);
}

void CDeviceID::decode(eCueObjectType& a0, SuiteIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eCueObjectType>(0);
    a1 = static_cast<SuiteIDType>(bits(8, 4));
    a2 = static_cast<eEMemLevel>(bits(0, 8));
}

// 143 kDIDBusLinking

CDeviceID::CDeviceID(eBusLinkingBusType a0, eBus a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eBusLinkingBusType a0, eBus a1) const {
    return encodeType(kDIDBusLinking) | put(raw(a0), 16, 8) | put(raw(a1), 8, 8);
}

void CDeviceID::decode(eBusLinkingBusType& a0, eBus& a1) const {
    a0 = static_cast<eBusLinkingBusType>(bits(16, 8));
    a1 = static_cast<eBus>(bits(8, 8));
}

// 144 kDIDTEKeyerTransform

CDeviceID::CDeviceID(eLogicalMEId a0, TEChannelIDType a1, eEMemLevel a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, TEChannelIDType a1, eEMemLevel a2) const {
    return encodeType(kDIDTEKeyerTransform) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, TEChannelIDType& a1, eEMemLevel& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<TEChannelIDType>(bits(4, 4));
    a2 = static_cast<eEMemLevel>(bits(8, 4));
}

// 145 kDIDMETransition

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, unsigned long a2, eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, unsigned long a2,
                           eEMemLevel a3) const {
    (void)a2;
    return encodeType(kDIDMETransition) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a3), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, unsigned long& a2,
                       eEMemLevel& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<unsigned long>(0);
    a3 = static_cast<eEMemLevel>(bits(8, 4));
}

// 146 kDIDKeyerWipes

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, eKeyerWipeGen a2, eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, eKeyerWipeGen a2, eEMemLevel a3) const {
    return encodeType(kDIDKeyerWipes) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, eKeyerWipeGen& a2, eEMemLevel& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<eKeyerWipeGen>(bits(12, 4));
    a3 = static_cast<eEMemLevel>(bits(8, 4));
}

// 147 kDIDMachineControl

CDeviceID::CDeviceID(eMachineControlObjectType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eMachineControlObjectType a0) const {
    return encodeType(kDIDMachineControl) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(eMachineControlObjectType& a0) const {
    a0 = static_cast<eMachineControlObjectType>(bits(0, 4));
}

// 148 kDIDMachineControlMapper

CDeviceID::CDeviceID(eMachineControlMapperObjectType a0, CInstanceID a1)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eMachineControlMapperObjectType a0, CInstanceID a1) const {
    (void)a0;
    return encodeType(kDIDMachineControlMapper) | put(raw(a1), 12, 4);
}

void CDeviceID::decode(eMachineControlMapperObjectType& a0, CInstanceID& a1) const {
    a0 = static_cast<eMachineControlMapperObjectType>(0);
    a1 = CInstanceID(static_cast<unsigned short>(bits(12, 4)));
}

// 149 kDIDSurfacePanelMachineCntrlAssignments

CDeviceID::CDeviceID(PanelMachineControlDeviceSlots a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(PanelMachineControlDeviceSlots a0) const {
    return encodeType(kDIDSurfacePanelMachineCntrlAssignments) | put(raw(a0), 4, 4);
}

void CDeviceID::decode(PanelMachineControlDeviceSlots& a0) const {
    a0 = static_cast<PanelMachineControlDeviceSlots>(bits(4, 4));
}

// 150 kDIDSourceRules

CDeviceID::CDeviceID(eSourceRulesObjectType a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eSourceRulesObjectType a0) const {
    return encodeType(kDIDSourceRules) | put(raw(a0), 0, 24);
}

void CDeviceID::decode(eSourceRulesObjectType& a0) const {
    a0 = static_cast<eSourceRulesObjectType>(0);
}

// 151 kDIDCacheManager

CDeviceID::CDeviceID(eImageManager a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eImageManager a0) const {
    return encodeType(kDIDCacheManager) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(eImageManager& a0) const {
    a0 = static_cast<eImageManager>(bits(0, 4));
}

// 152 kDIDTallyCameraColor

CDeviceID::CDeviceID(eTallyCameraColor a0, eTallyCalcID a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eTallyCameraColor a0, eTallyCalcID a1) const {
    return encodeType(kDIDTallyCameraColor) | put(raw(a0), 0, 4) | put(raw(a1), 4, 8);
}

void CDeviceID::decode(eTallyCameraColor& a0, eTallyCalcID& a1) const {
    a0 = static_cast<eTallyCameraColor>(bits(0, 4));
    a1 = static_cast<eTallyCalcID>(bits(4, 8));
}

// 153 kDIDCameraSource

CDeviceID::CDeviceID(eCameraID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eCameraID a0) const {
    return encodeType(kDIDCameraSource) | put(raw(a0), 16, 8);
}

void CDeviceID::decode(eCameraID& a0) const {
    a0 = static_cast<eCameraID>(bits(16, 8));
}

// 154 kDIDBusLinkingLevel

CDeviceID::CDeviceID(eBusLinkingLevel a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eBusLinkingLevel a0, eEMemLevel a1) const {
    return encodeType(kDIDBusLinkingLevel) | put(raw(a0), 4, 4) | put(raw(a1), 8, 4);
}

void CDeviceID::decode(eBusLinkingLevel& a0, eEMemLevel& a1) const {
    a0 = static_cast<eBusLinkingLevel>(bits(4, 4));
    a1 = static_cast<eEMemLevel>(bits(8, 4));
}

// 155 kDIDExtLevelProxy

CDeviceID::CDeviceID(eLogicalMEId a0, bool a1, eMEPartitionType a2, eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, bool a1, eMEPartitionType a2, eEMemLevel a3) const {
    (void)a1;
    return encodeType(kDIDExtLevelProxy) | put(raw(a0), 0, 4) | put(raw(a2), 8, 4) |
           put(raw(a3), 4, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, bool a1, eMEPartitionType& a2, eEMemLevel& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    (void)a1;
    a2 = static_cast<eMEPartitionType>(bits(8, 4));
    a3 = static_cast<eEMemLevel>(bits(4, 4));
}

// 156 kDIDAuxBusClipStoreChannel

CDeviceID::CDeviceID(eAuxBusClipStoreSelect a0, AuxVideoVideoKeyBusIDType a1,
                     eClipStoreChannelID a2, SuiteIDType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eAuxBusClipStoreSelect a0, AuxVideoVideoKeyBusIDType a1,
                           eClipStoreChannelID a2, SuiteIDType a3) const {
    (void)a0;
    return encodeType(kDIDAuxBusClipStoreChannel) | put(raw(a1), 0, 8) | put(raw(a2), 8, 4) |
           put(raw(a3), 20, 4);
}

void CDeviceID::decode(eAuxBusClipStoreSelect& a0, AuxVideoVideoKeyBusIDType& a1,
                       eClipStoreChannelID& a2, SuiteIDType& a3) const {
    a0 = static_cast<eAuxBusClipStoreSelect>(0);
    a1 = static_cast<AuxVideoVideoKeyBusIDType>(bits(0, 8));
    a2 = static_cast<eClipStoreChannelID>(bits(8, 4));
    a3 = static_cast<SuiteIDType>(bits(20, 4));
}

// 157 kDIDCameraConfigEMem

CDeviceID::CDeviceID(eCameraConfigEmemObjectType a0, eEMemLevel a1)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eCameraConfigEmemObjectType a0, eEMemLevel a1) const {
    (void)a0;
    return encodeType(kDIDCameraConfigEMem) | put(raw(a1), 4, 1);
}

void CDeviceID::decode(eCameraConfigEmemObjectType& a0, eEMemLevel& a1) const {
    a0 = static_cast<eCameraConfigEmemObjectType>(0);
    a1 = static_cast<eEMemLevel>(bits(4, 1));
}

// 158 kDIDTECornerPin

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, TECornerPinType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, TECornerPinType a2) const {
    return encodeType(kDIDTECornerPin) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, TECornerPinType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<TECornerPinType>(bits(8, 4));
}

// 159 kDIDMatchDefEmem

CDeviceID::CDeviceID(eMatchDefEmem a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eMatchDefEmem a0, eEMemLevel a1) const {
    (void)a0;
    return encodeType(kDIDMatchDefEmem) | put(raw(a1), 4, 1);
}

void CDeviceID::decode(eMatchDefEmem& a0, eEMemLevel& a1) const {
    a0 = static_cast<eMatchDefEmem>(0);
    a1 = static_cast<eEMemLevel>(bits(4, 1));
}

// 160 kDIDSetDefEmem

CDeviceID::CDeviceID(eSetDefEmem a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eSetDefEmem a0, eEMemLevel a1) const {
    (void)a0;
    return encodeType(kDIDSetDefEmem) | put(raw(a1), 4, 1);
}

void CDeviceID::decode(eSetDefEmem& a0, eEMemLevel& a1) const {
    a0 = static_cast<eSetDefEmem>(0);
    a1 = static_cast<eEMemLevel>(bits(4, 1));
}

// 162 kDIDMEBkgdPath

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, ePathGroupMEBkgd a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, ePathGroupMEBkgd a2) const {
    return encodeType(kDIDMEBkgdPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 8);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, ePathGroupMEBkgd& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEBkgd>(bits(8, 8));
}

// 163 kDIDPhysicalME

CDeviceID::CDeviceID(ePhysicalMEId a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(ePhysicalMEId a0) const {
    return encodeType(kDIDPhysicalME) | put(raw(a0), 0, 8);
}

void CDeviceID::decode(ePhysicalMEId& a0) const {
    a0 = static_cast<ePhysicalMEId>(bits(0, 8));
}

// 164 kDIDMEBkgdTEPath

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, ePathGroupTE a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, ePathGroupTE a2) const {
    return encodeType(kDIDMEBkgdTEPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, ePathGroupTE& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupTE>(bits(8, 4));
}

// 165 kDIDMEBkgdPathXpanded

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, ePathGroupMEKeyer a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, ePathGroupMEKeyer a2) const {
    return encodeType(kDIDMEBkgdPathXpanded) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 8);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, ePathGroupMEKeyer& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEKeyer>(bits(8, 8));
}

// 166 kDIDTELightBkgd

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, TELightIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, TELightIDType a2) const {
    return encodeType(kDIDTELightBkgd) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, TELightIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<TELightIDType>(bits(8, 4));
}

// 167 kDIDTELightMatteBkgd

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, TELightIDType a2, TELightMatteIDType a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, TELightIDType a2,
                           TELightMatteIDType a3) const {
    return encodeType(kDIDTELightMatteBkgd) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4) | put(raw(a3), 12, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, TELightIDType& a2,
                       TELightMatteIDType& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<TELightIDType>(bits(8, 4));
    a3 = static_cast<TELightMatteIDType>(bits(12, 4));
}

// 168 kDIDTECornerPinBkgd

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, TECornerPinType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, TECornerPinType a2) const {
    return encodeType(kDIDTECornerPinBkgd) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, TECornerPinType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<TECornerPinType>(bits(8, 4));
}

// 169 kDIDTEMatteBkgd

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, TEMatteIDType a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, TEMatteIDType a2) const {
    return encodeType(kDIDTEMatteBkgd) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, TEMatteIDType& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<TEMatteIDType>(bits(8, 4));
}

// 170 kDIDKeyerResizer

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, eResizerType a2, eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, eResizerType a2, eEMemLevel a3) const {
    return encodeType(kDIDKeyerResizer) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, eResizerType& a2, eEMemLevel& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<eResizerType>(bits(12, 4));
    a3 = static_cast<eEMemLevel>(bits(8, 4));
}

// 171 kDIDBkgdResizer

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, eResizerType a2, eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, eResizerType a2, eEMemLevel a3) const {
    return encodeType(kDIDBkgdResizer) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, eResizerType& a2, eEMemLevel& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<eResizerType>(bits(12, 4));
    a3 = static_cast<eEMemLevel>(bits(8, 4));
}

// 172 kDIDEthernetTally

CDeviceID::CDeviceID(eEthernetTallyID a0) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0));
}

uint32_t CDeviceID::encode(eEthernetTallyID a0) const {
    return encodeType(kDIDEthernetTally) | put(raw(a0), 0, 4);
}

void CDeviceID::decode(eEthernetTallyID& a0) const {
    a0 = static_cast<eEthernetTallyID>(bits(0, 4));
}

// 173 kDIDDualKeyWipeEMems

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, eDualKeyWipeID a2, eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, eDualKeyWipeID a2,
                           eEMemLevel a3) const {
    return encodeType(kDIDDualKeyWipeEMems) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, eDualKeyWipeID& a2,
                       eEMemLevel& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<eDualKeyWipeID>(bits(12, 4));
    a3 = static_cast<eEMemLevel>(bits(8, 4));
}

// 174 kDIDGlobalResizer

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, eResizerType a2, eEMemLevel a3)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2, a3));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, eResizerType a2,
                           eEMemLevel a3) const {
    return encodeType(kDIDGlobalResizer) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 12, 4) | put(raw(a3), 8, 4);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, eResizerType& a2,
                       eEMemLevel& a3) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<eResizerType>(bits(12, 4));
    a3 = static_cast<eEMemLevel>(bits(8, 4));
}

// 175 kDIDMEKeyerResizerPath

CDeviceID::CDeviceID(eLogicalMEId a0, KeyerIDType a1, ePathGroupMEResizer a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, KeyerIDType a1, ePathGroupMEResizer a2) const {
    return encodeType(kDIDMEKeyerResizerPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 8);
}

void CDeviceID::decode(eLogicalMEId& a0, KeyerIDType& a1, ePathGroupMEResizer& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<KeyerIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEResizer>(bits(8, 8));
}

// 176 kDIDMEBkgdResizerPath

CDeviceID::CDeviceID(eLogicalMEId a0, BkgdIDType a1, ePathGroupMEResizer a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, BkgdIDType a1, ePathGroupMEResizer a2) const {
    return encodeType(kDIDMEBkgdResizerPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 8);
}

void CDeviceID::decode(eLogicalMEId& a0, BkgdIDType& a1, ePathGroupMEResizer& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<BkgdIDType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEResizer>(bits(8, 8));
}

// 177 kDIDMEPartitionResizerPath

CDeviceID::CDeviceID(eLogicalMEId a0, eMEPartitionType a1, ePathGroupMEResizer a2)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1, a2));
}

uint32_t CDeviceID::encode(eLogicalMEId a0, eMEPartitionType a1, ePathGroupMEResizer a2) const {
    return encodeType(kDIDMEPartitionResizerPath) | put(raw(a0), 0, 4) | put(raw(a1), 4, 4) |
           put(raw(a2), 8, 8);
}

void CDeviceID::decode(eLogicalMEId& a0, eMEPartitionType& a1, ePathGroupMEResizer& a2) const {
    a0 = static_cast<eLogicalMEId>(bits(0, 4));
    a1 = static_cast<eMEPartitionType>(bits(4, 4));
    a2 = static_cast<ePathGroupMEResizer>(bits(8, 8));
}

// 178 kDIDEMemTrigger

CDeviceID::CDeviceID(eEmbedMacroSublevelID a0, eEMemLevel a1) : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eEmbedMacroSublevelID a0, eEMemLevel a1) const {
    return encodeType(kDIDEMemTrigger) | put(raw(a0), 4, 8) | put(raw(a1), 0, 1);
}

void CDeviceID::decode(eEmbedMacroSublevelID& a0, eEMemLevel& a1) const {
    a0 = static_cast<eEmbedMacroSublevelID>(bits(4, 8));
    a1 = static_cast<eEMemLevel>(bits(0, 1));
}

// 179 kDIDEnd

CDeviceID::CDeviceID(eSuitePref a0, eMachineControlObjectType a1)
    : CCPLDeviceID(kUndefinedDeviceID) {
    setID(encode(a0, a1));
}

uint32_t CDeviceID::encode(eSuitePref a0, eMachineControlObjectType a1) const {
    return encodeType(kDIDEnd) | put(raw(a0), 0, 4) | put(raw(a1), 12, 4);
}

void CDeviceID::decode(eSuitePref& a0, eMachineControlObjectType& a1) const {
    a0 = static_cast<eSuitePref>(bits(0, 4));
    a1 = static_cast<eMachineControlObjectType>(bits(12, 4));
}
