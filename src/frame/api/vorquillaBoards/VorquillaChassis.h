// The frame's chassis: slots, boards and the control processor that brings
// them up. The simulated frame has no boards yet; the chassis starts its
// sync generator and offers its console menus.
#pragma once

struct VidSyncStatus_tag;

class CVirtualChassis {
public:
    virtual ~CVirtualChassis() {}

    // Creates the frame's concrete chassis; null on failure.
    static CVirtualChassis* create();

    virtual bool startControlProcessor() = 0;
    virtual void monitorBoards() = 0;
    virtual void setVideoReference(const VidSyncStatus_tag& status) = 0;
};

class CVorquillaChassis : public CVirtualChassis {
public:
    // Hardware line-rate code: bits 0-1 line standard, 2-4 rate, 5
    // progressive, 6 segmented frame, 7 pixel clock, 8-9 level B, 10 aspect.
    typedef unsigned short eHwLineRateCode;

    CVorquillaChassis();
    ~CVorquillaChassis() override;

    bool startControlProcessor() override;
    void monitorBoards() override;
    void setVideoReference(const VidSyncStatus_tag& status) override;

    // Checks the firmware of every board's hardware access device.
    static bool checkHADs();

    const VidSyncStatus_tag& getVideoReference() const { return *mpVideoStatus; }

private:
    VidSyncStatus_tag* mpVideoStatus;
};
