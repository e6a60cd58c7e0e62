// Callbacks after a number of fields, once or periodically. All armed timers
// sit in one list ordered by due field, which the field-rate task advances
// once per field.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class CFieldInterrupt;
class CSyncSemaphore;

// A doubly linked list kept in ascending order by the elements' operator<
// (for pointers: by the pointed-to objects). The list does not own its
// nodes: an element's node lives with the element, so arming and disarming
// never allocate and removal is immediate.
template <typename T>
class COrderedList {
public:
    class Node {
    public:
        explicit Node(T value) : mValue(value) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        const T& value() const { return mValue; }
        bool isLinked() const { return mpList != nullptr; }
        COrderedList* list() const { return mpList; }

    private:
        friend class COrderedList;
        T mValue;
        Node* mpPrev = nullptr;
        Node* mpNext = nullptr;
        COrderedList* mpList = nullptr;
    };

    constexpr COrderedList() = default;
    COrderedList(const COrderedList&) = delete;
    COrderedList& operator=(const COrderedList&) = delete;

    bool empty() const { return mpHead == nullptr; }
    std::size_t size() const { return mSize; }
    Node* first() const { return mpHead; }

    // Inserts before the first element that is not less than n, so among
    // equal elements the one added last comes first. n must not be linked.
    void add(Node& n) {
        // Searching from the back finds the same place; new and re-armed
        // timers are usually due after most others.
        Node* after = mpTail;
        while (after != nullptr && !less(after->mValue, n.mValue))
            after = after->mpPrev;
        n.mpPrev = after;
        n.mpNext = after ? after->mpNext : mpHead;
        if (n.mpNext)
            n.mpNext->mpPrev = &n;
        else
            mpTail = &n;
        if (after)
            after->mpNext = &n;
        else
            mpHead = &n;
        n.mpList = this;
        ++mSize;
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
        --mSize;
        return true;
    }

    Node* removeFirst() {
        Node* n = mpHead;
        if (n)
            remove(*n);
        return n;
    }

    // Moves the first node to the end of dst; repeated, this keeps dst in
    // order, since each node moved is not less than those moved before it.
    void moveFirstTo(COrderedList& dst) {
        Node* n = removeFirst();
        if (n == nullptr)
            return;
        n->mpPrev = dst.mpTail;
        if (dst.mpTail)
            dst.mpTail->mpNext = n;
        else
            dst.mpHead = n;
        dst.mpTail = n;
        n->mpList = &dst;
        ++dst.mSize;
    }

    void clear() {
        while (mpHead)
            remove(*mpHead);
    }

private:
    static bool less(const T& a, const T& b) {
        if constexpr (std::is_pointer_v<T>)
            return *a < *b;
        else
            return a < b;
    }

    Node* mpHead = nullptr;
    Node* mpTail = nullptr;
    std::size_t mSize = 0;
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

    bool operator<(const CFieldTimer& other) const { return mDueField < other.mDueField; }

    static void init(CFieldInterrupt* source);
    static void enable() { mEnabled.store(true); }
    // Fires every timer due at fieldCount or before; callbacks run without
    // the list lock on the calling thread.
    static void procTick(unsigned long fieldCount);

private:
    using List = COrderedList<CFieldTimer*>;

    uint32_t mInterval;
    uint32_t mDueField;
    Callback mpCallback;
    void* mpUserData1;
    void* mpUserData2;
    bool mPeriodic;
    // Changes with every start and cancel, so procTick can tell whether a
    // callback re-armed or cancelled its own timer.
    uint32_t mArmSequence;
    List::Node mNode;

    static List mTimers;
    static CSyncSemaphore& mSemaphore;
    static std::atomic<bool> mEnabled;
    static std::atomic<CFieldInterrupt*> mpTimerTick;
    // The timer whose callback runs now; cleared when it is destroyed meanwhile.
    static CFieldTimer* mpFiring;
};
