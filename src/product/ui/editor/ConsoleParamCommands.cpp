// The console's parameter test commands: scramble, default, comptodefault,
// comptoseed and snapshot drive or compare every parameter of the element
// set and leave a table for a spreadsheet on the clipboard; dumpparams
// copies the list of state parameters.

#include "base/Random.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "dsp/framework/ElementParam.h"
#include "dsp/framework/ParamSetImpl.h"
#include "product/ui/editor/ConsoleCommand.h"
#include "product/ui/editor/DSPFrame.h"
#include "ui/native/MessageBox.h"

namespace ConsoleCommand {

namespace {

// One id serves the reads and the write in Visit, so the values before and after a change are
// taken the same way the change is made.
const DSP::ElementThreadID kUIThread = 1;
const int kInformationKind = 4;
// More would hold the UI thread for as long as the typo asks.
const unsigned kMaxRepetitions = 100;

// RunParam prints these numbers in its progress line. RunOptions starts at kSnapshot, so a line
// that begins with none of the other four command words is run as a snapshot.
enum Mode : int { kScramble = 0, kDefault = 1, kCompareToDefault = 2, kCompareToSeed = 3, kSnapshot = 4 };
// Indexed by RunOptions::m_nFilter, so the order must match the numbers that ParseOptions assigns.
const char* const kFilterNames[] = {"session", "config", "all"};

String Format(float fValue)
{
    return String("%1").Arg(fValue);
}

// Also chosen for the comparisons in Visit, whose results are bool; that is why the yes/no columns
// of the table read 1 or 0.
String Format(bool bValue)
{
    return String(bValue ? "1" : "0");
}

String Format(unsigned int uValue)
{
    return String("%1").Arg(uValue);
}

// Maps g from 0..1 linearly onto the range: g = 0.25 with a range of -12 to 12 gives 0.25 * 24 -
// 12 = -6.
float SeedValue(float g, const value_range<float>& range)
{
    return g * (range.m_max - range.m_min) + range.m_min;
}

bool SeedValue(float g, const value_range<bool>&)
{
    return g >= 0.5f;
}

// Rounds to the nearest whole number, because the cast alone would cut off the fraction and reach
// the maximum only at g = 1. For a range of 0 to 5, g = 0.95 gives 4.75, then 5.25 after adding
// 0.5, which is cast to 5.
unsigned int SeedValue(float g, const value_range<unsigned int>& range)
{
    const float v = g * (float(range.m_max) - float(range.m_min)) + float(range.m_min);
    return static_cast<unsigned int>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

// Picks an end of the range that differs from the default: in 0 to 1 a default of 0 gives 1, and a
// default of 0.3 gives 0. If both ends equal the default, the default itself comes back.
float NonDefault(float fDefault, const value_range<float>& range)
{
    return fDefault == range.m_min ? range.m_max : range.m_min;
}

bool NonDefault(bool bDefault, const value_range<bool>&)
{
    return !bDefault;
}

unsigned int NonDefault(unsigned int uDefault, const value_range<unsigned int>& range)
{
    return uDefault == range.m_min ? range.m_max : range.m_min;
}

bool IsSingleValued(const value_range<float>& range)
{
    return range.m_min >= range.m_max;
}

// One value is left when the minimum is already true or the maximum is still false; only a range
// from false to true offers a choice.
bool IsSingleValued(const value_range<bool>& range)
{
    return range.m_min || !range.m_max;
}

bool IsSingleValued(const value_range<unsigned int>& range)
{
    return range.m_min >= range.m_max;
}

// The initial values are what a bare command word gets: session parameters, one pass, no seed. An
// invalid m_seed tells RunParam that none was typed, and is handed to the generator as it is.
struct RunOptions {
    int m_nMode = kSnapshot;
    int m_nFilter = 0;
    bool m_bNonDefault = false;
    checked_value<unsigned int> m_seed;
    unsigned int m_uRepetitions = 1;
};

// What one repetition gathers over every element.
struct RunResult {
    String m_table;
    // Empty means that no mismatch has been seen yet, so Visit fills this and the next field once
    // per pass and ignores later mismatches.
    String m_firstDefaultMismatch;
    String m_firstSeedMismatch;
    uint32_t m_uTotal = 0;
    uint32_t m_uSingleValued = 0;
    uint32_t m_uDefaultMatches = 0;
    uint32_t m_uSeedMatches = 0;
};

// Draws one number for every visited parameter in every mode, so that a
// seed gives the same values to "scramble" and "comptoseed".
class ParamRandomizationVisitor : public DSP::Element::ParamVisitor {
public:
    ParamRandomizationVisitor(Util::Random& random, RunResult& result, const RunOptions& options,
                              const String& elementName)
        : m_random(random), m_result(result), m_options(options), m_elementName(elementName)
    {
    }

    void VisitFloat(const String& name, const DSP::ElementParam<float>& param) override
    {
        Visit(name, param, "Float", "float");
    }
    void VisitBool(const String& name, const DSP::ElementParam<bool>& param) override
    {
        Visit(name, param, "Bool", "bool");
    }
    void VisitEnum(const String& name, const DSP::ElementParamEnum& param) override
    {
        Visit(name, param, "Enum", "enum");
    }

private:
    // Shared body of the three callbacks: writes one table row, sets the parameter if the mode
    // asks for it, and updates the totals. The old value must be read before SetValue and the new
    // one after it. T needs an overload of Format, SeedValue, NonDefault and IsSingleValued.
    template <typename T>
    void Visit(const String& name, const DSP::ElementParam<T>& param, const char* pType, const char* pKind)
    {
        // Persistence 2 is left out under every filter; the config filter also drops 0, the
        // session filter drops 1, and "all" drops neither. The return comes before the draw, so a
        // skipped parameter uses up no number. "comptoseed" therefore needs the same filter as the
        // scramble it checks, or the numbers fall on other parameters.
        const int32_t nPersistence = param.GetInfo().GetPersistence();
        if (nPersistence == 2 || (nPersistence == 0 && m_options.m_nFilter == 1) ||
            (nPersistence == 1 && m_options.m_nFilter == 0))
            return;
        const T defaultValue = param.GetDefault();
        const value_range<T> range = param.GetRange();
        const T before = param.GetValue(kUIThread);
        m_result.m_table.Append(String("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t")
                                    .Arg(m_elementName)
                                    .Arg(pType)
                                    .Arg(name)
                                    .Arg(nPersistence == 0 ? "param" : "config")
                                    .Arg(Format(range.m_min))
                                    .Arg(Format(range.m_max))
                                    .Arg(Format(defaultValue))
                                    .Arg(Format(before)));
        T seedValue = SeedValue(m_random.Next(), range);
        // Replaced after the draw, so "nondefault" does not shift the numbers that later
        // parameters get. The word must be given to "comptoseed" too if the scramble had it, or a
        // parameter whose draw hit its default is compared with the wrong value.
        if (m_options.m_bNonDefault && seedValue == defaultValue)
            seedValue = NonDefault(defaultValue, range);
        if (m_options.m_nMode == kScramble)
            param.SetValue(kUIThread, seedValue);
        else if (m_options.m_nMode == kDefault)
            param.SetValue(kUIThread, defaultValue);
        // Read back instead of reusing the value passed in, so the row and the totals show what
        // the parameter really holds.
        const T after = param.GetValue(kUIThread);
        m_result.m_table.Append(String("%1\t%2\t%3\t%4\t%5\n")
                                    .Arg(Format(after))
                                    .Arg(Format(after != before))
                                    .Arg(Format(after == defaultValue))
                                    .Arg(Format(seedValue))
                                    .Arg(Format(after == seedValue)));
        if (after != defaultValue && m_result.m_firstDefaultMismatch.IsEmpty())
            m_result.m_firstDefaultMismatch = String("Element %1 %2 param %3 value %4 default %5")
                                                  .Arg(m_elementName)
                                                  .Arg(pKind)
                                                  .Arg(name)
                                                  .Arg(Format(after))
                                                  .Arg(Format(defaultValue));
        if (after != seedValue && m_result.m_firstSeedMismatch.IsEmpty())
            m_result.m_firstSeedMismatch = String("Element %1 %2 param %3 value %4 seed %5")
                                               .Arg(m_elementName)
                                               .Arg(pKind)
                                               .Arg(name)
                                               .Arg(Format(after))
                                               .Arg(Format(seedValue));
        ++m_result.m_uTotal;
        if (IsSingleValued(range))
            ++m_result.m_uSingleValued;
        if (after == defaultValue)
            ++m_result.m_uDefaultMatches;
        if (after == seedValue)
            ++m_result.m_uSeedMatches;
    }

    // Held by reference because each element gets its own visitor: the sequence of draws and the
    // totals have to run on from one element to the next.
    Util::Random& m_random;
    RunResult& m_result;
    const RunOptions& m_options;
    String m_elementName;
};

// Takes the mode from how the line begins and the other words in any order, ignoring case. A later
// word overrides an earlier one, so "snapshot config all" ends with filter 2. A word that is
// neither known nor a number is passed over without an error.
RunOptions ParseOptions(const String& line)
{
    RunOptions options;
    const String lower = line.ToLower();
    if (lower.StartsWith("scramble"))
        options.m_nMode = kScramble;
    else if (lower.StartsWith("default"))
        options.m_nMode = kDefault;
    else if (lower.StartsWith("comptodefault"))
        options.m_nMode = kCompareToDefault;
    else if (lower.StartsWith("comptoseed"))
        options.m_nMode = kCompareToSeed;
    const std::vector<String> vWords = line.Simplified().Split(' ');
    for (size_t u = 1; u < vWords.size(); ++u) {
        const String word = vWords[u].ToLower();
        if (word == "session") {
            options.m_nFilter = 0;
        } else if (word == "config") {
            options.m_nFilter = 1;
        } else if (word == "all") {
            options.m_nFilter = 2;
        } else if ((options.m_nMode == kScramble || options.m_nMode == kCompareToSeed) && word == "nondefault") {
            options.m_bNonDefault = true;
        } else if (options.m_nMode == kScramble && !word.IsEmpty() && word.EndsWith("x")) {
            // Strips the trailing x, so "3x" asks for 3 repetitions. Only scramble gets here; the
            // other modes keep their single pass.
            const checked_value<unsigned int> count = word.Left(word.Length() - 1).ToUInt();
            if (count.IsValid())
                options.m_uRepetitions = count.Get();
        } else {
            const checked_value<unsigned int> seed = word.ToUInt();
            if (seed.IsValid())
                options.m_seed = seed;
        }
    }
    return options;
}

} // namespace

// The refusals come first, before a parameter or the clipboard is touched. Each repetition is then
// a full pass over the elements that ends with its table on the clipboard, and the closing box is
// queued after the last one.
void Manager::RunParam(const String& line)
{
    const RunOptions options = ParseOptions(line);
    if (options.m_nMode == kCompareToSeed && !options.m_seed.IsValid()) {
        ShowMessage("Error",
                    "When comparing to a seed, a random seed must be given. We have a seed need that you need to "
                    "feed, agreed?",
                    kInformationKind);
        return;
    }
    // The generator is built anew in each pass, so a fixed seed would only repeat the same values.
    // "scramble 3x 42" is refused, while "scramble 1x 42" runs.
    if (options.m_uRepetitions >= 2 && options.m_seed.IsValid()) {
        ShowMessage("Error",
                    "When scrambling params with more than one repetition, don't provide a seed. Your seed greed "
                    "cannot proceed!",
                    kInformationKind);
        return;
    }
    if (options.m_uRepetitions > kMaxRepetitions) {
        ShowMessage("Error", "At most 100 repetitions can be run at once.", kInformationKind);
        return;
    }
    const bool bSetsValues = options.m_nMode == kScramble || options.m_nMode == kDefault;
    RunResult result;
    for (unsigned int r = 1; r <= options.m_uRepetitions; ++r) {
        // GetSeed below puts the seed in the table heading even when the line gave none, so the
        // result of a scramble can later be checked by passing that number to "comptoseed".
        Util::Random random(0.0f, 1.0f, options.m_seed);
        // Progress text only; the table replaces it on the clipboard at the end of the pass.
        PutOnClipboard(String("Running repetition %1 of %2 with random seed %3 (mode = %4, set = %5, set non-default "
                              "= %6, filter = %7)")
                           .Arg(r)
                           .Arg(options.m_uRepetitions)
                           .Arg(random.GetSeed())
                           .Arg(options.m_nMode)
                           .Arg(bSetsValues ? "1" : "0")
                           .Arg(options.m_bNonDefault ? "1" : "0")
                           .Arg(options.m_nFilter));
        // Starts the totals again, so after several repetitions the table and the counts describe
        // the last pass alone.
        result = RunResult();
        result.m_table = String("Param snapshot\tFilter = %1\tRandom seed = %2\n")
                             .Arg(kFilterNames[options.m_nFilter])
                             .Arg(random.GetSeed());
        // Thirteen headings: eight for the part of the row that Visit writes before setting a
        // value and five for the part after. Change them together.
        result.m_table.Append("Element Name\tParam Type\tParam Name\tSerialization Type\tMin Value\tMax Value\tDefault "
                              "Value\tOriginal Value\tNew Value\tChange?\tEqual Default?\tSeed Value\tMatch Seed?\n");
        if (DSP::DSPSetImpl* pSet = m_delegate.GetDSPSet()) {
            for (const auto& entry : pSet->GetElements()) {
                DSP::Element& element = *entry.second;
                // Suspended just for its own visit. An early exit added between these calls would
                // still have to reach Resume, or the element stays suspended.
                element.Suspend();
                ParamRandomizationVisitor visitor(random, result, options, element.GetName());
                element.VisitParams(visitor);
                element.Resume();
            }
        }
        // Once per pass, after the last element; the compare and snapshot modes change no value
        // and need no refresh.
        if (bSetsValues)
            m_delegate.RequestRefresh();
        PutOnClipboard(result.m_table);
    }
    // Reached by "scramble 0x": no pass was made, so the clipboard is untouched and a success box
    // would be untrue.
    if (options.m_uRepetitions == 0)
        return;
    switch (options.m_nMode) {
    case kScramble:
        // The optional pieces carry their own trailing space, so the sentence reads well without
        // them. "scramble nondefault 3x" gives "Scrambled params to non-default values 3 times
        // successfully."
        ShowDeferredMessage("Param Scramble",
                            String("Scrambled params %1%2successfully. Paste into Excel for details.")
                                .Arg(options.m_bNonDefault ? "to non-default values " : "")
                                .Arg(options.m_uRepetitions != 1
                                         ? String("%1 times ").Arg(options.m_uRepetitions)
                                         : String("")));
        break;
    case kDefault:
        ShowDeferredMessage("Param Set Defaults",
                            "Set params to default values successfully. Paste into Excel for details.");
        break;
    case kCompareToDefault:
        ShowDeferredMessage(
            "Param Comp To Defaults",
            String("%1 of %2 params match their default values (%3 have a range that only allow the default "
                   "value). %4Paste into Excel for details.")
                .Arg(result.m_uDefaultMatches)
                .Arg(result.m_uTotal)
                .Arg(result.m_uSingleValued)
                .Arg(result.m_firstDefaultMismatch.IsEmpty()
                         ? String("")
                         : String("First mismatch: %1.  ").Arg(result.m_firstDefaultMismatch)));
        break;
    case kCompareToSeed:
        ShowDeferredMessage(
            "Param Comp To Seed",
            String("%1 of %2 params match random values for the given seed (%3 have a range that only allows a single "
                   "value, so they'll always match). %4Paste into Excel for details.")
                .Arg(result.m_uSeedMatches)
                .Arg(result.m_uTotal)
                .Arg(result.m_uSingleValued)
                .Arg(result.m_firstSeedMismatch.IsEmpty()
                         ? String("")
                         : String("First mismatch: %1.  ").Arg(result.m_firstSeedMismatch)));
        break;
    default:
        ShowDeferredMessage("Param Snapshot", "Paste into Excel to see a snapshot of params.");
        break;
    }
}

// Uses the same parser as RunParam, so the answer agrees with the filter the command would really
// apply. The checks on seed and repetitions are not made here.
int Manager::ParamFilterOf(const String& line)
{
    return ParseOptions(line).m_nFilter;
}

// Ignores the line's other words. Without an element set, or with an empty list, it ends silently
// and leaves the clipboard as it was.
void Manager::RunDumpParams(const String&)
{
    DSP::DSPSetImpl* pSet = m_delegate.GetDSPSet();
    const String list = pSet ? DSP::ParamSetImpl::WriteParamListText(*pSet) : String();
    if (list.IsEmpty())
        return;
    PutOnClipboard(list);
    ShowMessage("Params Dumped!", "WooHa, it worked! Paste your params list into Excel.", kInformationKind);
}

} // namespace ConsoleCommand
