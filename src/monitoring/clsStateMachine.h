#pragma once
// A small generic state machine. It knows nothing of the states it runs: for each event its
// owner feeds in, it calls the owner's Change back for the Body of the present state and, when
// the Body asked for another state (NState), for the Exit of the old state and the Entry of the
// new one; an Entry that asks for yet another state chains straight into that state's Entry.
// The owner's handler dispatches on PState, then on Section.
//
// Runs never nest: a run asked for from inside a section (the object has one Section and one
// pair of states) waits and runs when the current run has ended; debug builds assert.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class clsStateMachine {
public:
    enum Sections : int32_t { Body = 0, Exit = 1, Entry = 2, Complete = 3 };

    // The owner's handler; it may change the event, which the following sections of the same
    // run then see.
    using ChangeHandler = std::function<void(int16_t& MyEvent)>;
    void setChange(ChangeHandler handler) { change_ = std::move(handler); }

    bool HasOptionData() const { return hasOptionData_; }
    int32_t OptionData() const { return optionData_; }
    uint8_t PState() const { return pState_; }
    void PState(uint8_t nPState) { pState_ = nPState; }
    uint8_t NState() const { return nState_; }
    void NState(uint8_t nNState) { nState_ = nNState; }
    int32_t Section() const { return section_; }
    bool Running() const { return running_; }

    // Runs one event to completion (and then any runs asked for meanwhile).
    void StateMachine(int16_t MyEvent, std::optional<int32_t> nOptionData = std::nullopt);

private:
    struct Pending {
        int16_t event;
        std::optional<int32_t> option;
    };
    void run(int16_t MyEvent, std::optional<int32_t> nOptionData);

    ChangeHandler change_;
    uint8_t pState_ = 0;
    uint8_t nState_ = 0;
    int32_t section_ = Body;
    bool hasOptionData_ = false;
    int32_t optionData_ = 0;
    bool running_ = false;
    std::deque<Pending> pending_;
};

// The data logger's states and events.
namespace LoggerState {
enum : uint8_t { Stop = 0, Play = 1, Record = 2 };
}
namespace LoggerEvent {
enum : int16_t { Record = 0, Play = 1, Stop = 2, Init = 3 };
}
