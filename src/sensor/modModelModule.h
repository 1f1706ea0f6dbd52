#pragma once
// The fixed table of the sensor models: the two keys of a model (model index 0 to 24 and the
// model ID the sensor keeps in register 800), the inches per count, the capability tests and
// the firmware file prefixes. Pure functions of their argument; a key outside the table shows a
// plain system message box (except IsValidModelID and ProductID2FirmwarePrefix).
#include <QString>
#include <optional>

namespace modModelModule {

constexpr short ModelCount = 25;

// Model index -> model ID; "Error in ProductID2ModelID" and 0 for an index not in the table.
short ProductID2ModelID(short productID);
// Model ID -> model index; "Error in ModelID2ProductID" and 0 for an ID not in the table.
short ModelID2ProductID(short modelID);
// Inches per count by model ID / by model index; the error message and 0 when unknown.
double ModelID2CF(short modelID);
double ProductID2CF(short productID);
// Capability tests by model index; the error message and false when unknown.
bool Is9Wire(short productID);
bool IsREMOTE(short productID);
bool HasPushButton(short productID);
bool HasIndicators(short productID);
// True for the 25 model IDs of the table; never a message.
bool IsValidModelID(short modelID);
// Start of the model's firmware file names; "Unknown" (no message) when the index is unknown.
QString ProductID2FirmwarePrefix(short productID);
// The model's display name (the option text of parameter 99); empty when unknown, no message.
QString ProductName(short productID);

// Look-ups for code that asks again and again (the scaling rules of every set-up, the units):
// an unknown model ID is reported once per distinct ID for the whole run, later calls answer
// nullopt without a message, so a timer that compares set-ups never stacks message boxes.
std::optional<double> knownDistancePerCount(short modelID);
std::optional<short> knownModelIndex(short modelID);
// Forgets which unknown IDs were reported (tests; the global objects' owner at release).
void resetUnknownModelReports();

} // namespace modModelModule
