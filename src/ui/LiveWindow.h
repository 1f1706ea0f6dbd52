#pragma once
// What the main window asks of a live window (statistics, strip chart, large display) besides
// showing and closing it: take its place, size and display settings from the preferences
// again, or centre itself when none are stored.
class LiveWindow {
public:
    virtual ~LiveWindow() = default;
    virtual void Reinitialize() = 0;
};
