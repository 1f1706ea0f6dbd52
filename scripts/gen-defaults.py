#!/usr/bin/env python3
"""Writes data/defaults.dat, the per-model limits file the program reads at start.

The file holds groups of five numbers: model index, parameter number, minimum, maximum,
default. Values are in each parameter's own units (volts, milliamperes, seconds, counts, option
indexes), except that distances are in inches and the speed (70) in inches per second; the
program converts those two into the user's unit. Model 0 carries a full row set and is the
fallback of every other model; the other models only carry the rows where they differ.

The physical ranges below are this program's defaults, chosen per model family from the
family's distance per count. Edit the tables here and run

    scripts/gen-defaults.py            # rewrites data/defaults.dat
    scripts/gen-defaults.py --check    # fails when data/defaults.dat is not up to date

Standard library only.
"""

import argparse
import math
import pathlib
import sys

MODEL_COUNT = 25
FIELD_COUNTS = 65535  # a distance register holds 0 .. 65535 counts
# The largest unit step the program adds to a distance or speed maximum (half a metre).
HALF_UNIT_MARGIN_INCHES = 0.5 / 0.0254

# --- model table facts (capabilities by model index) -------------------------------------
NINE_WIRE = {i for i in range(MODEL_COUNT)} - {0, 1, 9, 12, 13, 14}
REMOTE = {9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 23}
PUSH_BUTTON = {0, 1, 2, 3, 12}
INDICATORS = {0, 1, 2, 3, 7, 12}

# The speed of sound in cold air (about 0 degrees C), m/s: the slowest echo the sensors meet.
COLD_AIR_SOUND_SPEED = 331.0
INCH = 0.0254  # metres
INTERVAL_STEP_MS = 5  # the measurement interval register counts steps of 5 ms

# --- distance families --------------------------------------------------------------------
# ipc: inches per count; lo/hi: limits of the range distances (31-34, set-points); rng: the
# default range MIN and MAX; hyst: default switch hysteresis; rt: reference-target distance
# (min, max, default) around the reference window of the family's class, the minimum raised
# to the family's range minimum where it lies below (the near zone cannot be measured);
# interval: the default measurement interval in seconds (the minimum is derived from hi, see
# interval_minimum); speed: (max, default) of the slow/fast rate in inches per second.
DISTANCE_FAMILIES = [
    dict(name="3 ft", models=[1, 13], ipc=0.003384, lo=1, hi=48, rng=(2, 36), hyst=0.5,
         rt=(2, 24, 7), interval=0.02, speed=(100, 5)),
    dict(name="10 ft", models=[4, 16], ipc=0.003384, lo=4, hi=144, rng=(6, 120), hyst=1,
         rt=(2, 24, 7), interval=0.05, speed=(100, 10)),
    dict(name="12 ft", models=[12, 14, 20, 21, 22, 23], ipc=0.003384, lo=4, hi=168,
         rng=(6, 144), hyst=1, rt=(2, 24, 7), interval=0.05, speed=(100, 10)),
    dict(name="14 ft", models=[0, 9], ipc=0.003384, lo=4, hi=200, rng=(6, 168), hyst=1,
         rt=(2, 24, 7), interval=0.05, speed=(100, 10)),
    dict(name="20 ft", models=[5, 17], ipc=0.006768, lo=8, hi=300, rng=(12, 240), hyst=2,
         rt=(6, 48, 14), interval=0.1, speed=(200, 20)),
    dict(name="30 ft", models=[2, 10], ipc=0.006768, lo=8, hi=420, rng=(12, 360), hyst=2,
         rt=(6, 48, 14), interval=0.1, speed=(200, 20)),
    dict(name="35 ft", models=[6, 18], ipc=0.013536, lo=12, hi=500, rng=(18, 420), hyst=4,
         rt=(10, 72, 21), interval=0.15, speed=(300, 40)),
    dict(name="50 ft", models=[3, 7, 11, 15, 24], ipc=0.013536, lo=12, hi=720,
         rng=(18, 600), hyst=4, rt=(10, 72, 21), interval=0.15, speed=(300, 40)),
    dict(name="72 ft", models=[8, 19], ipc=0.013536, lo=16, hi=864, rng=(24, 780), hyst=4,
         rt=(10, 72, 21), interval=0.2, speed=(300, 40)),
]

# --- gain profiles ------------------------------------------------------------------------
# The six standard presets of each profile (Free Air Lo/Med/Hi, Stilling Tube Lo/Med/Hi) as
# (starting gain index, ring-down, base step, step increment); the transmit pulses are one
# value per profile. Every ending gain limit is 0.
GAIN_PROFILES = [
    dict(models=[0, 4, 9, 12, 14, 16, 20, 21, 22, 23], pulses=10, presets=[
        (0, 1280, 192, 128), (0, 1280, 147, 88), (2, 1280, 128, 64),
        (0, 1280, 1440, 0), (0, 1280, 960, 0), (2, 1280, 720, 0)]),
    dict(models=[1, 13], pulses=10, presets=[
        (3, 561, 200, 40), (3, 561, 64, 24), (3, 561, 64, 16),
        (3, 561, 590, 0), (3, 561, 295, 0), (4, 561, 218, 0)]),
    dict(models=[2, 5, 10, 17], pulses=16, presets=[
        (0, 1625, 296, 160), (0, 1625, 296, 89), (2, 1625, 222, 74),
        (0, 1625, 5908, 0), (0, 1625, 2954, 0), (2, 1625, 1477, 0)]),
    dict(models=[3, 7, 11, 15], pulses=20, presets=[
        (0, 1034, 222, 148), (0, 1034, 222, 89), (2, 1034, 222, 40),
        (0, 3548, 2661, 0), (0, 2661, 1774, 0), (2, 1774, 887, 0)]),
    dict(models=[6, 18], pulses=20, presets=[
        (0, 886, 148, 130), (0, 886, 148, 74), (2, 886, 148, 35),
        (0, 3548, 2661, 0), (0, 2661, 1774, 0), (2, 1774, 887, 0)]),
    dict(models=[8, 19], pulses=16, presets=[
        (0, 1478, 400, 240), (0, 1478, 296, 174), (0, 1478, 222, 125),
        (0, 4000, 4000, 0), (0, 3500, 3500, 0), (0, 2500, 2500, 0)]),
    dict(models=[24], pulses=16, presets=[
        (0, 296, 74, 100), (0, 296, 74, 74), (2, 296, 74, 50),
        (0, 2000, 2661, 0), (0, 1200, 1774, 0), (2, 500, 887, 0)]),
]
DEFAULT_PRESET = 1  # Free Air Med
# Full scale of the gain-profile editor's sliders.
RING_DOWN_MAX, BASE_STEP_MAX, STEP_INCREMENT_MAX = 65535, 8191, 4095

NAMES = {
    0: "FarRangeBoost", 1: "RTTmpCmp", 2: "PulseLimit", 3: "LimitMaxGain",
    4: "SlfHeatOffset", 5: "RTDistance", 6: "RTRunningAverage", 7: "FastReply", 8: "MRMode",
    9: "AutoDrvCtl", 10: "ShortMode", 11: "LowPower", 12: "TeachButton", 13: "TempComp",
    14: "TempCompOffset", 15: "RAMRefresh", 16: "RunMode", 17: "LOSVoltage",
    18: "LOSCurrent", 19: "VoltagePU", 20: "LOEVoltage", 21: "CurrentPU", 22: "LOECurrent",
    23: "OutputLimitingMode", 24: "EliminationMode", 25: "FilteringMode", 26: "XYMatches",
    27: "XYSamples", 28: "Measurements2Average", 29: "MeasurementInterval",
    30: "TransmitPulses", 31: "MinRange", 32: "MaxRange", 33: "AnalogMinEndpoint",
    34: "AnalogMaxEndPoint", 35: "AnalogVMin", 36: "AnalogVMax", 37: "AnalogIMin",
    38: "AnalogIMax", 39: "AnalogLOEDelay", 40: "LOSSwitch1", 41: "Switch1PwrUp",
    42: "Switch1WMode", 43: "Switch1Polarity", 44: "LOESwitch1", 45: "Switch1Setpoint",
    46: "Switch1Hysteresis_Setpoint2", 47: "Switch1OnDelay", 48: "Switch1OffDelay",
    49: "Switch1LOEDelay", 50: "LOSSwitch2", 51: "Switch2PwrUp", 52: "Switch2WMode",
    53: "Switch2Polarity", 54: "LOESwitch2", 55: "Switch2Setpoint",
    56: "Switch2Hysteresis_Setpoint2", 57: "Switch2OnDelay", 58: "Switch2OffDelay",
    59: "Switch2LOEDelay", 60: "MasterSlaveMode", 61: "SlaveID", 62: "SyncLossTime",
    63: "StartingGain", 64: "EndingGainLimit", 65: "RingDownDelay", 66: "BaseStep",
    67: "StepIncrement", 68: "SFMaxSlew", 69: "SFShift", 70: "SlewLimit", 71: "CFCount",
    90: "Out2Config", 91: "Out1Config", 93: "NetworkAddress", 96: "SIndicator",
    97: "RIndicator", 114: "UserCurveScale", 115: "UserCurveFlag",
}
PARAMETERS = list(range(0, 72)) + [90, 91, 93, 96, 97, 114, 115]
DISTANCES = {5, 31, 32, 33, 34, 45, 46, 55, 56}


def interval_minimum(family):
    """The shortest measurement interval, seconds: the round trip of the echo from the
    family's farthest range distance at the speed of sound in cold air, rounded up to the
    register's 5 ms steps."""
    round_trip_ms = 2 * family["hi"] * INCH / COLD_AIR_SOUND_SPEED * 1000
    steps = math.ceil(round_trip_ms / INTERVAL_STEP_MS - 1e-9)
    return steps * INTERVAL_STEP_MS / 1000


def family_of(model, families):
    found = [f for f in families if model in f["models"]]
    if len(found) != 1:
        sys.exit(f"model {model} belongs to {len(found)} families")
    return found[0]


def model_rows(m):
    """(min, max, default) of every parameter of PARAMETERS for model index m."""
    d = family_of(m, DISTANCE_FAMILIES)
    g = family_of(m, GAIN_PROFILES)
    remote, nine_wire = m in REMOTE, m in NINE_WIRE
    rows = {}

    def put(p, lo, hi, default):
        rows[p] = (lo, hi, default)

    # On/off options, all off except internal temperature compensation.
    for p in (0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 15):
        put(p, 0, 1, 0)
    put(13, 0, 1, 1)
    # The teach push button is enabled where the model has one.
    put(12, 0, 1, 0 if m in PUSH_BUTTON else 1)
    put(14, -10, 30, 2.5)  # body rise of custom compensation, degrees C; 0 must be allowed
    put(6, 0, 4, 0)
    # Measurement activation: continuous, no SYNC role; serial-only heads are polled.
    put(16, 0, 3, 3 if remote else 1)
    put(60, 0, 2, 0)
    put(61, 0, 4, 0)
    put(62, 0, 600, 2)
    # Analog behaviour on power-up, no target and loss of SYNC.
    for p in (17, 18, 20, 22):
        put(p, 0, 2, 0)
    for p in (19, 21):
        put(p, 0, 1, 0)
    # Filters: none by default (nothing that conflicts with start on poll).
    put(23, 0, 2, 0)
    put(24, 0, 3, 0)
    put(25, 0, 2, 0)
    # Counts that mean nothing while their mode is off: a sensor holds 0 there then (input
    # rejection or averaging "None"), so 0 is within the limits. While the mode is on, the
    # settings dialogs ask for 1 or more.
    put(26, 0, 7, 2)
    put(27, 0, 7, 3)
    put(28, 0, 255, 4)
    put(71, 0, 255, 5)
    put(68, 0, 999, 10)
    put(69, 0, 9, 3)
    put(29, interval_minimum(d), 9999.995, d["interval"])
    # Distances.
    lo, hi = d["lo"], d["hi"]
    near, far = d["rng"]
    rt_min, rt_max, rt_default = d["rt"]
    put(5, max(rt_min, lo), rt_max, rt_default)
    put(31, lo, hi, near)
    put(32, lo, hi, far)
    put(33, lo, hi, near)
    put(34, lo, hi, far)
    put(45, lo, hi, round(near + (far - near) / 3))
    put(55, lo, hi, round(near + 2 * (far - near) / 3))
    put(46, 0, hi, d["hyst"])
    put(56, 0, hi, d["hyst"])
    speed_max, speed_default = d["speed"]
    # The slow/fast rate means nothing while output limiting is "None" (0 there).
    put(70, 0, speed_max, speed_default)
    # Analog levels and delays.
    put(35, 0, 10, 0)
    put(36, 0, 10, 10)
    put(37, 4, 20, 4)
    put(38, 4, 20, 20)
    put(39, 0, 300, 2)
    for base in (40, 50):
        put(base, 0, 2, 0)      # no SYNC: hold
        put(base + 1, 0, 1, 0)  # power-up: off
        put(base + 2, 0, 1, 0)  # set-point mode
        put(base + 3, 0, 1, 0)  # closer
        put(base + 4, 0, 2, 0)  # no target: hold
        put(base + 7, 0, 300, 0)
        put(base + 8, 0, 300, 0)
        put(base + 9, 0, 300, 2)
    # Gain profile: the default preset; the limits hold every preset of the profile.
    presets, pulses = g["presets"], g["pulses"]
    start, ring, base_step, increment = presets[DEFAULT_PRESET]
    # Transmit pulses: 0 is what a sensor holds while they mean nothing.
    put(30, 0, 2 * pulses, pulses)
    put(63, 0, 5, start)
    put(64, 0, 5, 0)
    put(65, 0, RING_DOWN_MAX, ring)
    put(66, min(p[2] for p in presets) // 2, BASE_STEP_MAX, base_step)
    put(67, 0, STEP_INCREMENT_MAX, increment)
    # Outputs and indicators by wiring: serial-only heads have none; nine-wire models have
    # their own analog wires, so both outputs are switches; the others have a current output
    # and a switch.
    if remote:
        out1, out2, square, rectangle = 0, 0, 0, 0
    elif nine_wire:
        out1, out2, square, rectangle = 2, 2, 2, 2
    else:
        out1, out2, square, rectangle = 1, 2, 1, 2
    if m not in INDICATORS:
        square = rectangle = 0
    put(91, 0, 3, out1)
    put(90, 0, 3, out2)
    put(96, 0, 5, square)
    put(97, 0, 5, rectangle)
    put(93, 1, 247, 1)
    put(114, 0, 1000000, 1)
    put(115, 0, 255, 0)

    if sorted(rows) != PARAMETERS:
        sys.exit(f"model {m}: rows for {sorted(set(PARAMETERS) ^ set(rows))} missing or extra")
    for p, (lo_, hi_, default) in rows.items():
        if not lo_ <= default <= hi_:
            sys.exit(f"model {m} parameter {p}: default {default} outside {lo_}..{hi_}")
        if p == 5 and lo_ < d["lo"]:
            sys.exit(f"model {m}: the reference target minimum {lo_} in lies in the near zone")
        if p in DISTANCES:
            capacity = FIELD_COUNTS * d["ipc"]
            if hi_ + HALF_UNIT_MARGIN_INCHES > capacity:
                sys.exit(f"model {m} parameter {p}: {hi_} in leaves no room in the field")
    return rows


def text(x):
    if float(x).is_integer():
        return str(int(x))
    return repr(float(x))


def generate():
    lines = [
        "# Limits of the numbered parameters per sensor model: the program's defaults.",
        "#",
        "# Groups of five numbers: model index, parameter number, minimum, maximum, default.",
        "# Distances are in inches and the slow/fast rate (70) in inches per second; every",
        "# other value is in the parameter's own unit. Model 0 is the fallback of every other",
        "# model, which carries only the rows where it differs. A '#' starts a comment.",
        "#",
        "# Generated by scripts/gen-defaults.py from its per-family tables: edit those and",
        "# run the script, not this file.",
    ]
    base = model_rows(0)
    for m in range(MODEL_COUNT):
        rows = model_rows(m)
        chosen = [p for p in PARAMETERS if m == 0 or rows[p] != base[p]]
        if not chosen:
            continue
        lines.append("")
        lines.append(f"# model {m}")
        for p in chosen:
            lo, hi, default = rows[p]
            group = f"{m}, {p}, {text(lo)}, {text(hi)}, {text(default)}"
            lines.append(f"{group:<34}# {NAMES[p]}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail when the data file differs from what would be written")
    parser.add_argument("--output", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent / "data"
                        / "defaults.dat")
    args = parser.parse_args()
    content = generate()
    if args.check:
        current = args.output.read_text(encoding="ascii") if args.output.exists() else None
        if current != content:
            sys.exit(f"{args.output} is out of date: run scripts/gen-defaults.py")
        return
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_text(content, encoding="ascii", newline="\n")


if __name__ == "__main__":
    main()
