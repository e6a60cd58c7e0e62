// The two kinds of subscription: a parameter node (service 3) issues each
// changed parameter instance as one issue message with one article; a list
// node (service 4) issues the changed items of each list as insert, modify
// and remove articles, or the entire list when the change cannot be told item
// by item.
//
// List issue article area: list ID(2) list number(2) device ID(4), then
// articles: item ID(4) following ID(4) status(2) length n(2) item data(n).
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "ids/DeviceID.h"
#include "panellink/IssueMgr.h"

class CParamListBase;
class CListItem;

// Statuses of a list article.
enum eListStatusType : short {
    kListEntireFollows = 0,
    kListInsert = 1,
    kListModify = 2,
    kListRemove = 3,
    kListEndOfUpdate = 4,
};

// What both kinds of node keep: their service requests, in the order added.
template <class Rqst>
class CRequestSubNode : public SubNode {
public:
    using SubNode::SubNode;

    void clearServiceRequests() override { mRequests.clear(); }

    size_t getRequestCount() const { return mRequests.size(); }
    Rqst* getRequest(size_t i) const { return mRequests[i].get(); }

protected:
    std::vector<std::unique_ptr<Rqst>> mRequests;
};

class CParamSubNode : public CRequestSubNode<CParamServiceRqst> {
public:
    CParamSubNode(CIssueMgr* mgr, CSysCPLIF* objMap, CBlockableCommsConn* conn,
                  const CpiSubscribeMsg& msg);
    ~CParamSubNode() override;

    int addServiceRequests(CpiSubscribeMsg& msg) override;
    void cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) override;
    int reIssueArticles(CBlockableCommsConn* conn) override;
    int update() override;
};

// A shadow record: one item as the subscriber last received it.
class CItemServiceRqst {
public:
    CItemServiceRqst(unsigned long id, unsigned long following, CListItem* item,
                     unsigned long count)
        : mItemID(id), mFollowingID(following), mpItem(item), mChangeCount(count) {}
    virtual ~CItemServiceRqst() {}

    unsigned long mItemID;
    unsigned long mFollowingID;
    CListItem* mpItem;  // not owned; never read after the item may be gone
    unsigned long mChangeCount;
};

class CListServiceRqst {
public:
    static constexpr long kAreaHeadSize = 8;
    static constexpr long kArticleHeadSize = 12;
    // Internal: the change is not told item by item.
    static constexpr int kNotItemByItem = -7;

    CListServiceRqst();
    CListServiceRqst(eListIDType lid, unsigned short listNumber, CCPLDeviceID did);
    virtual ~CListServiceRqst();

    void wire(CSysCPLIF* objMap, CpiIssueMsg* msg, unsigned char* outBuf, CIssueMgr* mgr,
              CBlockableCommsConn* conn);
    // Looks the list up for the control point; false (the record never
    // issues) when there is none.
    bool subscribe(short controlPointID);
    int update();

    bool isFor(eListIDType lid, unsigned short listNumber, unsigned long did) const {
        return mListID == lid && mListNumber == listNumber && mDeviceID.getID() == did;
    }
    void setEntireList() { mEntireList = true; }
    bool isEntireListPending() const { return mEntireList; }
    CParamListBase* getList() const { return mpList; }
    eListIDType getListID() const { return mListID; }
    unsigned short getListNumber() const { return mListNumber; }
    const CCPLDeviceID& getDeviceID() const { return mDeviceID; }
    size_t getShadowSize() const { return mShadow.size(); }

private:
    int updateChangedItems();
    int updateEntireList();
    void resetArticleArea();
    int AppendArticle(unsigned long itemID, unsigned long followingID, CListItem* item,
                      eListStatusType status);
    int sendListIssue();

    eListIDType mListID;
    unsigned short mListNumber;
    CCPLDeviceID mDeviceID;
    CParamListBase* mpList;
    unsigned long mLastListCount;
    std::list<CItemServiceRqst> mShadow;
    bool mEntireList;
    CSysCPLIF* mpObjMap;
    CpiIssueMsg* mpIssueMsg;
    unsigned char* mpIssueBuf;
    CIssueMgr* mpIssueMgr;
    CBlockableCommsConn* mpConn;
    long mArticleDataSize;
    unsigned short mArticleCount;
    unsigned char* mpArticleStart;
    unsigned char* mpWrite;
};

class CListSubNode : public CRequestSubNode<CListServiceRqst> {
public:
    CListSubNode(CIssueMgr* mgr, CSysCPLIF* objMap, CBlockableCommsConn* conn,
                 const CpiSubscribeMsg& msg);
    ~CListSubNode() override;

    int addServiceRequests(CpiSubscribeMsg& msg) override;
    // Only the node's own connection's lists, or every subscriber's for a
    // cancel without connection.
    void cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) override;
    int reIssueArticles(CBlockableCommsConn* conn) override;
    int update() override;
};
