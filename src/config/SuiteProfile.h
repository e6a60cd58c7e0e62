// A suite's profile: its preferences and the services they configure.
#pragma once

class CSuiteProfile {
public:
    virtual ~CSuiteProfile() {}
    // Brings the aux transition services up to date with the preferences.
    virtual void updateAuxTransServices() {}
    // The engineering source behind a configurable logical source (up to
    // 700); 0 while none is configured.
    virtual int getEngSource(int /*logical*/) const { return 0; }
};
