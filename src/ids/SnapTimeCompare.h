// A time in seconds against a snap time, both to the millisecond.
#pragma once

#include "ids/KfCellID.h"

bool operator>=(float time, const CEMemSnapTime& snap);
bool operator<=(float time, const CEMemSnapTime& snap);
