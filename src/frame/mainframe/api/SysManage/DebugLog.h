// In-memory ring logs for debugging: a fixed number of entries in which the
// newest event overwrites the oldest.
#pragma once

#include <string>

class CDebugLogEntryIF {
public:
    explicit CDebugLogEntryIF(int index);
    virtual ~CDebugLogEntryIF() {}

    virtual bool assignEvent(const char*, int) { return false; }
    virtual bool assignEvent(const char*, int, int) { return false; }
    virtual void releaseEvent() = 0;
    virtual bool getTransDuration(float& out) = 0;
    virtual bool setTransDuration(float duration) = 0;
    // The base text: only with links, the neighbours' indexes.
    virtual bool getEventStr(std::string& text, bool links);
    virtual bool isLastEventofTransaction() = 0;

    int getIndex() const { return mIndex; }
    const char* getEventDesc() const { return mpDesc; }
    void setEventDesc(const char* desc) { mpDesc = desc ? desc : ""; }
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
    const char* mpDesc;
    bool mValid;
    CDebugLogEntryIF* mpNext;
    CDebugLogEntryIF* mpPrev;
};

class CDebugLogIF {
public:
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

    // Called by every derived constructor as its last step.
    void buildCircularBuffer(int count);
    CDebugLogEntryIF* getEntryForNewEvent();
    CDebugLogEntryIF* getNextEvent(CDebugLogEntryIF* entry) const;
    void printEventHistoryStr(bool flag, bool links);

    bool isLoggingOn() const { return mLoggingOn; }
    void setLoggingOn(bool on) { mLoggingOn = on; }
    bool isMonitoringOn() const { return mMonitoringOn; }
    void setMonitoringOn(bool on) { mMonitoringOn = on; }
    bool areFailsLogged() const { return mFailsLogged; }
    const std::string& getName() const { return mName; }

private:
    std::string mName;
    bool mMonitoringOn;
    bool mLoggingOn;
    bool mFailsLogged;
    CDebugLogEntryIF* mpFirstEntry;
    CDebugLogEntryIF* mpOldest;
    CDebugLogEntryIF* mpNewest;
};
