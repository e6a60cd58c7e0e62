#include "api/cpi/ParamStringSenile.h"

CParamStringSenile::CParamStringSenile(unsigned short pid, const std::string& text)
    : CParamStringSenile(pid, kCPLReadOnly, text) {}

CParamStringSenile::CParamStringSenile(unsigned short pid, eCPLWritability w,
                                       const std::string& text)
    : CParamString(pid, w, text, ""),
      mAge(),
      mLifetime(kDefaultLifetimeUs),
      mLifetimeUs(kDefaultLifetimeUs),
      mExpired(true) {}

CParamStringSenile::CParamStringSenile(const CParamStringSenile& o)
    : CParamString(o),
      mAge(o.mAge),
      mLifetime(o.mLifetime),
      mLifetimeUs(o.mLifetimeUs),
      mExpired(o.mExpired) {}

CParamStringSenile& CParamStringSenile::operator=(const std::string& text) {
    {
        CParamStringLock lock;
        CParamString::operator=(text);
        mExpired = false;
    }
    mAge.start();
    return *this;
}

CParamStringSenile& CParamStringSenile::operator=(const CParamStringSenile& o) {
    if (this == &o) {
        return *this;
    }
    {
        CParamStringLock lock;
        const std::string text = o.value();
        CParamString::operator=(text);
        mExpired = false;
    }
    mAge.start();
    return *this;
}

void CParamStringSenile::setValWTimer(const std::string& text, long long lifetimeUs) {
    {
        CParamStringLock lock;
        mLifetimeUs = lifetimeUs;
        mLifetime = CDeltaTime(lifetimeUs);
        storeValue(constrain(text));
        ++mSetCount;
        countChange();
        mExpired = false;
    }
    mAge.start();
}

void CParamStringSenile::setDefault(const std::string& text) {
    CParamStringLock lock;
    mDefault = text;
}

void CParamStringSenile::setValWithoutConstraint(const std::string& /*text*/) {}

void CParamStringSenile::fallBackWhenOld() {
    if (mExpired) {
        return;
    }
    // sampleTime() counts ticks of the 10 MHz counter while running.
    const uint64_t ageUs =
        mAge.sampleTime() / static_cast<uint64_t>(CDeltaTime::mFrequency / 1000000);
    if (static_cast<long long>(ageUs) <= mLifetimeUs) {
        return;
    }
    CParamStringLock lock;
    storeValue(mDefault);
    mExpired = true;
    countChange();
}

int CParamStringSenile::isDifferent(CParamServiceRqst& rqst, int force) const {
    // The issue pass is where an old text is noticed; every senile string is a
    // non-const member of its owner, so the fall-back may change it here.
    const_cast<CParamStringSenile*>(this)->fallBackWhenOld();
    return CParamString::isDifferent(rqst, force);
}
