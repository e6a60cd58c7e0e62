// A text parameter that forgets: a while after its last set it falls back to
// its default by itself, and subscribed panels see the fall-back like any other
// change. Used for status messages. The fall-back is noticed by the issue
// check, so it happens only while somebody is subscribed.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "runtime/DeltaTime.h"

class CParamStringSenile : public CParamString {
public:
    static constexpr long long kDefaultLifetimeUs = 10000000;  // 10 s

    // Read-only for panels.
    CParamStringSenile(unsigned short pid, const std::string& text);
    CParamStringSenile(unsigned short pid, eCPLWritability w, const std::string& text);
    CParamStringSenile(const CParamStringSenile& o);

    CParamStringSenile& operator=(const std::string& text);
    CParamStringSenile& operator=(const CParamStringSenile& o);

    // Sets the text with its own lifetime; the text is issued again even when
    // it is the same.
    void setValWTimer(const std::string& text, long long lifetimeUs);
    void setDefault(const std::string& text);
    // Not for this type: does nothing.
    void setValWithoutConstraint(const std::string& text) override;

    int isDifferent(CParamServiceRqst& rqst, int force) const override;

    bool isExpired() const { return mExpired; }
    long long getLifetimeUs() const { return mLifetimeUs; }

private:
    void fallBackWhenOld();

    CDeltaTime mAge;
    CDeltaTime mLifetime;
    long long mLifetimeUs;
    bool mExpired;
};
