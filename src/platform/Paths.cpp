/*
 * Works out the folders and temporary files the program uses. Each folder first follows an
 * environment variable, then falls back to a path beside the executable or to a Qt standard
 * location. The writable and config folders are created on demand. Temporary files go in a folder
 * only this user can enter and are created exclusively and locked with flock. removeUnlessLocked
 * deletes only files whose holder no longer keeps the lock.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fromEnv(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

QString ensured(const QString& folder) {
    // The mkpath result is ignored: the folder is returned even if creating it failed, and an
    // empty name creates nothing.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// A folder only this user can enter: made with 0700, or an existing one that is a real folder
// owned by the user (its mode tightened to 0700). False when the name is taken by anything else.
bool ensurePrivateFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    // The parent is made first so mkdir creates only the last part; the umask can only narrow its
    // 0700 mode.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(name.constData(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow a symlink at the name, so a link to a folder is refused too.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // Removes group and other bits; a folder already at 0700 is not changed.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

namespace Paths {

// join("/tmp/", "x") and join("/tmp", "x") both give "/tmp/x"; an empty folder gives "/x".
QString join(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString executableFolder() {
    // Empty without an application object, which skips the installed-data check.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString programDataFolder() {
    const QString env = fromEnv("BRENNOMAT_DATA_DIR");
    if (!env.isEmpty())
        return env;
    const QString exe = executableFolder();
    if (!exe.isEmpty()) {
        const QString installed = QDir::cleanPath(exe + QStringLiteral("/../share/brennomat"));
        if (QFileInfo(installed).isDir())
            return installed;
    }
    // Last resort, returned without checking that it exists.
    return QStringLiteral(BRENNOMAT_SOURCE_DATA_DIR);
}

QString dataFile(const QString& name) {
    return join(programDataFolder(), name);
}

QString writableProgramFolder() {
    // The same variable overrides the writable and config folders, so both then share one folder.
    const QString env = fromEnv("BRENNOMAT_CONFIG_DIR");
    if (!env.isEmpty())
        return ensured(env);
    return ensured(join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                        QStringLiteral("brennomat")));
}

QString configFolder() {
    const QString env = fromEnv("BRENNOMAT_CONFIG_DIR");
    if (!env.isEmpty())
        return ensured(env);
    return ensured(join(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                        QStringLiteral("brennomat")));
}

QString updatesFolder() {
    return join(writableProgramFolder(), kUpdatesFolder);
}
QString paramsFolder() {
    return join(writableProgramFolder(), kParamsFolder);
}

QString userDocumentsFolder() {
    const QString env = fromEnv("BRENNOMAT_DOCUMENTS_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString tempFolder() {
    const QString env = fromEnv("BRENNOMAT_TEMP_DIR");
    if (!env.isEmpty()) {
        // The override is returned whether or not it could be made private.
        ensurePrivateFolder(env);
        return env;
    }
    const QString shared =
        join(QDir::tempPath(), QStringLiteral("brennomat-%1").arg(qulonglong(::getuid())));
    if (ensurePrivateFolder(shared))
        return shared;
    // Someone else holds the name in the shared folder: keep to the user's own cache.
    const QString own = join(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                             QStringLiteral("brennomat/tmp"));
    // Returned even if it could not be made private.
    ensurePrivateFolder(own);
    return own;
}

int createExclusiveFile(const QString& path) {
    // O_EXCL fails on an existing name and O_NOFOLLOW refuses a symlink as the last part. Returns
    // -1 with errno set on failure, otherwise a descriptor the caller must close.
    return ::open(QFile::encodeName(path).constData(),
                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool createLockedTempFile(const QString& path, QFile& file) {
    const QByteArray name = QFile::encodeName(path);
    // Another instance's clean-up may remove the file between its creation and the lock; the
    // name is then free again and the file is made anew.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = createExclusiveFile(path);
        // An existing name fails at once rather than being reused.
        if (fd < 0)
            return false;
        struct stat mine {
        }, named{};
        // Beyond the lock, matching inode and device show that the name still refers to the file
        // just opened and not to a replacement.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
            ::stat(name.constData(), &named) == 0 && mine.st_ino == named.st_ino &&
            mine.st_dev == named.st_dev) {
            file.setFileName(path);
            // On success QFile takes over the descriptor and closes it.
            if (file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
                return true;
            ::unlink(name.constData());
            ::close(fd);
            return false;
        }
        ::close(fd);
    }
    return false;
}

bool removeUnlessLocked(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from hanging on a FIFO, and O_NOFOLLOW refuses a symlink.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // False when the file is missing or cannot be opened.
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat st {};
    // Only a regular file that no one else holds locked is unlinked; closing the descriptor
    // releases this lock.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace Paths
