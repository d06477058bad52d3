#include "ui/native/FileDialog.h"

#include "platform/ChildProcess.h"
#include "platform/RunLoop.h"
#include "platform/ui/Backend.h"
#include "ui/native/MessageBox.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace UI {
namespace Native {
namespace FileDialog {

namespace {

// A filter's name may not hold zenity's separator.
std::string FilterName(const String& name)
{
    return name.Replace('|', '/').CString();
}

std::string FilterPatterns(const std::vector<String>& vTypes)
{
    std::string sPatterns;
    for (const String& type : vTypes) {
        if (!sPatterns.empty())
            sPatterns += ' ';
        sPatterns += "*.";
        sPatterns += type.CString();
    }
    return sPatterns;
}

// Reads the child's standard output while the run loop goes on, so timers
// and posted work keep running during the dialog.
class PipeReader : public Platform::RunLoop::EventSource {
public:
    // bEnd is set once the output is closed.
    PipeReader(int iFd, bool& bEnd) : m_bEnd(bEnd), m_iFd(iFd) {}

    int GetFd() const override { return m_iFd; }
    bool HasPending() override { return false; }
    void Dispatch() override
    {
        char buffer[4096];
        for (;;) {
            const ssize_t nRead = read(m_iFd, buffer, sizeof buffer);
            if (nRead > 0) {
                m_sOutput.append(buffer, static_cast<size_t>(nRead));
                continue;
            }
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead == 0 || errno != EAGAIN)
                m_bEnd = true;
            return;
        }
    }

    std::string m_sOutput;

private:
    bool& m_bEnd;
    int m_iFd;
};

// Our windows take no clicks and keys while the dialog is up, as behind any
// modal dialog: one could open another dialog inside this one's loop. Once
// the editor it belongs to closes, nobody is left to answer it: it ends.
class InputHold : public ModalEventFilter {
public:
    InputHold(void* pOwnerView, bool& bEnd) : m_owner(pOwnerView), m_bEnd(bEnd) {}

    bool FilterEvent(const Event& event) override
    {
        return event.type == Event::Type::kMouse || event.type == Event::Type::kKey;
    }
    void OnViewClosing(ViewId view) override
    {
        if (m_owner.IsEndedBy(view)) {
            m_bOwnerClosed = true;
            m_bEnd = true;
        }
    }
    bool OwnsView(ViewId) const override { return false; }

    bool IsOwnerClosed() const { return m_bOwnerClosed; }

private:
    ModalOwner m_owner;
    bool& m_bEnd;
    bool m_bOwnerClosed = false;
};

// zenity may leave its dialog tied to nothing, whatever --attach says: the
// program's windows are tied to the editor's by us while it runs, watched
// from before it starts, on the backend that began watching.
class KeptAbove {
public:
    explicit KeptAbove(ViewId view)
        : m_uInstallation(GetBackendInstallation()), m_uKeeping(GetBackend().BeginKeepingAbove(view))
    {
    }
    ~KeptAbove() { End(); }
    KeptAbove(const KeptAbove&) = delete;
    KeptAbove& operator=(const KeptAbove&) = delete;

    void SetProcess(pid_t pid)
    {
        if (IsOn())
            GetBackend().KeepProcessAbove(m_uKeeping, int(pid));
    }
    void End()
    {
        if (IsOn())
            GetBackend().EndKeepingAbove(m_uKeeping);
        m_uKeeping = 0;
    }

private:
    bool IsOn() const { return m_uKeeping && GetBackendInstallation() == m_uInstallation; }

    uint64_t m_uInstallation;
    uint64_t m_uKeeping;
};

// zenity leaves as soon as it has printed its answer or is asked to; the
// graces are for one that does not.
constexpr unsigned kExitGraceMs = 2000;
constexpr unsigned kTerminateGraceMs = 500;

// Starts the program with stdout on a pipe; -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& vArguments, int& iReadFd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    bool bReady = posix_spawn_file_actions_adddup2(&actions, fds[1], 1) == 0 &&
                  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                  posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    // In a group of its own, which ends with it: a zenity that is a wrapper
    // runs the dialog as a child of its own.
    bReady = bReady && Platform::ChildProcess::ResetSignals(attr) && Platform::ChildProcess::SetOwnGroup(attr);

    const Platform::ChildProcess::ArgumentVector argv(vArguments);
    pid_t pid = -1;
    if (!bReady || posix_spawnp(&pid, argv.GetProgram(), &actions, &attr, argv.Get(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    iReadFd = fds[0];
    return pid;
}

// The format the chosen name's extension names, when it is another one.
void FollowChosenFormat(Session& session, const String& path)
{
    const std::vector<OutputFileTypeChoice>& vChoices = session.m_request.vChoices;
    for (unsigned u = 0; u < vChoices.size(); ++u) {
        if (path.EndsWith(String(".") + PatternExtension(vChoices[u].m_sPattern), false)) {
            if (u != session.m_request.uSelectedChoice)
                session.OnTypeChanged(u);
            return;
        }
    }
}

} // namespace

bool ZenityRunner::IsInstalled(const std::string& sProgram)
{
    if (sProgram.empty())
        return false;
    if (sProgram.find('/') != std::string::npos)
        return access(sProgram.c_str(), X_OK) == 0;
    const char* pPath = getenv("PATH");
    std::string sPath = pPath ? pPath : "/usr/bin:/bin";
    size_t uStart = 0;
    while (uStart <= sPath.size()) {
        size_t uEnd = sPath.find(':', uStart);
        if (uEnd == std::string::npos)
            uEnd = sPath.size();
        std::string sFolder = sPath.substr(uStart, uEnd - uStart);
        if (sFolder.empty())
            sFolder = ".";
        const std::string sCandidate = sFolder + "/" + sProgram;
        struct stat info;
        if (stat(sCandidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(sCandidate.c_str(), X_OK) == 0)
            return true;
        uStart = uEnd + 1;
    }
    return false;
}

std::vector<std::string> ZenityRunner::BuildArguments(const Request& request, const std::string& sProgram,
                                                      uint64_t uOwnerWindow)
{
    std::vector<std::string> vArguments = {sProgram, "--file-selection"};
    if (uOwnerWindow)
        vArguments.push_back("--attach=" + std::to_string(uOwnerWindow));
    if (!request.sTitle.IsEmpty())
        vArguments.push_back(std::string("--title=") + request.sTitle.CString());
    switch (request.kind) {
    case Request::Kind::kSave:
        vArguments.push_back("--save");
        vArguments.push_back("--confirm-overwrite");
        break;
    case Request::Kind::kFolder:
        vArguments.push_back("--directory");
        break;
    case Request::Kind::kOpen:
        if (request.bMultiple) {
            vArguments.push_back("--multiple");
            vArguments.push_back("--separator=\n");
        }
        break;
    }
    if (!request.initialFolder.IsEmpty() || !request.sFileName.IsEmpty()) {
        const std::string sFolder = request.initialFolder.IsEmpty() ? "" : request.initialFolder.ToString().CString();
        vArguments.push_back("--filename=" + sFolder + request.sFileName.CString());
    }
    if (request.kind == Request::Kind::kFolder)
        return vArguments;
    if (!request.vChoices.empty()) {
        // The selected format first: zenity starts with its first filter.
        std::vector<unsigned> vOrder;
        if (request.uSelectedChoice < request.vChoices.size())
            vOrder.push_back(request.uSelectedChoice);
        for (unsigned u = 0; u < request.vChoices.size(); ++u) {
            if (u != request.uSelectedChoice)
                vOrder.push_back(u);
        }
        for (unsigned u : vOrder) {
            const OutputFileTypeChoice& choice = request.vChoices[u];
            vArguments.push_back("--file-filter=" + FilterName(choice.m_sDescription) + " | " +
                                 FilterPatterns({PatternExtension(choice.m_sPattern)}));
        }
    } else if (!request.vAllowedTypes.empty()) {
        const std::string sPatterns = FilterPatterns(request.vAllowedTypes);
        vArguments.push_back("--file-filter=" + sPatterns + " | " + sPatterns);
    }
    return vArguments;
}

std::vector<String> ZenityRunner::Run(Session& session)
{
    // No program is started for a dialog whose editor has gone.
    void* pOwner = DefaultOwnerView();
    if (!ModalOwner(pOwner).IsOpen())
        return std::vector<String>();
    if (!IsInstalled(m_sProgram)) {
        Dialog::ShowMessage(nullptr, "", "Files cannot be chosen: the program \"zenity\" is not installed.", false,
                            1);
        return std::vector<String>();
    }
    int iFd = -1;
    // Kept above the window that holds the editor, as a drawn alert is.
    const ViewId ownerView = ViewIdOfNativeView(pOwner);
    const uint64_t uOwnerWindow = GetBackend().GetOwnerWindowId(ownerView);
    KeptAbove kept(ownerView);
    const pid_t pid = Spawn(BuildArguments(session.m_request, m_sProgram, uOwnerWindow), iFd);
    if (pid < 0)
        return std::vector<String>();
    kept.SetProcess(pid);

    bool bEnd = false;
    PipeReader reader(iFd, bEnd);
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    loop.AddSource(&reader);
    bool bCancelled = false;
    {
        InputHold hold(pOwner, bEnd);
        loop.RunUntil(bEnd);
        bCancelled = hold.IsOwnerClosed();
    }
    loop.RemoveSource(&reader);
    close(iFd);
    // While the process id is still the child's.
    kept.End();
    // Never left running: a dialog nobody can answer any more is ended.
    const int iStatus = Platform::ChildProcess::Reap(pid, bCancelled, bCancelled ? kTerminateGraceMs : kExitGraceMs);
    if (bCancelled || iStatus < 0 || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0)
        return std::vector<String>();

    std::vector<String> vPaths;
    for (const String& line : String(reader.m_sOutput.c_str()).Split('\n')) {
        if (!line.IsEmpty())
            vPaths.push_back(line);
    }
    if (session.m_request.kind == Request::Kind::kSave && !vPaths.empty())
        FollowChosenFormat(session, vPaths.front());
    return vPaths;
}

} // namespace FileDialog
} // namespace Native
} // namespace UI
