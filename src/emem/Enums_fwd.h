// The E-MEM enumerations, for headers that only pass them on.
#pragma once

#include <cstdint>

enum eClearWorkBuffer : int;
enum eClientType : int;
enum eEMemCmdStatus : int;
enum eKfPauseState : int32_t;
