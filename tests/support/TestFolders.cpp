/*
 * Points three environment variables at config, documents and temp folders. ScopedTestFolders
 * keeps each variable's earlier state and restores it when destroyed; setDefaultTestFolders fills
 * only unset variables, under a folder that lasts the whole program.
 */
#include "TestFolders.h"

#include <QDir>

namespace {
const char* const kNames[3] = {"BRENNOMAT_CONFIG_DIR", "BRENNOMAT_DOCUMENTS_DIR",
                               "BRENNOMAT_TEMP_DIR"};
}

ScopedTestFolders::ScopedTestFolders() {
    const QString paths[3] = {config(), documents(), temp()};
    for (int i = 0; i < 3; ++i) {
        // Kept apart from saved_ because qgetenv gives empty bytes both when a variable is unset
        // and when it is set empty.
        wasSet_[i] = qEnvironmentVariableIsSet(kNames[i]);
        saved_[i] = qgetenv(kNames[i]);
        QDir().mkpath(paths[i]);
        qputenv(kNames[i], QFile::encodeName(paths[i]));
    }
}

ScopedTestFolders::~ScopedTestFolders() {
    for (int i = 0; i < 3; ++i) {
        if (wasSet_[i])
            qputenv(kNames[i], saved_[i]);
        else
            qunsetenv(kNames[i]);
    }
}

void setDefaultTestFolders() {
    static QTemporaryDir dir;
    for (const char* name : kNames) {
        if (!qEnvironmentVariableIsSet(name)) {
            const QString path = dir.path() + "/" + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            qputenv(name, QFile::encodeName(path));
        }
    }
}
