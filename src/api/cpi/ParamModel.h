// What both parameter models, the ranged one of numbers and the simple one of
// booleans and text, keep beside the ranged value: the panel identity, the
// base and file-ops defaults, and the copies and assignments that carry them.
// Lock is held around every copy: the text models' value lock, or nothing.
#pragma once

#include "api/cpi/ParamIdentity.h"

// The lock of a model whose values need none.
struct CNoParamValueLock {};

template <class T, class Ranged, class Lock>
class CParamModel : public Ranged, public CParamIdentity {
public:
    void setToDefault() { this->storeValue(mBaseDefault); }
    void setToFileOpsDefault() { Ranged::operator=(mFileOpsDefault); }
    bool valueIsFactoryDefault() const { return this->value() == mFileOpsDefault; }

protected:
    // An empty tag takes the PID's name.
    CParamModel(unsigned short pid, eCPLWritability writability, T value, const char* tag)
        : Ranged(value),
          CParamIdentity(pid, writability, tag),
          mBaseDefault(value),
          mFileOpsDefault(value) {}
    // The whole state of source but its application-object texts.
    CParamModel(const CParamModel& source) : Ranged(T()), CParamIdentity() {
        [[maybe_unused]] const Lock lock{};
        Ranged::copy(source);
        copyIdentity(source);
        mBaseDefault = source.mBaseDefault;
        mFileOpsDefault = source.mFileOpsDefault;
    }
    ~CParamModel() override = default;

    // The whole state, the application-object texts included.
    CParamModel& operator=(const CParamModel& source) {
        if (this == &source) {
            return *this;
        }
        [[maybe_unused]] const Lock lock{};
        Ranged::operator=(source);
        CAppObj::operator=(source);
        copyIdentity(source);
        mBaseDefault = source.mBaseDefault;
        mFileOpsDefault = source.mFileOpsDefault;
        return *this;
    }
    // A value assignment: constrained, stored and counted.
    void assignValue(T v) {
        this->storeValue(this->constrain(v));
        ++this->mSetCount;
    }
    // Ranged state and identity; the defaults and the texts stay.
    void copyModel(const CParamModel& source) {
        if (this == &source) {
            return;
        }
        [[maybe_unused]] const Lock lock{};
        Ranged::copy(source);
        copyIdentity(source);
    }

    T mBaseDefault;
    T mFileOpsDefault;
};
