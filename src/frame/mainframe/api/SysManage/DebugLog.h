// In-memory ring logs for debugging: a fixed number of entries in which the
// newest event overwrites the oldest. Entries are written from several
// threads while the console reads the ring: every write and every walk
// holds the log's ring lock, so a reader never meets a half-written entry.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CStampedTimer;
class CCPLDeviceID;
class CDebugCplMsgData;
class CMenuCallbacks;

class CDebugLogEntryIF {
public:
    explicit CDebugLogEntryIF(int index);
    virtual ~CDebugLogEntryIF() {}

    // Each derived entry overrides the one form it needs.
    virtual bool assignEvent(const char*, int, short, CStampedTimer&, bool, CDebugCplMsgData*) {
        return false;
    }
    virtual bool assignEvent(const char*, int) { return false; }
    virtual bool assignEvent(const char*, int, int) { return false; }
    virtual bool assignEvent(const char*, int, CStampedTimer&, int) { return false; }
    virtual bool assignEvent(const char*, int, CStampedTimer&, int, const char*) { return false; }
    virtual bool assignEvent(const char*, int, CStampedTimer&, CCPLDeviceID, unsigned short,
                             unsigned short, int);
    virtual void releaseEvent() = 0;
    // An entry outside a transaction has no duration and ends its own.
    virtual bool getTransDuration(float& out) {
        out = 0;
        return false;
    }
    virtual bool setTransDuration(float) { return false; }
    // The base text: only with links, the neighbours' indexes.
    virtual bool getEventStr(std::string& text, bool links);
    // Appends "     " and the base text when the links flag asks for it.
    bool appendLinks(std::string& text, bool links);
    // Text and duration of a completed transaction; nothing in the base.
    virtual float getXactionReport(std::string&) { return 0; }
    virtual bool isLastEventofTransaction() { return true; }

    int getIndex() const { return mIndex; }
    short getTransID() const { return mTransID; }
    void setTransID(short id) { mTransID = id; }
    const char* getEventDesc() const { return mpDesc; }
    void setEventDesc(const char* desc) { mpDesc = desc ? desc : ""; }
    float getTimeStampMSec() const { return mTimeStamp; }
    void setTimeStampMSec(float ms) { mTimeStamp = ms; }
    bool isValid() const { return mValid; }
    void setValid(bool valid) { mValid = valid; }
    CDebugLogEntryIF* getNextEntry() const { return mpNext; }
    CDebugLogEntryIF* getPrevEntry() const { return mpPrev; }
    void setNextEntry(CDebugLogEntryIF* e) {
        if (e)
            mpNext = e;
    }
    void setPrevEntry(CDebugLogEntryIF* e) {
        if (e)
            mpPrev = e;
    }

private:
    int mIndex;
    float mTimeStamp;
    short mTransID;
    const char* mpDesc;
    bool mValid;
    CDebugLogEntryIF* mpNext;
    CDebugLogEntryIF* mpPrev;
};

class CDebugLogIF {
public:
    CDebugLogIF(int entries, std::string& name);
    CDebugLogIF(int entries, const char* name);
    virtual ~CDebugLogIF();

    CDebugLogIF(const CDebugLogIF&) = delete;
    CDebugLogIF& operator=(const CDebugLogIF&) = delete;

    virtual void setFailsLogged(bool on) { mFailsLogged = on; }
    virtual void clearLog();
    virtual void getEventHistoryStr(std::string& text, bool, bool links);
    virtual void getXactionReport(std::string& text);
    virtual void printXactionReport();
    virtual CDebugLogEntryIF* createDebugEntryObject(int index) = 0;
    virtual void dumpRunningTotals() {}
    virtual void enableEvents() {}
    // The console test page of the log.
    virtual bool featureTests();
    // The same page over a menu's I/O.
    bool featureTests(CMenuCallbacks& io);

    // Called by every derived constructor as its last step.
    void buildCircularBuffer(int count);
    // The caller holds the ring lock (see writeNewEvent).
    CDebugLogEntryIF* getEntryForNewEvent();
    CDebugLogEntryIF* getNextEvent(CDebugLogEntryIF* entry) const;
    CDebugLogEntryIF* getPrevEvent(CDebugLogEntryIF* entry) const;
    static short getNextTransactionID(short id);
    void printEventHistoryStr(bool flag, bool links);

    // Takes the entry for a new event and fills it, both under the ring
    // lock; false when there was no entry or fill refused it.
    template <class Fill>
    bool writeNewEvent(Fill&& fill) {
        std::lock_guard<std::recursive_mutex> guard(mRingLock);
        CDebugLogEntryIF* entry = getEntryForNewEvent();
        return entry != nullptr && fill(*entry);
    }
    // Runs visit(entry) for every held entry, oldest first, under the lock.
    template <class Visit>
    void forEachEvent(Visit&& visit) const {
        std::lock_guard<std::recursive_mutex> guard(mRingLock);
        for (CDebugLogEntryIF* e = getNextEvent(nullptr); e; e = getNextEvent(e))
            visit(*e);
    }

    bool isLoggingOn() const { return mLoggingOn; }
    void setLoggingOn(bool on) { mLoggingOn = on; }
    bool isMonitoringOn() const { return mMonitoringOn; }
    void setMonitoringOn(bool on) { mMonitoringOn = on; }
    bool areFailsLogged() const { return mFailsLogged; }
    const std::string& getName() const { return mName; }
    CStampedTimer& getStampedTimer() { return *mpTimer; }

protected:
    std::recursive_mutex& getRingLock() const { return mRingLock; }
    short getCurrentTransID() const { return mCurrentTransID; }
    void setCurrentTransID(short id) { mCurrentTransID = id; }

private:
    std::string mName;
    // Switches are read by writers on any thread and flipped by the console.
    std::atomic<bool> mMonitoringOn;
    std::atomic<bool> mLoggingOn;
    std::atomic<bool> mFailsLogged;
    short mCurrentTransID;
    std::unique_ptr<CStampedTimer> mpTimer;
    CDebugLogEntryIF* mpFirstEntry;
    CDebugLogEntryIF* mpOldest;
    CDebugLogEntryIF* mpNewest;
    mutable std::recursive_mutex mRingLock;
};
