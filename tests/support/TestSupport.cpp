/*
 * File helpers, a drain of the thread's posted events, and a scope that makes a root process act
 * as an unprivileged user. UnprivilegedScope saves root's effective group and group list, switches
 * to kNoGroup and kNobody, and its destructor puts them back.
 */
#include "TestSupport.h"

#include "platform/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <grp.h>
#include <unistd.h>

namespace TestSupport {

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure, not only a failed open.
    return f.write(bytes) == bytes.size();
}

void deliverPostedEvents() {
    // One queue per thread, in the order of posting: a marker posted now runs after them.
    QObject receiver;
    bool ran = false;
    QMetaObject::invokeMethod(
        &receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
    if (!Wait::until([&ran] { return ran; }, 20000))
        ADD_FAILURE() << "the events posted so far were not delivered";
}

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
} // namespace

UnprivilegedScope::UnprivilegedScope() : root_(::geteuid() == 0) {
    if (!root_)
        return;
    savedGroup_ = ::getegid();
    const int count = ::getgroups(0, nullptr);
    // When getgroups fails with -1, the size stays zero instead of wrapping.
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) != count) {
        ok_ = false;
        return;
    }
    savedGroups_.assign(groups.begin(), groups.end());
    // setegid must come before seteuid, because once the effective user is no longer root the
    // group could not be changed.
    const gid_t none[] = {kNoGroup};
    // Groups first: only root may change them.
    ok_ = ::setgroups(1, none) == 0 && ::setegid(kNoGroup) == 0 && ::seteuid(kNobody) == 0;
}

UnprivilegedScope::~UnprivilegedScope() {
    // Only a start as root changed anything. The user goes back to root first, since restoring the
    // group and the list needs root.
    if (!root_)
        return;
    (void)::seteuid(0);
    (void)::setegid(savedGroup_);
    const std::vector<gid_t> groups(savedGroups_.begin(), savedGroups_.end());
    (void)::setgroups(groups.size(), groups.data());
}

} // namespace TestSupport
