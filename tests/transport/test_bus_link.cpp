// The connection's steps and the moves between them: every way from a break back to the
// sensor, and what a move the table does not name does (nothing).
#include "transport/BusLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using BusLink::Event;
using BusLink::Step;

struct Move {
    Step from;
    Event event;
    bool identityKnown;
    Step to;
};

constexpr Step kAllSteps[] = {Step::Closed, Step::Connecting, Step::Open,      Step::Unsure,
                              Step::Lost,   Step::Reopening,  Step::Verifying, Step::LetGo};
constexpr Event kAllEvents[] = {Event::Open,        Event::Connected,  Event::OpenFailed,
                                Event::Answered,    Event::Unanswered, Event::DeviceGone,
                                Event::Due,         Event::Reopen,     Event::Matched,
                                Event::OtherDevice, Event::Abandoned,  Event::Close};

// Every move that changes the step; anything else leaves it.
const std::vector<Move>& namedMoves() {
    static const std::vector<Move> moves = {
        // Opening.
        {Step::Closed, Event::Open, false, Step::Connecting},
        {Step::Closed, Event::Open, true, Step::Connecting},
        {Step::Connecting, Event::Connected, false, Step::Open},
        {Step::Connecting, Event::Connected, true, Step::Open},
        {Step::Connecting, Event::OpenFailed, false, Step::Closed},
        {Step::Connecting, Event::OpenFailed, true, Step::Closed},
        {Step::Connecting, Event::DeviceGone, false, Step::Closed},
        {Step::Connecting, Event::DeviceGone, true, Step::Closed},
        // A request left without a sound answer: a break where the sensor is known.
        {Step::Open, Event::Unanswered, true, Step::Unsure},
        {Step::Open, Event::DeviceGone, false, Step::Lost},
        {Step::Open, Event::DeviceGone, true, Step::Lost},
        // The next request after a break waits for the identity read.
        {Step::Unsure, Event::Due, true, Step::Verifying},
        {Step::Unsure, Event::Due, false, Step::Open},
        {Step::Unsure, Event::DeviceGone, false, Step::Lost},
        {Step::Unsure, Event::DeviceGone, true, Step::Lost},
        // A connection or device that went is opened again by a later request.
        {Step::Lost, Event::Reopen, false, Step::Reopening},
        {Step::Lost, Event::Reopen, true, Step::Reopening},
        {Step::LetGo, Event::Reopen, false, Step::Reopening},
        {Step::LetGo, Event::Reopen, true, Step::Reopening},
        {Step::Reopening, Event::Connected, true, Step::Unsure},
        {Step::Reopening, Event::Connected, false, Step::Open},
        {Step::Reopening, Event::OpenFailed, false, Step::Lost},
        {Step::Reopening, Event::OpenFailed, true, Step::Lost},
        {Step::Reopening, Event::DeviceGone, false, Step::Lost},
        {Step::Reopening, Event::DeviceGone, true, Step::Lost},
        // The identity read's outcomes.
        {Step::Verifying, Event::Matched, true, Step::Open},
        {Step::Verifying, Event::Matched, false, Step::Open},
        {Step::Verifying, Event::OtherDevice, true, Step::Closed},
        {Step::Verifying, Event::OtherDevice, false, Step::Closed},
        {Step::Verifying, Event::Unanswered, true, Step::LetGo},
        {Step::Verifying, Event::Unanswered, false, Step::LetGo},
        {Step::Verifying, Event::DeviceGone, true, Step::Lost},
        {Step::Verifying, Event::DeviceGone, false, Step::Lost},
        {Step::Verifying, Event::Abandoned, true, Step::Unsure},
        {Step::Verifying, Event::Abandoned, false, Step::Unsure},
    };
    return moves;
}

TEST(BusLink, EveryStepAndEventGoesWhereTheTableSays) {
    for (Step from : kAllSteps) {
        for (Event event : kAllEvents) {
            for (bool known : {false, true}) {
                Step expected = from;
                if (event == Event::Close) {
                    expected = Step::Closed;
                } else {
                    for (const Move& m : namedMoves()) {
                        if (m.from == from && m.event == event && m.identityKnown == known)
                            expected = m.to;
                    }
                }
                EXPECT_EQ(BusLink::next(from, event, known), expected)
                    << BusLink::name(from) << " + event " << int(event) << " (identity "
                    << (known ? "known" : "unknown") << ")";
            }
        }
    }
}

// Walks a sequence of events from Open with the identity known.
Step walk(std::initializer_list<Event> events) {
    Step step = Step::Open;
    for (Event e : events)
        step = BusLink::next(step, e, true);
    return step;
}

TEST(BusLink, EveryBreakLeadsBackToTheSensorOnlyThroughTheIdentityRead) {
    // A lost frame costs one identity read, nothing more.
    EXPECT_EQ(walk({Event::Unanswered, Event::Due, Event::Matched}), Step::Open);
    // A port that stays open with another sensor behind it.
    EXPECT_EQ(walk({Event::Unanswered, Event::Due, Event::OtherDevice}), Step::Closed);
    // Silence behind a port that stays open: let go, then opened again and asked again.
    EXPECT_EQ(walk({Event::Unanswered, Event::Due, Event::Unanswered, Event::Reopen,
                    Event::Connected, Event::Due, Event::Matched}),
              Step::Open);
    // A device gone and back.
    EXPECT_EQ(
        walk({Event::DeviceGone, Event::Reopen, Event::Connected, Event::Due, Event::Matched}),
        Step::Open);
    EXPECT_EQ(
        walk({Event::DeviceGone, Event::Reopen, Event::Connected, Event::Due, Event::OtherDevice}),
        Step::Closed);
    // No way from a break to Open skips Verifying: after Unsure, Lost or LetGo no event but
    // Matched (from Verifying) gives Open while the identity is known.
    for (Step from : {Step::Unsure, Step::Lost, Step::LetGo, Step::Reopening}) {
        for (Event event : kAllEvents)
            EXPECT_NE(BusLink::next(from, event, true), Step::Open)
                << BusLink::name(from) << " + event " << int(event);
    }
    // A sound answer never makes a break.
    EXPECT_EQ(BusLink::next(Step::Open, Event::Answered, true), Step::Open);
    // Without an identity a request left unanswered changes nothing.
    EXPECT_EQ(BusLink::next(Step::Open, Event::Unanswered, false), Step::Open);
}

TEST(BusLink, OpenMeansOpenOrWaitingToOpenAgain) {
    for (Step step : kAllSteps)
        EXPECT_EQ(BusLink::isOpen(step), step != Step::Closed && step != Step::Connecting)
            << BusLink::name(step);
}

} // namespace
