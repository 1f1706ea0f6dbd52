#pragma once
// Points the program's folders (data excepted) into a fresh temporary folder for the life of
// the object and puts the earlier settings back afterwards.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class ScopedTestFolders {
public:
    ScopedTestFolders();
    ~ScopedTestFolders();
    ScopedTestFolders(const ScopedTestFolders&) = delete;
    ScopedTestFolders& operator=(const ScopedTestFolders&) = delete;

    QString root() const { return dir_.path(); }
    QString config() const { return dir_.path() + "/config"; }
    QString documents() const { return dir_.path() + "/documents"; }
    QString temp() const { return dir_.path() + "/temp"; }

private:
    QTemporaryDir dir_;
    QByteArray saved_[3];
    bool wasSet_[3] = {};
};

// Sets the folder variables to a temporary folder for the whole test program unless the caller
// set them, so no test writes into the user's real folders.
void setDefaultTestFolders();
