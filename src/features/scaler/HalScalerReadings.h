// A scaler as the per-field hardware calculation reads it: from its feature
// when the scaler is in E-MEM mode and has one, else from its configuration
// entry; and where the calculation's detected line rates and adjusted
// offsets are written back.
#pragma once

#include "frame/api/vorquillaHAL/HalScalerIF.h"

class CMatchDefSrc;
class CSetDefScaler;
class CFrFeatureMatchDef;
class CFrFeatureSetDef;

// False when the scaler has neither.
bool hcReadMatchDef(const CMatchDefSrc* entry, const CFrFeatureMatchDef* feature, bool emem,
                    HalMatchDefValues& v);
// The entry's, and in E-MEM mode the feature's.
void hcSetMatchDefInputLineRate(CMatchDefSrc* entry, CFrFeatureMatchDef* feature, bool emem,
                                eScalerControl rate);

bool hcReadSetDef(const CSetDefScaler* entry, const CFrFeatureSetDef* feature, bool emem,
                  HalSetDefValues& v);
// Both the entry's and the feature's, whatever the mode.
void hcSetSetDefInputLineRate(CSetDefScaler* entry, CFrFeatureSetDef* feature, eScalerControl rate);
// The entry's, and in E-MEM mode the feature's.
void hcSetSetDefOffsets(CSetDefScaler* entry, CFrFeatureSetDef* feature, bool emem, float h,
                        short v);
