#pragma once
// The firmware developer's parameter tables: for 23 sensor models a C source file that declares
// the model's default user block (registers 0 to 127) and system block (registers 768 to 895)
// at the firmware's fixed addresses, every word commented with its address, value and register
// name. The files go to Paths::paramsFolder(); nothing in the program reads them back.
#include <QByteArray>
#include <QString>
#include <cstdint>

class clsSensor;

namespace modCreateParams {

// Writes every model's file in the table's order, through the Workspace set-up. Stops at the
// first file that cannot be written: false, with "Error writing file: ", the path and the
// reason in `ErrorString` (when given).
bool CreateParamFiles(QString* ErrorString = nullptr);

// Puts the model's defaults into the Workspace set-up and writes its file `FileName` into the
// parameters folder, replacing an earlier one whole or not at all.
bool WriteParamFile(const QString& FileName, short ModelIndex, QString* ErrorString = nullptr);

// The register name of the comments ("" for a register without one).
QString RegisterName(short Register);

// " = <count x inches per count, two decimals> inches" for the distance words of the user
// block, by position in the set-up (0 to 63); "" for the others.
QString DistanceInchesNote(short Position, short ModelIndex, uint32_t Count);

// ---- the pieces of a file ----

enum class Block { User, System };

// One entry line without its line end: word 0 to 127 of the block, its value, the model (for the
// inch note of a user word); the last word of a block takes a blank in place of the comma.
QByteArray EntryLine(Block block, int Word, uint16_t Value, short ModelIndex);

// The whole file, CR LF after every line, from a set-up whose image holds the model's encoded
// defaults.
QByteArray ParamFileText(const clsSensor& Setup, short ModelIndex);

} // namespace modCreateParams
