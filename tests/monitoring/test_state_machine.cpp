// The generic state machine: which sections run, with which states, options and events.
#include "monitoring/clsStateMachine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Call {
    int state;
    int section;
    int event;
    bool hasOption;
    int option;
    bool operator==(const Call&) const = default;
};
void PrintTo(const Call& c, std::ostream* os) {
    *os << "{state " << c.state << " section " << c.section << " event " << c.event << " option "
        << c.hasOption << "/" << c.option << "}";
}

// A handler whose sections are scripted per (state, section): the next state it asks for, and
// what it does to the event.
struct Recorder {
    clsStateMachine sm;
    std::vector<Call> calls;
    std::function<void(int16_t&)> extra;
    int bodyNext[4] = {-1, -1, -1, -1};  // per state: NState set by the Body (-1 none)
    int entryNext[4] = {-1, -1, -1, -1}; // per state: NState set by the Entry

    Recorder() {
        sm.setChange([this](int16_t& e) {
            calls.push_back({sm.PState(), sm.Section(), e, sm.HasOptionData(), sm.OptionData()});
            const int s = sm.PState();
            if (sm.Section() == clsStateMachine::Body && bodyNext[s] >= 0)
                sm.NState(uint8_t(bodyNext[s]));
            if (sm.Section() == clsStateMachine::Entry && entryNext[s] >= 0) {
                const int next = entryNext[s];
                entryNext[s] = -1; // chain once
                sm.NState(uint8_t(next));
            }
            if (extra)
                extra(e);
        });
    }
};

constexpr int B = clsStateMachine::Body, X = clsStateMachine::Exit, N = clsStateMachine::Entry;

TEST(StateMachine, SectionsByTransition) {
    struct Case {
        const char* name;
        int bodyNextOf0;  // what state 0's Body asks for
        int entryNextOf1; // what state 1's Entry asks for
        std::vector<Call> calls;
        int finalState;
    } cases[] = {
        {"no transition", -1, -1, {{0, B, 5, false, 0}}, 0},
        {"body asks for its own state", 0, -1, {{0, B, 5, false, 0}}, 0},
        {"transition", 1, -1, {{0, B, 5, false, 0}, {0, X, 5, false, 0}, {1, N, 5, false, 0}}, 1},
        {"entry chains on",
         1,
         2,
         {{0, B, 5, false, 0}, {0, X, 5, false, 0}, {1, N, 5, false, 0}, {2, N, 5, false, 0}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.bodyNext[0] = c.bodyNextOf0;
        r.entryNext[1] = c.entryNextOf1;
        r.sm.StateMachine(5);
        EXPECT_EQ(r.calls, c.calls);
        EXPECT_EQ(r.sm.PState(), c.finalState);
        EXPECT_EQ(r.sm.NState(), c.finalState);
        EXPECT_EQ(r.sm.Section(), clsStateMachine::Complete);
    }
}

// An option comes with every section of its run and is gone at the next event; an event
// changed by reference is what the later sections of the run see.
TEST(StateMachine, OptionAndEventByReference) {
    Recorder r;
    r.bodyNext[0] = 1;
    r.extra = [&](int16_t& e) {
        if (r.sm.Section() == clsStateMachine::Body)
            e = 9;
    };
    r.sm.StateMachine(3, 7);
    const std::vector<Call> first = {{0, B, 3, true, 7}, {0, X, 9, true, 7}, {1, N, 9, true, 7}};
    EXPECT_EQ(r.calls, first);
    r.calls.clear();
    r.sm.StateMachine(4);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0], (Call{1, B, 4, false, 0}));
}

// A run asked for from inside a section waits for the current run to end.
TEST(StateMachine, NestedRunIsQueued) {
#ifdef NDEBUG
    Recorder r;
    r.bodyNext[0] = 1;
    bool asked = false;
    r.extra = [&](int16_t&) {
        if (!asked && r.sm.Section() == clsStateMachine::Exit) {
            asked = true;
            r.sm.StateMachine(8);
            EXPECT_EQ(r.sm.Section(), clsStateMachine::Exit); // untouched by the request
        }
    };
    r.sm.StateMachine(2);
    const std::vector<Call> calls = {
        {0, B, 2, false, 0}, {0, X, 2, false, 0}, {1, N, 2, false, 0}, {1, B, 8, false, 0}};
    EXPECT_EQ(r.calls, calls);
    EXPECT_FALSE(r.sm.Running());
#else
    Recorder r;
    r.extra = [&](int16_t&) { r.sm.StateMachine(8); };
    EXPECT_DEATH(r.sm.StateMachine(2), "inside a section");
#endif
}

} // namespace
