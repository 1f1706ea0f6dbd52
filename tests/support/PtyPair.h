#pragma once
// A pseudo-terminal pair for tests: the program opens the slave end by its path (as a serial
// port), the test or the simulated sensor talks on the master end. Both ends are raw (no echo,
// no line editing, no CR/LF translation). The helper keeps a slave descriptor open for its
// whole life, so the program can open and close the port again and again without the pair
// hanging up, and so the line settings stay in place.
#include <QByteArray>
#include <QString>

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isOpen() const { return m_master >= 0 && m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }
    int slaveFd() const { return m_slave; }

    // Writes all bytes on the master end (what the program will read); false when that did
    // not finish within `timeoutMs`.
    bool writeMaster(const QByteArray& bytes, int timeoutMs = 10000);
    // Reads from the master end (what the program wrote) until `count` bytes have come or
    // `timeoutMs` have passed; returns what came.
    QByteArray readMaster(int count, int timeoutMs = 10000);
    // Waits up to `timeoutMs` for something to read on the master end, then takes all of it.
    QByteArray readMasterAll(int timeoutMs = 0);

    // The same on the helper's own slave descriptor (the program's side, for tests that
    // stand in for the program).
    bool writeSlave(const QByteArray& bytes, int timeoutMs = 10000);
    QByteArray readSlave(int count, int timeoutMs = 10000);

    // Bytes waiting to be read on the slave side (what the master wrote and nobody read yet).
    int pendingForSlave() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
