/*
 * Maps a parameter number to the ordered texts of its choice list, where each text's index is the
 * value it stands for. Parameters that share a meaning share one case, so every plain
 * disabled/enabled flag gets the same two texts. Only parameter 99 is built at run time, from the
 * model table's names. ParameterComboTexts reuses the lookup and swaps that one list for a
 * placeholder.
 */
#include "sensor/modComboOption.h"

#include "sensor/modModelModule.h"

namespace modComboOption {

// Each call builds a new list, so a caller may change what it receives without affecting later
// results; any number with no case, including gaps such as 5 or 14, returns an empty list.
QStringList ParameterOptionList(short parameterNumber) {
    switch (parameterNumber) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 15:
        return {"Disabled", "Enabled"};
    case 6:
        return {"1 Sample", "2 Samples", "4 Samples", "8 Samples", "16 Samples"};
    // Parameter 12 lists Enabled first, so here value 0 means Enabled, the reverse of the flags
    // above; TeachButtonOption follows the same order.
    case 12:
        return {"Enabled", "Disabled"};
    case 16:
        return {"Modbus Streaming", "Continuous Data", "Reserved", "Polled Hold"};
    case 17:
    case 20:
        // These lists start with Hold at 0, while 19 and 21 below have no Hold, so there the low
        // value is 0 rather than 1.
        return {"Hold", "Voltage Low Value", "Voltage High Value"};
    case 18:
    case 22:
        return {"Hold", "Current Low Value", "Current High Value"};
    case 19:
        return {"Voltage Low Value", "Voltage High Value"};
    case 21:
        return {"Current Low Value", "Current High Value"};
    case 23:
        return {"None", "Slow/Fast", "Rate of Change"};
    case 24:
        return {"None", "X of Y Samples", "Farthest of Samples", "Closest of Samples"};
    case 25:
        return {"None", "Running Average", "Box Car Average"};
    case 40:
    case 44:
    case 50:
    case 54:
        return {"Hold", "Off", "On"};
    case 41:
    case 51:
    case 79:
    case 88:
    case 89:
        return {"Off", "On"};
    case 42:
    case 52:
        return {"Setpoint", "Window"};
    case 43:
    case 53:
        return {"Closer/Inside", "Farther/Outside"};
    case 60:
        return {"None", "Master", "Slave"};
    case 61:
        return {"A", "B", "C", "D", "E"};
    case 63:
        // The gain lists step by 3 dB, so list value v reads as 3 × v dB (value 4 is "12 dB"); the
        // list for 64 gives each step as a reduction.
        return {"0 dB", "3 dB", "6 dB", "9 dB", "12 dB", "15 dB"};
    case 64:
        return {"-0 dB", "-3 dB", "-6 dB", "-9 dB", "-12 dB", "-15 dB"};
    case 73:
        return {"Normal", "Test Distance"};
    case 90:
        return {"Off", "0-10VDC", "Switch (Sinking-NPN)", "Switch (Sourcing-PNP)"};
    case 91:
        return {"Off", "4-20ma", "Switch (Sinking-NPN)", "Switch (Sourcing-PNP)"};
    case 94:
        // The reserved slots keep their places so that RS-485 Half Duplex stays at value 6, as in
        // InterfaceOption.
        return {"Reserve0", "RS-232 Full Duplex", "RS-232 Half Duplex", "Reserve3",
                "Reserve4", "Reserve5",           "RS-485 Half Duplex", "Reserve7"};
    case 95:
        // The value order matches BaudrateOption, whose kCodes holds the sensor's code word for
        // each index; 115200 bps is value 4.
        return {"9600 bps", "19200 bps", "38400 bps", "57600 bps", "115200 bps"};
    case 96:
        return {"Off", "Analog", "Switch 1", "RX Data", "TX Data", "Reference Target"};
    case 97:
        return {"Off", "Analog", "Switch 2", "RX Data", "TX Data", "Reference Target"};
    case 99: {
        QStringList names;
        // One name per model index, in table order, so value i selects the model at index i; the
        // loop bound keeps ProductName inside the table, where it never returns its empty
        // fallback.
        for (short i = 0; i < modModelModule::ModelCount; ++i)
            names << modModelModule::ProductName(i);
        return names;
    }
    case 107:
        return {"Free Air Lo",       "Free Air Med",     "Free Air Hi", "Stilling Tube Lo",
                "Stilling Tube Med", "Stilling Tube Hi", "Custom"};
    case 108:
        return {"0.5 Sec/Division", "1.0 Sec/Division", "5.0 Sec/Division", "1.0 Minute/Division"};
    case 109:
        // Twelve texts for values 0 to 11; MeasurementActivationOption's ModbusStreaming, value
        // 12, has no text here.
        return {"Continuous",
                "Start on Poll",
                "SYNC Master(1-Phase)",
                "SYNC Master(2-Phases)",
                "SYNC Master(3-Phases)",
                "SYNC Master(4-Phases)",
                "SYNC Master(5-Phases)",
                "SYNC Slave(Phase-1)",
                "SYNC Slave(Phase-2)",
                "SYNC Slave(Phase-3)",
                "SYNC Slave(Phase-4)",
                "SYNC Slave(Phase-5)"};
    case 110:
        return {"None", "Internal - Constant PWR", "Internal - Periodic PWR", "Internal-Custom",
                "Reference Target"};
    default:
        return {};
    }
}

QStringList ParameterComboTexts(short parameterNumber) {
    // Only 99 differs: a choice list gets one placeholder text instead of the model names, so for
    // that parameter the list's positions do not line up with model indexes.
    if (parameterNumber == 99)
        return {QStringLiteral("Sensor list here")};
    return ParameterOptionList(parameterNumber);
}

} // namespace modComboOption
