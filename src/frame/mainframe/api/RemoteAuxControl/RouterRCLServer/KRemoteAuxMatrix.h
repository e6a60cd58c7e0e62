// The button matrix of the Ethernet remote aux panels: what each physical
// button of a panel's type does, which buttons are held, and the function
// the last button event asks for.
#pragma once

// The function of a physical button.
enum eRemAuxEvent : int {
    kRemAuxEvNone = 0,
    kRemAuxEvBus = 1,
    kRemAuxEvSource = 2,
    kRemAuxEvFixedSource = 3,
    kRemAuxEvJso = 4,
    kRemAuxEvShift = 5,
    kRemAuxEvUnShift = 6,
    kRemAuxEvSplit = 7,
    kRemAuxEvHold = 8,
    kRemAuxEvNear = 9,
    kRemAuxEvFar = 10,
    // Derived only: no source or JSO button is held any more.
    kRemAuxEvNoSource = 11,
};

enum eRemAuxPanelDestType : int { kRemAuxSourcePanel = 0, kRemAuxBusAndSourcePanel = 1 };

struct remAuxMatrix {
    bool enabled = false;
    int type = kRemAuxSourcePanel;
    int event = kRemAuxEvNone;
    bool bus[17] = {};     // 1-16
    bool source[37] = {};  // 1-36; 33-36 the fixed-source buttons
    bool jso[16] = {};     // 1-15
    int heldBusButtons = 0;
    bool hold = false, unShift = false, shift = false, split = false, nearSide = false,
         farSide = false;
};

class CKRemoteAuxMatrix {
public:
    static constexpr int kNumPanels = 40;
    static constexpr int kMaxButton = 120;

    struct Function {
        int function = kRemAuxEvNone;
        int index = 0;
    };

    // A button's function and index on a panel of the type; none outside
    // 0 to 120.
    static Function lookUp(int type, int button);

    void initMatrixStatus(int panel);
    void enablePanel(int panel, bool enabled, int type);
    // Disables a panel and keeps its type.
    void disablePanel(int panel);
    // Stores the press or release and answers the function to perform.
    Function buttonEvent(int panel, int button, bool pressed);
    const remAuxMatrix& get(int panel) const { return mPanels[panel]; }
    bool isEnabled(int panel) const { return mPanels[panel].enabled; }
    int getType(int panel) const { return mPanels[panel].type; }
    // The lowest bus button held, 0 for none.
    int lowestBusButton(int panel) const;

private:
    Function processMatrix(const remAuxMatrix& m) const;

    remAuxMatrix mPanels[kNumPanels];
};
