#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// Points HOME and the XDG data, config and cache homes at a new temporary
// folder while it lives, so that whatever the plug-in writes there never
// reaches the user's own; the old values come back and the folder goes
// when it is destroyed.
class TemporaryHome {
public:
    // The folder is made in $TMPDIR (or /tmp) with the name sPrefix-XXXXXX.
    explicit TemporaryHome(const std::string& sPrefix);
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    // False when no folder could be made; nothing was changed then.
    bool IsReady() const { return !m_sRoot.empty(); }

private:
    std::string m_sRoot;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_vSaved;
};

} // namespace Host
