#pragma once
// A timer made in code with an interval in milliseconds and an enable flag, whose tick reports
// the whole milliseconds since the previous tick (or since it was enabled), read from
// Clock::nowMs. A late tick reports the time it really took, so an owner that steps by elapsed
// time keeps up with the clock. Ticks run on the thread that owns the timer; a handler may open
// a modal box, and ticks that come meanwhile run nested (owners guard what must not nest).
//
// Tests drive ticks by hand: while a HiResTimer::ManualTicks guard lives no timer ticks by
// itself, and Fire delivers one tick with a chosen elapsed time to an enabled timer.
#include <QObject>
#include <cstdint>

class QTimer;

class HiResTimer : public QObject {
    Q_OBJECT
public:
    explicit HiResTimer(QObject* parent = nullptr);
    HiResTimer(int intervalMs, bool enabled, QObject* parent = nullptr);
    ~HiResTimer() override;

    // The interval in milliseconds, at least 1.
    int Interval() const { return interval_; }
    void setInterval(int ms);

    // Enabling starts the elapsed count afresh from now; disabling stops the ticks at once.
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    // Delivers one tick now that reports `Milliseconds`; nothing while disabled. The next
    // tick of the clock counts from now.
    void Fire(int Milliseconds);

    // While one lives, timers do not tick by themselves (Fire still works).
    class ManualTicks {
    public:
        ManualTicks();
        ~ManualTicks();
        ManualTicks(const ManualTicks&) = delete;
        ManualTicks& operator=(const ManualTicks&) = delete;
    };
    static bool manualTicks();

Q_SIGNALS:
    // The whole milliseconds since the previous tick.
    void Tick(int Milliseconds);

private:
    void restart();
    void clockTick();

    QTimer* timer_;
    int interval_ = 10;
    bool enabled_ = false;
    int64_t lastTickMs_ = 0;
};
