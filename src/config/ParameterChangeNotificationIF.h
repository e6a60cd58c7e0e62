// How a member feature tells its owner that one of its parameters changed,
// so the owner marks its file.
#pragma once

class CParameterChangeNotificationIF {
public:
    virtual ~CParameterChangeNotificationIF() = default;
    virtual void parameterChanged(unsigned short /*pid*/) {}
    virtual void parameterChanged() {}
};
