#pragma once
// One sensor set-up: the image of the sensor's holding registers 0 to 1536, the record of
// fields decoded from it, and the numbered parameters (0 to 117) that scale those fields into
// user units. The image and the record agree right after DecodeRawData or EncodeRawData;
// Parameter, the text setters and the set-up file change the record alone, device reads and the
// raw setters change the image alone.
//
// The class is implemented in one file per group of members:
//   clsSensorRecord.cpp      register image, record, decode and encode, plain properties
//   clsSensorParameters.cpp  the numbered parameters
//   clsSensorLive.cpp        live values, Copy, distance factor, firmware check
//   clsSensorDevice.cpp      device operations
//   clsSensorFiles.cpp       set-up, register-list and raw image files
//   clsSensorReports.cpp     parameter descriptors, comparison and reports
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class clsParameterDB;
class clsUnits;
class QIODevice;

// The decoded fields, in the order of their parameter numbers. Bits and bit fields are unsigned
// bytes (a bit reads 0 or 1; any non-zero value encodes as a set bit); words are signed 16-bit
// register values as stored, longs signed 32-bit.
struct SensorRecord {
    // Active set-up, registers 0 to 63.
    uint8_t FarRangeBoost = 0;               // 0    reg 1 bit 14
    uint8_t RTTmpCmp = 0;                    // 1    reg 0 bit 14
    uint8_t PulseLimit = 0;                  // 2    reg 0 bit 13
    uint8_t LimitMaxGain = 0;                // 3    reg 0 bit 12
    uint8_t SlfHeatOffset = 0;               // 4    reg 0 bit 11
    int16_t RTDistance = 0;                  // 5    reg 39
    int16_t RTRunningAverage = 0;            // 6    reg 40
    uint8_t FastReply = 0;                   // 7    reg 0 bit 10
    uint8_t MRMode = 0;                      // 8    reg 0 bit 3
    uint8_t AutoDrvCtl = 0;                  // 9    reg 0 bit 9
    uint8_t ShortMode = 0;                   // 10   reg 0 bit 8
    uint8_t LowPower = 0;                    // 11   reg 0 bit 7
    uint8_t TeachButton = 0;                 // 12   reg 0 bit 6
    uint8_t TempComp = 0;                    // 13   reg 0 bit 5
    uint8_t TempCompOffset = 0;              // 14   reg 38 bits 7-0
    uint8_t RAMRefresh = 0;                  // 15   reg 0 bit 4
    uint8_t RunMode = 0;                     // 16   reg 0 bits 1-0
    uint8_t LOSVoltage = 0;                  // 17   reg 1 bits 13-12
    uint8_t LOSCurrent = 0;                  // 18   reg 1 bits 9-8
    uint8_t VoltagePU = 0;                   // 19   reg 1 bit 6
    uint8_t LOEVoltage = 0;                  // 20   reg 1 bits 5-4
    uint8_t CurrentPU = 0;                   // 21   reg 1 bit 2
    uint8_t LOECurrent = 0;                  // 22   reg 1 bits 1-0
    uint8_t OutputLimitingMode = 0;          // 23   reg 2 bits 15-14
    uint8_t EliminationMode = 0;             // 24   reg 2 bits 13-11
    uint8_t FilteringMode = 0;               // 25   reg 2 bits 10-8
    uint8_t XYMatches = 0;                   // 26   reg 2 bits 6-4
    uint8_t XYSamples = 0;                   // 27   reg 2 bits 2-0
    uint8_t Measurements2Average = 0;        // 28   reg 3 bits 7-0
    int32_t MeasurementInterval = 0;         // 29   regs 4 (high), 5 (low)
    int16_t TransmitPulses = 0;              // 30   reg 6
    int16_t MinRange = 0;                    // 31   reg 7
    int16_t MaxRange = 0;                    // 32   reg 8
    int16_t AnalogMinEndpoint = 0;           // 33   reg 9
    int16_t AnalogMaxEndPoint = 0;           // 34   reg 10
    int16_t AnalogVMin = 0;                  // 35   reg 11
    int16_t AnalogVMax = 0;                  // 36   reg 12
    int16_t AnalogIMin = 0;                  // 37   reg 13
    int16_t AnalogIMax = 0;                  // 38   reg 14
    int16_t AnalogLOEDelay = 0;              // 39   reg 37
    uint8_t LOSSwitch1 = 0;                  // 40   reg 15 bits 6-5
    uint8_t Switch1PwrUp = 0;                // 41   reg 15 bit 4
    uint8_t Switch1WMode = 0;                // 42   reg 15 bit 3
    uint8_t Switch1Polarity = 0;             // 43   reg 15 bit 2
    uint8_t LOESwitch1 = 0;                  // 44   reg 15 bits 1-0
    int16_t Switch1Setpoint = 0;             // 45   reg 16
    int16_t Switch1Hysteresis_Setpoint2 = 0; // 46   reg 17
    int16_t Switch1OnDelay = 0;              // 47   reg 18
    int16_t Switch1OffDelay = 0;             // 48   reg 19
    int16_t Switch1LOEDelay = 0;             // 49   reg 20
    uint8_t LOSSwitch2 = 0;                  // 50   reg 21 bits 6-5
    uint8_t Switch2PwrUp = 0;                // 51   reg 21 bit 4
    uint8_t Switch2WMode = 0;                // 52   reg 21 bit 3
    uint8_t Switch2Polarity = 0;             // 53   reg 21 bit 2
    uint8_t LOESwitch2 = 0;                  // 54   reg 21 bits 1-0
    int16_t Switch2Setpoint = 0;             // 55   reg 22
    int16_t Switch2Hysteresis_Setpoint2 = 0; // 56   reg 23
    int16_t Switch2OnDelay = 0;              // 57   reg 24
    int16_t Switch2OffDelay = 0;             // 58   reg 25
    int16_t Switch2LOEDelay = 0;             // 59   reg 26
    uint8_t MasterSlaveMode = 0;             // 60   reg 27 bits 5-4
    uint8_t SlaveID = 0;                     // 61   reg 27 bits 3-0
    int16_t SyncLossTime = 0;                // 62   reg 28
    uint8_t StartingGain = 0;                // 63   reg 29 bits 7-0 (register code)
    uint8_t EndingGainLimit = 0;             // 64   reg 29 bits 15-8 (register code)
    int16_t RingDownDelay = 0;               // 65   reg 30
    int16_t BaseStep = 0;                    // 66   reg 31
    int16_t StepIncrement = 0;               // 67   reg 32
    int16_t SFMaxSlew = 0;                   // 68   reg 33
    int16_t SFShift = 0;                     // 69   reg 34
    int32_t SlewLimit = 0;                   // 70   regs 35 (high), 36 (low)
    uint8_t CFCount = 0;                     // 71   reg 3 bits 15-8
    QString Description;                     // (72) regs 48-63, 32 characters
    // Live block, registers 512 to 532.
    uint8_t TestDistance = 0;          // 73   reg 512 bit 0
    int16_t LiveRegister513 = 0;       // 74
    int16_t LiveRegister514 = 0;       // no parameter number
    int16_t LiveRegister519 = 0;       // 76
    int16_t LiveDistance = 0;          // 77   reg 520 (read as unsigned)
    uint8_t ReferenceTargetStatus = 0; // 88   reg 521 bit 10
    uint8_t LiveStatusBit11 = 0;       // 89   reg 521 bit 11
    uint8_t LiveStatusBit9 = 0;        // 79   reg 521 bit 9
    uint8_t DeltaTeach = 0;            // 78   reg 521 bit 8
    uint8_t CycleCount = 0;            // 80   reg 521 bits 7-0
    int16_t LiveVoltage = 0;           // 81   reg 522
    int16_t LiveCurrent = 0;           // 82   reg 523
    int16_t OutputStatus = 0;          // 83   reg 524
    int16_t Temperature = 0;           // 84   reg 525
    int16_t UnfilteredDistance = 0;    // 85   reg 526 (read as unsigned)
    int16_t LiveRegister528 = 0;       // 86
    int16_t SensorCommand = 0;         // 87   reg 529
    // System block, registers 768 to 895.
    uint8_t Out2Config = 0;        // 90   reg 768 bits 9-8
    uint8_t Out1Config = 0;        // 91   reg 768 bits 1-0
    int16_t CalDistance = 0;       // 92   reg 769
    int16_t NetworkAddress = 0;    // 93   reg 770
    int16_t Interface = 0;         // 94   reg 771
    int16_t Baudrate = 0;          // 95   reg 772 (baud code)
    uint8_t SIndicator = 0;        // 96   reg 773 bits 2-0
    uint8_t RIndicator = 0;        // 97   reg 773 bits 10-8
    int16_t FirmwareVersion = 0;   // 98   reg 530
    int16_t ModelID = 0;           // (99) reg 800
    int16_t HardwareVersion = 0;   // 100  reg 801
    int16_t BootloaderVersion = 0; // 101  reg 531 (filled by TestSensor only)
    int32_t SerialNumber = 0;      // 102  regs 802 (high), 803 (low)
    int16_t SerCommPassword = 0;   // 103  reg 832: the stored unlock word, never shown
    int16_t CalVoltage = 0;        // 104  reg 833
    int16_t CalCurrent = 0;        // 105  reg 834
    QString Customer;              //      regs 864-879, 32 characters
    QString CurveUnits;            //      regs 1039-1043, 10 characters
    // User curve, registers 1024 to 1055 (decoded, never encoded).
    double UserCurveScale = 0; // 114  regs 1024 (low), 1025 (high): IEEE single
    uint8_t UserCurveFlag = 0; // 115  reg 1038 bits 15-8
    uint8_t PulseWidth1 = 0;   // 116  reg 527 bits 7-0
    uint8_t PulseWidth2 = 0;   // 117  reg 527 bits 15-8
};

// The result of setting a parameter. Callers must look at it: a refused value leaves the field
// as it was.
enum class ParameterStatus {
    Ok,
    Overflow,     // the value does not fit the field after its rule and rounding
    UnknownModel, // a distance needs the model's distance per count; the model ID is unknown
};
// A short text for a refused set ("Overflow", ...), for the caller's message.
QString ParameterStatusText(ParameterStatus status);

class clsSensor {
public:
    // ---- Register image and record (clsSensorRecord.cpp) -------------------------------------
    static constexpr int RegisterCount = 1537; // registers 0 to 1536
    static constexpr int RawByteCount = 2 * RegisterCount;

    // A new set-up: every register 0, every field 0 except ModelID 1000 (model index 0).
    clsSensor();

    // The sensor's holding registers, indexed by register address.
    std::array<int16_t, RegisterCount> RegisterImage{};

    // Packs the record into the image. Bits the record does not describe keep their value; the
    // user-curve registers 1024 to 1055 are never written.
    void EncodeRawData();

    // One byte of the image read as little-endian words: the low byte of register Index / 2
    // when Index is even, its high byte when odd. nullopt for an index outside 0 to 3073.
    [[nodiscard]] std::optional<uint8_t> RawData(int Index) const;
    // With Decode true: decodes the whole image into the record (Index and Value unused).
    // With Decode false: stores Value in register Index, decoding nothing. False (and nothing
    // changed) for a register outside 0 to 1536.
    [[nodiscard]] bool SetIntRawData(int Index, int16_t Value, bool Decode);

    // The decoded record itself (the set-up file and reports read and write it by field).
    SensorRecord& Fields() { return rec_; }
    const SensorRecord& Fields() const { return rec_; }

    // The text fields; the setters store the text unchanged (cut to size at encode).
    QString Description() const { return rec_.Description; }
    void Description(const QString& text) { rec_.Description = text; }
    QString Customer() const { return rec_.Customer; }
    void Customer(const QString& text) { rec_.Customer = text; }
    QString CurveUnits() const { return rec_.CurveUnits; }
    void CurveUnits(const QString& text) { rec_.CurveUnits = text; }

    // The text left by the last failed device operation; a success does not clear it.
    QString ErrorString() const { return ErrorString_; }
    QString INIDescription() const { return INIDescription_; }
    void INIDescription(const QString& text) { INIDescription_ = text; }
    bool SensorConnected() const { return SensorConnected_; }
    void SensorConnected(bool value) { SensorConnected_ = value; }
    bool FileConnected() const { return FileConnected_; }
    void FileConnected(bool value) { FileConnected_ = value; }
    bool FileNotesDirty() const { return FileNotesDirty_; }
    void FileNotesDirty(bool value) { FileNotesDirty_ = value; }
    // The setter keeps the whole path and its last component (after the last "/" or "\").
    void filename(const QString& path);
    QString filename() const { return filename_; }
    QString FullFilename() const { return FullFilename_; }

    // ---- Numbered parameters (clsSensorParameters.cpp) ---------------------------------------
    static constexpr short ParameterCount = 118; // 0 to 117

    // The field of parameter pNumber in user units (distances in the unit of preference 17).
    // Numbers without a field, above 117 and negative give 0.
    double Parameter(short pNumber) const;
    // Converts vData by the number's rule and stores it in the field (the image follows at the
    // next EncodeRawData). Read-only numbers, numbers without a field and numbers above 115 are
    // ignored (Ok).
    [[nodiscard]] ParameterStatus Parameter(short pNumber, double vData);
    // Copies the field of a settable parameter as Source holds it: the register value, with no
    // unit and no rounding, so between set-ups of one model it arrives exactly. Numbers that
    // Parameter would not set are ignored.
    static void CopyParameterField(short pNumber, const clsSensor& Source, clsSensor& Destination);

    // ---- Live data, copy and firmware check (clsSensorLive.cpp) ------------------------------
    // Decodes the live fields from image words 520 to 527 after the cyclic read stored them
    // there; no other field changes. (In clsSensorRecord.cpp, beside the field tables.)
    void DecodeLiveFields();

    // Copies Source's record into Destination: ModelID first, then the fields of parameters 0
    // to 71, the description, 90 to 98, 100, 102, 104, 105, the customer text, 114, the curve
    // units and 115, as raw field values, so an unedited round trip changes no register. Live
    // fields, BootloaderVersion, SerCommPassword, pulse widths, the image, the file names, the
    // flags, the notes and the error text stay as they were in Destination.
    static void Copy(const clsSensor& Source, clsSensor& Destination);

    // User units per count: the model's distance per count times the unit's factor (preference
    // 17). 0 when the model ID is unknown (reported once per ID).
    double ConversionFactor() const;
    double GetDCF() const;
    // True when FirmwareVersion (signed) modulo 1000 is 16 or more.
    bool ValidFirmware() const;
    short RAW_RTDistance() const { return rec_.RTDistance; }
    short RAW_RTRunningAverage() const { return rec_.RTRunningAverage; }
    // The live distances with one decimal more than the unit shows.
    double GetDistancePlus1DecimalPlace() const;
    double GetUnfilteredDistancePlus1DecimalPlace() const;

    // ---- Model defaults (clsSensorDefaults.cpp) ----------------------------------------------
    // Loads the defaults of the set-up's model (parameter 99, set by the caller first) from
    // the limits database into parameters 0 to 71, 90, 91, 96, 97, 114 and 115, and the
    // description "<describe configuration here>". False, with the fields set so far kept,
    // when a default does not fit its field or there is no limits database. Distances and the
    // speed are the sensor's, the same registers whatever the user's distance unit.
    bool DefaultData();
    // The same from the given limits database (the simulated sensor's, when the program's
    // global one does not exist).
    bool DefaultData(clsParameterDB& limits);

    // ---- Device operations (clsSensorDevice.cpp) ---------------------------------------------
    // Each works on the bus and slave address that the caller opened on gModbus and never opens
    // or closes it. Operations that report errors leave "<prefix><register><Modbus text>" in
    // ErrorString on failure; nothing retries, the first failed request ends the operation.

    // Arms UnlockSensor for the life of this set-up.
    void AllowUnlock() { UnlockAllowed_ = true; }
    bool UnlockAllowed() const { return UnlockAllowed_; }
    // Reads the whole set-up (twelve blocks) and decodes it. All or nothing: a failed block
    // leaves image and record as they were.
    [[nodiscard]] bool ReadSensor();
    // Hands the bus this sensor's identity as read (model ID, hardware version, serial number:
    // registers 800-803): after any break in communication the bus goes on only when this
    // sensor is the one that answers.
    void ExpectOnBus() const;
    // Reads the identity of the sensor at `slave` (registers 800-803, into the image) and hands
    // it to the bus as ExpectOnBus does; false when it did not answer.
    [[nodiscard]] bool ServeOnBus(short slave);
    // Encodes, then writes the active set-up: registers 32-63, then 0-31.
    [[nodiscard]] bool WriteSensorFLASH();
    // Encodes, then writes address and baud code (770-772) with the sensor's own interface
    // code read back first, so the interface never changes. Refuses address 0.
    [[nodiscard]] bool WriteSensorCOMM();
    // Encodes, then writes the output configuration (768) and the indicators (773).
    [[nodiscard]] bool WriteSensorOUTPUTS();
    // Encodes, then writes the interface code (771). ErrorString is not set.
    bool WriteSensorINTERFACE();
    // Encodes, then writes starting gain and ending gain limit (29). ErrorString is not set.
    bool WriteSensorGain();
    // Encodes only; sends nothing.
    bool WriteSensorRT();
    // Commands to register 529; the outcome is not looked at.
    void ClearDeltaTeach();
    void ResetSensor();
    // SYNC master off / on; false in every case (callers repeat them).
    bool MasterOff();
    bool MasterOn();
    // Sends the unlock word to register 312 twice when AllowUnlock was called; true always.
    bool UnlockSensor();
    // Identifies the sensor at the bus's slave address: 0 identified, 1 model ID read failed,
    // 2 register 0 failed, 3 register 27 failed, 4 unknown model ID (kept in
    // unknownProductID), 5 a version read failed. Also sets up the user unit from the
    // sensor's user curve.
    short TestSensor();
    // True when `slave` answers a read of register 800 (into the image).
    bool TestSensorAddress(short slave);
    // Reads registers 0-31 up to 25 times; true when all succeed.
    bool TestData();
    // Writes NetworkAddress (770), then, when that succeeded, the baud code (772).
    bool WriteNewComParameters();
    // Manual control of the outputs (register 512 = 12).
    [[nodiscard]] bool SensorOUTPUT_MANUAL();
    // Manual analog output: 0 to 10 V / 0 to 20 mA (4100 = full scale); a value outside, or
    // not a number, is refused before anything is set or sent.
    [[nodiscard]] bool WriteSensorVOLTAGE(double Voltage);
    [[nodiscard]] bool WriteSensorCURRENT(double Current);
    // Manual switch outputs: switch 1 bit 0, switch 2 bit 8 of register 517.
    [[nodiscard]] bool WriteSensorSWITCHES(bool Switch1, bool Switch2);
    // Makes the sensor's active set-up (0-63) its stored defaults (64-127). The record is not
    // touched; a failed read leaves the image as it was.
    [[nodiscard]] bool Active2Default();

    // The model ID that TestSensor found outside the model table.
    int16_t unknownProductID = 0;

    // ---- Live-data routing (clsSensorLiveRouting.cpp) ----------------------------------------
    // A read of the cyclic task completed: takes the live block from gModbus, decodes the live
    // fields and tells exactly one shown window (calibration wizard, else data logger, else
    // the main window).
    void NewTaskData();
    // A read of the cyclic task failed: tells the calibration wizard or the main window, and
    // nobody while the data logger is shown.
    void ErrorTaskData();

    // ---- Set-up files (clsSensorFiles.cpp) ---------------------------------------------------
    // Writes sections System and Parameters of a set-up file from the record; other sections and
    // keys of an existing file stay. False, and the file as it was, when it cannot be written or
    // a value cannot be stored (a line break in the description).
    [[nodiscard]] bool WriteSensorFileAsINI(const QString& Fname);
    // Reads the record from a set-up file, all or nothing: false, and this set-up unchanged, for
    // a missing file, a missing key without a model default, a value that is not a number or
    // does not fit 32 bits, and a model ID the model table does not know.
    [[nodiscard]] bool ReadSensorFileasINI(const QString& Fname);
    // Writes the notes text (lines separated by CR LF) as keys Text1 to Text100 of section
    // Description. False, and the file as it was, when it cannot be written.
    bool WriteSensorFileINIDescription(const QString& Fname, const QString& Desc);
    // The notes text of a set-up file; empty for a file without notes or no file.
    QString ReadSensorFileINIDescription(const QString& Fname) const;

    // ---- Register list, raw image and register table (clsSensorRegisterFiles.cpp) ----------
    // The register list beside a set-up file: its ".cfg" (any letter case) replaced by ".bin",
    // else ".bin" appended.
    static QString RegisterListPath(const QString& setupFilePath);
    // Encodes the record and writes registers 0 to 1023 as the register list beside the set-up
    // file `Fname`. False when the list cannot be written (an older list stays).
    [[nodiscard]] bool WriteSensorFileAsBIN(const QString& Fname);
    // Reads a register list into registers 0 to 1023 and decodes; false (image unchanged) for a
    // missing file, fewer than 1024 pairs, a register out of order or a value that is not a
    // signed 16-bit number.
    [[nodiscard]] bool ReadSensorFileasBIN(const QString& Fname);
    // Writes the register list of the image as it stands (no encode) into `out` and returns the
    // same registers as an HTML table of 64 rows of 16 cells.
    QString WriteBinConfig(QIODevice& out) const;
    // Raw image: registers 0 to 1023 as 2048 bytes, low byte first. The reader opens read-only
    // and needs all 2048 bytes; the writer encodes first and replaces the file whole.
    [[nodiscard]] bool ReadSensorFile(const QString& Fname);
    [[nodiscard]] bool WriteSensorFile(const QString& Fname);

    // ---- Parameter descriptors, comparison and reports (clsSensorReports.cpp) ----------------
    static constexpr short DescriptorCount = 119; // parameters 0 to 118

    // What a parameter is and where the user meets it. Type: 0 option list, 1 number, 2 text
    // (the description), 3 not described.
    struct ParameterDescriptor {
        short Type = 3;
        QString Location;
        QString Description;
    };

    // The described parameters in report order; comparisons and reports walk it. Built without
    // the system rows when the set-up is made; BootLoadReport rebuilds it with them.
    QList<short> CompareParrameterCollection = standardReportOrder(false);

    // The descriptor of a parameter ("3" and empty texts for a number outside 0 to 118).
    QString ParameterType(short pNumber) const;
    QString ParameterLocation(short pNumber) const;
    QString ParameterDescription(short pNumber) const;
    // The option text of a value of a list parameter; "?????" without a list or outside it.
    QString ParameterListText(short pNumber, short value) const;

    // True when every parameter of this set-up's collection is equal in both set-ups (in user
    // units as Parameter gives them; the description letter for letter).
    bool Compare(const clsSensor& Data1, const clsSensor& Data2) const;
    // The parameters in which the two differ, in columns under a header with the two names.
    QString CompareReport(const QString& Name1, const clsSensor& Data1, const QString& Name2,
                          const clsSensor& Data2) const;
    // Every listed parameter of Data1.
    QString EqualReport(const clsSensor& Data1) const;
    // Every parameter of this set-up with the system rows (which stay in its table afterwards).
    QString BootLoadReport();

private:
    // ---- Register encodings (clsSensorRecord.cpp) --------------------------------------------
    // Every routine takes a register address; an address outside the image reads 0 and a write
    // there is refused (false, image unchanged).
    static constexpr bool validRegister(int reg) { return reg >= 0 && reg < RegisterCount; }
    uint8_t GetRegisterBit(int reg, int bit) const;
    bool SetRegisterBit(int reg, int bit, int value);
    // Field of `width` bits whose top bit is `topBit`; the setter masks the value to the width,
    // so a wider value never reaches a neighbouring field.
    uint16_t GetRegisterBits(int reg, int topBit, int width) const;
    bool SetRegisterBits(int reg, int topBit, int width, unsigned value);
    int16_t GetRegister(int reg) const;
    bool SetRegister(int reg, int16_t value);
    // Register reg holds the high word, reg + 1 the low word.
    int32_t GetRegisterDWord(int reg) const;
    bool SetRegisterDWord(int reg, int32_t value);
    // IEEE single: low 16 bits in reg, high 16 bits in reg + 1.
    double GetRegisterSingle(int reg) const;
    // 32 characters in 16 registers, the first of each pair in the high byte.
    QString GetRegisterString16(int reg) const;
    bool SetRegisterString16(int reg, const QString& text);
    // n characters from reg on, low byte first.
    QString GetRegisterString(int reg, int n) const;

    void DecodeRawData();

    // ---- Scaling inputs (clsSensorParameters.cpp) --------------------------------------------
    // The distance unit of preference 17 (Inches without a preferences store).
    static short distanceUnit();
    // The model's inches per count; nullopt (reported once per ID) for an unknown model.
    std::optional<double> distancePerCount() const;
    // The global units object (defaults when none exists, in tools and tests).
    static const clsUnits& unitsInUse();
    // The units object's factor for this model and the unit.
    double unitFactor(short unit) const;
    // The setter of Parameter with distances and the speed taken in the given unit.
    ParameterStatus setParameter(short pNumber, double vData, short unit);

    SensorRecord rec_;

    QString ErrorString_;
    QString INIDescription_;
    QString filename_;
    QString FullFilename_;
    bool SensorConnected_ = false;
    bool FileConnected_ = false;
    bool FileNotesDirty_ = false;

    // ---- Register table (clsSensorRegisterFiles.cpp) -----------------------------------------
    // "0x" and the word in four upper-case hexadecimal digits, then a blank.
    static QString FormatHexCell(int16_t word);

    // ---- Parameter descriptors (clsSensorReports.cpp) ----------------------------------------
    static std::array<ParameterDescriptor, DescriptorCount>
    standardDescriptors(bool withSystemRows);
    static QList<short> standardReportOrder(bool withSystemRows);
    void BuildParameterDescriptors(bool withSystemRows);
    void AddParameterDescriptor(short pNumber, short type, const QString& location,
                                const QString& label);
    bool CompareParameter(short pNumber, const clsSensor& Data1, const clsSensor& Data2) const;
    // A value as the reports show it; the compare and value reports name the run modes in words.
    QString reportValueText(short pNumber, const clsSensor& setup, bool runModeInWords) const;

    std::array<ParameterDescriptor, DescriptorCount> ParameterDescriptors_ =
        standardDescriptors(false);

    // ---- Device operations (clsSensorDevice.cpp) ---------------------------------------------
    bool UnlockAllowed_ = false;
};
