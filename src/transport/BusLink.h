#pragma once
// The state of the Modbus master's connection as one value, and every move between its steps
// in one place. Any break in communication (a request left without a sound answer, the device
// gone, the peer closed) is taken as a reopen: where the bus knows the connected device's
// identity, nothing goes to the device again before the identity read has matched.
//
//   Closed     --open-------------------------------> Connecting
//   Connecting --connected--> Open      --failed----> Closed
//   Open       --unanswered, identity known---------> Unsure       (without one: stays Open)
//   Open, Unsure --device gone----------------------> Lost
//   Unsure     --a request is due-------------------> Verifying    (identity forgotten: Open)
//   Lost, LetGo --a request is due, attempt allowed-> Reopening
//   Reopening  --connected--> Unsure (identity known) or Open
//              --failed or no time left------------> Lost
//   Verifying  --the same identity------------------> Open
//              --another device--------------------> Closed        (the bus is closed)
//                (other words, or exception 1 to 3: no such registers there)
//              --no sound answer-------------------> LetGo         (released for a second)
//                (nothing, a broken frame, or exception 4 to 8: busy, failed, cannot say)
//              --device gone-----------------------> Lost
//              --the request that waited ended-----> Unsure
//   any        --close------------------------------> Closed
//
// A move the table does not name leaves the step as it is.
namespace BusLink {

enum class Step {
    Closed,     // nothing open
    Connecting, // open() runs
    Open,       // requests go straight out
    Unsure,     // a request went unanswered: the identity read goes before the next one
    Lost,       // the device went or the peer closed: opened again by a later request
    Reopening,  // a connection is being made again for the request on the wire (TCP)
    Verifying,  // the identity read is on the wire, ahead of the request on the wire
    LetGo,      // the device did not show the identity: released, looked for a second later
};

enum class Event {
    Open,        // open() starts
    Connected,   // the connection or port is up
    OpenFailed,  // it did not come up, or not within its time
    Answered,    // a request got a sound answer (an exception is one)
    Unanswered,  // no answer in time, a broken frame, a write that did not go out; to the
                 // identity read also an exception 4 to 8 (the device cannot answer now)
    DeviceGone,  // the serial device went away, or the peer closed the connection
    Due,         // a request is to go out while the step is Unsure
    Reopen,      // an attempt to open the connection again starts
    Matched,     // the identity read answered the connected device's identity
    OtherDevice, // the identity read answered other words, or exception 1 to 3
    Abandoned,   // the request that waited for the identity read ended first
    Close,       // close()
};

Step next(Step from, Event event, bool identityKnown);
// Whether requests count the bus as open in this step (also while it waits to open again).
bool isOpen(Step step);
const char* name(Step step);

} // namespace BusLink
