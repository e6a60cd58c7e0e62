// Callbacks after a number of fields, once or periodically. All armed timers
// sit in one binary heap ordered by due field (among equals, the one armed
// last first), which the field-rate task advances once per field: a field
// costs what is due there, not what is armed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CFieldInterrupt;
class CSyncSemaphore;

// A doubly linked first-in first-out list that does not own its nodes: an
// element's node lives with the element, so linking never allocates and
// removal is immediate.
template <typename T>
class CIntrusiveList {
public:
    class Node {
    public:
        explicit Node(T value) : mValue(value) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        const T& value() const { return mValue; }
        bool isLinked() const { return mpList != nullptr; }
        CIntrusiveList* list() const { return mpList; }

    private:
        friend class CIntrusiveList;
        T mValue;
        Node* mpPrev = nullptr;
        Node* mpNext = nullptr;
        CIntrusiveList* mpList = nullptr;
    };

    constexpr CIntrusiveList() = default;
    CIntrusiveList(const CIntrusiveList&) = delete;
    CIntrusiveList& operator=(const CIntrusiveList&) = delete;

    bool empty() const { return mpHead == nullptr; }
    Node* first() const { return mpHead; }

    // n must not be linked.
    void pushBack(Node& n) {
        n.mpPrev = mpTail;
        n.mpNext = nullptr;
        if (mpTail)
            mpTail->mpNext = &n;
        else
            mpHead = &n;
        mpTail = &n;
        n.mpList = this;
    }

    // False (and no change) when n is not in this list.
    bool remove(Node& n) {
        if (n.mpList != this)
            return false;
        if (n.mpPrev)
            n.mpPrev->mpNext = n.mpNext;
        else
            mpHead = n.mpNext;
        if (n.mpNext)
            n.mpNext->mpPrev = n.mpPrev;
        else
            mpTail = n.mpPrev;
        n.mpPrev = n.mpNext = nullptr;
        n.mpList = nullptr;
        return true;
    }

    Node* removeFirst() {
        Node* n = mpHead;
        if (n)
            remove(*n);
        return n;
    }

private:
    Node* mpHead = nullptr;
    Node* mpTail = nullptr;
};

class CFieldTimer {
public:
    typedef void (*Callback)(void*, void*);

    CFieldTimer();
    // An armed timer leaves the list.
    virtual ~CFieldTimer();

    CFieldTimer(const CFieldTimer&) = delete;
    CFieldTimer& operator=(const CFieldTimer&) = delete;

    // Arms (or re-arms) the timer to fire after fields fields; true when the
    // list lock was released. A periodic timer fires every max(fields, 1)
    // fields after its first expiry.
    virtual bool start(unsigned long fields, bool periodic, Callback callback, void* userData1,
                       void* userData2);
    // Disarms the timer; also keeps a periodic timer whose callback is
    // running from being re-armed.
    virtual bool cancel();

    // Firing order: by due field, then the one armed last first.
    bool operator<(const CFieldTimer& other) const {
        return mDueField != other.mDueField ? mDueField < other.mDueField
                                            : mArmOrder > other.mArmOrder;
    }

    static void init(CFieldInterrupt* source);
    static void enable() { mEnabled.store(true); }
    // Fires every timer due at fieldCount or before; callbacks run without
    // the list lock on the calling thread.
    static void procTick(unsigned long fieldCount);

private:
    using List = CIntrusiveList<CFieldTimer*>;
    static constexpr std::size_t kNotQueued = static_cast<std::size_t>(-1);

    bool isArmed() const { return mHeapIndex != kNotQueued || mNode.isLinked(); }
    // Leaves the heap or this pass's due list, whichever holds the timer.
    void unlink();
    // The heap, under the list lock.
    static void heapPush(CFieldTimer* t);
    static CFieldTimer* heapPopFirst();
    static void heapRemove(std::size_t index);
    static void heapPlace(std::size_t index, CFieldTimer* t);
    static void siftUp(std::size_t index);
    static void siftDown(std::size_t index);

    uint32_t mInterval;
    uint32_t mDueField;
    Callback mpCallback;
    void* mpUserData1;
    void* mpUserData2;
    bool mPeriodic;
    // Changes with every start and cancel, so procTick can tell whether a
    // callback re-armed or cancelled its own timer.
    uint32_t mArmSequence;
    uint64_t mArmOrder;      // when it last entered the heap
    std::size_t mHeapIndex;  // kNotQueued when not in the heap
    List::Node mNode;        // in a pass's due list while it waits to fire

    static std::vector<CFieldTimer*>& mHeap;
    static uint64_t mArmCount;
    static CSyncSemaphore& mSemaphore;
    static std::atomic<bool> mEnabled;
    static std::atomic<CFieldInterrupt*> mpTimerTick;
    // The timer whose callback runs now; cleared when it is destroyed meanwhile.
    static CFieldTimer* mpFiring;
};
