// What a member of the system configuration calls when a setting it holds
// changed, so that the configuration file is written again.
#pragma once

class CFileSaveFlagIF {
public:
    virtual ~CFileSaveFlagIF() = default;
    virtual void dataHasChanged() = 0;
};
