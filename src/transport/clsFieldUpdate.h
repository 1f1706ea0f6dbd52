#pragma once
// The firmware updater (boot-loader transfer over the raw serial port). One instance,
// gFieldUpdate, lives with the other global objects; its work comes with the firmware update.
class clsFieldUpdate {
public:
    clsFieldUpdate() = default;
};
