/*
 * Answers questions about sensor models from one fixed table, in which a row's position is the
 * model index and its first field is the model ID. Lookups by index go through rowByIndex, and
 * lookups by ID go through the linear search in indexByID. The plain converters show an error box
 * on every miss and then return zero or false. knownDistancePerCount and knownModelIndex return no
 * value instead and show the box only the first time each unknown ID appears, until
 * resetUnknownModelReports clears that memory. The firmware prefix and product name lookups answer
 * a bad index with a fixed text or an empty string and show nothing.
 */
#include "sensor/modModelModule.h"

#include "platform/MessageService.h"

#include <array>
#include <set>

namespace modModelModule {
namespace {

// The three distances per count; each is twice the one before.
constexpr double kCF1 = 0.003384;
// kCF1 has the same value as clsUnits::SmallestInchesPerCount.
constexpr double kCF2 = 0.006768;
constexpr double kCF4 = 0.013536;

// Holds one model's facts; the four flags answer Is9Wire, IsREMOTE, HasPushButton and
// HasIndicators, and some firmware prefixes hold two parts joined by a semicolon, which are
// returned as they stand.
struct ModelRow {
    short modelID;
    const char* name;
    double inchesPerCount;
    bool nineWire;
    bool remote;
    bool pushButton;
    bool indicators;
    const char* firmwarePrefix;
};

// Rows are in ModelIndex order, and the array size is ModelCount, so an extra row fails to
// compile. Each model ID appears once, which the first-match search in indexByID relies on.
constexpr std::array<ModelRow, ModelCount> kModels{{
    {1000, "Quarrotone 14 <Standard>", kCF1, false, false, true, true, "VEDO64S1-"},
    {2000, "Quarrotone 3 <Standard>", kCF1, false, false, true, true, "VEDO64S2-"},
    {3000, "Quarrotone 30 <Standard>", kCF2, true, false, true, true, "VEDO42S-"},
    {4000, "Quarrotone 50 <Standard>", kCF4, true, false, true, true, "VEDO53S-"},
    {1001, "Quarrotone ARMR 10 <Standard>", kCF1, true, false, false, false, "HMX100-"},
    {3001, "Quarrotone ARMR 20 <Standard>", kCF2, true, false, false, false, "HMX300-"},
    {4001, "Quarrotone ARMR 35 <Standard>", kCF4, true, false, false, false, "HMX500-"},
    {4002, "Quarrotone 50 PVC <Standard>", kCF4, true, false, false, true, "VEDO47P-"},
    {6000, "Quarrotone TARN 72 <Standard>", kCF4, true, false, false, false, "DX3000-"},
    {1002, "Quarrotone 14 <Serial Only>", kCF1, false, true, false, false,
     "VEDO64S1A-*.fwu;Y14REMOTE-"},
    {3002, "Quarrotone 30 <Serial Only>", kCF2, true, true, false, false,
     "VEDO42SA-*.fwu;Y30REMOTE-"},
    {4003, "Quarrotone 50 <Serial Only>", kCF4, true, true, false, false,
     "VEDO53SA-*.fwu;Y50REMOTE-"},
    {1003, "Quarrotone 12 <Standard>", kCF1, false, false, true, true, "VEDO64S1K-"},
    {2001, "Quarrotone 3 <Serial Only>", kCF1, false, true, false, false, "VEDO64S2A-"},
    {1004, "Quarrotone 12 <Serial Only>", kCF1, false, true, false, false, "VEDO64S1KA-"},
    {4006, "Quarrotone 50 PVC <Serial Only>", kCF4, true, true, false, false, "VEDO47PA-"},
    {1005, "Quarrotone ARMR 10 <Serial Only>", kCF1, true, true, false, false, "HMX100A-"},
    {3003, "Quarrotone ARMR 20 <Serial Only>", kCF2, true, true, false, false, "HMX300A-"},
    {4005, "Quarrotone ARMR 35 <Serial Only>", kCF4, true, true, false, false, "HMX500A-"},
    {6001, "Quarrotone TARN 72 <Serial Only>", kCF4, true, true, false, false, "DX3000A-"},
    {1006, "Quarrotone Trevo-E 12", kCF1, true, false, false, false, "DOVU12-"},
    {1007, "Quarrotone Trevo 12", kCF1, true, false, false, false, "DOVU12-"},
    {1008, "Quarrotone ARMR 12 <Standard>", kCF1, true, false, false, false, "HMX120-"},
    {1009, "Quarrotone ARMR 12 <Serial Only>", kCF1, true, true, false, false, "HMX120A-"},
    {5000, "QN-PROTO1", kCF4, true, false, false, false, "QN-PROTO1"},
}};

// Returns null for an index outside 0 to ModelCount - 1, and each caller turns that into its own
// fallback.
const ModelRow* rowByIndex(short productID) {
    if (productID < 0 || productID >= ModelCount)
        return nullptr;
    return &kModels[static_cast<size_t>(productID)];
}

// Searches all 25 rows linearly and returns the first matching position, or -1 when no row has the
// ID. Example: 4002 is found at index 7.
int indexByID(short modelID) {
    for (size_t i = 0; i < kModels.size(); ++i)
        if (kModels[i].modelID == modelID)
            return static_cast<int>(i);
    return -1;
}

void tableError(const char* routine) {
    MessageService::plainMessageBox(QStringLiteral("Error in ") + QLatin1String(routine));
}

// A function-local static, so the set exists from first use for the rest of the run. Both known*
// lookups share it, so an ID reported by one of them is not reported again by the other.
std::set<short>& reportedUnknownIDs() {
    static std::set<short> ids;
    return ids;
}

// Shows the table's message for an unknown ID only the first time that ID turns up.
void reportUnknownOnce(short modelID, const char* routine) {
    // insert's second member is true only when the ID was not already in the set, so the box
    // appears once per ID.
    if (reportedUnknownIDs().insert(modelID).second)
        tableError(routine);
}

} // namespace

// Example: index 2 gives 3000, while index 25 or -1 shows the box and returns 0, which is no row's
// ID.
short ProductID2ModelID(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return row->modelID;
    tableError("ProductID2ModelID");
    return 0;
}

// An unknown ID shows the box and returns 0, the index of the first row; knownModelIndex reports a
// miss as no value instead.
short ModelID2ProductID(short modelID) {
    const int i = indexByID(modelID);
    if (i >= 0)
        return static_cast<short>(i);
    tableError("ModelID2ProductID");
    return 0;
}

// An unknown ID gives 0.0 inches per count and shows the box on every call, unlike
// knownDistancePerCount, which shows it once per ID.
double ModelID2CF(short modelID) {
    const int i = indexByID(modelID);
    if (i >= 0)
        return kModels[static_cast<size_t>(i)].inchesPerCount;
    tableError("ModelID2CF");
    return 0.0;
}

double ProductID2CF(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return row->inchesPerCount;
    tableError("ProductID2CF");
    return 0.0;
}

// The four flag queries share this pattern: a bad index shows the box and returns false.
bool Is9Wire(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return row->nineWire;
    tableError("Is9Wire");
    return false;
}

bool IsREMOTE(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return row->remote;
    tableError("IsREMOTE");
    return false;
}

bool HasPushButton(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return row->pushButton;
    tableError("HasPushButton");
    return false;
}

bool HasIndicators(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return row->indicators;
    tableError("HasIndicators");
    return false;
}

// Checks without any message, so an ID can be tested before calling a converter that would show
// one.
bool IsValidModelID(short modelID) {
    return indexByID(modelID) >= 0;
}

// A bad index returns the text "Unknown" without a message.
QString ProductID2FirmwarePrefix(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return QLatin1String(row->firmwarePrefix);
    return QStringLiteral("Unknown");
}

// A bad index gives an empty string; the model list for parameter 99 asks only for indexes 0 to
// ModelCount - 1.
QString ProductName(short productID) {
    if (const ModelRow* row = rowByIndex(productID))
        return QLatin1String(row->name);
    return QString();
}

// Returns the row's inches per count, or no value after a message that appears only on this ID's
// first miss.
std::optional<double> knownDistancePerCount(short modelID) {
    const int i = indexByID(modelID);
    if (i >= 0)
        return kModels[static_cast<size_t>(i)].inchesPerCount;
    reportUnknownOnce(modelID, "ModelID2CF");
    return std::nullopt;
}

std::optional<short> knownModelIndex(short modelID) {
    const int i = indexByID(modelID);
    if (i >= 0)
        return static_cast<short>(i);
    reportUnknownOnce(modelID, "ModelID2ProductID");
    return std::nullopt;
}

// Clears the once-per-ID memory, so the next miss of any ID shows its message again.
void resetUnknownModelReports() {
    reportedUnknownIDs().clear();
}

} // namespace modModelModule
