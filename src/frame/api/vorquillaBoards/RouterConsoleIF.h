// What the chassis's router console pages use of the frame's router
// controller, which lives above the boards: it registers itself here when it
// is made.
#pragma once

#include <atomic>
#include <string>
#include <vector>

class CRouterConsoleIF {
public:
    struct NameItem {
        unsigned short id;
        std::string name;
    };

    virtual ~CRouterConsoleIF() = default;

    // Trace flags: bit 0 message trace, bit 1 verbose socket errors, bit 2
    // connect state trace.
    virtual unsigned getDebug() const = 0;
    virtual void setDebug(unsigned flags) = 0;
    // The router's destination and source names, by list id.
    virtual const std::vector<NameItem>& getRouterDstList() const = 0;
    virtual const std::vector<NameItem>& getRouterSrcList() const = 0;

    // The frame's router controller; null when there is none.
    static CRouterConsoleIF* getRouter() { return mpRouter; }
    static void setRouter(CRouterConsoleIF* router) { mpRouter = router; }

private:
    static inline std::atomic<CRouterConsoleIF*> mpRouter{nullptr};
};
