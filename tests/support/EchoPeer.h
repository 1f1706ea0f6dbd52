#pragma once
// A byte peer for the in-memory serial line that sends back what it hears, as a jumper wire
// between the two data lines does; per speed it can stay silent or send back another byte.
#include "transport/MemoryComPort.h"

#include <functional>

class EchoPeer : public BytePeer {
public:
    enum class Mode { Echo, Silent, Altered };
    // The mode at a speed; Echo unless set.
    std::function<Mode(int32_t baudRate)> mode;
    int bytesHeard = 0;

    void fromHost(const QByteArray& bytes, int32_t baudRate, int64_t startUs) override {
        bytesHeard += int(bytes.size());
        const Mode m = mode ? mode(baudRate) : Mode::Echo;
        if (m == Mode::Silent)
            return;
        QByteArray back = bytes;
        if (m == Mode::Altered)
            for (auto& b : back)
                b = static_cast<char>(b + 1);
        // Each byte comes back as it arrives.
        const int64_t ct = MemoryComPort::characterUs(baudRate);
        for (qsizetype i = 0; i < back.size(); ++i)
            pending_.push_back({back.mid(i, 1), baudRate, startUs + (i + 1) * ct});
    }
    std::vector<Chunk> toHost(int64_t nowUs) override {
        std::vector<Chunk> out;
        while (!pending_.empty() && pending_.front().startUs <= nowUs) {
            out.push_back(pending_.front());
            pending_.erase(pending_.begin());
        }
        return out;
    }

private:
    std::vector<Chunk> pending_;
};
