#pragma once
// The limits database: minimum, maximum and default of every numbered parameter for every
// sensor model, read once from the installed limits file "defaults.dat". Look-ups come in the
// user's distance unit; the checks take what a dialog entry holds and leave a message for the
// dialog to show.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <vector>

class clsSensor;

// What a range check reads of a dialog's number entry: its text, its tag and the text of the
// caption label it carries (such as "Minimum Distance:").
struct ParameterEntry {
    QString Text;
    QString Tag;
    QString Caption;
};

class clsParameterDB {
public:
    static constexpr short ModelCount = 25;
    static constexpr short ParameterCount = 119; // parameter numbers 0 .. 118
    static constexpr short SpeedParameter = 70;

    // One group of the limits file.
    struct Group {
        short model = 0;
        short parameter = 0;
        double minimum = 0;
        double maximum = 0;
        double def = 0;
    };
    // The groups of a limits file that can be used, and one line per group that cannot.
    struct ParseResult {
        std::vector<Group> groups;
        QStringList problems;
    };

    // Reads the installed limits file. A missing or faulty file is reported in one error box.
    clsParameterDB();
    // Reads the limits file at `path` (tests and tools); reported the same way.
    explicit clsParameterDB(const QString& path);

    // The limits file as the program installs it.
    static QString DefaultFilePath();

    // Numbers separated by commas, blanks or line ends, five to a group (model, parameter,
    // minimum, maximum, default); '#' starts a comment that runs to the line's end.
    static ParseResult ParseLimits(const QByteArray& content);

    // Minimum, maximum and default of the parameter for the model of `Override`, or of the
    // Workspace set-up when none is given; distances and the speed in the user's unit, the
    // maximum of those widened by half a unit.
    double MinValue(short pNumber, clsSensor* Override = nullptr);
    double MaxValue(short pNumber, clsSensor* Override = nullptr);
    double DefValue(short pNumber, clsSensor* Override = nullptr);
    // The default as the limits file holds it: distances in inches, the speed in inches per
    // second, unrounded; a set-up's model defaults are the sensor's, whatever the user's unit.
    double FileDefValue(short pNumber, clsSensor* Override = nullptr);

    // Checks against the Workspace model's limits and against values. On failure they leave
    // the message in RangeError and return false; a success leaves RangeError as it was. An
    // entry whose text is not a number fails with the check's normal message.
    bool InRange(const ParameterEntry& Control, short pNumber);
    // InRange with the minimum raised to at least `Minimum` (a count that may rest at 0 while
    // its mode is off must be 1 or more while the mode is on); the same message.
    bool InRangeFrom(const ParameterEntry& Control, short pNumber, double Minimum);
    bool BetweenRange(const ParameterEntry& Control, short pNumber);
    bool GreaterThan(const ParameterEntry& Control1, const ParameterEntry& Control2);
    bool GreaterThanValue(const ParameterEntry& Control1, double Value2);
    bool LessThanValue(const ParameterEntry& Control1, double Value2);
    // InRange against the limits of Override's model (a set-up other than the Workspace).
    bool InRangeFor(const ParameterEntry& Control, short pNumber, clsSensor* Override);
    QString RangeError() const { return rangeError_; }

    static bool IsDistanceParameter(short pNumber);
    static bool IsSpeedParameter(short pNumber);

    // The file the table was read from; whether it gave any usable limits; what was wrong.
    QString FilePath() const { return filePath_; }
    bool FileLoaded() const { return fileLoaded_; }
    QStringList LoadProblems() const { return loadProblems_; }

private:
    enum class Limit { Min, Max, Default };
    struct Entry {
        double minimum = 0;
        double maximum = 0;
        double def = 0;
        bool valid = false;
    };

    void load(const QString& path);
    void reportLoadProblems(const QString& readError);
    double lookUp(Limit which, short pNumber, clsSensor* Override, bool inUserUnit = true);
    void reportMissing(Limit which, short pNumber);
    QString FormatLimit(short pNumber, double value) const;
    static QString entryLabel(const ParameterEntry& entry);
    static QString captionLabel(const ParameterEntry& entry);

    std::array<std::array<Entry, ModelCount>, ParameterCount> table_{};
    std::bitset<ParameterCount + 1> reportedMissing_; // the last bit: numbers outside 0 .. 118
    QString rangeError_;
    QString filePath_;
    bool fileLoaded_ = false;
    QStringList loadProblems_;
};
