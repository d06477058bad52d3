/*
 * Carries out the console's "perf" lines on the profiler settings it is given, answering in
 * message boxes or with a report on the clipboard. RunPerf lowercases the line, finds the
 * subcommand and changes a setting, shows information or calls CopyLog. CopyLog tries its argument
 * as a group index, then as a profiler name. Either route fetches copies of the logs, describes
 * the report as a list of Column and has FormatProfilerColumns turn that into tab-separated text.
 * No state is kept here between calls; it lives in the settings and the profilers.
 */
#include "product/ui/editor/ConsolePerf.h"

#include "base/Clipboard.h"
#include "ui/native/MessageBox.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace ConsoleCommand {

namespace {

typedef DSP::BufferProfiler Profiler;
typedef std::vector<Profiler::Result> Log;

const int kErrorKind = 1;
const int kWarningKind = 2;
const int kInformationKind = 4;

// The values index s_titles in Title, so both must keep the same order. kSeparator is the blank
// column between two profilers.
enum ColumnKind { kElapsed = 0, kSamples = 1, kBufferTime = 2, kCPUPercent = 3, kSeparator = 4 };

// Owns nothing: m_pLog points to a Log that is local to the copying function and must stay in
// place until the text is built. A separator has both pointers null, which Cell and the name row
// test for.
struct Column {
    ColumnKind m_kind;
    Profiler* m_pProfiler;
    const Log* m_pLog;
};

void Show(void* pOwner, const String& title, const String& text, int nKind)
{
    UI::Native::Dialog::ShowMessage(pOwner, title, text, false, nKind);
}

// The number is left unset and the byte vector empty, so the text is the only content handed over.
void PutText(void* pOwner, const String& text)
{
    Util::Clipboard::Put(pOwner, checked_value<unsigned>(), std::vector<uint8_t>(), text);
}

// The pause flag is looked at only while logging is enabled; otherwise the answer is "off"
// whatever that flag says.
void ShowStatus(Profiler::Settings& settings, void* pOwner)
{
    const char* pLogging = !settings.IsLoggingEnabled() ? "off" : settings.IsPaused() ? "paused" : "on";
    Show(pOwner, "Perf Usage",
         String("Performance logging: %1\nDropout threshold: %2%\nDropout alerts: %3")
             .Arg(pLogging)
             .Arg(String::Number(settings.GetDropoutThreshold(), 0, 'f'))
             .Arg(settings.GetDropoutAlerts() ? "on" : "off"),
         kInformationKind);
}

void ShowUsage(void* pOwner)
{
    static const char* const s_lines[][2] = {
        {"%1 %2 | Shows inline profiler status", "status"},
        {"\n%1 %2 <0 or 1>| Enables or disables full data dumps to the clipboard (requires reinstantiation)", "log"},
        {"\n%1 %2 <0 or 1>| Pauses or unpauses profiler logging", "pause"},
        {"\n%1 %2 | Clears logged data from memory", "clearlog"},
        {"\n%1 %2 <new threshold percent> | Sets dropout threshold", "threshold"},
        {"\n%1 %2 <0 or 1>| Enables or disables dropout alerts", "showalerts"},
        {"\n%1 %2 | Shows a list of all registered profilers", "list"},
        {"\n%1 %2 <profiler name or group index>| Copies the full data log for a profiler or profiler group to the "
         "clipboard",
         "copylog"},
    };
    String text("Halvorn inline profiler supported commands\n\n");
    for (const auto& line : s_lines)
        text.Append(String(line[0]).Arg("perf").Arg(line[1]));
    Show(pOwner, "Perf Usage", text, kInformationKind);
}

// Group index + 1, 0 for the global profilers; equal keys keep
// registration order.
std::multimap<unsigned, Profiler*> CollectProfilersByGroup(Profiler::Settings& settings)
{
    // The shift by one keeps key 0 free for profilers without a group: group 0 is stored under 1
    // and group 3 under 4. ShowList subtracts it again for display, and the copy functions add it
    // before they compare.
    std::multimap<unsigned, Profiler*> byGroup;
    for (uint32_t u = 0; u < settings.GetProfilerCount(); ++u) {
        Profiler* pProfiler = settings.GetProfiler(u);
        if (!pProfiler)
            continue;
        const checked_value<int>& group = pProfiler->GetGroup();
        byGroup.emplace(group.IsValid() ? unsigned(group.Get()) + 1 : 0u, pProfiler);
    }
    return byGroup;
}

// Two profilers without a parent count as the same; one with and one without do not. Validity is
// compared first, so the names are read only when both exist.
bool SameParent(const Profiler& a, const Profiler& b)
{
    if (a.GetParent().IsValid() != b.GetParent().IsValid())
        return false;
    return !a.GetParent().IsValid() || a.GetParent().Get() == b.GetParent().Get();
}

void ShowList(Profiler::Settings& settings, void* pOwner)
{
    String text("These are all of the registered profilers.\n");
    const Profiler* pFirst = nullptr;
    unsigned uKey = 0;
    for (const auto& entry : CollectProfilersByGroup(settings)) {
        const Profiler& profiler = *entry.second;
        // A new key starts a new line of text. The null test is needed for the very first entry:
        // uKey starts at 0, which is also the global key, so comparing keys alone would leave out
        // the "Global:" heading.
        if (!pFirst || entry.first != uKey) {
            pFirst = &profiler;
            uKey = entry.first;
            if (uKey == 0) {
                text.Append(String("\nGlobal: %1").Arg(profiler.GetName()));
            } else {
                // The parent shown is that of the group's first profiler. Later ones are compared
                // with it, so the warning appears beside those that differ from the first.
                text.Append(String("\nGroup %1%2: %3")
                                .Arg(uKey - 1)
                                .Arg(profiler.GetParent().IsValid()
                                         ? String(" (parent %1)").Arg(profiler.GetParent().Get())
                                         : String(""))
                                .Arg(profiler.GetName()));
            }
        } else {
            text.Append(String(", %1%2")
                            .Arg(profiler.GetName())
                            .Arg(SameParent(profiler, *pFirst) ? "" : " warning! inconsistent parent within group!"));
        }
    }
    Show(pOwner, "Profiler List", text, kInformationKind);
}

String Decimals(float fValue, int nDecimals)
{
    return String::Number(fValue, nDecimals, 'f');
}

const char* Title(ColumnKind kind)
{
    static const char* const s_titles[] = {"Elapsed (ms)", "Samples", "Buffer Time (ms)", "% CPU", ""};
    return s_titles[kind];
}

// Gives the text of one cell, blank for a separator, for a row past the end of this log and for an
// entry with a negative elapsed time. A valid reference is the index of the column whose log
// supplies the buffer length; without one, the entry's own frame count is used.
String Cell(const std::vector<Column>& vColumns, size_t uColumn, size_t uRow, const checked_value<unsigned>& reference)
{
    const Column& column = vColumns[uColumn];
    if (!column.m_pProfiler || !column.m_pLog || column.m_pLog->size() <= uRow)
        return String("");
    const Profiler::Result& entry = (*column.m_pLog)[uRow];
    const float fElapsedMs = entry.m_fElapsed * 1000.0f;
    if (fElapsedMs < 0.0f)
        return String("");
    checked_value<float> durationMs;
    if (column.m_pProfiler->GetSampleRate().IsValid()) {
        if (reference.IsValid()) {
            const Column& ref = vColumns[reference.Get()];
            // Takes the frames from the same row of the reference log, so a member's time is set
            // against the buffer its parent logged in that row. If the reference has no such row,
            // the duration stays unset and the cells that need it are blank.
            if (ref.m_pLog && ref.m_pLog->size() > uRow && ref.m_pProfiler->GetSampleRate().IsValid())
                durationMs = float((*ref.m_pLog)[uRow].m_uFrames) * (1.0f / ref.m_pProfiler->GetSampleRate().Get()) *
                             1000.0f;
        } else {
            durationMs = float(entry.m_uFrames) * (1.0f / column.m_pProfiler->GetSampleRate().Get()) * 1000.0f;
        }
    }
    switch (column.m_kind) {
    case kElapsed:
        return Decimals(fElapsedMs, 2);
    case kSamples:
        return String("%1").Arg(entry.m_uFrames);
    case kBufferTime:
        return durationMs.IsValid() ? Decimals(durationMs.Get(), 2) : String("");
    case kCPUPercent:
        // Share of the buffer's playing time that was spent: 512 frames at 48000 Hz last 10.67 ms,
        // so 1.6 ms elapsed gives 15.0.
        return durationMs.IsValid() ? Decimals(fElapsedMs / durationMs.Get() * 100.0f, 1) : String("");
    default:
        return String("");
    }
}

// Writes the optional name row, the titles, and then as many rows as the longest log has; shorter
// logs are filled up with blanks so that the columns stay aligned.
String FormatProfilerColumns(const std::vector<Column>& vColumns, bool bNameRow, const checked_value<unsigned>& reference)
{
    String text;
    const auto joinRow = [&text, &vColumns](const std::function<String(size_t)>& cell) {
        for (size_t u = 0; u < vColumns.size(); ++u) {
            if (u > 0)
                text.Append("\t");
            text.Append(cell(u));
        }
        text.Append("\n");
    };
    if (bNameRow)
        joinRow([&vColumns](size_t u) {
            const Profiler* pProfiler = vColumns[u].m_pProfiler;
            // The name stands only above the first of neighbouring columns that share a profiler.
            // A separator has no profiler, so it ends such a run and gets an empty cell itself.
            const bool bFirst = u == 0 || vColumns[u - 1].m_pProfiler != pProfiler;
            return pProfiler && bFirst ? pProfiler->GetName() : String("");
        });
    joinRow([&vColumns](size_t u) { return String(Title(vColumns[u].m_kind)); });
    size_t uRows = 0;
    for (const Column& column : vColumns)
        uRows = std::max(uRows, column.m_pLog ? column.m_pLog->size() : size_t(0));
    for (size_t uRow = 0; uRow < uRows; ++uRow)
        joinRow([&vColumns, uRow, &reference](size_t u) { return Cell(vColumns, u, uRow, reference); });
    return text;
}

// The warning of a report with nothing logged; what names the subject.
void ShowNothingLogged(Profiler::Settings& settings, void* pOwner, const String& subject)
{
    // Disabled logging is tested before the pause, since unpausing alone would still log nothing.
    // The subject should be a full sentence without a trailing space, as each text added to it
    // begins with one.
    if (!settings.IsLoggingEnabled())
        Show(pOwner, "Performance Logged",
             subject + String(" You must enable logging with '%1 %2 1' and reinstantiate.").Arg("perf").Arg("log"),
             kWarningKind);
    else if (settings.IsPaused())
        Show(pOwner, "No Events",
             subject + String(" Logging is enabled but paused. You must unpause logging with '%1 %2 0'.")
                           .Arg("perf")
                           .Arg("pause"),
             kWarningKind);
    else
        Show(pOwner, "No Events", subject + " Logging is enabled, so the DSP must not have processed any buffers yet.",
             kWarningKind);
}

void ShowOverflow(void* pOwner)
{
    Show(pOwner, "Overflow warning",
         String("Warning! Overflow has occurred, so these results are not the most recent. You can use %1 %2 to "
                "manually clear the log just before events of interest.")
             .Arg("perf")
             .Arg("clearlog"),
         kWarningKind);
}

// Reads the rate without a check, so callers must first test that it is valid, as both do.
String RateLine(const Profiler& profiler)
{
    return String("Sampling rate %2 Hz\n").Arg(Decimals(profiler.GetSampleRate().Get(), 0));
}

// uGroup is the index as typed, without the shift. The group must have at least one member, which
// CopyLog makes sure of, because front() on an empty vector is undefined. A missing parent, mixed
// rates or empty logs end the call before the clipboard is written.
void CopyProfilerGroupLog(Profiler::Settings& settings, void* pOwner, unsigned uGroup)
{
    std::vector<Profiler*> vMembers;
    for (const auto& entry : CollectProfilersByGroup(settings))
        if (entry.first == uGroup + 1)
            vMembers.push_back(entry.second);
    // Sized once and not grown afterwards: the columns keep the addresses of its elements, and a
    // reallocation would leave them dangling.
    std::vector<Log> vLogs(vMembers.size());
    bool bOverflow = false;
    // GetLog stands to the left of || so that it runs for each member even after one has reported
    // an incomplete log. The other way round, the remaining logs would stay empty.
    for (size_t u = 0; u < vMembers.size(); ++u)
        bOverflow = !vMembers[u]->GetLog(vLogs[u]) || bOverflow;
    Profiler* pFirst = vMembers.front();
    Profiler* pParent = nullptr;
    Log parentLog;
    // The first member's parent is used for the whole group; the parents of the other members are
    // not looked at here.
    if (pFirst->GetParent().IsValid()) {
        const String parentName = pFirst->GetParent().Get();
        pParent = settings.FindProfiler(parentName);
        if (!pParent) {
            Show(pOwner, "Parent Not Found",
                 String("Profiler '%1' gave '%2' as a parent, but '%3' cannot be found.")
                     .Arg(pFirst->GetName())
                     .Arg(parentName)
                     .Arg(parentName),
                 kErrorKind);
            return;
        }
        bOverflow = !pParent->GetLog(parentLog) || bOverflow;
    }
    const checked_value<float> rate = pFirst->GetSampleRate();
    std::vector<Profiler*> vAll = vMembers;
    if (pParent)
        vAll.push_back(pParent);
    // The rates must agree, including whether there is one at all, because a single rate line and
    // the parent's buffer length serve the whole report.
    for (const Profiler* pProfiler : vAll) {
        const checked_value<float> other = pProfiler->GetSampleRate();
        if (other.IsValid() != rate.IsValid() || (rate.IsValid() && other.Get() != rate.Get())) {
            Show(pOwner, "Multi-rate profiling",
                 "The profilers in the group (including the parent, if any) don't have a consistent sampling rate. "
                 "This is currently unsupported.",
                 kErrorKind);
            return;
        }
    }
    // The parent's log counts too, so a group whose members logged nothing still yields a report
    // if the parent has entries.
    size_t uRows = parentLog.size();
    for (const Log& log : vLogs)
        uRows = std::max(uRows, log.size());
    if (uRows == 0) {
        ShowNothingLogged(settings, pOwner,
                          String("None of the profilers in group %1 (or its parent, if any) have results to report.")
                              .Arg(uGroup));
        return;
    }
    // Only a warning: the entries that were fetched are still copied below.
    if (bOverflow)
        ShowOverflow(pOwner);
    std::vector<Column> vColumns;
    checked_value<unsigned> reference;
    if (pParent) {
        const bool bRate = pParent->GetSampleRate().IsValid();
        vColumns.push_back({kSamples, pParent, &parentLog});
        if (bRate)
            vColumns.push_back({kBufferTime, pParent, &parentLog});
        // The index of the parent's Elapsed column, which is added next: 2 with a sample rate, 1
        // without. Cell uses only that column's profiler and log, not its kind. With no parent it
        // stays unset, and each member is measured against its own frames.
        reference = static_cast<unsigned>(vColumns.size());
        vColumns.push_back({kElapsed, pParent, &parentLog});
        if (bRate)
            vColumns.push_back({kCPUPercent, pParent, &parentLog});
        vColumns.push_back({kSeparator, nullptr, nullptr});
    }
    std::vector<String> vNames;
    for (size_t u = 0; u < vMembers.size(); ++u) {
        if (u > 0)
            vColumns.push_back({kSeparator, nullptr, nullptr});
        vColumns.push_back({kElapsed, vMembers[u], &vLogs[u]});
        if (vMembers[u]->GetSampleRate().IsValid())
            vColumns.push_back({kCPUPercent, vMembers[u], &vLogs[u]});
        vNames.push_back(vMembers[u]->GetName());
    }
    String text = String("Profiler group %1: ").Arg(uGroup) + String::Join(", ", vNames) + "\n";
    if (pParent)
        text.Append(String("Parent profiler: %1\n").Arg(pParent->GetName()));
    if (rate.IsValid())
        text.Append(RateLine(*pFirst));
    text.Append("\n");
    text.Append(FormatProfilerColumns(vColumns, true, reference));
    PutText(pOwner, text);
    Show(pOwner, "Performance Logged", String("Profiler group %1 results are on the clipboard.").Arg(uGroup),
         kInformationKind);
}

// The name goes into the heading, so no name row is asked for. No reference is passed, so buffer
// time and load come from the profiler's own frames. Without a sample rate, frames cannot be
// turned into time and both columns are left out.
void CopyProfilerLog(Profiler::Settings& settings, void* pOwner, Profiler& profiler)
{
    Log log;
    const bool bComplete = profiler.GetLog(log);
    if (log.empty()) {
        ShowNothingLogged(settings, pOwner, String("Profiler %1 has no results to report.").Arg(profiler.GetName()));
        return;
    }
    if (!bComplete)
        ShowOverflow(pOwner);
    std::vector<Column> vColumns = {{kSamples, &profiler, &log}, {kElapsed, &profiler, &log}};
    if (profiler.GetSampleRate().IsValid()) {
        vColumns.push_back({kBufferTime, &profiler, &log});
        vColumns.push_back({kCPUPercent, &profiler, &log});
    }
    String text = String("Profiler %1\n").Arg(profiler.GetName());
    if (profiler.GetSampleRate().IsValid())
        text.Append(RateLine(profiler));
    text.Append("\n");
    text.Append(FormatProfilerColumns(vColumns, false, checked_value<unsigned>()));
    PutText(pOwner, text);
    Show(pOwner, "Performance Logged", String("Profiler %1 results are on the clipboard.").Arg(profiler.GetName()),
         kInformationKind);
}

void CopyLog(Profiler::Settings& settings, void* pOwner, const String& argument)
{
    const String name = argument.Trimmed();
    if (name.IsEmpty()) {
        Show(pOwner, "No Profiler Given", "You must give a profiler name or index to copy results", kErrorKind);
        return;
    }
    // A number is tried as a group index first, so a profiler named "3" is reached by name only
    // while no group 3 exists. The loop just looks for a first member, which CopyProfilerGroupLog
    // relies on.
    const checked_value<unsigned int> group = name.ToUInt();
    if (group.IsValid()) {
        for (const auto& entry : CollectProfilersByGroup(settings)) {
            if (entry.first == group.Get() + 1) {
                CopyProfilerGroupLog(settings, pOwner, group.Get());
                return;
            }
        }
    }
    if (Profiler* pProfiler = settings.FindProfiler(name)) {
        CopyProfilerLog(settings, pOwner, *pProfiler);
        return;
    }
    Show(pOwner, "Profiler Not Found", String("'%1' is not a valid profiler name or group index.").Arg(name),
         kErrorKind);
}

} // namespace

// Each option starts with a space because "perf" is put straight in front of it, and each but the
// last brings its own line break, since nothing is added between them.
String GetPerfHelp()
{
    static const char* const s_options[] = {
        " status: Show inline profiler status.\n",
        " enablelogging: Enables performance logging. Requires reinstantiation.\n",
        " disablelogging: Disables performance logging. Requires reinstantiation.\n",
        " threshold n%: Sets dropout threshold to n%.\n",
        " enablealerts: Enables dropout alerts when CPU usage crosses the threshold.\n",
        " disablealerts: Disables dropout alerts.\n",
        " list: Shows a list of all registered profilers.\n",
        " clearlog: Reinitializes the state of the current performance log.\n",
        " copylog <profiler name or index>: Copies the performance log for a profiler to the clipboard.",
    };
    String help("Sets state and accesses various options of the inline profiler. Options:\n");
    for (const char* pOption : s_options)
        help.Append(String("perf") + pOption);
    return help;
}

// Without a registered profiler each subcommand ends at the error box, so settings cannot be
// changed either.
void RunPerf(Profiler::Settings& settings, void* pOwner, const String& line)
{
    const String lower = line.ToLower();
    if (!lower.StartsWith("perf"))
        return;
    if (settings.GetProfilerCount() == 0) {
        Show(pOwner, "No Profilers Available",
             "There are no profilers registered at this time. You must instrument at least one function with a "
             "BufferProfiler in order to use the inline profiling tools.",
             kErrorKind);
        return;
    }
    // Cuts off the four characters of "perf": "Perf Threshold 80" leaves "threshold 80", from
    // which the helper below takes " 80" as the argument.
    const String s = lower.Mid(4).Trimmed();
    const auto after = [&s](const char* pPrefix) { return s.Mid(String(pPrefix).Length()); };
    // Subcommands without an argument must match whole; the others are matched by their beginning.
    // "clearlog" and "copylog" do not begin with "log", so the tests do not get in each other's
    // way.
    if (s == "status") {
        ShowStatus(settings, pOwner);
    } else if (s.StartsWith("log")) {
        const checked_value<unsigned int> n = after("log").ToUInt();
        if (n.IsValid())
            settings.SetLoggingEnabled(n.Get() != 0);
        Show(pOwner, "Reinstantiation Required", "You must reinstantiate for logging enable/disable to take effect.",
             kInformationKind);
    } else if (s.StartsWith("pause")) {
        // 0 resumes and another number pauses. An argument that does not parse changes nothing,
        // and the status box then shows the setting as it stands; "threshold" and "showalerts"
        // treat such an argument the same way.
        const checked_value<unsigned int> n = after("pause").ToUInt();
        if (n.IsValid())
            settings.SetPaused(n.Get() != 0);
        ShowStatus(settings, pOwner);
    } else if (s == "clearlog") {
        settings.ClearLogs();
        Show(pOwner, "Logs Cleared", "Logged data has been cleared.", kInformationKind);
    } else if (s.StartsWith("threshold")) {
        const checked_value<float> x = after("threshold").ToFloat();
        if (x.IsValid())
            settings.SetDropoutThreshold(x.Get());
        ShowStatus(settings, pOwner);
    } else if (s.StartsWith("showalerts")) {
        const checked_value<unsigned int> n = after("showalerts").ToUInt();
        if (n.IsValid())
            settings.SetDropoutAlerts(n.Get() != 0);
        ShowStatus(settings, pOwner);
    } else if (s == "list") {
        ShowList(settings, pOwner);
    } else if (s.StartsWith("copylog")) {
        CopyLog(settings, pOwner, after("copylog"));
    } else {
        ShowUsage(pOwner);
    }
}

} // namespace ConsoleCommand
