#pragma once

#include "base/String.h"
#include "platform/ui/Backend.h"
#include "ui/atspi/BusConnection.h"
#include "ui/native/AccessibilityExport.h"
#include "ui/native/AccessibleNode.h"
#include "ui/native/InputQueue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sd_bus_message;

namespace UI {
namespace AtSpi {

class ServerRoot;

// Installs the process's exporter (once; again changes nothing): the
// application that clients see is named after the product.
void Install(const String& sApplicationName, const String& sVersion);

// The editor as an AT-SPI 2 application on the accessibility bus. It
// connects only once the desktop's accessibility is on: AT_SPI_BUS_ADDRESS
// names the bus, else the session bus is asked whether org.a11y.Status is
// enabled and where the bus is. Without a session bus nothing happens.
// Registered (Socket.Embed on the registry), it puts a ServerRoot into the
// Frame of every view it is told of and answers clients' calls from the
// nodes; it lets go of the bus when the last view goes. While registered it
// hands every key to the registry's listeners before the editor sees it, as
// toolkits do. Every step waits for its answer in later pumps; no call
// blocks. UI thread only.
class Exporter : public Native::AccessibilityExporter, public Native::KeyListener {
public:
    Exporter(const String& sApplicationName, const String& sVersion);
    ~Exporter() override;

    void OnViewCreated(Native::HostWindowBackend* pHostWindow) override;
    void OnViewDestroyed(Native::HostWindowBackend* pHostWindow) override;
    bool OfferKey(const Native::Event& key, Answer answer) override;

    // A root's reports.
    void OnRootGone(ServerRoot* pRoot);
    // The focus went to the object (a node or the view).
    void OnFocusChanged(ServerRoot& root, const Native::AccessibleValue& focus);
    void CheckChildren(ServerRoot& root);
    // The objects of the paths went (their window did).
    void OnObjectsGone(const std::vector<std::string>& vPaths);
    void OnNotification(HVAccessibleNode& node, Native::AccessibleNotification kind);
    // What the node reads as its value changed: told once for each new
    // value, with what a change of its text or its choice brings.
    void OnValueChanged(ServerRoot& root, HVAccessibleNode& node);

    // The object handler of the bus (sd-bus's callback).
    int HandleMessage(sd_bus_message* pMessage);

    struct View {
        Native::HostWindowBackend* pHostWindow;
        Native::ViewId id;
        ServerRoot* pRoot; // the Frame owns it; null while not exported
    };

private:
    enum class State { kIdle, kAsking, kConnecting, kEmbedding, kOn, kOff };

    void Start();
    void Stop(State next);
    void OnSessionDispatched();
    void OnBusDispatched();
    void Export(View& view);
    void Unexport(View& view);
    View* FindView(const ServerRoot* pRoot);
    // What a client was last told of a text: its characters, caret and
    // selection, so that a change is signalled as what went and what came.
    struct TextSeen {
        std::string sText;
        int32_t iCaret = 0;
        int32_t iSelectionStart = 0;
        int32_t iSelectionEnd = 0;
    };
    static TextSeen SeeText(HVAccessibleNode& node);
    // Signals how the node's text changed since it was last seen; a text
    // seen for the first time is only noted.
    void SignalTextChanges(ServerRoot& root, HVAccessibleNode& node);

    friend struct Replies;
    friend struct Objects;

    String m_sName;
    String m_sVersion;
    State m_state = State::kIdle;
    std::vector<View> m_vViews;
    std::unique_ptr<BusConnection> m_pSession;
    std::unique_ptr<BusConnection> m_pBus;
    // Results of the asynchronous steps, acted on after the dispatch.
    int m_iEnabled = -1; // -1 unknown, 0 off, 1 on
    std::string m_sBusAddress;
    bool m_bFailed = false;
    bool m_bEmbedded = false;
    std::string m_sDesktopName;
    std::string m_sDesktopPath;
    int32_t m_iApplicationId = 0;
    std::string m_sFocusPath;
    // By object path: the texts that took the focus or changed.
    std::map<std::string, TextSeen> m_texts;
    // By object path: the values last told.
    std::map<std::string, std::string> m_values;
};

} // namespace AtSpi
} // namespace UI
