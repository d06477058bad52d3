// scrall-host: loads the plug-in bundle and drives it as a plug-in-format
// wrapper would, with a processing thread and the main thread as UI thread
// (which pumps the plug-in's run loop).
//   scrall-host info BUNDLE
//   scrall-host render IN OUT [--rate R] [--block N] [--tempo BPM] [--meter N/D] [--set NAME=VALUE]...
//                      [--state FILE] [--preset FILE] [--save-state FILE] [--compensate-latency]
//   scrall-host state save FILE [--set NAME=VALUE]...
//   scrall-host preset save FILE [--state FILE] [--preset FILE] [--set NAME=VALUE]...
//   scrall-host state load FILE
//   scrall-host state compare FILE OTHER
//   scrall-host tone OUT [--rate R] [--seconds S]
//   scrall-host validate BUNDLE [--strictness 1..10] [--seed N] [--check NAME]...
//   scrall-host editor [--headless] [--top-level] [--size WxH] [--screenshot OUT.png] [--events FILE]
//                      [--seconds S] [--input FILE] [--watch-parameters]
// Every command but info and validate takes --bundle DIR; the default is the bundle of
// the build this host belongs to.
#include "host/BundleHost.h"
#include "host/Editor.h"
#include "host/EndSignals.h"
#include "host/HostFiles.h"
#include "host/ImpulseFolder.h"
#include "host/Parameters.h"
#include "host/ProcessingThread.h"
#include "host/Render.h"
#include "host/Validate.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Info passes this name both to Describe and to Create, so the product it describes is the one it
// then makes an instance of.
const char* const kPluginName = "Scrall";
// The rate of Info's instance, and what Tone falls back on when no --rate was given.
const float kSampleRate = 48000.0f;
const uint32_t kStereo = 1;

// Gives back 2, the status for a wrong command line, so that a caller can write "return Usage();".
// Failures while running end with 1 through Fail or Check. The text goes to the standard error,
// which keeps the standard output for results. It is a printf format: a literal percent sign in it
// would have to be doubled. The limits it quotes, such as 1 to 999 bpm, are tested elsewhere and
// have to be changed along with those tests.
int Usage()
{
    std::fprintf(stderr,
                 "usage: scrall-host info BUNDLE\n"
                 "       scrall-host render IN.wav OUT.wav [--rate R] [--block N] [--tempo BPM] [--meter N/D]\n"
                 "                          [--set NAME=VALUE]... [--state FILE] [--preset FILE]\n"
                 "                          [--save-state FILE] [--compensate-latency]\n"
                 "       scrall-host state save FILE [--set NAME=VALUE]...\n"
                 "       scrall-host preset save FILE [--state FILE] [--preset FILE] [--set NAME=VALUE]...\n"
                 "       scrall-host state load FILE\n"
                 "       scrall-host state compare FILE OTHER\n"
                 "       scrall-host tone OUT.wav [--rate R] [--seconds S]\n"
                 "       scrall-host validate BUNDLE [--strictness 1..10] [--seed N] (see validate --help)\n"
                 "       scrall-host editor [--headless] [--top-level] [--size WxH] [--screenshot OUT.png]\n"
                 "                          [--events FILE] [--seconds S] [--input FILE] [--watch-parameters]\n"
                 "Every command but info and validate takes --bundle DIR (default: %s).\n"
                 "render runs the input at R Hz (default: the file's rate; no resampling) in\n"
                 "blocks of N frames (default 512), writes the output in the input's format and\n"
                 "prints the latency, the output's sample peak and its integrated loudness.\n"
                 "With --tempo (1 to 999 bpm) the host plays from the file's start at that tempo\n"
                 "in the --meter (default 4/4); without it the host reports no tempo.\n"
                 "Before processing, the state is loaded, then the preset file is merged in by\n"
                 "the categories it carries, then the --set values are applied.\n"
                 "editor opens the editor in a window of the host's (headless with --headless or\n"
                 "without a display) for S seconds (default: until the window is closed; headless:\n"
                 "none), after the events of FILE: lines \"mouse KIND X Y [FLAGS [DELTA]]\" (KIND 0 to 8,\n"
                 "or down, up, double, right-down, right-up, right-double, move, wheel, or click for a\n"
                 "down and an up), \"key down|up CODE [FLAGS]\", \"wait MS\", \"capslock on|off\",\n"
                 "\"console LINE\" (a line for the developer console) and \"screenshot FILE\" (what it\n"
                 "shows then, as a PNG); then writes what it shows as a PNG (under X11 as the server\n"
                 "shows it, with its own windows over it). Under X11 the events go through the X\n"
                 "server as a user's input, so they reach its menus, fields and alerts too; a window\n"
                 "of it that still holds the run 5 s after S is closed, and the run fails.\n"
                 "While it is open the host plays FILE of --input in real time, looped (default: a\n"
                 "steady 440 Hz sine at -12 dBFS); --top-level opens the editor in a window of its own.\n"
                 "--watch-parameters prints every automatable parameter's value as the plug-in\n"
                 "reports it, then each change, while the editor is open.\n",
                 SCRALL_DEFAULT_BUNDLE);
    return 2;
}

// Turns a result code into a bool, with 0 as the one success. It prints the failure itself, so
// callers return 1 directly; going through Fail as well would report it twice.
bool Check(int32_t iResult, const char* pWhat)
{
    if (iResult == 0)
        return true;
    std::fprintf(stderr, "scrall-host: %s failed with result %d\n", pWhat, iResult);
    return false;
}

// Prints the reason and gives back 1, so that a command can end with "return Fail(error);".
int Fail(const std::string& error)
{
    std::fprintf(stderr, "scrall-host: %s\n", error.c_str());
    return 1;
}

// Walks one instance through its life in a fixed order: load, describe, create, set the format,
// initialize, read the latency and the parameters, destroy. The first step that fails ends the
// command with 1, and what was printed up to then stays printed.
int Info(const std::string& bundle)
{
    Host::BundleHost host;
    std::string error;
    if (!host.Load(bundle, error))
        return Fail(error);
    Host::Description description;
    if (!Check(host.Describe(kPluginName, description), "describing the product"))
        return 1;
    std::printf("Product: %s\n", description.m_sFullName.c_str());
    std::printf("Product name: %s\n", description.m_sProductName.c_str());
    std::printf("Short name: %s\n", description.m_sShortName.c_str());
    std::printf("Maker: %s (%s)\n", description.m_sMakerName.c_str(), description.m_sMakerCompanyName.c_str());
    std::printf("Version: %s (number %d)\n", description.m_sVersionText.c_str(), description.m_iVersionNumber);
    std::printf("Build: %d\n", description.m_iBuildNumber);
    std::printf("Editor size: %d x %d\n", description.m_iEditorWidth, description.m_iEditorHeight);

    if (!Check(host.Create(bundle, kPluginName, kSampleRate, kStereo), "creating an instance"))
        return 1;
    // Call 17 takes the format as one block of bytes: the rate as a float at offset 0 and the
    // channel value as a 32-bit integer at offset 4, which fills the 8 bytes exactly. A further
    // field would need a larger array.
    unsigned char format[8];
    Host::Put<float>(format, 0, kSampleRate);
    Host::Put<uint32_t>(format, 4, kStereo);
    // The || stops at the first failure, so call 5 is made only once the format was accepted, and
    // just one message appears.
    if (!Check(host.Call(17, 1, format), "setting the sample rate") || !Check(host.Call(5, 1, nullptr), "initializing"))
        return 1;

    int32_t iLatency = 0;
    int32_t iLatencyResult = 0;
    Host::ProcessingThread processing;
    // The latency is asked for through the processing thread, while the second function pumps the
    // plug-in's run loop. Both results come back through captured references and are read right
    // below, so this relies on Run returning only after the first function has ended.
    processing.Run([&] { iLatencyResult = host.Call(18, 0, &iLatency); }, [&] { return host.PumpRunLoop(0); });
    if (!Check(iLatencyResult, "reading the latency"))
        return 1;
    std::printf("Latency: %d samples\n", iLatency);

    std::vector<Host::ParameterInfo> vParameters;
    if (!Host::ReadParameters(host, vParameters, error))
        return Fail(error);
    std::printf("Automatable parameters: %zu\n", vParameters.size());
    for (size_t i = 0; i < vParameters.size(); ++i)
        std::printf("%s\n", Host::DescribeParameter(i, vParameters[i]).c_str());
    // The pump follows Destroy so that whatever the teardown left on the run loop gets a turn
    // before host goes out of scope.
    host.Destroy();
    host.PumpRunLoop(0);
    return 0;
}

// The options after the positional arguments; false with the reason.
struct Arguments {
    // In the order given, without the command itself, since Run starts Parse at index 2: "state
    // save a.bin" leaves "save" and "a.bin".
    std::vector<std::string> m_vPositional;
    Host::RenderOptions m_options;
    // Read by Tone alone.
    float m_fSeconds = 1.0f;
};

// Accepts the text only if strtod used all of it: "48k" stops at the k and is refused, while
// "4.8e4" passes as 48000. The test for empty text is needed because strtod then leaves pEnd on
// the terminating zero, which would look like a complete number. strtod also reads "inf" and
// "nan", hence isfinite. Both limits are inclusive, and dValue is written even when the result is
// false.
bool ParseNumber(const std::string& sText, double dMin, double dMax, double& dValue)
{
    char* pEnd = nullptr;
    dValue = std::strtod(sText.c_str(), &pEnd);
    return !sText.empty() && *pEnd == '\0' && std::isfinite(dValue) && dValue >= dMin && dValue <= dMax;
}

// Options and positional arguments may come in any order. A repeated option replaces its earlier
// value, except --set, which adds to a list. Parse isn't told the command, so it accepts an option
// whether or not that command reads it. On false, arguments may be partly filled and error holds
// the reason.
bool Parse(int argc, char** argv, int iFirst, Arguments& arguments, std::string& error)
{
    Host::RenderOptions& options = arguments.m_options;
    options.m_sBundle = SCRALL_DEFAULT_BUNDLE;
    for (int i = iFirst; i < argc; ++i) {
        const std::string sArgument = argv[i];
        // With 0 as the last allowed position, rfind can match only at the start, so this is a
        // prefix test. A single dash doesn't count: "-x" is taken as a positional argument.
        if (sArgument.rfind("--", 0) != 0) {
            if (sArgument.empty()) {
                error = "a file name may not be empty";
                return false;
            }
            arguments.m_vPositional.push_back(sArgument);
            continue;
        }
        // The one option without a value has to be handled before the next argument is taken as
        // one.
        if (sArgument == "--compensate-latency") {
            options.m_bCompensateLatency = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = sArgument + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like: "--state --rate" names a file called
        // "--rate". The added step on i keeps the loop from seeing the value again.
        const std::string sValue = argv[++i];
        if (sValue.empty() && Host::NamesAFile(sArgument)) {
            error = sArgument + " needs a file name, not an empty one";
            return false;
        }
        double dNumber = 0.0;
        if (sArgument == "--rate") {
            if (!ParseNumber(sValue, 1000.0, 768000.0, dNumber)) {
                error = "--rate needs a sample rate of 1000 to 768000 Hz";
                return false;
            }
            options.m_fRate = float(dNumber);
        } else if (sArgument == "--block") {
            // The floor comparison refuses fractions such as 512.5. The upper limit fits in 32
            // bits, so the cast below loses nothing.
            if (!ParseNumber(sValue, 1.0, 1048576.0, dNumber) || dNumber != std::floor(dNumber)) {
                error = "--block needs a whole number of frames from 1 to 1048576";
                return false;
            }
            options.m_uBlock = uint32_t(dNumber);
        } else if (sArgument == "--tempo") {
            if (!Host::ParseTempo(sValue, options.m_dTempo)) {
                error = "--tempo needs a tempo of 1 to 999 beats per minute";
                return false;
            }
        } else if (sArgument == "--meter") {
            if (!Host::ParseMeter(sValue, options.m_uNumerator, options.m_uDenominator)) {
                error = "--meter needs N/D with N from 1 to 99 and D one of 1, 2, 4, 8, 16, 32, 64 (e.g. 3/4)";
                return false;
            }
            // Tells a 4/4 that was asked for from the default 4/4.
            options.m_bMeterGiven = true;
        } else if (sArgument == "--seconds") {
            if (!ParseNumber(sValue, 0.001, 600.0, dNumber)) {
                error = "--seconds needs a length of up to 600 seconds";
                return false;
            }
            arguments.m_fSeconds = float(dNumber);
        } else if (sArgument == "--set") {
            // Splits at the first equals sign: "A=B=1" gives the name "A" and the value "B=1". An
            // empty name is refused here, but an empty value is passed on.
            const size_t uEquals = sValue.find('=');
            if (uEquals == std::string::npos || uEquals == 0) {
                error = "--set needs NAME=VALUE";
                return false;
            }
            options.m_vSettings.emplace_back(sValue.substr(0, uEquals), sValue.substr(uEquals + 1));
        } else if (sArgument == "--state") {
            options.m_sLoadState = sValue;
        } else if (sArgument == "--preset") {
            options.m_sLoadPreset = sValue;
        } else if (sArgument == "--save-state") {
            options.m_sSaveState = sValue;
        } else if (sArgument == "--bundle") {
            options.m_sBundle = sValue;
        } else {
            error = "unknown option " + sArgument;
            return false;
        }
    }
    return true;
}

int Render(Arguments& arguments)
{
    if (arguments.m_vPositional.size() != 2)
        return Usage();
    Host::RenderOptions& options = arguments.m_options;
    options.m_sInput = arguments.m_vPositional[0];
    options.m_sOutput = arguments.m_vPositional[1];
    // Comes after both paths are known and before anything is rendered or printed.
    Host::KeepMessagesOffOutputs({options.m_sOutput, options.m_sSaveState});
    int32_t iLatency = 0;
    std::string error;
    Host::OutputLevels levels;
    Host::ProcessingTime time;
    if (!Host::Render(options, iLatency, error, &levels, &time))
        return Fail(error);
    std::printf("Latency: %d samples%s\n", iLatency,
                options.m_bCompensateLatency && iLatency > 0 ? " (removed from the output)" : "");
    std::printf("%s", Host::DescribeLevels(levels).c_str());
    std::printf("%s", Host::DescribeProcessingTime(time).c_str());
    std::printf("Wrote %s\n", options.m_sOutput.c_str());
    return 0;
}

// The Host calls here share one set of results: 0 for success, 1 for a failure with its reason in
// error, and 3 from compare for states that differ. The 3 becomes the exit status, so a script can
// tell a difference from a failure (1) and from a wrong command line (2).
int State(Arguments& arguments)
{
    const std::vector<std::string>& vArgs = arguments.m_vPositional;
    Host::RenderOptions& options = arguments.m_options;
    std::string error;
    int iResult = 1;
    if (vArgs.size() == 2 && vArgs[0] == "save") {
        options.m_sSaveState = vArgs[1];
        Host::KeepMessagesOffOutputs({options.m_sSaveState});
        iResult = Host::SaveState(options, error);
        if (iResult == 0)
            std::printf("Saved the state to %s\n", vArgs[1].c_str());
    } else if (vArgs.size() == 2 && vArgs[0] == "load") {
        options.m_sLoadState = vArgs[1];
        std::vector<std::pair<std::string, float>> vValues;
        iResult = Host::LoadState(options, vValues, error);
        if (iResult == 0) {
            std::printf("Loaded the state of %s\n", vArgs[1].c_str());
            for (const auto& value : vValues)
                std::printf("%s = %g\n", value.first.c_str(), double(value.second));
        }
    } else if (vArgs.size() == 3 && vArgs[0] == "compare") {
        options.m_sLoadState = vArgs[1];
        iResult = Host::CompareState(options, vArgs[2], error);
        if (iResult == 0 || iResult == 3)
            std::printf("%s\n", iResult == 0 ? "The states are equal" : "The states differ");
    } else {
        return Usage();
    }
    // Only 1 comes with a reason to print; other results leave as they are.
    if (iResult == 1)
        return Fail(error);
    return iResult;
}

// Any result but 0 ends as 1 here. The --state, --preset and --set values reach SavePreset inside
// m_options.
int Presets(Arguments& arguments)
{
    const std::vector<std::string>& vArgs = arguments.m_vPositional;
    if (vArgs.size() != 2 || vArgs[0] != "save")
        return Usage();
    std::string error;
    Host::KeepMessagesOffOutputs({vArgs[1]});
    if (Host::SavePreset(arguments.m_options, vArgs[1], error) != 0)
        return Fail(error);
    std::printf("Saved the preset to %s\n", vArgs[1].c_str());
    return 0;
}

int Tone(Arguments& arguments)
{
    if (arguments.m_vPositional.size() != 1)
        return Usage();
    // Parse stores no rate below 1000, so a value that isn't above zero means that --rate wasn't
    // given.
    const float fRate = arguments.m_options.m_fRate > 0.0f ? arguments.m_options.m_fRate : kSampleRate;
    std::string error;
    if (!Host::WriteTestTone(arguments.m_vPositional[0], fRate, arguments.m_fSeconds, error))
        return Fail(error);
    return 0;
}

// Has a parser and a help text of its own. The status is 2 for wrong arguments, 1 if a counted
// check failed, and 0 otherwise, also after --help.
int Validate(int argc, char** argv)
{
    Host::ValidateOptions options;
    bool bHelp = false;
    std::string error;
    if (!Host::ParseValidateArguments(argc, argv, 2, options, bHelp, error)) {
        std::fprintf(stderr, "scrall-host: %s\n%s", error.c_str(), Host::ValidateHelp().c_str());
        return 2;
    }
    if (bHelp) {
        std::printf("%s", Host::ValidateHelp().c_str());
        return 0;
    }
    // The lines that Validate returns only decide the status here. One that isn't counted can't
    // fail the run, however it ended.
    for (const Host::ValidateLine& line : Host::Validate(options, stdout))
        if (line.m_bCounted && !line.m_bPassed)
            return 1;
    return 0;
}

int Editor(int argc, char** argv)
{
    Host::EditorOptions options;
    options.m_sBundle = SCRALL_DEFAULT_BUNDLE;
    std::string error;
    if (!Host::ParseEditorArguments(argc, argv, 2, options, error)) {
        std::fprintf(stderr, "scrall-host: %s\n", error.c_str());
        return Usage();
    }
    // Needs the parsed options, since --bundle may have changed the folder, and comes before the
    // editor opens. A failure is only reported, and the editor still runs.
    if (!Host::LinkFactoryImpulses(options.m_sBundle, error))
        std::fprintf(stderr, "scrall-host: %s\n", error.c_str());
    return Host::RunEditor(options);
}

// Commands with arguments of their own are picked out first; the other four share Parse. "info"
// with a wrong number of arguments falls through to the list of names below, which lacks it, and
// so ends in Usage.
int Run(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "info") == 0)
        return Info(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "validate") == 0)
        return Validate(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "editor") == 0)
        return Editor(argc, argv);
    // Has to precede the string made from argv[1], which is null when no command was given.
    if (argc < 2)
        return Usage();
    const std::string sCommand = argv[1];
    // Tested before Parse, so a mistyped command gets the usage text instead of a complaint about
    // one of its options.
    if (sCommand != "render" && sCommand != "state" && sCommand != "preset" && sCommand != "tone")
        return Usage();
    Arguments arguments;
    std::string error;
    if (!Parse(argc, argv, 2, arguments, error)) {
        std::fprintf(stderr, "scrall-host: %s\n", error.c_str());
        return Usage();
    }
    // A tone is made without the plug-in, so its bundle is left alone. For the others a failure is
    // only a warning.
    if (sCommand != "tone" && !Host::LinkFactoryImpulses(arguments.m_options.m_sBundle, error))
        std::fprintf(stderr, "scrall-host: %s\n", error.c_str());
    if (sCommand == "render")
        return Render(arguments);
    if (sCommand == "state")
        return State(arguments);
    if (sCommand == "preset")
        return Presets(arguments);
    return Tone(arguments);
}

} // namespace

int main(int argc, char** argv)
{
    Host::EndSignals::Install();
    int iStatus = 1;
    // The host's own buffers (a long input, a long tone) may be more than
    // the system gives: the run fails as at any other error, its outputs'
    // temporaries removed on the way out.
    try {
        iStatus = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // By now Run's locals have been destroyed, so the memory they held is free again when Fail
        // builds its message.
        iStatus = Fail("out of memory: the run needs more memory than the system gives");
    }
    // With SIGPIPE ignored, a reader that went is a write error.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && iStatus == 0)
        iStatus = Fail(std::string("can't write the standard output: ") + std::strerror(errno));
    // Last, so that the status includes the check of the standard output. That check replaces only
    // a 0: a status of 3 from "state compare" stays 3 even if the output couldn't be written.
    return Host::EndSignals::Finish(iStatus);
}
