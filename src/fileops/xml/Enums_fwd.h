// The XML layer's enumerations, for headers that only pass them on.
#pragma once

enum eFileTypes : int;
enum fileSystemType : int;
