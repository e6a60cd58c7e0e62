// For tests of a first start: swaps a once-made object out of the process for
// a scope, so that the next instance() call makes a fresh one; the scope's end
// drops the one made meanwhile and puts the process's object back. Nothing may
// keep the scope's object past it.
//
// The owner gives the two steps (they may be private with this a friend):
//   static Kept takeInstance();           leaves no object in place
//   static void putBackInstance(Kept);    drops the fresh one, puts Kept back
#pragma once

#include <utility>

template <class Owner>
class FreshInstanceScope {
public:
    FreshInstanceScope() : mKept(Owner::takeInstance()) {}
    ~FreshInstanceScope() { Owner::putBackInstance(std::move(mKept)); }
    FreshInstanceScope(const FreshInstanceScope&) = delete;
    FreshInstanceScope& operator=(const FreshInstanceScope&) = delete;

private:
    typename Owner::Kept mKept;
};
