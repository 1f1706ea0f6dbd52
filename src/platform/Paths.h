#pragma once
// The one place that says where the program's folders are on this system. Each folder can be
// moved by an environment variable (tests point them all into a temporary folder):
//   BRENNOMAT_DATA_DIR       installed, read-only data (limits file, tool-tip texts)
//   BRENNOMAT_CONFIG_DIR     the writable program folder and the preferences
//   BRENNOMAT_DOCUMENTS_DIR  the user's documents folder (the maker's folder is made inside)
//   BRENNOMAT_TEMP_DIR       the private temporary folder
#include <QString>

class QFile;

namespace Paths {

// One spelling per folder: these are the names everywhere.
inline const QString kConfigurationsFolder = QStringLiteral("Configurations");
inline const QString kLogsFolder = QStringLiteral("Logs");
inline const QString kUpdatesFolder = QStringLiteral("updates");
inline const QString kParamsFolder = QStringLiteral("Params");
// The maker's folder inside the user's documents.
inline const QString kMakerFolder = QStringLiteral("Dravo");

// Joins a folder and a name with "/" (an empty folder gives "/name", as the system built its
// paths on an empty folder text).
QString join(const QString& folder, const QString& name);

// Read-only installed data: BRENNOMAT_DATA_DIR, else <program>/../share/brennomat, else the
// source tree's data folder.
QString programDataFolder();
QString dataFile(const QString& name);

// The user's writable replacement of the program folder (firmware files, parameter sources):
// BRENNOMAT_CONFIG_DIR, else the user's data location. Created when missing.
QString writableProgramFolder();
// Where the preferences and the settings store live: BRENNOMAT_CONFIG_DIR, else the user's
// config location. Created when missing.
QString configFolder();
QString updatesFolder(); // writableProgramFolder()/updates
QString paramsFolder();  // writableProgramFolder()/Params

// The folder holding the running program ("" before the application object exists).
QString executableFolder();

// The user's documents folder (BRENNOMAT_DOCUMENTS_DIR, else the system's); "" when unknown.
QString userDocumentsFolder();

// A private per-user temporary folder (mode 0700, owned by the user): BRENNOMAT_TEMP_DIR, else
// <system temp>/brennomat-<uid>, else (when that one is not safe) one in the user's cache.
QString tempFolder();

// Creates a new file exclusively with mode 0600 (never follows or reuses an existing name).
// Returns the open descriptor, or -1.
int createExclusiveFile(const QString& path);

// Creates a new temporary file exclusively (0600), takes an advisory lock on it and opens
// `file` on it; the lock lasts until `file` closes. Files held this way are never removed by
// the start-up clean-up of another instance. False when the name exists or cannot be created.
bool createLockedTempFile(const QString& path, QFile& file);

// Removes a file unless another open file holds its advisory lock; false when it was kept.
bool removeUnlessLocked(const QString& path);

} // namespace Paths
