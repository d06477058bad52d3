#pragma once

namespace DSP {

class DSPCommand;

// What code needs of an element to send it commands: the parameter dispatch
// holds elements only as mailboxes.
class DSPCommandMailbox {
public:
    virtual ~DSPCommandMailbox() = default;

    // [any] Takes ownership of the command: queues it for the processing side
    // or, when the host is idle and the processing lock is free, runs it at once.
    virtual void PostCommand(DSPCommand* pCommand) = 0;
};

} // namespace DSP
