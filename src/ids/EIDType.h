// Event identifiers: the 16-bit number of a panel event. Int-sized so that
// any received number is a valid value; named events are added with their
// features.
#pragma once

enum EIDType : int {};
