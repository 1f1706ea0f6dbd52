/*
 * A pure transition function: it keeps no state, so the caller stores the current Step and passes
 * each Event with whether an identity is known. isOpen and name only classify or label a step.
 */
#include "transport/BusLink.h"

namespace BusLink {

Step next(Step from, Event event, bool identityKnown) {
    // Close is checked before the step, so it wins everywhere, including from Closed.
    if (event == Event::Close)
        return Step::Closed;
    switch (from) {
    case Step::Closed:
        return event == Event::Open ? Step::Connecting : from;
    case Step::Connecting:
        if (event == Event::Connected)
            return Step::Open;
        if (event == Event::OpenFailed || event == Event::DeviceGone)
            return Step::Closed;
        return from;
    case Step::Open:
        if (event == Event::Unanswered)
            return identityKnown ? Step::Unsure : Step::Open;
        if (event == Event::DeviceGone)
            return Step::Lost;
        return from;
    case Step::Unsure:
        if (event == Event::Due)
            return identityKnown ? Step::Verifying : Step::Open;
        if (event == Event::DeviceGone)
            return Step::Lost;
        return from;
    case Step::Lost:
    case Step::LetGo:
        // Only Reopen, or Close above, leaves these two steps.
        return event == Event::Reopen ? Step::Reopening : from;
    case Step::Reopening:
        if (event == Event::Connected)
            return identityKnown ? Step::Unsure : Step::Open;
        if (event == Event::OpenFailed || event == Event::DeviceGone)
            return Step::Lost;
        return from;
    case Step::Verifying:
        switch (event) {
        case Event::Matched:
            return Step::Open;
        case Event::OtherDevice:
            return Step::Closed;
        case Event::Unanswered:
            return Step::LetGo;
        case Event::DeviceGone:
            return Step::Lost;
        case Event::Abandoned:
            return Step::Unsure;
        default:
            return from;
        }
    }
    // Reached only for a value outside the enum, which is left as it is.
    return from;
}

bool isOpen(Step step) {
    // Lost, LetGo, Reopening, Unsure and Verifying all count as open.
    return step != Step::Closed && step != Step::Connecting;
}

const char* name(Step step) {
    switch (step) {
    case Step::Closed:
        return "Closed";
    case Step::Connecting:
        return "Connecting";
    case Step::Open:
        return "Open";
    case Step::Unsure:
        return "Unsure";
    case Step::Lost:
        return "Lost";
    case Step::Reopening:
        return "Reopening";
    case Step::Verifying:
        return "Verifying";
    case Step::LetGo:
        return "LetGo";
    }
    return "?";
}

} // namespace BusLink
