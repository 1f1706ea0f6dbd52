/*
 * Runs events through a state machine whose sections are Body, Exit and Entry, calling the change
 * callback before each section. StateMachine() guards against nested runs by queueing them and
 * draining the queue after the current run. run() loops until no state change is pending.
 */
#include "monitoring/clsStateMachine.h"

#include <cassert>

void clsStateMachine::StateMachine(int16_t MyEvent, std::optional<int32_t> nOptionData) {
    if (running_) {
        // A nested run would overwrite the Section of the run in progress.
        assert(!"clsStateMachine: a run started from inside a section");
        // With assertions compiled out, the nested event is queued and handled once the current
        // run and any earlier queued ones finish.
        pending_.push_back({MyEvent, nOptionData});
        return;
    }
    running_ = true;
    run(MyEvent, nOptionData);
    while (!pending_.empty()) {
        const Pending next = pending_.front();
        pending_.pop_front();
        run(next.event, next.option);
    }
    running_ = false;
}

void clsStateMachine::run(int16_t MyEvent, std::optional<int32_t> nOptionData) {
    hasOptionData_ = nOptionData.has_value();
    optionData_ = nOptionData.value_or(0);
    section_ = Body;
    while (section_ != Complete) {
        if (change_)
            change_(MyEvent);
        switch (section_) {
        case Body:
            // Example: pState_ 1, nState_ 2: Body goes to Exit, Exit records 2 and goes to Entry.
            section_ = nState_ == pState_ ? Complete : Exit;
            break;
        case Exit:
            pState_ = nState_;
            section_ = Entry;
            break;
        // Entry repeats while the callback keeps changing nState_, recording each new state; it
        // completes on the first pass that leaves the state unchanged.
        default: // Entry
            if (nState_ == pState_)
                section_ = Complete;
            else
                pState_ = nState_;
            break;
        }
    }
}
