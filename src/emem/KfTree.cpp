#include "emem/KfTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

#include "api/cpi/ParamList.h"
#include "ids/EMemPool.h"
#include "runtime/ConsolePage.h"
#include "runtime/DeltaTime.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"
#include "runtime/menutree.h"

namespace {

// The real-keyframe object being built by the pool's operator new.
thread_local void* tPooledRealKeyframe = nullptr;

long fieldsOf(float t) {
    return CSecFrames(t).getDurationInFields();
}

void putFloat(unsigned char* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    p[0] = static_cast<unsigned char>(bits >> 24);
    p[1] = static_cast<unsigned char>(bits >> 16);
    p[2] = static_cast<unsigned char>(bits >> 8);
    p[3] = static_cast<unsigned char>(bits);
}

constexpr unsigned long kKeyframeItemSize = 5;
constexpr unsigned long kNodeItemSize = kKeyframeItemSize + 1;

// Plain keyframes go back with delete, register keyframes to their pool.
void releaseKeyframe(CKeyframe* kf) {
    if (CRealKeyframe* real = dynamic_cast<CRealKeyframe*>(kf))
        real->freeKfMemory();
    else
        delete kf;
}

CKfTreeNode* leftmost(CKfTreeNode* n) {
    while (n && n->getLeft())
        n = n->getLeft();
    return n;
}

CKfTreeNode* rightmost(CKfTreeNode* n) {
    while (n && n->getRight())
        n = n->getRight();
    return n;
}

template <class Fn>
void inOrder(CKfTreeNode* n, Fn&& fn) {
    if (!n)
        return;
    inOrder(n->getLeft(), fn);
    fn(n);
    inOrder(n->getRight(), fn);
}

// Where a time lies: the node at it, and the nearest nodes on either side
// that the walk passed (or the children of the node at it). cmp(n) is the
// sign of (time - node's time) at the granularity the caller needs.
template <class Cmp>
void locate(CKfTreeNode* n, Cmp cmp, CKfTreeNode*& at, CKfTreeNode*& before, CKfTreeNode*& after) {
    at = before = after = nullptr;
    while (n) {
        const int c = cmp(n);
        if (c == 0) {
            at = n;
            if (n->getLeft())
                before = rightmost(n->getLeft());
            if (n->getRight())
                after = leftmost(n->getRight());
            return;
        }
        if (c > 0) {
            before = n;
            n = n->getRight();
        } else {
            after = n;
            n = n->getLeft();
        }
    }
}

auto fieldCmp(float t) {
    const long f = fieldsOf(t);
    return [f](CKfTreeNode* n) {
        const long nf = fieldsOf(n->getTime().getTime());
        return f < nf ? -1 : (f > nf ? 1 : 0);
    };
}

auto msCmp(CEMemSnapTime t) {
    return [t](CKfTreeNode* n) { return t < n->getTime() ? -1 : (t > n->getTime() ? 1 : 0); };
}

eKfStatus statusOf(CKfTreeNode* at, CKfTreeNode* before, CKfTreeNode* after) {
    if (at) {
        if (!before)
            return after ? kAtFirstKf : kAtOnlyKf;
        return after ? kAtMiddleKf : kAtLastKf;
    }
    if (!before)
        return kBeforeFirstKf;
    return after ? kBetweenKfs : kAfterLastKf;
}

}  // namespace

// ---------------------------------------------------------------- CKeyframe

unsigned long CKeyframe::mSize = 0;
bool CKeyframe::mSizeIsComputed = false;

CKeyframe::CKeyframe() : CKeyframe(CEMemSnapTime(0.0f), false) {}

CKeyframe::CKeyframe(CEMemSnapTime t, bool pauseOn)
    : CListItem(kLIDKFData),
      mTime(t),
      mPauseState(pauseOn ? kKfPauseOn : kKfPauseOff),
      mSnapActive(false) {
    computeSize();
}

CKeyframe::CKeyframe(CEMemSnapTime t, CKfCellID&, bool pauseOn) : CKeyframe(t, pauseOn) {}

CKeyframe::CKeyframe(const CKeyframe& o)
    : CListItem(kLIDKFData),
      mTime(o.mTime),
      mPauseState(o.mPauseState),
      mSnapActive(o.mSnapActive) {
    computeSize();
}

void CKeyframe::computeSize() {
    static std::once_flag once;
    std::call_once(once, [this] {
        unsigned char scratch[100];
        mSize = CKeyframe::streamDataOut(scratch, sizeof scratch);
        mSizeIsComputed = true;
    });
}

unsigned long CKeyframe::streamDataOut(unsigned char* buffer, unsigned long length) {
    if (length < mSize || length < kKeyframeItemSize) {
        std::printf("CListItemKeyframe::streamDataOut(): buffer not big enough.\n");
        return 0;
    }
    putFloat(buffer, mTime.getTime());
    buffer[4] = static_cast<unsigned char>(mPauseState);
    return kKeyframeItemSize;
}

CKeyframe& CKeyframe::operator=(CEMemSnapTime t) {
    mTime = t;
    itemHasChanged(false);
    return *this;
}

CKeyframe& CKeyframe::operator+=(float seconds) {
    mTime += seconds;
    itemHasChanged(false);
    return *this;
}

void CKeyframe::setPause(bool on) {
    mPauseState = on ? kKfPauseOn : kKfPauseOff;
    itemHasChanged(false);
}

void CKeyframe::mergePause(const CKeyframe& other) {
    if (mPauseState != kKfPauseMixed && mPauseState != other.mPauseState) {
        mPauseState = kKfPauseMixed;
        itemHasChanged(false);
    }
}

CKeyframe CKeyframe::operator-(const CKeyframe& o) const {
    return CKeyframe(CEMemSnapTime(mTime - o.mTime), false);
}

// ------------------------------------------------------------ CRealKeyframe

CRealKeyframe::CRealKeyframe() : CKeyframe() {
    markIfPooled();
}

CRealKeyframe::CRealKeyframe(CEMemSnapTime natural, float scaler, CKfCellID& cell, bool pauseOn)
    : CKeyframe(CEMemSnapTime(natural.getTime() * scaler), pauseOn),
      mCell(cell),
      mNaturalTime(natural) {
    markIfPooled();
}

CRealKeyframe::CRealKeyframe(const CRealKeyframe& o)
    : CKeyframe(o), mCell(o.mCell), mNaturalTime(o.mNaturalTime) {
    markIfPooled();
}

void CRealKeyframe::markIfPooled() {
    mInUse = (tPooledRealKeyframe == static_cast<void*>(this));
    if (mInUse)
        tPooledRealKeyframe = nullptr;
}

void* CRealKeyframe::operator new(size_t) {
    void* p = Pool::pool().take();
    tPooledRealKeyframe = p;
    return p;
}

void CRealKeyframe::operator delete(void* p) {
    Pool::pool().give(p);
    reportLine(kReportWarning,
               "WARNING: DO NOT USE delete operator on a CRealKeyframe Object!!!\n");
}

void CRealKeyframe::freeKfMemory() {
    if (!mInUse)
        return;
    mInUse = false;
    this->~CRealKeyframe();
    Pool::pool().give(this);
}

void CRealKeyframe::computeForcedTime(float scaler) {
    mTime = CEMemSnapTime(mNaturalTime.getTime() * scaler);
}

void CRealKeyframe::computeForcedTime() {
    mTime = mNaturalTime;
}

void CRealKeyframe::computeNaturalTime(float scaler) {
    if (scaler != 0.0f)
        mNaturalTime = CEMemSnapTime(mTime.getTime() / scaler);
}

// -------------------------------------------------------------- CKfTreeNode

unsigned long CKfTreeNode::mSize = 0;
bool CKfTreeNode::mSizeIsComputed = false;

CKfTreeNode::CKfTreeNode(CKeyframe* kf, eKfType type) : CKfTreeNode(kf, nullptr, nullptr, type) {}

CKfTreeNode::CKfTreeNode(CKeyframe* kf, long number, eKfType type)
    : CKfTreeNode(kf, nullptr, nullptr, type) {
    mKfNumber = static_cast<int32_t>(number);
}

CKfTreeNode::CKfTreeNode(CKeyframe* kf, CKfTreeNode* left, CKfTreeNode* right, eKfType type)
    : CListItem(kLIDProjectedKFData),
      mpKeyframe(kf),
      mKfNumber(0),
      mType(type),
      mBalance(0),
      mpLeft(left),
      mpRight(right),
      mNodeSnapshot(0),
      mKfSnapshot(0) {
    static std::once_flag once;
    if (kf) {
        std::call_once(once, [this] {
            unsigned char scratch[100];
            mSize = CKfTreeNode::streamDataOut(scratch, sizeof scratch);
            mSizeIsComputed = true;
        });
    }
}

CKfTreeNode::~CKfTreeNode() {
    releaseKeyframe(mpKeyframe);
}

CKfTreeNode& CKfTreeNode::operator=(const CKfTreeNode& o) {
    if (this == &o)
        return *this;
    // Copy first: the other may hold the very keyframe this node frees.
    CKeyframe* copy = o.mpKeyframe ? new CKeyframe(*o.mpKeyframe) : nullptr;
    releaseKeyframe(mpKeyframe);
    mpKeyframe = copy;
    mKfSnapshot = copy ? copy->getChangeCounter() : 0;
    mKfNumber = o.mKfNumber;
    return *this;
}

unsigned long CKfTreeNode::streamDataOut(unsigned char* buffer, unsigned long length) {
    if (length < mSize || length < kNodeItemSize || !mpKeyframe) {
        std::printf("CKfTreeNode::streamDataOut(): buffer not big enough.\n");
        return 0;
    }
    const unsigned long n = mpKeyframe->streamDataOut(buffer, length);
    if (n == 0)
        return 0;
    buffer[n] = static_cast<unsigned char>(mType);
    return n + 1;
}

bool CKfTreeNode::isDifferent(unsigned long& counter) {
    bool differs = false;
    if (getChangeCounter() != mNodeSnapshot) {
        mNodeSnapshot = getChangeCounter();
        differs = true;
    } else if (mpKeyframe && mpKeyframe->getChangeCounter() != mKfSnapshot) {
        mKfSnapshot = mpKeyframe->getChangeCounter();
        differs = true;
    }
    if (differs)
        ++counter;
    return differs;
}

void CKfTreeNode::setKfNumber(long n) {
    mKfNumber = static_cast<int32_t>(n);
    mpKeyframe->setKfNumber(n);
}

void CKfTreeNode::setType(eKfType type) {
    mType = type;
    itemHasChanged(false);
}

CKfTreeNode& CKfTreeNode::operator+=(float seconds) {
    *mpKeyframe += seconds;
    return *this;
}

long CKfTreeNode::getTimelineStr(std::string& out) const {
    std::ostringstream line;
    line << "KF" << mKfNumber << " " << mpKeyframe->getTime().getTime() << " secs ";
    if (mpKeyframe->isPauseOn())
        line << "pause";
    line << "\n";
    out += line.str();
    return mKfNumber;
}

void CKfTreeNode::mergeType(eKfType type) {
    if ((mType == kKfTypeDelegated && (type == kKfTypeLevel || type == kKfTypeBoth)) ||
        (mType == kKfTypeLevel && (type == kKfTypeDelegated || type == kKfTypeBoth)))
        mType = kKfTypeBoth;
    else if (mType == kKfTypeNone)
        mType = type;
}

void CKfTreeNode::release() {
    if (mpLeft) {
        mpLeft->release();
        delete mpLeft;
        mpLeft = nullptr;
    }
    if (mpRight) {
        mpRight->release();
        delete mpRight;
        mpRight = nullptr;
    }
}

// ---------------------------------------------------------------- AVL work

// Balance is the height of the right subtree minus that of the left.
struct CKfTreeAvl {
    typedef CKfTreeNode Node;

    static Node* rotateLeft(Node* a) {
        Node* b = a->mpRight;
        a->mpRight = b->mpLeft;
        b->mpLeft = a;
        a->mBalance = a->mBalance - 1 - std::max(b->mBalance, 0);
        b->mBalance = b->mBalance - 1 + std::min(a->mBalance, 0);
        return b;
    }

    static Node* rotateRight(Node* a) {
        Node* b = a->mpLeft;
        a->mpLeft = b->mpRight;
        b->mpRight = a;
        a->mBalance = a->mBalance + 1 - std::min(b->mBalance, 0);
        b->mBalance = b->mBalance + 1 + std::max(a->mBalance, 0);
        return b;
    }

    static Node* rebalance(Node* n) {
        if (n->mBalance < -1) {
            if (n->mpLeft->mBalance > 0)
                n->mpLeft = rotateLeft(n->mpLeft);
            return rotateRight(n);
        }
        if (n->mBalance > 1) {
            if (n->mpRight->mBalance < 0)
                n->mpRight = rotateRight(n->mpRight);
            return rotateLeft(n);
        }
        return n;
    }

    static Node* insert(Node* n, Node* x, bool& grew) {
        if (!n) {
            grew = true;
            return x;
        }
        const bool right = x->getTime().getTime() >= n->getTime().getTime();
        if (right)
            n->mpRight = insert(n->mpRight, x, grew);
        else
            n->mpLeft = insert(n->mpLeft, x, grew);
        if (grew) {
            n->mBalance += right ? 1 : -1;
            if (n->mBalance == 0) {
                grew = false;
            } else if (n->mBalance < -1 || n->mBalance > 1) {
                n = rebalance(n);
                grew = false;
            }
        }
        return n;
    }

    // After one side lost height: sign +1 when the left shrank, -1 the right.
    static Node* afterShrink(Node* n, int sign, bool& shrunk) {
        n->mBalance += sign;
        if (n->mBalance == sign) {
            shrunk = false;
        } else if (n->mBalance == 0) {
            shrunk = true;
        } else {
            const int childBalance = (sign > 0) ? n->mpRight->mBalance : n->mpLeft->mBalance;
            n = rebalance(n);
            shrunk = childBalance != 0;
        }
        return n;
    }

    static Node* removeLeftmost(Node* n, Node*& out, bool& shrunk) {
        if (!n->mpLeft) {
            out = n;
            shrunk = true;
            Node* right = n->mpRight;
            n->mpRight = nullptr;
            return right;
        }
        n->mpLeft = removeLeftmost(n->mpLeft, out, shrunk);
        return shrunk ? afterShrink(n, +1, shrunk) : n;
    }

    static Node* remove(Node* n, const CEMemSnapTime& t, Node*& removed, bool& shrunk) {
        if (!n) {
            shrunk = false;
            return nullptr;
        }
        if (t == n->getTime()) {
            removed = n;
            if (!n->mpRight) {
                shrunk = true;
                Node* left = n->mpLeft;
                n->mpLeft = nullptr;
                return left;
            }
            Node* successor = nullptr;
            Node* right = removeLeftmost(n->mpRight, successor, shrunk);
            successor->mpLeft = n->mpLeft;
            successor->mpRight = right;
            successor->mBalance = n->mBalance;
            n->mpLeft = n->mpRight = nullptr;
            return shrunk ? afterShrink(successor, -1, shrunk) : successor;
        }
        if (t < n->getTime()) {
            n->mpLeft = remove(n->mpLeft, t, removed, shrunk);
            return shrunk ? afterShrink(n, +1, shrunk) : n;
        }
        n->mpRight = remove(n->mpRight, t, removed, shrunk);
        return shrunk ? afterShrink(n, -1, shrunk) : n;
    }

    static Node* copyPlain(const Node* n) {
        if (!n)
            return nullptr;
        const CKeyframe* kf = n->mpKeyframe;
        Node* c = new Node(new CKeyframe(kf->getTime(), kf->isPauseOn()), copyPlain(n->mpLeft),
                           copyPlain(n->mpRight), n->mType);
        c->mKfNumber = n->mKfNumber;
        c->mBalance = n->mBalance;
        return c;
    }

    static Node* cloneReal(const Node* n, const CEMemRegisterID& reg) {
        if (!n)
            return nullptr;
        CRealKeyframe* kf;
        if (const CRealKeyframe* real = dynamic_cast<const CRealKeyframe*>(n->mpKeyframe)) {
            kf = new CRealKeyframe(*real);
        } else {
            CKfCellID cell(reg);
            kf =
                new CRealKeyframe(n->mpKeyframe->getTime(), 1.0f, cell, n->mpKeyframe->isPauseOn());
        }
        CKfCellID cell(static_cast<uint16_t>(reg.getRegister()), kf->getCellID().getKfNumber());
        kf->getCellID() = cell;
        Node* c = new Node(kf, cloneReal(n->mpLeft, reg), cloneReal(n->mpRight, reg),
                           CKfTreeNode::kKfTypeNone);
        c->mKfNumber = n->mKfNumber;
        c->mBalance = n->mBalance;
        return c;
    }
};

// ------------------------------------------------------------------ CKfTree

CKfTree::~CKfTree() {
    deleteAllValues();
}

namespace {
std::atomic<uint64_t> gStamps{1};
}  // namespace

uint64_t CKfTree::nextStamp() {
    return gStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t CKfTree::getAnyStamp() {
    return gStamps.load(std::memory_order_relaxed);
}

CKfTree::CKfTree(const CKfTree& o) : mpRoot(nullptr), mStamp(nextStamp()) {
    o.copy(*this);
}

CKfTree& CKfTree::operator=(const CKfTree& o) {
    if (this != &o)
        o.copy(*this);
    return *this;
}

void CKfTree::deleteAllValues() {
    if (mpRoot) {
        mpRoot->release();
        delete mpRoot;
        mpRoot = nullptr;
    }
    noteEdit();
}

bool CKfTree::add(CKeyframe& k, CKfTreeNode::eKfType type) {
    CKfTreeNode* existing = nullptr;
    if (lookup(k, existing)) {
        reportLine(kReportError, "ERROR: CKfTree::add(): attempt to add a duplicate kf entry.\n");
        return false;
    }
    bool grew = false;
    mpRoot = CKfTreeAvl::insert(mpRoot, new CKfTreeNode(&k, type), grew);
    return performConsistencyCheck();
}

bool CKfTree::remove(CKeyframe& k) {
    CKfTreeNode* removed = nullptr;
    bool shrunk = false;
    // The key is copied: k may be the very keyframe the node frees.
    const CEMemSnapTime t = k.getTime();
    mpRoot = CKfTreeAvl::remove(mpRoot, t, removed, shrunk);
    delete removed;
    return performConsistencyCheck();
}

bool CKfTree::lookup(CKeyframe& k, CKfTreeNode*& node) const {
    CKfTreeNode *before, *after;
    locate(mpRoot, fieldCmp(k.getTime().getTime()), node, before, after);
    return node != nullptr;
}

bool CKfTree::lookupExact(CEMemSnapTime t, CKfTreeNode*& node) const {
    CKfTreeNode *before, *after;
    locate(mpRoot, msCmp(t), node, before, after);
    return node != nullptr;
}

bool CKfTree::lookupKf(float t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after) const {
    if (!mpRoot)
        return false;
    if (t < 0.0f) {
        atOrBefore = after = nullptr;
        return false;
    }
    CKfTreeNode *at, *before;
    locate(mpRoot, fieldCmp(t), at, before, after);
    atOrBefore = at ? at : before;
    return atOrBefore != nullptr;
}

bool CKfTree::lookupKf(CEMemSnapTime t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after) const {
    return lookupKf(t.getTime(), atOrBefore, after);
}

bool CKfTree::lookupKf(long n, CKfTreeNode*& node) const {
    node = mpRoot;
    while (node && node->getKfNumber() != n)
        node = (n < node->getKfNumber()) ? node->getLeft() : node->getRight();
    return node != nullptr;
}

bool CKfTree::getFirstKf(CKfTreeNode*& node) const {
    node = leftmost(mpRoot);
    return node != nullptr;
}

bool CKfTree::getLastKf(CKfTreeNode*& node) const {
    node = rightmost(mpRoot);
    return node != nullptr;
}

eKfStatus CKfTree::getStatus(CEMemSnapTime t) const {
    if (!mpRoot)
        return kNoKfs;
    if (t.getTime() < 0.0f)
        return kBeforeFirstKf;
    CKfTreeNode *at, *before, *after;
    locate(mpRoot, msCmp(t), at, before, after);
    return statusOf(at, before, after);
}

eKfStatus CKfTree::getStatus(float t) const {
    if (!mpRoot)
        return kNoKfs;
    if (t < 0.0f)
        return kBeforeFirstKf;
    CKfTreeNode *at, *before, *after;
    locate(mpRoot, fieldCmp(t), at, before, after);
    return statusOf(at, before, after);
}

eKfStatus CKfTree::getStatus(float t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after) const {
    atOrBefore = after = nullptr;
    if (!mpRoot)
        return kNoKfs;
    if (t < 0.0f)
        return kBeforeFirstKf;
    CKfTreeNode *at, *before;
    locate(mpRoot, fieldCmp(t), at, before, after);
    atOrBefore = at ? at : before;
    return statusOf(at, before, after);
}

// The search gives, for a field no node stands in, the last node of a
// lower field and the first of a higher one: the same two for every field
// strictly between them. A node's own field is searched (two nodes may
// share a field); from it the segment up to the next node is kept when that
// node is the last of its field.
eKfStatus CKfTree::getStatus(float t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after,
                             CKfSegmentHint& hint) const {
    atOrBefore = after = nullptr;
    const int rate = CSecFrames::getLineRate();
    // A kept segment is of a tree with nodes; the tree is read only when
    // some tree took a stamp since.
    if (t >= 0.0f && hint.mStamp != 0 && hint.mpTree == this && hint.mLineRate == rate) {
        const long f = fieldsOf(t);
        if (f > hint.mLoField && f < hint.mHiField) {
            const uint64_t any = getAnyStamp();
            if (hint.mAnyStamp == any || hint.mStamp == getStamp()) {
                hint.mAnyStamp = any;
                atOrBefore = hint.mpLo;
                after = hint.mpHi;
                return statusOf(nullptr, atOrBefore, after);
            }
        }
    }
    if (!mpRoot)
        return kNoKfs;
    if (t < 0.0f)
        return kBeforeFirstKf;
    const uint64_t any = getAnyStamp();
    const uint64_t stamp = getStamp();
    CKfTreeNode *at, *before;
    locate(mpRoot, fieldCmp(t), at, before, after);
    atOrBefore = at ? at : before;
    CKfTreeNode* lo = at ? at : before;
    const long loField = lo ? fieldsOf(lo->getTime().getTime()) : LONG_MIN;
    const long hiField = after ? fieldsOf(after->getTime().getTime()) : LONG_MAX;
    if (hiField > loField) {
        hint.mpTree = this;
        hint.mStamp = stamp;
        hint.mAnyStamp = any;
        hint.mLineRate = rate;
        hint.mpLo = lo;
        hint.mpHi = after;
        hint.mLoField = loField;
        hint.mHiField = hiField;
    } else {
        hint.mStamp = 0;
    }
    return statusOf(at, before, after);
}

long CKfTree::regenKfNumbers() {
    long n = 0;
    inOrder(mpRoot, [&n](CKfTreeNode* node) { node->setKfNumber(++n); });
    noteEdit();
    return n;
}

bool CKfTree::moveKeyframes(CEMemSnapTime t, float delta) {
    if (!mpRoot)
        return false;
    inOrder(mpRoot, [&](CKfTreeNode* node) {
        if (node->getTime() >= t)
            *node += delta;
    });
    return performConsistencyCheck();
}

bool CKfTree::moveKeyframes(CEMemSnapTime t, float delta, float scaler) {
    if (!mpRoot)
        return false;
    inOrder(mpRoot, [&](CKfTreeNode* node) {
        if (!(node->getTime() >= t))
            return;
        *node += delta;
        CRealKeyframe* real = dynamic_cast<CRealKeyframe*>(node->getKeyframe());
        if (real && scaler != 0.0f)
            real->setNaturalTime(CEMemSnapTime(real->getTime().getTime() / scaler));
    });
    return performConsistencyCheck();
}

bool CKfTree::setAllKfDurations(float duration, float scaler) {
    if (duration == 0.0f) {
        std::printf("CKfTree::setAllKfDurations(): duration is zero and illegal!\n");
        return false;
    }
    long k = 0;
    float first = 0.0f;
    inOrder(mpRoot, [&](CKfTreeNode* node) {
        CKeyframe* kf = node->getKeyframe();
        CRealKeyframe* real = dynamic_cast<CRealKeyframe*>(kf);
        if (k == 0) {
            first = real ? real->getNaturalTime().getTime() : kf->getTime().getTime();
        } else {
            const float natural = first + static_cast<float>(k) * duration;
            if (real)
                real->setNaturalTime(CEMemSnapTime(natural));
            *kf = CEMemSnapTime(natural * scaler);
        }
        ++k;
    });
    return performConsistencyCheck();
}

bool CKfTree::updateForcedTimes(float scaler) {
    inOrder(mpRoot, [scaler](CKfTreeNode* node) {
        if (CRealKeyframe* real = dynamic_cast<CRealKeyframe*>(node->getKeyframe()))
            real->computeForcedTime(scaler);
    });
    return performConsistencyCheck();
}

bool CKfTree::updateForcedTimes() {
    inOrder(mpRoot, [](CKfTreeNode* node) {
        if (CRealKeyframe* real = dynamic_cast<CRealKeyframe*>(node->getKeyframe()))
            real->computeForcedTime();
    });
    return performConsistencyCheck();
}

void CKfTree::setPause(bool on) {
    inOrder(mpRoot, [on](CKfTreeNode* node) { node->getKeyframe()->setPause(on); });
    noteEdit();
}

void CKfTree::setType(CKfTreeNode::eKfType type) {
    inOrder(mpRoot, [type](CKfTreeNode* node) { node->setType(type); });
    noteEdit();
}

CKfTreeNode::eKfType CKfTree::getType(CEMemSnapTime t) const {
    CKfTreeNode *at, *before, *after;
    locate(mpRoot, msCmp(t), at, before, after);
    CKfTreeNode* node = at ? at : before;
    return node ? node->getType() : CKfTreeNode::kKfTypeNone;
}

CKfTreeNode::eKfType CKfTree::getType(long n) const {
    CKfTreeNode* node = nullptr;
    return lookupKf(n, node) ? node->getType() : CKfTreeNode::kKfTypeNone;
}

bool CKfTree::merge(const CKfTree& other, CKfTreeNode::eKfType type) {
    if (other.isEmpty())
        return false;
    if (&other == this) {
        const CKfTree source(other);
        return merge(source, type);
    }
    auto mergeOne = [&](CKfTreeNode* src, CKfTreeNode* previous) {
        const CKfTreeNode::eKfType effective =
            (type == CKfTreeNode::kKfTypeNone) ? src->getType() : type;
        CKeyframe* srcKf = src->getKeyframe();
        CKfTreeNode* match = nullptr;
        if (!lookup(*srcKf, match)) {
            add(*new CKeyframe(*srcKf), effective);
            return;
        }
        match->mergeType(effective);
        CKeyframe* kf = match->getKeyframe();
        // Compared before the later time is taken: a second source keyframe
        // meeting the keyframe the previous one met makes a snap.
        const bool metByPrevious = previous && *previous->getKeyframe() == *kf;
        if (srcKf->getTime().getTime() > kf->getTime().getTime())
            *kf = srcKf->getTime();
        kf->mergePause(*srcKf);
        if (type == CKfTreeNode::kKfTypeNone)
            kf->mergeSnapActive(srcKf->isSnapActive());
        else if (metByPrevious)
            kf->mergeSnapActive(true);
    };
    // Left subtrees keep the previous source node, right subtrees make the
    // node itself the previous one.
    struct Walk {
        static void run(CKfTreeNode* n, CKfTreeNode* previous, decltype(mergeOne)& fn) {
            if (!n)
                return;
            run(n->getLeft(), previous, fn);
            fn(n, previous);
            run(n->getRight(), n, fn);
        }
    };
    Walk::run(other.mpRoot, nullptr, mergeOne);
    return performConsistencyCheck();
}

bool CKfTree::move(CKfTree& other) {
    if (&other == this)
        return false;
    deleteAllValues();
    mpRoot = other.mpRoot;
    other.mpRoot = nullptr;
    other.noteEdit();
    return performConsistencyCheck();
}

bool CKfTree::clone(CKfTree& source, const CEMemRegisterID& reg) {
    if (&source == this) {
        CKfTreeNode* copy = CKfTreeAvl::cloneReal(source.mpRoot, reg);
        deleteAllValues();
        mpRoot = copy;
    } else {
        deleteAllValues();
        mpRoot = CKfTreeAvl::cloneReal(source.mpRoot, reg);
    }
    return performConsistencyCheck();
}

void CKfTree::copy(CKfTree& target) const {
    if (&target == this)
        return;
    target.deleteAllValues();
    target.mpRoot = CKfTreeAvl::copyPlain(mpRoot);
    target.noteEdit();
}

void CKfTree::getKfList(std::list<CKeyframe*>& out) const {
    inOrder(mpRoot, [&out](CKfTreeNode* node) { out.push_back(node->getKeyframe()); });
}

long CKfTree::rebuildCplParamList(CParamListBase* list) const {
    if (list) {
        list->clear();
        inOrder(mpRoot, [list](CKfTreeNode* node) { list->insert(0, node->getKeyframe()); });
    }
    return 0;
}

CKfTreeNode* CKfTree::getFirstSnapKf(CEMemSnapTime t) const {
    CKfTreeNode *node = nullptr, *after = nullptr;
    lookupKf(t, node, after);
    CKfTreeNode* prev = nullptr;
    while (node && node->getKfNumber() >= 2 && lookupKf(node->getKfNumber() - 1, prev) &&
           prev->getTime() == t)
        node = prev;
    return node;
}

CKfTreeNode* CKfTree::getNextSnapKf(CEMemSnapTime t, CKfTreeNode*& node) const {
    CKfTreeNode* next = nullptr;
    if (node && lookupKf(node->getKfNumber() + 1, next) && next->getTime() == t)
        return next;
    return nullptr;
}

CKfTreeNode* CKfTree::getLastSnapKf(CEMemSnapTime t) const {
    CKfTreeNode *node = nullptr, *after = nullptr;
    lookupKf(t, node, after);
    CKfTreeNode* next = nullptr;
    while (node && lookupKf(node->getKfNumber() + 1, next) && next->getTime() == t)
        node = next;
    return node;
}

void CKfTree::getTimelineStr(std::string& out) const {
    CKfTreeNode* node = nullptr;
    if (!getFirstKf(node))
        return;
    long n = node->getTimelineStr(out);
    while (lookupKf(n + 1, node))
        n = node->getTimelineStr(out);
}

bool CKfTree::performConsistencyCheck() {
    // One field of the current rate keeps neighbours in fields of their own.
    const float step = 1.0f / static_cast<float>(CSecFrames::getLineRate());
    bool moved = false;
    bool havePrevious = false;
    float previous = 0.0f;
    inOrder(mpRoot, [&](CKfTreeNode* node) {
        const float t = node->getTime().getTime();
        if (havePrevious && previous >= t) {
            node->setTime(CEMemSnapTime(previous + step));
            moved = true;
        }
        previous = node->getTime().getTime();
        havePrevious = true;
    });
    // The tail of every edit of the tree.
    noteEdit();
    return moved;
}

CDeltaTimeLoop* CKfTree::getDebugTimer(int i) {
    static CDeltaTimeLoop timers[kDebugTimers];
    return (i >= 0 && i < kDebugTimers) ? &timers[i] : nullptr;
}

void CKfTree::clearDebugTimers() {
    for (int i = 0; i < kDebugTimers; ++i)
        getDebugTimer(i)->begin();
}

void CKfTree::displayDebugTimers(CMenuCallbacks* menu) {
    auto write = [menu](const std::string& line) { console::sayOrStdout(menu, line); };
    write("CKfTree Timers\n");
    for (int i = 0; i < kDebugTimers; ++i) {
        CDeltaTimeLoop& t = *getDebugTimer(i);
        std::string line = (i == 0) ? "   1" : "         " + std::to_string(i + 1);
        line += " avg ";
        line += t.displayAvg();
        line += " count ";
        line += t.displayCount();
        write(line + "\n");
    }
}
