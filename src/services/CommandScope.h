#pragma once
// Marks a command that may wait on the sensor while the message loop runs (a register read or
// write, a search, a transfer). While one runs, anything that would destroy the objects it works
// on (closing the main window, Exit) is put off with whenIdle and runs once the outermost
// command has returned to the message loop.
#include <functional>

class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    // True while at least one command is running.
    static bool active();
    // Runs `action` now when no command runs; otherwise from the message loop after the last
    // running command has returned (again later if another has started by then).
    static void whenIdle(std::function<void()> action);
};
