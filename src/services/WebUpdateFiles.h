#pragma once
// The update site's files and what the program reads of them: the firmware list (one firmware
// file name a line) and the program version file (major, minor and revision, one a line). Both
// come from the network: a name is used only when it is a plain file name, and a version file
// that is not three whole numbers is not read at all.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace WebUpdateFiles {

// Site folders and their remote files, appended to the site base as they stand.
inline const QString kFirmwareFolder = QStringLiteral("/QuarrotoneCurrentFirmware");
inline const QString kFirmwareList = QStringLiteral("/CurrentFirmware.txt");
inline const QString kProgramFolder = QStringLiteral("/BrennomatWebUpdate");
inline const QString kTestFile = QStringLiteral("/Testfile.$$$");
inline const QString kVersionFile = QStringLiteral("/Version.txt");
inline const QString kSetupList = QStringLiteral("/Setup.txt");
inline const QString kSetupProgram = QStringLiteral("/Setup.exe");
inline const QString kSetupCabinet = QStringLiteral("/Brennomat.cab");

// The lines of a text: ended by CR LF, CR or LF; a last line without an end counts.
QList<QByteArray> Lines(const QByteArray& bytes);

// A name that can only name a file inside the folder it is joined to: not empty, at most 255
// bytes in UTF-8, not "." or "..", no "/" or "\", no control character (NUL included).
bool IsPlainFileName(const QString& name);

// The names of a firmware list in list order: each line trimmed, empty lines skipped, each name
// once. Lines that are not UTF-8 or not a plain file name are skipped.
QStringList FirmwareListNames(const QByteArray& bytes);

struct ProgramVersion {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t revision = 0;
    QString text; // major "." minor "." revision, each as the file has it (trimmed)

    // major x 1000000 + minor x 10000 + revision: the number versions are compared by.
    int64_t number() const { return major * 1000000 + minor * 10000 + revision; }
};

// The version of a version file: its first three lines, each trimmed and a whole number of
// digits only (at most 9). nullopt for fewer lines or any other line.
std::optional<ProgramVersion> ReadVersion(const QByteArray& bytes);

// The running program's version.
ProgramVersion RunningVersion();

// The site's version is newer only when its number is greater.
bool IsNewer(const ProgramVersion& site, const ProgramVersion& running);

} // namespace WebUpdateFiles
