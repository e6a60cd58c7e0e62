// The register operations of a generator block: each goes to every member
// the block's forEachRegOps visits (its path groups and values), in that
// order; a block without one runs its path group, then each value its forEach
// visits. A block with a regValuesChanged hears of it after every operation
// that changes its working values (all but learn and transfer). The block D
// befriends this base, declares its instantiation extern after the class and
// instantiates it in its source file, after those templates are defined. Base is the register interface the block offers
// (an E-MEM sublevel's wrapper takes CEMemFeatureIF). An owner's kept run
// (CEMemInterpRun) takes a block's members in place of the block when its
// interpolate is only their walk.
#pragma once

#include <type_traits>

#include "emem/EMemDiskOps.h"
#include "emem/EMemInterpRun.h"
#include "emem/KfPathGroup.h"

namespace regops {
// One operation each, for forEachRegOps to run on every member.
struct Interpolate {
    CInterpParams& p;
    void operator()(CEMemRegOpsIF& v) const { v.interpolate(p); }
};
struct Learn {
    CKfLearnSubOp& op;
    void operator()(CEMemRegOpsIF& v) const { v.learnRegister(op); }
};
struct Recall {
    const CKfCellID& cell;
    void operator()(CEMemRegOpsIF& v) const { v.recallRegister(cell); }
};
struct Xfer {
    const CEMemRegisterID& from;
    const CEMemRegisterID& to;
    void operator()(CEMemRegOpsIF& v) const { v.xferRegister(from, to); }
};
struct Undo {
    const CKfCellID& cell;
    void operator()(CEMemRegOpsIF& v) const { v.undoRegister(cell); }
};
struct UndoCWB {
    void operator()(CEMemRegOpsIF& v) const { v.undoCWB(); }
};
struct Clear {
    eClearWorkBuffer mode;
    void operator()(CEMemRegOpsIF& v) const { v.clearWorkBuffer(mode); }
};
}  // namespace regops

template <class D, class Base = CEMemRegDiskOpsIF>
class CBlockRegOps : public Base {
public:
    using Base::Base;

    // Out of the class, so a source that declares the block's instantiation
    // extern calls them and never needs the block's member walk, which only
    // the block's own source defines.
    void interpolate(CInterpParams& p) override;
    // Into an owner's run: the members, when the block's interpolate is only
    // their walk (no own interpolate, nothing heard after it); else itself.
    void addInterpolatedTo(CEMemInterpRun& run) override;
    // For an owner whose run walks this block's members even though the
    // block hears of its changes: the members go in, and the owner calls
    // membersInterpolated after its run's walk on every field.
    // (A block with its own interpolate goes in whole.)
    void addMembersTo(CEMemInterpRun& run);
    void membersInterpolated() { changed(); }
    // A block with a staging source (a file's source before its remap)
    // learns it last.
    static constexpr bool kLearnsStaging = requires(D & d) { d.mStagingSource; };
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    // Every value the register operations reach, and those of the blocks
    // within, sets mark when a store moves it (the path groups have none).
    void setChangeMark(CParamChangeMark* mark);

private:
    static constexpr bool hearsChanges() {
        return requires(D & d) { d.regValuesChanged(); };
    }
    static constexpr bool walksMembers() {
        return std::is_same_v<decltype(&D::interpolate), void (CBlockRegOps::*)(CInterpParams&)>;
    }
    template <class F>
    void each(F f) {
        D& d = static_cast<D&>(*this);
        if constexpr (requires { d.forEachRegOps(f); }) {
            d.forEachRegOps(f);
        } else {
            f(d.mPathGroup);
            d.forEach(f);
        }
    }
    void changed() {
        if constexpr (requires(D & d) { d.regValuesChanged(); })
            static_cast<D&>(*this).regValuesChanged();
    }
};

template <class D, class Base>
void CBlockRegOps<D, Base>::interpolate(CInterpParams& p) {
    each(regops::Interpolate{p});
    changed();
}
template <class D, class Base>
void CBlockRegOps<D, Base>::addInterpolatedTo(CEMemInterpRun& run) {
    if constexpr (walksMembers() && !hearsChanges())
        each([&run](CEMemRegOpsIF& v) { run.add(v); });
    else
        run.addOne(*this);
}
template <class D, class Base>
void CBlockRegOps<D, Base>::addMembersTo(CEMemInterpRun& run) {
    if constexpr (walksMembers())
        each([&run](CEMemRegOpsIF& v) { run.add(v); });
    else
        run.addOne(*this);
}
template <class D, class Base>
void CBlockRegOps<D, Base>::learnRegister(CKfLearnSubOp& op) {
    each(regops::Learn{op});
    if constexpr (kLearnsStaging)
        static_cast<D&>(*this).mStagingSource.learnRegister(op);
}
template <class D, class Base>
void CBlockRegOps<D, Base>::recallRegister(const CKfCellID& cell) {
    each(regops::Recall{cell});
    changed();
}
template <class D, class Base>
void CBlockRegOps<D, Base>::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    each(regops::Xfer{from, to});
}
template <class D, class Base>
void CBlockRegOps<D, Base>::undoRegister(const CKfCellID& cell) {
    each(regops::Undo{cell});
    changed();
}
template <class D, class Base>
void CBlockRegOps<D, Base>::undoCWB() {
    each(regops::UndoCWB{});
    changed();
}
template <class D, class Base>
void CBlockRegOps<D, Base>::setChangeMark(CParamChangeMark* mark) {
    each([mark](auto& v) {
        if constexpr (requires { v.setChangeMark(mark); })
            v.setChangeMark(mark);
        else
            static_assert(std::is_base_of_v<CKfPathGroup, std::remove_cvref_t<decltype(v)>>,
                          "a value the field reads but no store of which marks it");
    });
}
template <class D, class Base>
void CBlockRegOps<D, Base>::clearWorkBuffer(eClearWorkBuffer mode) {
    each(regops::Clear{mode});
    changed();
}
