#pragma once
// The "AUTO" command line: connection settings that make the main window connect at start-up.
//   AUTO COM<address>,<COM port>,<baud index>
//   AUTO IP<address>,<IP address>,<TCP port>
// The fifth character (normally a blank) is not examined, and the text after the form word is
// trimmed, so the blank before the first field is optional. A line that starts with "AUTO" but
// cannot be used as a whole (a missing field, a bad or out-of-range number, an address the IP
// parser refuses, control characters) is ignored whole: the caller gets the reason and changes
// nothing.
#include <QString>

class clsTollvaneINI;

struct AutoCommandLine {
    enum class Form { None, Com, Ip };

    Form form = Form::None;
    // The raw fields, as they stand between the commas (not trimmed one by one).
    QString field1, field2, field3;

    // Checked values of the fields.
    short netAddress = 0; // 1 to 247
    short comPort = 0;    // COM form: 1 to 255
    short baudIndex = 0;  // COM form: 0 to 4
    QString ipAddress;    // IP form: the dotted address, surrounding blanks removed
    short ipPort = 0;     // IP form: 1 to 9999 (what the connection dialog's entry holds)

    // Why a line starting with "AUTO" was ignored; empty when it was taken or did not start
    // with "AUTO".
    QString ignoredBecause;

    bool isConnectRequest() const { return form != Form::None; }
    QString modeText() const; // "COM", "IP" or ""

    // Examines the command line (exact case).
    static AutoCommandLine parse(const QString& commandLine);

    // Stores the settings in the preferences in the order the main window always used: COM
    // form UseIP, CommPort, Baudrate, NetAddress; IP form UseIP, NetAddress, IPPort, IPAddress.
    void applyTo(clsTollvaneINI& preferences) const;
};

// True for a dotted IPv4 address of four decimal numbers 0 to 255 (blanks around it allowed).
bool IsDottedIPv4(const QString& text);
