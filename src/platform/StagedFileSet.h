#pragma once
// Files that change together or not at all. Each file is written under a temporary name beside
// its destination (so putting it in place is a rename on one file system); Commit puts them all
// in place. Until Commit has succeeded the destinations are exactly as they were; a Commit that
// fails midway puts back the old files it had already replaced. No temporary file outlives the
// set: what was not put in place is removed when the set is discarded or destroyed.
#include <QString>
#include <QStringList>
#include <vector>

class StagedFileSet {
public:
    StagedFileSet() = default;
    ~StagedFileSet();
    StagedFileSet(const StagedFileSet&) = delete;
    StagedFileSet& operator=(const StagedFileSet&) = delete;

    // A new temporary file beside `destination` (a link is followed to its file), created
    // exclusively with mode 0600 and holding a copy of the destination when it exists, so a
    // writer that keeps the other keys of a file finds them. Write it by that path, as often as
    // needed. "" with ErrorString when it cannot be made.
    QString Stage(const QString& destination);

    // Puts every staged file in place, each with the permissions its destination had (a new
    // one with those a plain new file gets). False with ErrorString when one cannot be: the
    // destinations replaced before it get their old files back, or lose the new one when there
    // was none before. A file that could not be restored is named in NotRestored, and its old
    // contents stay under the name given there.
    bool Commit();

    // Removes the temporary files; nothing is put in place.
    void Discard();

    QString ErrorString() const { return m_error; }
    QStringList NotRestored() const { return m_notRestored; }

private:
    struct Entry {
        QString destination;
        QString temporary;
        QString backup; // the old file under a temporary name while Commit runs
        bool existed = false;
        bool placed = false;
    };
    bool makeBackup(Entry& e);
    void rollBack();
    static QString systemError(const QString& what, const QString& path, int error);

    std::vector<Entry> m_entries;
    QString m_error;
    QStringList m_notRestored;
};
