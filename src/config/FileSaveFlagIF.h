// How members of the system configuration mark its file for saving.
#pragma once

class CFileSaveFlagIF {
public:
    virtual ~CFileSaveFlagIF() = default;
    virtual bool hasDataChanged() const = 0;
    virtual void dataHasChanged() = 0;
};
