#pragma once
// Names for the small values of list parameters, dialog choices and per-model tables. The value
// of a member is its position in the option list of the same parameter (modComboOption), so a
// choice list's selected position, a parameter's value and the member are the same number.
// Each group also has `Count`, the number of its members.
//
// The values are compile-time constants; InitEnums stays as the call the main window makes
// while it loads, so code written against the load order keeps working.

#include <array>
#include <cstdint>

namespace modEnums {
void InitEnums();
} // namespace modEnums

namespace RTRunningAverageOption {
enum Value : short { Samples1, Samples2, Samples4, Samples8, Samples16, Count };
}
namespace TeachButtonOption {
enum Value : short { Enabled, Disabled, Count };
}
namespace DisabledEnabledOption {
enum Value : short { Disabled, Enabled, Count };
}
namespace OffOnOption {
enum Value : short { Off, On, Count };
}
namespace SwitchLossOption {
enum Value : short { Hold, Off, On, Count };
}
namespace SwitchPolarityOption {
enum Value : short { CloserInside, FartherOutside, Count };
}
namespace RunModeOption {
enum Value : short { ModbusStreaming, ContinuousData, Reserved, PolledHold, Count };
}
namespace SlaveIDOption {
enum Value : short { A, B, C, D, E, Count };
}
namespace MasterSlaveModeOption {
enum Value : short { None, Master, Slave, Count };
}
namespace VoltagePowerUpOption {
enum Value : short { LowValue, HighValue, Count };
}
namespace CurrentPowerUpOption {
enum Value : short { LowValue, HighValue, Count };
}
namespace VoltageLossOption {
enum Value : short { Hold, LowValue, HighValue, Count };
}
namespace CurrentLossOption {
enum Value : short { Hold, LowValue, HighValue, Count };
}
namespace Out1ConfigOption {
enum Value : short { Off, Current4To20mA, SwitchSinkingNPN, SwitchSourcingPNP, Count };
}
namespace Out2ConfigOption {
enum Value : short { Off, Voltage0To10V, SwitchSinkingNPN, SwitchSourcingPNP, Count };
}
namespace InterfaceOption {
enum Value : short {
    Reserve0,
    RS232FullDuplex,
    RS232HalfDuplex,
    Reserve3,
    Reserve4,
    Reserve5,
    RS485HalfDuplex,
    Reserve7,
    Count
};
}
namespace BaudrateOption {
enum Value : short { Baud9600, Baud19200, Baud38400, Baud57600, Baud115200, Count };
// The sensor's baud code word of each rate, in the order above.
inline constexpr std::array<int16_t, Count> kCodes{103, 51, 25, 23, 21};
} // namespace BaudrateOption
namespace EliminationModeOption {
enum Value : short { None, XOfYSamples, FarthestOfSamples, ClosestOfSamples, Count };
}
namespace FilteringModeOption {
enum Value : short { None, RunningAverage, BoxCarAverage, Count };
}
namespace OutputLimitingModeOption {
enum Value : short { None, SlowFast, RateOfChange, Count };
}
namespace SwitchWModeOption {
enum Value : short { Setpoint, Window, Count };
}
namespace TestDistanceOption {
enum Value : short { Normal, TestDistance, Count };
}
namespace StartingGainOption {
enum Value : short { Gain0dB, Gain3dB, Gain6dB, Gain9dB, Gain12dB, Gain15dB, Count };
}
namespace EndingGainLimitOption {
enum Value : short { Minus0dB, Minus3dB, Minus6dB, Minus9dB, Minus12dB, Minus15dB, Count };
}
// One member per row of the model table (modModelModule), in model-index order.
namespace ModelIndex {
enum Value : short {
    Quarrotone14Standard,
    Quarrotone3Standard,
    Quarrotone30Standard,
    Quarrotone50Standard,
    QuarrotoneARMR10Standard,
    QuarrotoneARMR20Standard,
    QuarrotoneARMR35Standard,
    Quarrotone50PVCStandard,
    QuarrotoneTARN72Standard,
    Quarrotone14SerialOnly,
    Quarrotone30SerialOnly,
    Quarrotone50SerialOnly,
    Quarrotone12Standard,
    Quarrotone3SerialOnly,
    Quarrotone12SerialOnly,
    Quarrotone50PVCSerialOnly,
    QuarrotoneARMR10SerialOnly,
    QuarrotoneARMR20SerialOnly,
    QuarrotoneARMR35SerialOnly,
    QuarrotoneTARN72SerialOnly,
    QuarrotoneTrevoE12,
    QuarrotoneTrevo12,
    QuarrotoneARMR12Standard,
    QuarrotoneARMR12SerialOnly,
    QNPROTO1,
    Count
};
}
// 0 to 5 index the gain preset table; Custom has no row there.
namespace GainPresetOption {
enum Value : short {
    FreeAirLo,
    FreeAirMed,
    FreeAirHi,
    StillingTubeLo,
    StillingTubeMed,
    StillingTubeHi,
    Custom,
    Count
};
}
namespace StripChartSpeedOption {
enum Value : short {
    HalfSecondPerDivision,
    OneSecondPerDivision,
    FiveSecondsPerDivision,
    OneMinutePerDivision,
    Count
};
}
// ModbusStreaming (12) has no text in the option list: streaming without master or slave role.
namespace MeasurementActivationOption {
enum Value : short {
    Continuous,
    StartOnPoll,
    SyncMaster1Phase,
    SyncMaster2Phases,
    SyncMaster3Phases,
    SyncMaster4Phases,
    SyncMaster5Phases,
    SyncSlavePhase1,
    SyncSlavePhase2,
    SyncSlavePhase3,
    SyncSlavePhase4,
    SyncSlavePhase5,
    ModbusStreaming,
    Count
};
}
namespace TemperatureCompensationOption {
enum Value : short {
    None,
    InternalConstantPwr,
    InternalPeriodicPwr,
    InternalCustom,
    ReferenceTarget,
    Count
};
}
namespace SIndicatorOption {
enum Value : short { Off, Analog, Switch1, RXData, TXData, ReferenceTarget, Count };
}
namespace RIndicatorOption {
enum Value : short { Off, Analog, Switch2, RXData, TXData, ReferenceTarget, Count };
}
