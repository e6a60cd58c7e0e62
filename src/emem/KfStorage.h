// Where registered parameters keep their E-MEM values. A sublevel storage has
// one page holder per register slot and one page per keyframe; a page holds
// one cell for every keyframed parameter of the sublevel, in arrays by cell
// type. The storage handles turn a register or cell into a reference to one
// parameter's value; header storages keep one value per register themselves.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "api/cpi/Boolean.h"
#include "api/cpi/RangedCommonBase.h"
#include "api/cpi/VectorQuat.h"
#include "emem/DenseCounts.h"
#include "ids/KfCellID.h"

template <class T>
class CKfCell {
public:
    CKfCell() : mValue() {}
    explicit CKfCell(const T& v) : mValue(v) {}
    CKfCell(const CKfCell&) = default;
    CKfCell& operator=(const CKfCell& o) {
        if (this != &o)
            mValue = o.mValue;
        return *this;
    }
    operator T&() { return mValue; }
    operator const T&() const { return mValue; }

    T mValue;
};

// Incoming and outgoing path derivative of a keyframe.
template <class T>
struct CPathDerivatives {
    T getIncomingDerivative() const { return mIncoming; }
    T getOutgoingDerivative() const { return mOutgoing; }
    void setIncomingDerivative(T v) { mIncoming = v; }
    void setOutgoingDerivative(T v) { mOutgoing = v; }

    T mIncoming{};
    T mOutgoing{};
};

template <class T>
class CKfInterpCell {
public:
    CKfInterpCell() = default;
    CKfInterpCell(const CKfInterpCell&) = default;
    CKfInterpCell& operator=(const CKfInterpCell& o) {
        if (this != &o) {
            mDerivatives = o.mDerivatives;
            mCell = o.mCell;
        }
        return *this;
    }

    CPathDerivatives<T> mDerivatives;
    CKfCell<T> mCell;
};

template <class T>
T& cellValue(CKfCell<T>& c) {
    return c.mValue;
}
template <class T>
T& cellValue(CKfInterpCell<T>& c) {
    return c.mCell.mValue;
}
template <class T>
const T& cellValue(const CKfCell<T>& c) {
    return c.mValue;
}
template <class T>
const T& cellValue(const CKfInterpCell<T>& c) {
    return c.mCell.mValue;
}

// A cell as one number (registers are below 1024), for what the field
// keeps of its record.
inline uint32_t keptCellKey(const CKfCellID& c) {
    return (c.getRegister().getRegister() << 8) | c.getKfNumber();
}

// The ten cell types, in the order of a page's arrays.
typedef std::tuple<CKfCell<float>, CKfCell<CVectorQuat>, CKfCell<short>, CKfCell<unsigned short>,
                   CKfCell<long>, CKfCell<unsigned long>, CKfCell<CBoolean>, CKfCell<std::string>,
                   CKfInterpCell<float>, CKfInterpCell<CVectorQuat> >
    CEMemCellTypes;
constexpr size_t kEMemCellTypes = std::tuple_size_v<CEMemCellTypes>;

template <class Cell, size_t I = 0>
constexpr size_t cellTypePosition() {
    static_assert(I < kEMemCellTypes, "not an E-MEM cell type");
    if constexpr (std::is_same_v<Cell, std::tuple_element_t<I, CEMemCellTypes> >)
        return I;
    else
        return cellTypePosition<Cell, I + 1>();
}

template <class Tuple>
struct CEMemCellArraysOf;
template <class... Cells>
struct CEMemCellArraysOf<std::tuple<Cells...> > {
    typedef std::tuple<std::vector<Cells>...> type;
};
typedef CEMemCellArraysOf<CEMemCellTypes>::type CEMemCellArrays;

// Lengths of the ten single-set arrays, then of the ten dual-set arrays.
typedef std::array<uint32_t, 2 * kEMemCellTypes> CEMemPageLengths;

class CEMemPage {
public:
    explicit CEMemPage(const CEMemPageLengths& lengths);
    virtual ~CEMemPage() = default;
    CEMemPage(const CEMemPage&) = delete;
    CEMemPage& operator=(const CEMemPage&) = delete;

    void copyPage(const CEMemPage& source, const CEMemPageLengths& lengths);

    // The tag only selects the cell type.
    template <class Cell>
    Cell& getCellRef(const Cell&, uint32_t index, bool dual) {
        return std::get<std::vector<Cell> >(dual ? mDual : mSingle)[index];
    }
    template <class Cell>
    auto& getValueRef(const Cell& tag, uint32_t index, bool dual) {
        return cellValue(getCellRef(tag, index, dual));
    }

protected:
    CEMemCellArrays mSingle;
    CEMemCellArrays mDual;
};

// The page of the user-default register: the dual arrays hold the first user
// default of each dual parameter, the extra arrays the second.
class CEMemUserDefaultPage : public CEMemPage {
public:
    explicit CEMemUserDefaultPage(const CEMemPageLengths& lengths);
    using CEMemPage::copyPage;
    // Both user defaults of every parameter.
    void copyPage(const CEMemUserDefaultPage& source, const CEMemPageLengths& lengths);

    template <class Cell>
    Cell& getDualCellRef(const Cell&, uint32_t index, bool second) {
        return std::get<std::vector<Cell> >(second ? mSecond : mDual)[index];
    }
    template <class Cell>
    auto& getDualValueRef(const Cell& tag, uint32_t index, bool second) {
        return cellValue(getDualCellRef(tag, index, second));
    }

private:
    CEMemCellArrays mSecond;
};

class CEMemPageFactory {
public:
    CEMemPageFactory();
    ~CEMemPageFactory();
    CEMemPageFactory(const CEMemPageFactory&) = delete;
    CEMemPageFactory& operator=(const CEMemPageFactory&) = delete;

    template <class Cell>
    uint32_t bumpAndReturnIndex(const Cell&, bool dual) {
        return mCounts[cellTypePosition<Cell>() + (dual ? kEMemCellTypes : 0)]++;
    }
    const CEMemPageLengths& getCounts() const { return mCounts; }

    // Owned by the caller; null when memory ran out.
    CEMemPage* createPage() const;
    CEMemUserDefaultPage* createUserDefaultPage() const;
    void copyPage(const CEMemPage& source, CEMemPage& destination) const;
    CEMemPage* createBadPage(const CEMemPage& source);
    CEMemPage* getBadPage() const { return mpBadPage.get(); }
    // The bad page as it was made: what a reader wrote into it through an
    // earlier miss is never seen by the next one.
    CEMemPage& getFreshBadPage();

private:
    CEMemPageLengths mCounts;
    std::unique_ptr<CEMemPage> mpBadPage;
    std::unique_ptr<CEMemPage> mpBadPageSource;
};

class CEMemPageHolder {
public:
    typedef std::vector<std::unique_ptr<CEMemPage> > Pages;

    explicit CEMemPageHolder(CEMemPageFactory& factory) : mFactory(factory) {}
    CEMemPageHolder(const CEMemPageHolder&) = delete;
    CEMemPageHolder& operator=(const CEMemPageHolder&) = delete;

    // 0, or -1 when the keyframe lies beyond the end or no page was made.
    int addPage(const CKfCellID& cell);
    int addPage(const CKfCellID& cell, const CEMemPage& source);
    void addPage(CEMemUserDefaultPage* page);
    bool deletePage(const CKfCellID& cell);
    void deleteAllPages() { mPages.clear(); }
    void movePages(CEMemPageHolder& other);
    // The cell's page, null when it has none (no miss counted).
    CEMemPage* findPage(const CKfCellID& cell) const {
        const uint32_t k = cell.getKfNumber();
        return k < mPages.size() ? mPages[k].get() : nullptr;
    }
    // A missing page is answered with the bad page. Inline: every
    // interpolated parameter reads two cells a field.
    CEMemPage& getPage(const CKfCellID& cell) {
        const uint32_t k = cell.getKfNumber();
        if (k < mPages.size()) [[likely]]
            return *mPages[k];
        return missingPage(mFactory, cell);
    }
    Pages::iterator firstKf() { return mPages.begin(); }
    Pages::iterator lastKf() { return mPages.end(); }
    uint32_t getNumberOfPages() const { return static_cast<uint32_t>(mPages.size()); }

    // The count, and the five lines a run says, start again.
    static void resetBadPage();
    static uint32_t getBadPageCount() { return mDebugBadPageCount; }
    // Counts the miss, says so (five times a run) and answers the bad page.
    static CEMemPage& missingPage(CEMemPageFactory& factory, const CKfCellID& cell);

    static std::atomic<uint32_t> mDebugBadPageCount;

private:
    int insertPage(const CKfCellID& cell, CEMemPage* page);

    CEMemPageFactory& mFactory;
    Pages mPages;
};

struct CStorageEditsTag;
using CStorageEditCounts = CDenseCounts<CStorageEditsTag, 16384>;

class CEMemSublevelStorage {
public:
    CEMemSublevelStorage();
    ~CEMemSublevelStorage();
    CEMemSublevelStorage(const CEMemSublevelStorage&) = delete;
    CEMemSublevelStorage& operator=(const CEMemSublevelStorage&) = delete;

    template <class Cell>
    uint32_t registerParam(const Cell& tag, bool dual) {
        return mFactory.bumpAndReturnIndex(tag, dual);
    }
    template <class T>
    void registerHdrParam(std::vector<T>& values) {
        std::get<std::vector<std::vector<T>*> >(mHeaderLists).push_back(&values);
    }
    template <class T>
    const std::vector<std::vector<T>*>& getHeaderList() const {
        return std::get<std::vector<std::vector<T>*> >(mHeaderLists);
    }

    int allocUserDefaultPage();
    CEMemUserDefaultPage* getUserDefaultRegisterPage() const { return mpUserDefaultPage; }
    void createBadPage();

    // Registers without a slot (the unspecified one) are refused: -1, false
    // or nothing done.
    int addPage(const CKfCellID& cell);
    bool deletePage(const CKfCellID& cell);
    void deleteAllPages(const CEMemRegisterID& reg);
    void copyPages(const CEMemRegisterID& from, const CEMemRegisterID& to);
    // Null for a register without a slot. Counted as an edit: the caller
    // may add, remove or write pages through it.
    CEMemPageHolder* getKfRegister(const CKfCellID& cell);
    uint32_t getNumberOfPages(const CEMemRegisterID& reg) const;
    CEMemPage* findPage(const CKfCellID& cell) const {
        const CEMemRegisterID& reg = cell.getRegister();
        CEMemPageHolder* holder = reg.hasSlot() ? holderIfMade(reg.getRegister()) : nullptr;
        return holder ? holder->findPage(cell) : nullptr;
    }
    // The cell's page, or the bad page for a missing one.
    CEMemPage& getPage(const CKfCellID& cell) {
        const CEMemRegisterID& reg = cell.getRegister();
        if (reg.hasSlot()) [[likely]] {
            if (CEMemPageHolder* holder = holderIfMade(reg.getRegister())) [[likely]]
                return holder->getPage(cell);
        }
        return CEMemPageHolder::missingPage(mFactory, cell);
    }
    CEMemPageFactory& getFactory() { return mFactory; }

    // Moves with every access that may write a cell or add, remove or move a
    // page (the field's reads of its record do not): what the field keeps of
    // its record's cells stands while it stands. The writers hold the
    // level's field gate, which the field holds while it reads.
    // Never 0 (what the field keeps of nothing), also once it wraps.
    uint32_t getEdits() const { return mEdits.load(std::memory_order_relaxed); }
    // Where getEdits reads in the storages' table (CStorageEditCounts), for
    // a reader that keeps it in place of the storage; kNone when the table
    // was full. It stands as long as the storage.
    uint32_t editsPlace() const { return CStorageEditCounts::placeOf(mEdits); }
    void noteEdit() const {
        if (mEdits.fetch_add(1, std::memory_order_relaxed) == UINT32_MAX) [[unlikely]]
            mEdits.fetch_add(1, std::memory_order_relaxed);
        sAllEdits.fetch_add(1, std::memory_order_release);
    }
    // Moves after any storage's edit count: a reader that finds it where it
    // was when it read its storages' counts need not read them again (one
    // hot line in place of a cold one for each storage).
    static uint64_t getAllEdits() { return sAllEdits.load(std::memory_order_acquire); }

private:
    // A register that was never edited has no holder: it reads as one
    // without pages.
    CEMemPageHolder* holderIfMade(uint32_t reg) const {
        return mHolders[reg].load(std::memory_order_acquire);
    }
    CEMemPageHolder* holderFor(uint32_t reg);

    typedef std::tuple<std::vector<std::vector<float>*>, std::vector<std::vector<CVectorQuat>*>,
                       std::vector<std::vector<short>*>, std::vector<std::vector<unsigned short>*>,
                       std::vector<std::vector<long>*>, std::vector<std::vector<unsigned long>*>,
                       std::vector<std::vector<CBoolean>*>, std::vector<std::vector<std::string>*> >
        HeaderLists;

    // In the storages' table of counts when it had room, so the runs' checks
    // of many storages read a few dense lines; else mOwnEdits.
    std::atomic<uint32_t>& mEdits;
    mutable std::atomic<uint32_t> mOwnEdits{1};
    alignas(64) static inline std::atomic<uint64_t> sAllEdits{0};
    // A slot for each register, its holder made on the register's first
    // edit: most registers of most sublevels never hold a page, and a
    // start-up makes over a thousand storages. Owned; published with a
    // release for the readers that do not hold the writers' gate.
    std::unique_ptr<std::atomic<CEMemPageHolder*>[]> mHolders;
    CEMemUserDefaultPage* mpUserDefaultPage;  // owned by holder 1001
    HeaderLists mHeaderLists;
    CEMemPageFactory mFactory;
};

// The pages of an effect record's two keyframes in the storage of the
// sublevel that runs it, looked up once a field for all its parameters; a
// parameter of another storage, or another cell, looks its own up.
class CEMemFieldPages {
public:
    void set(CEMemSublevelStorage& storage, const CKfCellID& current, const CKfCellID& next) {
        mpStorage = &storage;
        mCurrent = current;
        mNext = next;
        mpCurrent = storage.findPage(current);
        mpNext = storage.findPage(next);
    }
    void clear() {
        mpStorage = nullptr;
        mpCurrent = mpNext = nullptr;
    }
    [[gnu::always_inline]] CEMemPage* pageOf(const CEMemSublevelStorage* storage,
                                             const CKfCellID& cell) const {
        if (mpStorage == nullptr || storage != mpStorage)
            return nullptr;
        if (cell == mCurrent)
            return mpCurrent;
        return cell == mNext ? mpNext : nullptr;
    }

private:
    const CEMemSublevelStorage* mpStorage = nullptr;
    CEMemPage* mpCurrent = nullptr;
    CEMemPage* mpNext = nullptr;
    CKfCellID mCurrent;
    CKfCellID mNext;
};

// Quaternion arithmetic of the rotation modify-all.
CVectorQuat kfQuatProduct(const CVectorQuat& p, const CVectorQuat& q);
CVectorQuat kfQuatConjugate(const CVectorQuat& q);

template <class Cell, class T>
class CBaseKfStorage {
public:
    CBaseKfStorage() = default;
    // A copy is bound on its own.
    CBaseKfStorage(const CBaseKfStorage&) {}
    CBaseKfStorage& operator=(const CBaseKfStorage&) { return *this; }
    virtual ~CBaseKfStorage() = default;

    // The interpolated kinds blend two cells; the others step.
    static constexpr bool kInterpCells = std::is_same_v<Cell, CKfInterpCell<T> >;

    virtual void registerParam(CEMemSublevelStorage& s) {
        mpStorage = &s;
        mIndex = s.registerParam(mDummy, false);
    }
    static uint32_t getSize() { return CEMemRegisterID::kLastEntry; }
    bool isRegistered() const { return mpStorage != nullptr; }
    uint32_t getIndex() const { return mIndex; }
    // The storage's edit count (getEdits); 0 before the parameter is bound.
    uint32_t getEdits() const { return mpStorage ? mpStorage->getEdits() : 0; }
    const CEMemSublevelStorage* sublevelStorage() const { return mpStorage; }

    void copyParamValues(const CEMemRegisterID& from, const CEMemRegisterID& to, bool dual) {
        const uint32_t n = std::min<uint32_t>(mpStorage->getNumberOfPages(from), 255);
        for (uint32_t k = 0; k < n; ++k) {
            const CKfCellID source(static_cast<uint16_t>(from.getRegister()),
                                   static_cast<uint8_t>(k));
            const CKfCellID destination(static_cast<uint16_t>(to.getRegister()),
                                        static_cast<uint8_t>(k));
            cellAt(destination, dual) = cellAt(source, dual);
        }
    }
    void modifyAllWithoutConstraint(const CKfCellID& cell, const T& value, bool dual) {
        forEachValue(cell, dual, [&value](T& v) { v = value; });
    }
    void clearReg(const CEMemRegisterID& reg) { mpStorage->deleteAllPages(reg); }
    void modifyAll(const CKfCellID& cell, const T& value, bool absolute,
                   CParamConstrainIF<T>& constraint, bool dual) {
        if constexpr (std::is_same_v<Cell, CKfInterpCell<float> >) {
            // The parameter has already applied the change to this cell.
            if (!absolute)
                cellValue(cellAt(cell, dual)) -= value;
            forEachValue(cell, dual, [&](T& v) {
                v = constraint.constrain(absolute ? value : static_cast<T>(v + value));
            });
        } else if constexpr (std::is_same_v<Cell, CKfInterpCell<CVectorQuat> >) {
            if (!absolute) {
                T& current = cellValue(cellAt(cell, dual));
                current = kfQuatProduct(kfQuatConjugate(value), current);
            }
            forEachValue(cell, dual, [&](T& v) {
                v = constraint.constrain(absolute ? value : kfQuatProduct(value, v));
            });
        } else {
            const T constrained = constraint.constrain(value);
            forEachValue(cell, dual, [&constrained](T& v) { v = constrained; });
        }
    }

protected:
    // Any access but the field's reads may write the cell.
    Cell& cellAt(const CKfCellID& cell, bool dual) const {
        mpStorage->noteEdit();
        return readAt(cell, dual);
    }
    Cell& readAt(const CKfCellID& cell, bool dual) const {
        return mpStorage->getPage(cell).getCellRef(mDummy, mIndex, dual);
    }
    // The field's read of a record cell.
    [[gnu::always_inline]] Cell& cellAt(const CKfCellID& cell, bool dual,
                                        const CEMemFieldPages& pages) const {
        if (CEMemPage* page = pages.pageOf(mpStorage, cell))
            return page->getCellRef(mDummy, mIndex, dual);
        return readAt(cell, dual);
    }
    // The field's read of a record cell that has a page; null without one
    // (no miss counted) and for the user-default register.
    const Cell* findAt(const CKfCellID& cell, bool dual, const CEMemFieldPages& pages) const {
        if (cell.getRegister().isUserDefaultRegister())
            return nullptr;
        CEMemPage* page = pages.pageOf(mpStorage, cell);
        if (!page)
            page = mpStorage->findPage(cell);
        return page ? &page->getCellRef(mDummy, mIndex, dual) : nullptr;
    }
    template <class Fn>
    void forEachValue(const CKfCellID& cell, bool dual, Fn&& fn) {
        CEMemPageHolder* holder = mpStorage->getKfRegister(cell);
        if (!holder)
            return;
        for (auto page = holder->firstKf(); page != holder->lastKf(); ++page)
            fn(cellValue((*page)->getCellRef(mDummy, mIndex, dual)));
    }

    CEMemSublevelStorage* mpStorage = nullptr;
    uint32_t mIndex = 0;
    static inline Cell mDummy{};
};

template <class Cell, class T>
class CKfStorage : public CBaseKfStorage<Cell, T> {
    typedef CBaseKfStorage<Cell, T> Base;

public:
    T& operator[](const CEMemRegisterID& reg) const { return cellValue(getCell(reg)); }
    T& operator[](const CKfCellID& cell) const { return cellValue(getCell(cell)); }
    Cell& getCell(const CEMemRegisterID& reg) const { return Base::cellAt(CKfCellID(reg), false); }
    Cell& getCell(const CKfCellID& cell) const { return Base::cellAt(cell, false); }
    Cell& getCell(const CKfCellID& cell, const CEMemFieldPages& pages) const {
        return Base::cellAt(cell, false, pages);
    }
    T& valueIn(const CKfCellID& cell, const CEMemFieldPages& pages) const {
        return cellValue(getCell(cell, pages));
    }
    const Cell* findCell(const CKfCellID& cell, const CEMemFieldPages& pages) const {
        return Base::findAt(cell, false, pages);
    }
    // A read, not counted as an edit.
    const T& readValue(const CKfCellID& cell) const { return cellValue(Base::readAt(cell, false)); }

    void copyParamValues(const CEMemRegisterID& from, const CEMemRegisterID& to) {
        Base::copyParamValues(from, to, false);
    }
    void modifyAll(const CKfCellID& cell, const T& value, bool absolute,
                   CParamConstrainIF<T>& constraint) {
        Base::modifyAll(cell, value, absolute, constraint, false);
    }
    void modifyAllWithoutConstraint(const CKfCellID& cell, const T& value) {
        Base::modifyAllWithoutConstraint(cell, value, false);
    }
};

template <class Cell, class T>
class CDualKfStorage : public CBaseKfStorage<Cell, T> {
    typedef CBaseKfStorage<Cell, T> Base;

public:
    void registerParam(CEMemSublevelStorage& s) override {
        Base::mpStorage = &s;
        Base::mIndex = s.registerParam(Base::mDummy, true);
    }

    // In the user-default register, the user default the flag selects.
    T& operator[](const CKfCellID& cell) const { return cellValue(getCell(cell)); }
    T& operator[](const CEMemRegisterID& reg) const { return cellValue(getCell(CKfCellID(reg))); }
    Cell& getCell(const CKfCellID& cell) const {
        CEMemUserDefaultPage* defaults = Base::mpStorage->getUserDefaultRegisterPage();
        if (cell.getRegister().isUserDefaultRegister() && defaults) {
            Base::mpStorage->noteEdit();
            return defaults->getDualCellRef(Base::mDummy, Base::mIndex, mSecondSelected);
        }
        return Base::cellAt(cell, true);
    }
    Cell& getCell(const CKfCellID& cell, const CEMemFieldPages& pages) const {
        if (cell.getRegister().isUserDefaultRegister())
            return getCell(cell);
        return Base::cellAt(cell, true, pages);
    }
    T& valueIn(const CKfCellID& cell, const CEMemFieldPages& pages) const {
        return cellValue(getCell(cell, pages));
    }
    const Cell* findCell(const CKfCellID& cell, const CEMemFieldPages& pages) const {
        return Base::findAt(cell, true, pages);
    }
    const T& readValue(const CKfCellID& cell) const {
        if (cell.getRegister().isUserDefaultRegister())
            return (*this)[cell];
        return cellValue(Base::readAt(cell, true));
    }

    void set2Selected(bool second) { mSecondSelected = second; }
    bool is2Selected() const { return mSecondSelected; }
    void setUserDefault1(const T& v) { userDefault(false) = v; }
    void setUserDefault2(const T& v) { userDefault(true) = v; }
    T getUserDefault1() const { return userDefault(false); }
    T getUserDefault2() const { return userDefault(true); }

    void copyParamValues(const CEMemRegisterID& from, const CEMemRegisterID& to) {
        Base::copyParamValues(from, to, true);
    }
    void modifyAll(const CKfCellID& cell, const T& value, bool absolute,
                   CParamConstrainIF<T>& constraint) {
        Base::modifyAll(cell, value, absolute, constraint, true);
    }
    void modifyAllWithoutConstraint(const CKfCellID& cell, const T& value) {
        Base::modifyAllWithoutConstraint(cell, value, true);
    }

private:
    T& userDefault(bool second) const {
        CEMemUserDefaultPage* defaults = Base::mpStorage->getUserDefaultRegisterPage();
        if (!defaults)
            return cellValue(Base::cellAt(CKfCellID::mUserDefaultReg, true));
        Base::mpStorage->noteEdit();
        return cellValue(defaults->getDualCellRef(Base::mDummy, Base::mIndex, second));
    }

    bool mSecondSelected = false;
};

template <class T>
class CKfStorageHdr {
public:
    CKfStorageHdr() : mValues(CEMemRegisterID::kLastEntry, T()) {}

    // The values stay the header's own; the sublevel's storage counts
    // their edits with its cells'.
    void registerParam(CEMemSublevelStorage& s) {
        s.registerHdrParam(mValues);
        mpSublevel = &s;
    }
    // The storage that counts this header's edits (null: none yet).
    const CEMemSublevelStorage* sublevelStorage() const { return mpSublevel; }
    static uint32_t getSize() { return CEMemRegisterID::kLastEntry; }
    // Its values are its own: always there to read and write.
    static bool isRegistered() { return true; }
    // Every register's value at once (every register has a slot).
    void fill(const T& v) {
        noteEdit();
        std::fill(mValues.begin(), mValues.end(), v);
    }

    // A register without a slot reads the user default and keeps nothing.
    // Counted as an edit: the caller may write through it.
    T& operator[](const CEMemRegisterID& reg) {
        noteEdit();
        if (reg.hasSlot())
            return mValues[reg.getRegister()];
        mScratch = mValues[CEMemRegisterID::kUserDefault];
        return mScratch;
    }
    const T& operator[](const CEMemRegisterID& reg) const {
        return reg.hasSlot() ? mValues[reg.getRegister()] : mValues[CEMemRegisterID::kUserDefault];
    }
    T& operator[](const CKfCellID& cell) { return (*this)[cell.getRegister()]; }
    const T& operator[](const CKfCellID& cell) const { return (*this)[cell.getRegister()]; }
    // The field's read, which counts no edit.
    const T& valueIn(const CKfCellID& cell, const CEMemFieldPages&) const {
        return readValue(cell);
    }
    const T& readValue(const CKfCellID& cell) const { return (*this)[cell.getRegister()]; }

    void copyParamValues(const CEMemRegisterID& from, const CEMemRegisterID& to) {
        noteEdit();
        if (from.hasSlot() && to.hasSlot())
            mValues[to.getRegister()] = mValues[from.getRegister()];
    }
    // A header value has no keyframes.
    void modifyAll(const CKfCellID&, const T&, bool, CParamConstrainIF<T>&) {}
    void modifyAllWithoutConstraint(const CKfCellID&, const T&) {}

protected:
    void noteEdit() const {
        if (mpSublevel != nullptr)
            mpSublevel->noteEdit();
    }

    std::vector<T> mValues;
    T mScratch{};
    const CEMemSublevelStorage* mpSublevel = nullptr;
};

template <class T>
class CDualKfStorageHdr : public CKfStorageHdr<T> {
    typedef CKfStorageHdr<T> Base;

public:
    T& operator[](const CEMemRegisterID& reg) {
        if (reg.isUserDefaultRegister() && mSecondSelected) {
            Base::noteEdit();
            return mUserDefault2;
        }
        return Base::operator[](reg);
    }
    T& operator[](const CKfCellID& cell) { return (*this)[cell.getRegister()]; }
    const T& valueIn(const CKfCellID& cell, const CEMemFieldPages&) const {
        return readValue(cell);
    }
    const T& readValue(const CKfCellID& cell) const {
        if (cell.getRegister().isUserDefaultRegister() && mSecondSelected)
            return mUserDefault2;
        return Base::readValue(cell);
    }

    void setUserDefault1(const T& v) {
        Base::noteEdit();
        Base::mValues[CEMemRegisterID::kUserDefault] = v;
    }
    void setUserDefault2(const T& v) {
        Base::noteEdit();
        mUserDefault2 = v;
    }
    T getUserDefault1() const { return Base::mValues[CEMemRegisterID::kUserDefault]; }
    T getUserDefault2() const { return mUserDefault2; }
    void set2Selected(bool second) { mSecondSelected = second; }

private:
    T mUserDefault2{};
    bool mSecondSelected = false;
};
