// The panel link's enumerations, for headers that only pass them on.
#pragma once

enum eListIDType : int;
enum eSerialPort : int;
