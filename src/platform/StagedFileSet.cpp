#include "platform/StagedFileSet.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The mode bits a plain new file gets: 0666 less the process's umask, read where the kernel
// shows it (setting the umask to learn it would race with other threads creating files).
mode_t newFileMode() {
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                mask = mode_t(value);
            break;
        }
    }
    return 0666 & ~mask;
}

// The hidden name beside `path` that temporaries of it start with.
QString hiddenPrefix(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName();
}

// An exclusive new file (0600) beside `path` holding `content`; "" when it cannot be made.
QString writeTemporary(const QString& path, const QByteArray& content, QString& error) {
    QTemporaryFile file(hiddenPrefix(path) + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        error = file.errorString();
        return QString();
    }
    const bool written = file.write(content) == content.size() && file.flush();
    if (!written) {
        error = file.errorString();
        file.remove();
        return QString();
    }
    file.close();
    return file.fileName();
}

} // namespace

StagedFileSet::~StagedFileSet() {
    Discard();
}

QString StagedFileSet::systemError(const QString& what, const QString& path, int error) {
    return what + QLatin1Char(' ') + path + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(error));
}

QString StagedFileSet::Stage(const QString& destination) {
    m_error.clear();
    QString path = destination;
    const QFileInfo named(destination);
    if (named.isSymLink())
        path = named.symLinkTarget();
    const QFileInfo info(path);
    QByteArray content;
    if (info.exists()) {
        if (!info.isFile()) {
            m_error = path + QStringLiteral(" is not a file");
            return QString();
        }
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly)) {
            m_error = old.errorString();
            return QString();
        }
        content = old.readAll();
        if (old.error() != QFileDevice::NoError) {
            m_error = old.errorString();
            return QString();
        }
    }
    const QString temporary = writeTemporary(path, content, m_error);
    if (temporary.isEmpty())
        return QString();
    m_entries.push_back({path, temporary, QString(), info.exists(), false});
    return temporary;
}

bool StagedFileSet::makeBackup(Entry& e) {
    // A second name for the old file: it stays in place and a failed Commit renames it back.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = hiddenPrefix(e.destination) + QStringLiteral(".old-") +
                             QString::number(QRandomGenerator::global()->generate(), 16);
        if (::link(native(e.destination).constData(), native(name).constData()) == 0) {
            e.backup = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    // A file system without hard links: a copy with the same mode serves as well.
    QFile old(e.destination);
    struct stat st {};
    if (!old.open(QIODevice::ReadOnly) || ::stat(native(e.destination).constData(), &st) != 0) {
        m_error = old.errorString();
        return false;
    }
    const QString copy = writeTemporary(e.destination, old.readAll(), m_error);
    if (copy.isEmpty())
        return false;
    if (::chmod(native(copy).constData(), st.st_mode & 07777) != 0) {
        m_error = systemError(QStringLiteral("Cannot set the permissions of"), copy, errno);
        QFile::remove(copy);
        return false;
    }
    e.backup = copy;
    return true;
}

bool StagedFileSet::Commit() {
    m_error.clear();
    m_notRestored.clear();
    const mode_t plainMode = newFileMode();

    // First everything that can fail without touching a destination: modes and backups.
    for (Entry& e : m_entries) {
        struct stat st {};
        e.existed = ::stat(native(e.destination).constData(), &st) == 0;
        const mode_t mode = e.existed ? (st.st_mode & 07777) : plainMode;
        bool ready = false;
        if (e.existed && !S_ISREG(st.st_mode))
            m_error = e.destination + QStringLiteral(" is not a file");
        else if (::chmod(native(e.temporary).constData(), mode) != 0)
            m_error =
                systemError(QStringLiteral("Cannot set the permissions of"), e.temporary, errno);
        else
            ready = !e.existed || makeBackup(e);
        if (!ready) {
            for (Entry& b : m_entries) {
                if (!b.backup.isEmpty())
                    QFile::remove(b.backup);
                b.backup.clear();
            }
            return false;
        }
    }

    // Then the renames, each atomic.
    for (Entry& e : m_entries) {
        if (::rename(native(e.temporary).constData(), native(e.destination).constData()) != 0) {
            m_error = systemError(QStringLiteral("Cannot put in place"), e.destination, errno);
            rollBack();
            return false;
        }
        e.placed = true;
    }
    for (const Entry& e : m_entries)
        if (!e.backup.isEmpty())
            QFile::remove(e.backup);
    m_entries.clear();
    return true;
}

void StagedFileSet::rollBack() {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        Entry& e = *it;
        if (!e.placed) {
            if (!e.backup.isEmpty())
                QFile::remove(e.backup); // the old file never left its place
            QFile::remove(e.temporary);
            continue;
        }
        if (e.existed) {
            if (::rename(native(e.backup).constData(), native(e.destination).constData()) == 0)
                e.backup.clear();
            else // the old contents stay under the backup's name, which is said
                m_notRestored << e.destination + QStringLiteral(" (its old contents are in ") +
                                     e.backup + QStringLiteral(")");
        } else if (::unlink(native(e.destination).constData()) != 0) {
            m_notRestored << e.destination + QStringLiteral(" (new)");
        }
    }
    m_entries.clear();
}

void StagedFileSet::Discard() {
    for (const Entry& e : m_entries)
        if (!e.placed && !e.temporary.isEmpty())
            QFile::remove(e.temporary);
    m_entries.clear();
}
