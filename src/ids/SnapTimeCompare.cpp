#include "ids/SnapTimeCompare.h"

bool operator>=(float time, const CEMemSnapTime& snap) {
    return CEMemSnapTime(time) >= snap;
}
bool operator<=(float time, const CEMemSnapTime& snap) {
    return CEMemSnapTime(time) <= snap;
}
