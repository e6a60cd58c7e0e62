// The image store board's "IP Config" console menu: the engine's two
// network interfaces, set through the frame's IP helpers, and handed to the
// engine when the engineer leaves the menu.
#pragma once

#include "runtime/menutree.h"

class CImageStoreBoardLinkIF;

class CImageStoreIPConfigMenu {
public:
    // The link may change while the menu exists; it is read at each use.
    explicit CImageStoreIPConfigMenu(CImageStoreBoardLinkIF* const& link) : mLink(link) {}

    void add(unsigned long branch);

    // The entries and the exit action.
    bool setIP(CMenuCallbacks& io);
    bool setIP2(CMenuCallbacks& io);
    bool setGateway(CMenuCallbacks& io);
    bool setSubnetMask(CMenuCallbacks& io);
    bool displayInfo(CMenuCallbacks& io);
    bool setMAC2(CMenuCallbacks& io);
    bool initEEProm(CMenuCallbacks& io);
    bool leave(CMenuCallbacks& io);

private:
    using Entry = bool (CImageStoreIPConfigMenu::*)(CMenuCallbacks&);
    struct Callback : CMenuCallback {
        CImageStoreIPConfigMenu* menu = nullptr;
        Entry entry = nullptr;
        bool notify(CMenuCallbacks& io) override { return (menu->*entry)(io); }
    };
    static constexpr int kEntries = 7;
    // Runs a console helper on interface 0 or 1, when the link has it.
    template <class Helper>
    bool onInterface(CMenuCallbacks& io, unsigned selector, Helper helper);

    CImageStoreBoardLinkIF* const& mLink;
    bool mDefaultsRequested = false;
    Callback mEntries[kEntries];
    Callback mExit;
};
