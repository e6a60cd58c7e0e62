// The kernel's enumerations, for headers that only pass them on.
#pragma once

enum eDebugEventCodes : int;
enum eMessagePriority : int;
enum eStartupEventIds : int;
