#include "emem/KfClipboard.h"

#include <cstdio>
#include <new>

#include "emem/EMemSublevel.h"
#include "emem/KeyframeTimeline.h"

namespace {

bool onKeyframe(eKfStatus s) {
    return s == kAtFirstKf || s == kAtMiddleKf || s == kAtOnlyKf || s == kAtLastKf;
}

const CEMemRegisterID& clipboardReg() {
    return CEMemRegisterID::mClipBoardReg;
}

}  // namespace

void CKfExplicitCreation::createCopyKfs(CCopyParamIF& p) const {
    for (const CKfCreateItem* item : mItems)
        item->setCopyValue(p);
}

void CKfExplicitCreation::destroyCopyKfs() {
    for (CKfCreateItem* item : mItems)
        delete item;
    mItems.clear();
}

CKfCopyKfOpBase::CKfCopyKfOpBase()
    : mOp(CKfLearnSubOp::kSubOpCopyKfs, CKfCellID::mUnspecified, false, false,
          CKfCellID::mUnspecified) {
    mOp.setDestReg(CKfCellID());
}

long CKfCopyKfOpBase::createClipboardKf(CKeyframeTimeline& timeline, CEMemSnapTime t) {
    CKeyframes& clip = timeline.getRegisterList(clipboardReg());
    CKfCellID cell(clipboardReg());
    CRealKeyframe* kf =
        new CRealKeyframe(CEMemSnapTime(0.0f), 1.0f, cell, timeline.getPauseState(t));
    if (!clip.addKeyframe(*kf, true)) {
        kf->freeKfMemory();
        return -1;
    }
    if (timeline.getSublevel().addPage(kf->getCellID()) != 0) {
        clip.deleteKeyframe(CEMemSnapTime(0.0f), true);
        return -1;
    }
    CKfImplicitCreation* creation = new (std::nothrow) CKfImplicitCreation(kf->getCellID());
    if (!creation) {
        timeline.getSublevel().deletePage(kf->getCellID());
        clip.deleteKeyframe(CEMemSnapTime(0.0f), true);
        return -1;
    }
    mOp.setCreationObj(creation);
    return 0;
}

// ------------------------------------------------------------------- copy

CKfClipboardCopy::CKfClipboardCopy(const CKfCellID& source, const CKfCellID& clipboard) {
    mOp.setCurrentReg(source);
    mOp.setDestReg(clipboard);
}

long CKfClipboardCopy::performOp(CKeyframeTimeline& timeline, CEMemSnapTime t, float, float,
                                 const std::map<float, CKfPendingKf*>& pending, bool) {
    const CEMemRegisterID source = mOp.getCurrentReg().getRegister();
    timeline.deleteAllKfs(clipboardReg());
    timeline.getPublishedList() = &timeline.getRegisterList(source);
    if (pending.empty()) {
        if (!timeline.isEmpty(source) && createClipboardKf(timeline, t) != 0)
            return -1;
    } else {
        timeline.getRegisterList(clipboardReg()).regenKfNumbers();
    }
    mOp.setClipboardOp(kKfClipboardCopy);
    timeline.getSublevel().learnRegister(mOp);
    mOp.destroyCreationObj();
    return 0;
}

// -------------------------------------------------------------------- cut

CKfClipboardCut::CKfClipboardCut(const CKfCellID& source, const CKfCellID& clipboard) {
    mOp.setCurrentReg(source);
    mOp.setDestReg(clipboard);
}

long CKfClipboardCut::performOp(CKeyframeTimeline& timeline, CEMemSnapTime t, float offset, float,
                                const std::map<float, CKfPendingKf*>& pending, bool) {
    const CEMemRegisterID source = mOp.getCurrentReg().getRegister();
    timeline.deleteAllKfs(clipboardReg());
    CKeyframesList& published = timeline.getPublishedList();
    published = &timeline.getRegisterList(source);
    if (!pending.empty()) {
        timeline.getRegisterList(source).regenKfNumbers();
    } else {
        // The keyframe of t's very millisecond, as the status sees it, not
        // another that shares its field.
        CKeyframe* at = nullptr;
        published.lookupExact(t, at);
        const eKfStatus status = published.getStatus(t);
        mOp.setOriginalCutKfNum(timeline.getKeyframeNum(source, t));
        if (status != kNoKfs) {
            if (!timeline.isEmpty(source) && createClipboardKf(timeline, t) != 0)
                return -1;
            if (onKeyframe(status) && at && CKeyframeTimeline::cellOf(at)) {
                const CKfCellID cell = *CKeyframeTimeline::cellOf(at);
                published.deleteKeyframe(at->getTime(), true);
                timeline.getSublevel().deletePage(cell);
            }
        }
        if (timeline.isEmpty(source)) {
            mOp.setDerivRecalc(false);
        } else {
            // Natural times follow with the forced-duration scaler, as every
            // other move of keyframes does.
            if (offset != 0.0f)
                published.moveKeyframes(t, offset, timeline.getScaler());
            mOp.setDerivRecalc(true);
        }
        published.regenKfNumbers();
        timeline.getDerivKfs(t.getTime(), mOp);
    }
    timeline.getRegisterList(clipboardReg()).regenKfNumbers();
    mOp.setClipboardOp(kKfClipboardCut);
    timeline.getSublevel().learnRegister(mOp);
    mOp.setDerivRecalc(false);
    mOp.destroyCreationObj();
    return 0;
}

// ------------------------------------------------------------------ paste

CKfClipboardPaste::CKfClipboardPaste(const CKfCellID& clipboard, const CKfCellID& target) {
    mOp.setCurrentReg(target);
    mOp.setDestReg(clipboard);
}

long CKfClipboardPaste::performOp(CKeyframeTimeline& timeline, CEMemSnapTime t, float offset, float,
                                  const std::map<float, CKfPendingKf*>& pending, bool) {
    const CEMemRegisterID target = mOp.getCurrentReg().getRegister();
    CKeyframes& clip = timeline.getRegisterList(clipboardReg());
    if (clip.isEmpty())
        return 0;
    if (!target.isEMemRegister())
        return -1;
    CKfExplicitCreation* creation = new (std::nothrow) CKfExplicitCreation();
    if (!creation)
        return -1;
    mOp.setCreationObj(creation);
    CKeyframes& l = timeline.getRegisterList(target);
    if (onKeyframe(l.getStatus(t)) && !(offset > 0.0f)) {
        std::printf("Attempted to paste one keyframe on top of another!\n");
        mOp.destroyCreationObj();
        return -1;
    }
    CKeyframesList& published = timeline.getPublishedList();
    published = &l;
    CEMemSublevel& sublevel = timeline.getSublevel();
    if (pending.empty()) {
        if (sublevel.getNumberOfPages(target) + sublevel.getNumberOfPages(clipboardReg()) >
            CKeyframeTimeline::kMaxKfsPerRegister) {
            mOp.destroyCreationObj();
            return -1;
        }
        const float s = timeline.getScaler();
        // Natural times follow with the forced-duration scaler, as every
        // other move of keyframes does.
        published.moveKeyframes(t, offset, s);
        CKeyframe* c = nullptr;
        long n = 0;
        for (clip.getFirstKf(c, n); c; clip.lookup(++n, c)) {
            CKfCellID* source = CKeyframeTimeline::cellOf(c);
            if (!source)
                continue;
            CKfCellID cell(target);
            CRealKeyframe* kf = new CRealKeyframe(
                CEMemSnapTime(t.getTime() / s + c->getTime().getTime()), s, cell, c->isPauseOn());
            if (!l.addKeyframe(*kf, true)) {
                kf->freeKfMemory();
                mOp.destroyCreationObj();
                return -1;
            }
            if (sublevel.addPage(kf->getCellID()) != 0) {
                l.deleteKeyframe(kf->getTime(), true);
                mOp.destroyCreationObj();
                return -1;
            }
            CKfCreateItemFromKf* item =
                new (std::nothrow) CKfCreateItemFromKf(*source, kf->getCellID());
            if (!item) {
                sublevel.deletePage(kf->getCellID());
                l.deleteKeyframe(kf->getTime(), true);
                mOp.destroyCreationObj();
                return -1;
            }
            creation->addItem(item);
        }
    }
    published.regenKfNumbers();
    if (l.isEmpty()) {
        mOp.setDerivRecalc(false);
    } else {
        mOp.setDerivRecalc(true);
        timeline.getDerivKfs(t.getTime(), mOp);
    }
    mOp.setClipboardOp(kKfClipboardPaste);
    sublevel.learnRegister(mOp);
    mOp.setDerivRecalc(false);
    mOp.destroyCreationObj();
    return 0;
}

CKfClipboardDelete::CKfClipboardDelete(const CKfCellID& target) {
    mOp.setCurrentReg(target);
}
