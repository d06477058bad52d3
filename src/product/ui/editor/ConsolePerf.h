#pragma once

#include "base/String.h"
#include "dsp/framework/BufferProfiler.h"

namespace ConsoleCommand {

// The console's "perf" command over the buffer profilers' settings: status,
// log, pause, clearlog, threshold, showalerts, list and copylog, answered
// in message boxes and on the clipboard (tab-separated tables). pOwner is
// handed on to both. UI thread only.
void RunPerf(DSP::BufferProfiler::Settings& settings, void* pOwner, const String& line);
// The help text of "perf".
String GetPerfHelp();

} // namespace ConsoleCommand
