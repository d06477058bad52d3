/*
 * Runs the test automation request handlers against fakes, with no real server or product window.
 * The fixture lets the handlers register themselves with a fake server and builds a small window
 * tree; Request then looks a handler up by name, calls it directly and hands back the recorded
 * reply. Handlers refuse to work until a canvas and a main window are set, so most tests call
 * Activate first. Replies are kept as text, which is why numbers are compared as strings.
 */
#include "ui/core/UITestSupport.h"

#include "devtools/AutomationRequests.h"
#include "devtools/TestAutomationServer.h"
#include "ui/lists/ComboBox.h"
#include "ui/widgets/Slider.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using UI::Window;

// Request values by key, and every reply write in order.
class FakeRequest : public TestAutomation::RPCRequest {
public:
    void Unused0() override {}
    void Unused1() override {}
    void Unused2() override {}
    void Unused3() override {}
    void Unused4() override {}
    // Only "1" reads as true; a missing key reads as an empty string and so as false.
    bool GetBool(const char* pKey) override { return m_values[pKey] == "1"; }
    void Unused6() override {}
    void Unused7() override {}
    void Unused8() override {}
    void Unused9() override {}
    void Unused10() override {}
    void Unused11() override {}
    void Unused12() override {}
    void Unused13() override {}
    void Unused14() override {}
    void Unused15() override {}
    void Unused16() override {}
    void Unused17() override {}
    void Unused18() override {}
    // A test must supply the key: std::stof throws on the empty string that a missing one yields.
    float GetFloat(const char* pKey) override { return std::stof(m_values[pKey]); }
    void Unused20() override {}
    void Unused21() override {}
    void Unused22() override {}
    const char* GetString(const char* pKey) override
    {
        // Uses find, not operator[], so that a missing key answers null and stays distinct from an
        // empty value. The pointer is valid while the request's map is unchanged.
        const auto it = m_values.find(pKey);
        return it == m_values.end() ? nullptr : it->second.c_str();
    }
    std::map<std::string, std::string> m_values;
};

class FakeReply : public TestAutomation::RPCReply {
public:
    void SetBool(bool bValue, const char* pKey) override { Add(pKey, bValue ? "true" : "false"); }
    void Unused1() override {}
    void Unused2() override {}
    void SetInt(int32_t nValue, const char* pKey) override { Add(pKey, std::to_string(nValue)); }
    void SetUInt(uint32_t uValue, const char* pKey) override { Add(pKey, std::to_string(uValue)); }
    void Unused5() override {}
    void Unused6() override {}
    // std::to_string writes six decimals, so 0.25 is stored as "0.250000"; expected values go
    // through the same call.
    void SetFloat(float fValue, const char* pKey) override { Add(pKey, std::to_string(fValue)); }
    void Unused8() override {}
    void SetString(const char* pValue, const char* pKey) override { Add(pKey, pValue); }
    void Unused10() override {}
    void SetError(const char* pError) override { m_error = pError; }
    bool HasError() override { return !m_error.empty(); }

    // A list, not a map, because a handler may write one key several times, as the combo box's
    // "item" entries are.
    void Add(const std::string& key, const std::string& value) { m_values.emplace_back(key, value); }
    std::string Value(const std::string& key) const
    {
        // The first write of a key wins, and "(none)" marks a key that was never written.
        for (const auto& entry : m_values)
            if (entry.first == key)
                return entry.second;
        return "(none)";
    }
    std::vector<std::pair<std::string, std::string>> m_values;
    std::string m_error;
};

// Keeps the handlers the hook registers.
class FakeServer : public TestAutomation::RPCServer {
public:
    int Start(const char*, int) override { return 0; }
    void Unused3() override {}
    void Poll() override {}
    void Unused5() override {}
    void RegisterHandler(const char* pName, TestAutomation::RequestHandler handler) override
    {
        // Registering a name again replaces its handler. Tests also walk this map to reach each
        // registered request.
        m_handlers[pName] = handler;
    }
    void Unused7() override {}
    void ReportDialog(const char*, const char*, const char*) override {}
    void ReportEvent(const char*, const char*, int) override {}
    void Unused10() override {}
    void ReportWindow(const char*, const char*, const char*) override {}
    std::map<std::string, TestAutomation::RequestHandler> m_handlers;
};

class FakeMainWindow : public TestAutomation::MainWindowTarget {
public:
    bool HandleAutomationRequest(const String& request, Window*, TestAutomation::RPCReply& reply) override
    {
        // Recorded before the answer is chosen, so unhandled requests are logged too.
        m_vRequests.push_back(request.CString());
        if (request != "GetPluginInfo")
            return false;
        reply.SetString("Scrall2", "ShortName");
        return true;
    }
    bool ExecuteAutomationConsoleCommand(const String& line, String& error) override
    {
        m_vLines.push_back(line.CString());
        // Three outcomes are played: "boom" returns true with an error text, "resourcedir /tmp"
        // returns false with none, and other lines succeed silently.
        if (line == "boom")
            error = "\"boom\" failed: bad";
        return line != "resourcedir /tmp";
    }
    std::vector<std::string> m_vRequests;
    std::vector<std::string> m_vLines;
};

Window* Make(UI::Frame* pFrame, Window* pParent, const char* pName)
{
    Window* pWindow = new Window(pFrame, pParent, pName);
    // The position is relative to the parent, so offsets add up with depth: Ok inside Footer
    // inside Main lies at (30, 60) in the frame.
    pWindow->SetRect(10, 20, 30, 40);
    return pWindow;
}

class AutomationRequestsTest : public UITest::FrameTest {
protected:
    AutomationRequestsTest()
    {
        // The handlers get the address of the canvas pointer, not its value. It is still null
        // here, and a later assignment is seen without registering again.
        TestAutomation::RegisterRequestHandlers(m_server, &m_pCanvas);
        m_pMain = Make(&GetFrame(), nullptr, "Main");
        m_pFooter = Make(&GetFrame(), m_pMain, "Footer");
        m_pOk = Make(&GetFrame(), m_pFooter, "Ok");
        m_pPanel = Make(&GetFrame(), nullptr, "Panel");
        // A second window named Ok, under another parent, lets the path tests check which of the
        // two is found.
        m_pPanelOk = Make(&GetFrame(), m_pPanel, "Ok");
    }
    // The registration outlives the fixture, so it is cleared before m_mainWindow is destroyed;
    // otherwise the next test would start with a dangling pointer.
    ~AutomationRequestsTest() override { TestAutomation::RegisterMainWindow(nullptr); }

    FakeReply Request(const char* pName, std::map<std::string, std::string> values = {})
    {
        FakeRequest request;
        request.m_values = std::move(values);
        FakeReply reply;
        // at() throws for an unregistered name, so a misspelt request fails the test instead of
        // calling an empty handler.
        m_server.m_handlers.at(pName)(&request, nullptr, &reply);
        return reply;
    }
    // Kept out of the constructor so that a test can see the errors given before each of the two
    // is set.
    void Activate()
    {
        m_pCanvas = &m_canvas;
        TestAutomation::RegisterMainWindow(&m_mainWindow);
    }

    FakeServer m_server;
    UI::Canvas* m_pCanvas = nullptr;
    FakeMainWindow m_mainWindow;
    Window* m_pMain;
    Window* m_pFooter;
    Window* m_pOk;
    Window* m_pPanel;
    Window* m_pPanelOk;
};

TEST_F(AutomationRequestsTest, EveryRequestNeedsACanvasAndAMainWindow)
{
    // No values are passed, so the canvas check has to come before a handler reads its arguments.
    for (const auto& entry : m_server.m_handlers) {
        SCOPED_TRACE(entry.first);
        EXPECT_EQ(Request(entry.first.c_str()).m_error, "m_pCanvas is NULL");
    }
    m_pCanvas = &m_canvas;
    for (const auto& entry : m_server.m_handlers)
        EXPECT_EQ(Request(entry.first.c_str()).m_error, "m_pAppMainWin is NULL");
    TestAutomation::RegisterMainWindow(&m_mainWindow);
    // This request needs a separate registration, which RegisterMainWindow does not provide.
    EXPECT_EQ(Request("appAutomationRequest").m_error, "No ApplicationMainWindow has been registered");
    EXPECT_EQ(Request("getMenuBarInfo").m_error, "");
}

TEST_F(AutomationRequestsTest, PathsFindWindowsAndNameTheirHierarchy)
{
    Activate();
    // A path may skip levels: "Main|Ok" passes over Footer. In the hierarchy text the found
    // window's name runs straight into its parent's, and bars separate the rest. A null pHierarchy
    // means that none may be written.
    const struct {
        const char* pPath;
        Window* pWanted;
        const char* pHierarchy;
    } cases[] = {
        {"Main|Ok", m_pOk, "OkFooter|Main|[Frame]"},
        {"Ok", m_pOk, "OkFooter|Main|[Frame]"},
        // No Ok below Main comes first: the names are used up in order.
        {"Panel|Ok", m_pPanelOk, "OkPanel|[Frame]"},
        {"Main|Footer", m_pFooter, "FooterMain|[Frame]"},
        {"Nowhere|Ok", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pPath);
        FakeReply reply;
        EXPECT_EQ(TestAutomation::FindWidget(c.pPath, &m_canvas, reply), c.pWanted);
        EXPECT_EQ(reply.Value("hierarchy"), c.pHierarchy ? c.pHierarchy : "(none)");
        EXPECT_EQ(reply.m_error, c.pWanted ? "" : "Widget not found");
    }
    // Moves the frame on the screen to show that positions are answered in screen coordinates: x
    // is 400 + 3 * 10 and y is 280 + 3 * 20.
    m_platform.m_frameScreen = UI::Point(400, 280);
    const FakeReply info = Request("getWidgetInfo", {{"widget", "Main|Ok"}});
    EXPECT_EQ(info.Value("x"), std::to_string(400 + 30));
    EXPECT_EQ(info.Value("y"), std::to_string(280 + 60));
    EXPECT_EQ(info.Value("width"), "30");
    EXPECT_EQ(info.Value("visible"), "true");
    const FakeReply window = Request("windowAutomationRequest", {{"widget", "Main|Ok"}, {"request", "GetScreenPos"}});
    EXPECT_EQ(window.Value("x"), "430");
}

TEST_F(AutomationRequestsTest, ComboBoxesListTheirItems)
{
    Activate();
    UI::ComboBox* pCombo =
        new UI::ComboBox(&GetFrame(), m_pMain, "Choice", "Pick", nullptr, nullptr, checked_value<uint32_t>(), 1);
    pCombo->SetItems({"A", "B", "C"});
    const FakeReply reply = Request("getWidgetInfo", {{"widget", "Choice"}});
    std::vector<std::string> vItems;
    // Value would give just the first item, so the entries are walked to check number and order.
    for (const auto& entry : reply.m_values)
        if (entry.first == "item")
            vItems.push_back(entry.second);
    EXPECT_EQ(vItems, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(reply.Value("selectedItem"), "<no item selected>");
    EXPECT_EQ(reply.Value("label"), "Pick");
}

TEST_F(AutomationRequestsTest, PluginRequestsAndConsoleLinesGoToTheMainWindow)
{
    Activate();
    EXPECT_EQ(Request("pluginAutomationRequest", {{"req", "GetPluginInfo"}}).Value("Handled"), "true");
    EXPECT_EQ(Request("pluginAutomationRequest", {{"req", "Other"}}).Value("Handled"), "false");
    const FakeReply info = Request("getPluginInfo");
    // FakeMainWindow writes just ShortName; the code entries come from the handler itself, so this
    // reply joins both sources.
    EXPECT_EQ(info.Value("CodeModDate"), "20120613");
    EXPECT_EQ(info.Value("CodeBranch"), "scrall2");
    EXPECT_EQ(info.Value("ShortName"), "Scrall2");
    EXPECT_EQ(Request("executeConsoleCommand", {{"command", "cv"}}).m_error, "");
    // The main window returned false without a text, so the handler words the refusal. For "boom"
    // below, the main window's own text is passed on unchanged.
    EXPECT_EQ(Request("executeConsoleCommand", {{"command", "resourcedir /tmp"}}).m_error,
              "Refused: \"resourcedir /tmp\" is not run through test automation");
    EXPECT_EQ(Request("executeConsoleCommand", {{"command", "boom"}}).m_error, "\"boom\" failed: bad");
    // The refused line is listed too: the main window decides on it, and nothing filters it
    // beforehand.
    EXPECT_EQ(m_mainWindow.m_vLines, (std::vector<std::string>{"cv", "resourcedir /tmp", "boom"}));
    Request("dualListBoxEnsureVis", {{"widget", "Main|Ok"}, {"item", "Rock"}, {"leftSide", "1"}});
    // leftSide "1" becomes the L and the item name is appended, giving one request string for the
    // main window.
    EXPECT_EQ(m_mainWindow.m_vRequests.back(), "EnsureVisible:L:Rock");
}

// A slider whose point for a value is known.
class KnownSlider : public UI::Slider {
public:
    using UI::Slider::Slider;
    // Scales by 100 so the answer shows which value arrived: 0.5 gives x = 50, while y is fixed at
    // 7.
    UI::Point GetMouseCoordFromValue(float fValue) override { return UI::Point(int(fValue * 100.0f), 7); }
    float GetValue() override { return 0.25f; }
    void Paint(UI::DrawContext&) override {}
};

TEST_F(AutomationRequestsTest, ASliderAnswersItsOwnRequests)
{
    Activate();
    // No pointer is kept, as the requests find the slider by its name below Main.
    new KnownSlider(&GetFrame(), m_pMain, "Drive", 0);
    const FakeReply point = Request("windowAutomationRequest",
                                    {{"widget", "Main|Drive"}, {"request", "GetMouseCoordFromValue"}, {"fValue", "0.5"}});
    EXPECT_EQ(point.Value("x"), "50");
    EXPECT_EQ(point.Value("y"), "7");
    const FakeReply value = Request("windowAutomationRequest", {{"widget", "Drive"}, {"request", "GetValue"}});
    EXPECT_EQ(value.Value("fValue"), std::to_string(0.25f));
    // Any other request is a plain window's.
    EXPECT_NE(Request("windowAutomationRequest", {{"widget", "Drive"}, {"request", "Info"}}).Value("width"), "(none)");
}

} // namespace
