/*
 * Lets a clip write its own text into a string stream.
 */
#include "protocols/ClipData.h"

#include <sstream>

std::ostringstream& operator<<(std::ostringstream& os, const CClipData& clip) {
    clip.doStreamOut(os);
    return os;
}
