#pragma once
// Shared by the harnesses: a private folder for the input files and a message service that
// answers every box silently (a model-table error box must not stop the fuzzer).
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace FuzzSupport {

class SilentResponder : public MessageService::Responder {
public:
    bool showBox(const MessageService::Request&) override { return false; }
    MessageService::PlainResult showPlain(const MessageService::Request&) override {
        return MessageService::PlainResult::Ok;
    }
};

inline QTemporaryDir*& folder() {
    static QTemporaryDir* dir = nullptr;
    return dir;
}

inline void init() {
    static SilentResponder silent;
    MessageService::setResponder(&silent);
    folder() = new QTemporaryDir;
    if (!folder()->isValid())
        std::abort();
}

// Writes the input to a file of the private folder (replacing the last one) and gives its path.
inline QString writeInput(const char* name, const void* data, size_t size) {
    const QString path = folder()->filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(static_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}

} // namespace FuzzSupport
