#include "services/CommandScope.h"

#include <QCoreApplication>
#include <QTimer>
#include <vector>

namespace {

int depth = 0;
std::vector<std::function<void()>> pending;

void runPending() {
    if (depth > 0)
        return; // a new command started before the loop came round; its end posts again
    auto actions = std::move(pending);
    pending.clear();
    for (auto& action : actions)
        CommandScope::whenIdle(std::move(action));
}

} // namespace

CommandScope::CommandScope() {
    ++depth;
}

CommandScope::~CommandScope() {
    if (--depth == 0 && !pending.empty()) {
        // Posted, not run here: the command's own code after this scope must finish first.
        QTimer::singleShot(0, QCoreApplication::instance(), runPending);
    }
}

bool CommandScope::active() {
    return depth > 0;
}

void CommandScope::whenIdle(std::function<void()> action) {
    if (depth == 0)
        action();
    else
        pending.push_back(std::move(action));
}
