// libFuzzer harness: any bytes as the update site's firmware list and as its version file, the
// two files the program reads from the network.
#include "FuzzSupport.h"

#include "services/WebUpdateFiles.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Every name kept can only name a file inside the folder it is joined to, once.
    QSet<QString> seen;
    for (const QString& name : WebUpdateFiles::FirmwareListNames(bytes)) {
        if (!WebUpdateFiles::IsPlainFileName(name) || name != name.trimmed() || seen.contains(name))
            __builtin_trap();
        seen.insert(name);
    }

    // A version read is three numbers of at most nine digits, shown as it was read.
    if (const auto v = WebUpdateFiles::ReadVersion(bytes)) {
        const int64_t limit = 999999999;
        if (v->major < 0 || v->major > limit || v->minor < 0 || v->minor > limit ||
            v->revision < 0 || v->revision > limit || v->number() < 0)
            __builtin_trap();
        const QStringList parts = v->text.split(QLatin1Char('.'));
        if (parts.size() != 3 || parts[0].toLongLong() != v->major ||
            parts[1].toLongLong() != v->minor || parts[2].toLongLong() != v->revision)
            __builtin_trap();
    }
    return 0;
}
