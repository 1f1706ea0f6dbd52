#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// Reads a whole file as bytes (empty when missing).
QByteArray readFile(const QString& path);
// Writes bytes to a file, creating folders; true on success.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace TestSupport
