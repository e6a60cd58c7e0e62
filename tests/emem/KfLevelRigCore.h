// The gtest-free part of the keyframe-level rig, which the benchmarks share
// with the tests: an agent that takes every message, and a sublevel that
// joins a real level as define E-MEM would.
#pragma once

#include "core/Agent.h"
#include "emem/EMemLevel.h"

class CRigAgent : public CAgent {
public:
    CRigAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(CFrameMsg&) override { return 1; }
};

// Base is the sublevel class the test needs (CEMemSublevelKfs and so on).
template <class Base>
class CLevelJoiningSublevel : public Base {
public:
    using Base::Base;
    void join(CEMemLevel& level) {
        this->setSublevelAcquired(true);
        this->setLevel(&level);
        level.registerSublevel(*this);
        this->getSublevelEnablePtr();
    }
};
