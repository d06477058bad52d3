#pragma once

#include "dsp/framework/LockedRing.h"

namespace DSP {

class DSPCommand;

// The element command queue: a ring of command pointers (LockedRing). A
// growable queue doubling when full is the one allocation the processing
// thread may make (moving a command to a full UI queue). The queue never owns
// what it holds: whoever pops a command owns it; a command a full, fixed
// queue refuses still belongs to the caller.
class CommandFIFO : public LockedRing<DSPCommand*> {
public:
    using LockedRing<DSPCommand*>::LockedRing;
};

} // namespace DSP
