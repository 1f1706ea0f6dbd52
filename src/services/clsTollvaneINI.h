#pragma once
// The program's 71 numbered preferences, kept in memory and in one UTF-8 INI file per program
// version in the user's config folder. Each preference has one type and is read and written
// only through the accessor of that type; other numbers read as that type's zero and writes to
// them are ignored.
#include <QString>
#include <cstdint>

class IniDocument;

// Preference numbers, named Section + Key.
namespace Pref {
enum : short {
    CommunicationsCommPort = 1,
    CommunicationsStartingCommPort = 2,
    CommunicationsNetAddress = 3,
    CommunicationsBaudrate = 4,
    CommunicationsIPAddress = 5,
    CommunicationsIPPort = 6,
    CommunicationsUseIP = 7,
    SensorSensorModel = 8,
    SensorSnsrType = 9,
    SensorBurstAutoHold = 10,
    SensorMatchEn = 11,
    SensorAutoOK = 12,
    SensorDataMode = 13,
    SensorPollPeriod = 14,
    OutputOut1Type = 15,
    OutputOut2Type = 16,
    DistanceUnits = 17,
    DistanceFormat = 18,
    DistanceHideOnEchoLoss = 19,
    LargeDisplayTop = 20,
    LargeDisplayLeft = 21,
    LargeDisplayHeight = 22,
    LargeDisplayWidth = 23,
    LargeDisplayMode = 24,
    StatisticsRetain = 25,
    StatisticsDisplayed = 26,
    StatisticsTop = 27,
    StatisticsLeft = 28,
    StatisticsMode = 29,
    StatisticsSamples = 30,
    StripChartRetain = 31,
    StripChartDisplayed = 32,
    StripChartTop = 33,
    StripChartLeft = 34,
    StripChartSpeed = 35,
    StripChartMode = 36,
    StripChartRangeMode = 37,
    StripChartRangeMin = 38,
    StripChartRangeMax = 39,
    StripChartColorFilteredDraw = 40,
    StripChartColorFilteredDone = 41,
    StripChartColorFilteredNoEcho = 42,
    StripChartColorUnfilteredDraw = 43,
    StripChartColorUnfilteredDone = 44,
    StripChartColorUnfilteredNoEcho = 45,
    StripChartAutoRange = 46,
    StripChartNoUnfiltered = 47,
    StripChartStatistics = 48,
    StripChartZoomLimit = 49,
    PathsConfigFolder = 50,
    PathsLogFolder = 51,
    PathsUpdateFolder = 52,
    SystemIgnoreDPIWarning = 53,
    SystemShowNewFeatures = 54,
    SystemHeaderForeground = 55,
    SystemHeaderBackground = 56,
    SystemShowHeaders = 57,
    MainScreenDoPolling = 58,
    LoggingLoggingRate = 59,
    SystemShowTTT = 60,
    SystemTTTDelayTime = 61,
    SystemTTTVisibleTime = 62,
    CommunicationsUseBluetooth = 63,
    CommunicationsBluetoothTimeout = 64,
    CommunicationsBluetoothOpenDelay = 65,
    CommunicationsBluetoothCloseDelay = 66,
    CommunicationsBluetoothPollRate = 67,
    CustomerSpecificTessaly = 68,
    GroupControlScanAddressStart = 69,
    GroupControlScanAddressLimit = 70,
    CommunicationsCopyWorkspace = 71,
};
constexpr short Count = 71;
} // namespace Pref

class clsTollvaneINI {
public:
    // The file is "Brennomat_<major>_<minor>_<patch>.ini" in the config folder.
    clsTollvaneINI();
    // A store on a file of the caller's choice.
    explicit clsTollvaneINI(const QString& filePath);

    short IntParameter(short n) const;
    void IntParameter(short n, short value);
    int32_t LongParameter(short n) const;
    void LongParameter(short n, int32_t value);
    bool BoolParameter(short n) const;
    void BoolParameter(short n, bool value);
    double DoubParameter(short n) const;
    void DoubParameter(short n, double value);
    QString StrParameter(short n) const;
    void StrParameter(short n, const QString& value);

    bool Dirty() const { return m_Dirty; }
    void Dirty(bool value) { m_Dirty = value; }
    bool Error() const { return m_Error; }
    QString ErrorString() const { return m_ErrorString; }

    // Reads all 71 keys; true when every one was accepted. A missing file or key gives the
    // default; a rejected value leaves the preference as it was and adds an error line.
    bool Load();
    // Writes all 71 keys in number order; true when every one was written.
    bool Save();

    QString FileName() const { return m_FileName; }
    static QString DefaultFileName();

private:
    enum class Type { Integer, Long, Boolean, Double, Text };
    struct Entry {
        const char* section;
        const char* key;
        Type type;
        const char* defaultText; // nullptr: a folder worked out at load
    };
    static const Entry kEntries[Pref::Count];
    static const Entry* entry(short n, Type type);
    static QString DefaultText(short n);

    QString ReadIniValue(const IniDocument& doc, short n) const;
    void AddIniError(short n);
    void SetIntegerField(short n, int32_t value);
    void SetLongField(short n, int32_t value);
    void SetDoubleField(short n, double value);
    void SetTextField(short n, const QString& value);

    QString m_FileName;
    int32_t m_Integer[Pref::Count + 1] = {}; // integers and booleans (0/1)
    double m_Double[Pref::Count + 1] = {};
    QString m_Text[Pref::Count + 1];
    bool m_Dirty = false;
    bool m_Error = false;
    QString m_ErrorString;
    int m_Count = 0;
};
