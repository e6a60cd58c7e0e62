// A suite's profile: its preferences and the services they configure.
#pragma once

class CSuiteProfile {
public:
    virtual ~CSuiteProfile() {}
    // Brings the aux transition services up to date with the preferences.
    virtual void updateAuxTransServices() {}
};
