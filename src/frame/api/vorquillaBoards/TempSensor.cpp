/*
 * Keeps a static table, indexed by sensor id, that joins a name, four thresholds and the live
 * sensor object. A CVorqTempSensor enters itself into its row when constructed and leaves it when
 * destroyed; updateAllSensors walks the rows and has each registered sensor read its temperature
 * and derive a state. A CTempMonitor lists sensors and uses the values they cached, so its answers
 * are as fresh as their last update. One mutex guards thresholds and sensor pointers. It is not
 * recursive, so it must not be held while calling getSensor, getSensorParms, setThresholds or
 * addTempSensorData2String.
 */
#include "frame/api/vorquillaBoards/TempSensor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/MonitorRegistry.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

// The name and the normalised flag are not written after initialisation and are read without the
// lock; thresholds and sensor change at run time and are touched only under tableLock().
struct SensorRow {
    const char* name;
    float thresholds[4];  // cold2norm, norm2warm, warm2hot, hot2tooHot
    // Whether the reading counts towards a normalised temperature; with false,
    // normalizedTempValue() answers 0 for this id.
    bool normalised;
    // Not owned; null while no object is registered for the id.
    CVorqTempSensor* sensor;
};

#define CNTL_DCDC(n) \
    { n, {40, 65, 100, 110}, false, nullptr }
// Expands to nine consecutive rows, the board and eight converters, so MEA fills ids 14 to 22 and
// MEB starts at 23. A row added or removed here moves the id of each row after it. The argument
// must be a string literal, as it is joined to the suffixes by literal concatenation.
#define ME_ROWS(b)                                                                          \
    {b " Board", {40, 55, 70, 80}, true, nullptr}, CNTL_DCDC(b " DC/DC 12.0V"),             \
        CNTL_DCDC(b " DC/DC 2.5V"), CNTL_DCDC(b " DC/DC 1.8V"), CNTL_DCDC(b " DC/DC 1.5V"), \
        CNTL_DCDC(b " DC/DC 1.2V"), CNTL_DCDC(b " DC/DC ME1 0.9V"),                         \
        CNTL_DCDC(b " DC/DC ME2 0.9V"), CNTL_DCDC(b " DC/DC DPM 0.9V")
// The video boards reach their rows by position: the input boards start at id 50 and the output
// boards at 55, each adding its board number, so input board 2 uses row 52, "Input 65-96 Board".
#define IO_BOARD(n) \
    { n, {20, 40, 60, 80}, true, nullptr }
#define MOD_BOARD(n) \
    { n, {30, 70, 80, 90}, true, nullptr }
#define IS_PART(n) \
    { n, {30, 70, 80, 90}, false, nullptr }

// Indexed by sensor id.
SensorRow sensorData[CVorqTempSensor::kMaxSensors] = {
    {"Cntl Board Near Front", {20, 50, 60, 80}, true, nullptr},
    {"Cntl Board Near Rear", {40, 55, 70, 80}, true, nullptr},
    {"Cntl SBC", {60, 75, 90, 100}, true, nullptr},
    CNTL_DCDC("Cntl DC/DC 12.0V"),
    CNTL_DCDC("Cntl DC/DC 1.5V"),
    CNTL_DCDC("Cntl DC/DC 0.9V"),
    {"Cntl Large Frame Xpt", {40, 65, 85, 95}, false, nullptr},
    IO_BOARD("IO Board"),
    {"PS Left Inlet", {30, 40, 50, 60}, false, nullptr},
    {"PS Left Hot Spot", {30, 50, 70, 90}, false, nullptr},
    {"PS Middle Inlet", {30, 40, 50, 60}, false, nullptr},
    {"PS Middle Hot Spot", {30, 50, 70, 90}, false, nullptr},
    {"PS Right Inlet", {30, 40, 50, 60}, false, nullptr},
    {"PS Right Hot Spot", {30, 50, 70, 90}, false, nullptr},
    ME_ROWS("MEA"),
    ME_ROWS("MEB"),
    ME_ROWS("MEC"),
    ME_ROWS("MED"),
    IO_BOARD("Input 1-32 Board"),
    IO_BOARD("Input 33-64 Board"),
    IO_BOARD("Input 65-96 Board"),
    IO_BOARD("Input 97-128 Board"),
    IO_BOARD("Input 129-160 Board"),
    IO_BOARD("Output 1-16 Board"),
    IO_BOARD("Output 17-32 Board"),
    IO_BOARD("Output 33-48 Board"),
    IO_BOARD("Output 49-64 Board"),
    MOD_BOARD("Modular IO 1 Board"),
    MOD_BOARD("Modular IO 2 Board"),
    MOD_BOARD("Modular IO 3 Board"),
    MOD_BOARD("Modular IO 4 Board"),
    MOD_BOARD("Modular IO 5 Board"),
    MOD_BOARD("Modular IO 6 Board"),
    MOD_BOARD("Modular IO 7 Board"),
    MOD_BOARD("Modular IO 8 Board"),
    {"Image Store SBC", {60, 75, 90, 100}, true, nullptr},
    IS_PART("Image Store DC/DC 12V"),
    IS_PART("Image Store DC/DC 5.0V"),
    IS_PART("Image Store DC/DC 2.3V"),
    IS_PART("Image Store DC/DC 2.5V"),
    IS_PART("Image Store DC/DC 1.5V"),
    IS_PART("Image Store DC/DC 1.2V"),
    IS_PART("Image Store DC/DC 0.9V"),
    IS_PART("Image Store Dimm A"),
    IS_PART("Image Store Dimm B"),
    IS_PART("Image Store Dimm C"),
    IS_PART("Image Store Dimm D"),
    MOD_BOARD("Image Store Board"),
    MOD_BOARD("Image Store Video"),
};

#undef CNTL_DCDC
#undef ME_ROWS
#undef IO_BOARD
#undef MOD_BOARD
#undef IS_PART

// Indexed by tempState, so the order must follow that enum.
const char* const kStateNames[] = {"Cold", "Normal", "Warm", "Hot", "Too Hot"};
// Stands in for a row when an id lies outside the table.
const float kDefaultThresholds[4] = {20, 40, 60, 80};

// Registration and the console's threshold changes against the monitor's
// updates.
std::mutex& tableLock() {
    // Created on first use, so a sensor with static storage in another translation unit can
    // register before this unit's own statics are set up. It is never deleted, so such a sensor
    // can still lock it while the program exits.
    static std::mutex* sLock = new std::mutex();
    return *sLock;
}

// Takes a long so that the ids in use here, unsigned short, int and the console's long, are
// compared without being narrowed first.
bool validId(long id) {
    return id >= 0 && id < CVorqTempSensor::kMaxSensors;
}

}  // namespace

// Prints the bare id: by now the derived part is gone, and getSensorName() is pure virtual at this
// level.
CTempSensor::~CTempSensor() {
    std::printf("Deleting CTempSensor for ID = %u\n", mId);
}

// A value outside the enum gives an empty string, not null, so the result can go straight to a %s.
const char* CTempSensor::getStateName(tempState state) {
    return state >= kCold && state <= kTooHot ? kStateNames[state] : "";
}

bool CTempSensor::updateSensorData() {
    float t = kNoReading;
    if (!getSensorTemp(t)) {
        // Without a reading the sensor falls back to Cold, with no hysteresis, so it cannot raise
        // a monitor's worst state. mTemperature keeps its earlier value; mValid is what tells the
        // two cases apart.
        mState = kCold;
        mValid = false;
        return false;
    }
    mValid = true;
    mTemperature = t;
    float th[4];
    // Fetched anew on each update, so thresholds changed at the console take effect with the next
    // reading.
    getSensorParms(mId, th[0], th[1], th[2], th[3]);
    tempState next = kCold;
    // The last threshold exceeded decides, which relies on the four rising. The comparison is
    // strict: with 20, 50, 60, 80 a reading of 50.0 is Normal and 50.1 is Warm.
    for (int s = 0; s < 4; ++s)
        if (t > th[s])
            next = static_cast<tempState>(s + 1);
    // Only a fall is held back; a rise takes effect at once. As next is lower, mState is at least
    // Normal here and the index stays within 0 to 3.
    if (next < mState) {
        // The threshold that brought the current state: c2n for Cold and
        // Normal, then one per state above.
        const float held = th[mState == kCold ? 0 : mState - 1];
        // With 20, 50, 60, 80 and a Warm sensor, 48.0 keeps Warm because 48 + 2 reaches 50, while
        // 47.9 drops to Normal. Only the current state's threshold counts: a Hot sensor at 49 goes
        // straight to Normal, although 49 is within 2 of 50.
        if (t + kHysteresis >= held)
            return true;
    }
    mState = next;
    return true;
}

// Answers from the values cached by the last updateSensorData() and does not read the hardware.
// The outputs are filled even when the result is false, and either name pointer may be null. The
// names point to constant strings, so the caller must neither write to nor free them.
bool CTempSensor::sensorDetail(float& temperature, tempState& state, char** stateName,
                               char** sensorName) {
    temperature = mTemperature;
    state = mState;
    if (stateName)
        *stateName = const_cast<char*>(getStateName(mState));
    if (sensorName)
        *sensorName = const_cast<char*>(getSensorName(mId));
    return mValid;
}

// An id outside the table leaves the object unregistered: updateAllSensors() does not reach it,
// and it works with the default thresholds and the name "id too large". A second sensor with the
// same id replaces the first in the row.
CVorqTempSensor::CVorqTempSensor(sensorID id) : CTempSensor(static_cast<unsigned short>(id)) {
    std::lock_guard<std::mutex> guard(tableLock());
    if (validId(id))
        sensorData[id].sensor = this;
}

CVorqTempSensor::~CVorqTempSensor() {
    std::printf("CVorqTempSensor - Deleting sensor %s (%d)\n", getSensorName(mId), mId);
    // The row is cleared only if it still points to this object; otherwise deleting an older
    // sensor would unregister the one that replaced it.
    std::lock_guard<std::mutex> guard(tableLock());
    if (validId(mId) && sensorData[mId].sensor == this)
        sensorData[mId].sensor = nullptr;
}

void CVorqTempSensor::getSensorParms(unsigned short id, float& cold2norm, float& norm2warm,
                                     float& warm2hot, float& hot2tooHot) {
    // The four values are copied under one lock, so a caller never sees a mix of old and new
    // thresholds while setThresholds() writes.
    std::lock_guard<std::mutex> guard(tableLock());
    const float* th = validId(id) ? sensorData[id].thresholds : kDefaultThresholds;
    cold2norm = th[0];
    norm2warm = th[1];
    warm2hot = th[2];
    hot2tooHot = th[3];
}

const char* CVorqTempSensor::getSensorName(unsigned short id) {
    return validId(id) ? sensorData[id].name : "id too large";
}

// Expresses the temperature as a fraction of norm2warm, so sensors with different limits can be
// compared and 1.0 is the border to Warm. At 60 degrees the row with 75 gives 0.8 and the row with
// 50 gives 1.2. Rows not marked as normalised and sensors never read give 0.
float CVorqTempSensor::normalizedTempValue() {
    if (!validId(mId) || !sensorData[mId].normalised || mTemperature == kNoReading)
        return 0.0f;
    float c2n, n2w, w2h, h2t;
    getSensorParms(mId, c2n, n2w, w2h, h2t);
    // A zero norm2warm is possible, since setThresholds() checks spacing and not sign.
    return n2w != 0.0f ? mTemperature / n2w : 0.0f;
}

CVorqTempSensor* CVorqTempSensor::getSensor(sensorID id) {
    if (!validId(id))
        return nullptr;
    // Released on return, which lets the caller go on to updateSensorData(), where
    // getSensorParms() takes the same mutex.
    std::lock_guard<std::mutex> guard(tableLock());
    return sensorData[id].sensor;
}

CMenuCallback_T<CVorqTempSensor> CVorqTempSensor::mDisplayAllSensorsCB;
CMenuCallback_T<CVorqTempSensor> CVorqTempSensor::mChangeThresholdsCB;

void CVorqTempSensor::updateAllSensors() {
    monitoringLog("--- CVorqTempSensor::updateAllSensors(), start");
    for (sensorID id = 0; id < kMaxSensors; ++id)
        if (CVorqTempSensor* sensor = getSensor(id))
            sensor->updateSensorData();
    monitoringLog("--- CVorqTempSensor::updateAllSensors(), done");
}

void CVorqTempSensor::addVorqTempSensorMenus(unsigned long branch) {
    // No data pointer is needed, as both callbacks are static and work on the shared table.
    addDebugMenu<CVorqTempSensor>(branch, "", "Temp Show All", mDisplayAllSensorsCB,
                                  &CVorqTempSensor::displayAllSensors, nullptr);
    addDebugMenu<CVorqTempSensor>(branch, "", "Temp Adjust Parms", mChangeThresholdsCB,
                                  &CVorqTempSensor::changeThresholds, nullptr);
}

// The column widths here must match those in addTempSensorData2String(), or headings and values
// drift apart.
void CVorqTempSensor::addTempSensorTitle2String(std::string& text) {
    char line[128];
    std::snprintf(line, sizeof line, "%3s %22s %7s %7s %9s %9s %8s %10s\n", "Id",
                  "Sensor Name (Location)", "Temp(C)", "State", "Cold2Norm", "Norm2Warm",
                  "Warm2Hot", "Hot2TooHot");
    text += line;
    std::snprintf(line, sizeof line, "%3s %22s %7s %7s %9s %9s %8s %10s\n", "---",
                  "----------------------", "-------", "-------", "---------", "---------",
                  "--------", "----------");
    text += line;
}

void CVorqTempSensor::addTempSensorData2String(unsigned short id, std::string& text,
                                               float temperature, const char* stateText) {
    char line[128];
    float th[4];
    {
        // Copies the row and drops the lock before formatting. Being static, this method cannot go
        // through the virtual getSensorParms().
        std::lock_guard<std::mutex> guard(tableLock());
        const float* row = validId(id) ? sensorData[id].thresholds : kDefaultThresholds;
        for (int i = 0; i < 4; ++i)
            th[i] = row[i];
    }
    std::snprintf(line, sizeof line, "%3d %22s %7.1f %7s %9.1f %9.1f %8.1f %10.1f\n", id,
                  validId(id) ? sensorData[id].name : "id too large", temperature,
                  stateText ? stateText : "", th[0], th[1], th[2], th[3]);
    text += line;
}

std::string CVorqTempSensor::displayAllSensors() {
    std::string text;
    addTempSensorTitle2String(text);
    for (sensorID id = 0; id < kMaxSensors; ++id) {
        CVorqTempSensor* sensor = getSensor(id);
        // Listing is not passive: it takes a new reading and may change the sensor's state. A
        // sensor without a reading is left out of the table.
        if (sensor && sensor->updateSensorData())
            addTempSensorData2String(static_cast<unsigned short>(id), text, sensor->temperature(),
                                     getStateName(sensor->tempStatus()));
    }
    return text;
}

// The four values are checked before any is stored, so a refusal leaves the row as it was. An id
// outside the table is refused without setting *reason, so callers should preset it to null. The
// sensor's state is not recalculated here but at its next update.
bool CVorqTempSensor::setThresholds(sensorID id, const float (&th)[4], const char** reason) {
    static const char* const kReasons[] = {
        "cold2norm to close to norm2warm\n",
        "norm2warm to close to warm2hot\n",
        "warm2hot to close to hot2tooHot\n",
    };
    if (!validId(id))
        return false;
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that a NaN, which strtof can return for typed text, fails the
        // test. Example: 20, 58, 60, 80 stops at i = 1, as 58 + 3 exceeds 60, and gives the
        // norm2warm reason.
        if (!(th[i] + kThresholdSpacing <= th[i + 1])) {
            if (reason)
                *reason = kReasons[i];
            return false;
        }
    }
    std::lock_guard<std::mutex> guard(tableLock());
    for (int i = 0; i < 4; ++i)
        sensorData[id].thresholds[i] = th[i];
    return true;
}

bool CVorqTempSensor::displayAllSensors(CMenuCallbacks& io, void*) {
    io.writeString(displayAllSensors().c_str());
    return true;
}

bool CVorqTempSensor::changeThresholds(CMenuCallbacks& io, void*) {
    static const char* const kNames[] = {"Cold2Norm", "Norm2Warm", "Warm2Hot", "Hot2TooHot"};
    std::string answer;
    // A true answer from ask() ends the dialog with nothing changed.
    if (!console::ask(&io, "Enter sensor ID number", answer, 11))
        return true;
    answer.resize(std::min<std::size_t>(answer.size(), 10));
    // Kept as a long until validId() has passed, so 65536 is refused and not cut down to 0. Text
    // without a leading number reads as 0 and selects the first row, which is shown before
    // anything can be modified.
    const long id = std::strtol(answer.c_str(), nullptr, 10);
    char line[96];
    if (!validId(id)) {
        std::snprintf(line, sizeof line, "Sensor ID exceeds maximum allowed value of %u\n",
                      kMaxSensors - 1);
        io.writeString(line);
        return true;
    }
    const unsigned short sid = static_cast<unsigned short>(id);
    std::string text = "Current Sensor Data\n\n";
    addTempSensorTitle2String(text);
    // The 0.0 only fills the temperature column; the state column carries the label "Current".
    addTempSensorData2String(sid, text, 0.0f, "Current");
    io.writeString(text.c_str());
    const int modify = console::key(&io, "\nModify this sensor? (y/n)", 11);
    if (modify != 'y' && modify != 'Y')
        return true;
    // Starts from the stored values so that a skipped prompt keeps its threshold. The lock covers
    // just the copy, since holding it across the prompts would make sensor updates wait for the
    // operator.
    float th[4];
    {
        std::lock_guard<std::mutex> guard(tableLock());
        for (int i = 0; i < 4; ++i)
            th[i] = sensorData[id].thresholds[i];
    }
    for (int i = 0; i < 4; ++i) {
        std::snprintf(line, sizeof line,
                      "Enter new threshold value (nn.n) for %s (or Enter to skip)", kNames[i]);
        if (!console::ask(&io, line, answer, 11))
            return true;
        answer.resize(std::min<std::size_t>(answer.size(), 10));
        if (!answer.empty())
            th[i] = std::strtof(answer.c_str(), nullptr);
    }
    const char* reason = nullptr;
    // Checked once, after the four prompts, so several thresholds can be moved together even if a
    // step in between would break the spacing.
    if (!setThresholds(id, th, &reason)) {
        io.writeString(reason ? reason : "");
        std::snprintf(line, sizeof line, "Thresholds must be spaced by at least %.1f\n",
                      kThresholdSpacing);
        io.writeString(line);
        return true;
    }
    text = "Modified Sensor Data\n\n";
    addTempSensorTitle2String(text);
    // Reads the table again, so the operator sees what was stored and not what was typed.
    addTempSensorData2String(sid, text, 0.0f, "Updated");
    io.writeString(text.c_str());
    return true;
}

// With this source updateSensorData() always takes its no-reading path, so the sensor stays Cold
// and displayAllSensors() leaves it out.
bool CTempSensorCPU::getTemp(float& temperature) {
    temperature = CTempSensor::kNoReading;
    return false;
}

// Frees the list nodes but not the sensors, and compares the number freed with mCount as a check
// on the list.
CTempMonitor::~CTempMonitor() {
    unsigned short freed = 0;
    for (Node* n = mFirst; n;) {
        // Saved before the delete, as the node cannot be read afterwards.
        Node* next = n->next;
        delete n;
        n = next;
        ++freed;
    }
    if (freed != mCount)
        reportLine(kReportError, "CTempMonitor destructor internal error in linked list");
}

// Appends at the tail, so the index used by sensorDetail() is the order of adding. A null sensor
// is accepted and counted, and the readers below check for it; duplicates are not detected.
bool CTempMonitor::addSensor(CTempSensor* sensor) {
    Node* node = new Node{sensor, nullptr};
    if (mLast)
        mLast->next = node;
    else
        mFirst = node;
    mLast = node;
    ++mCount;
    return true;
}

CTempSensor::tempState CTempMonitor::tempStatus() const {
    CTempSensor::tempState worst = CTempSensor::kCold;
    for (Node* n = mFirst; n; n = n->next)
        if (n->sensor && n->sensor->tempStatus() > worst)
            worst = n->sensor->tempStatus();
    return worst;
}

float CTempMonitor::normalizedTempValue() const {
    // Starting at 0 means that negative values never show and that an empty list gives 0.
    float highest = 0.0f;
    for (Node* n = mFirst; n; n = n->next) {
        if (!n->sensor)
            continue;
        const float v = n->sensor->normalizedTempValue();
        if (v != CTempSensor::kNoReading && v > highest)
            highest = v;
    }
    return highest;
}

bool CTempMonitor::sensorDetail(unsigned short index, float& temperature,
                                CTempSensor::tempState& state, char** stateName,
                                char** sensorName) {
    // An index past the end leaves the outputs untouched, so the caller must preset them.
    if (index >= mCount)
        return false;
    Node* n = mFirst;
    for (unsigned short i = 0; n && i < index; ++i)
        n = n->next;
    // The texts tell two faults apart: "lnklist" when the list ends before the index although
    // mCount covers it, "nullPtr" when the node holds no sensor.
    if (!n || !n->sensor) {
        if (stateName)
            *stateName = const_cast<char*>(n ? "nullPtr" : "lnklist");
        if (sensorName)
            *sensorName = const_cast<char*>("internal error");
        return false;
    }
    return n->sensor->sensorDetail(temperature, state, stateName, sensorName);
}

void CTempMonitor::displaySensorDetails(CTempMonitor* monitor, std::string& text) {
    char line[80];
    std::snprintf(line, sizeof line, "%30s %7s %7s\n", "Sensor Name(Location)", "Temp(C)", "State");
    text += line;
    std::snprintf(line, sizeof line, "%30s %7s %7s\n", "------------------------------", "-------",
                  "------");
    text += line;
    // A null monitor yields just the headings.
    for (unsigned short i = 0; monitor && i < monitor->numSensors(); ++i) {
        float t = 0.0f;
        CTempSensor::tempState state = CTempSensor::kCold;
        char* stateName = nullptr;
        char* sensorName = nullptr;
        // False also covers a sensor whose last update had no reading; its row then shows the name
        // with "read error" in place of the values.
        if (monitor->sensorDetail(i, t, state, &stateName, &sensorName))
            std::snprintf(line, sizeof line, "%30s %7.1f %7s\n", sensorName, t, stateName);
        else
            std::snprintf(line, sizeof line, "%30s %7s %7s\n", sensorName ? sensorName : "", "read",
                          "error");
        text += line;
    }
    text += "\n";
}

bool CTempMonitor::displaySensorDetails(CMenuCallbacks& io, void* monitor) {
    std::string text;
    displaySensorDetails(static_cast<CTempMonitor*>(monitor), text);
    io.writeString(text.c_str());
    return true;
}

void CTempMonitor::addConsoleMenu(const char* branchName) {
    // The branch must exist by now; otherwise no item is added and the caller is not told.
    const unsigned long branch = CMonitorRegistry::findBranch(branchName);
    if (branch == CMenuTree::kBranchNone)
        return;
    // Passing this as data is how the static callback gets its monitor back.
    addDebugMenu<CTempMonitor>(branch, "", "Temp Monitor", mMenuCallback,
                               &CTempMonitor::displaySensorDetails, this);
}
