#pragma once

#include "platform/ui/Backend.h"
#include "ui/atspi/AtSpiExporter.h"

#include <cstdint>
#include <string>

class HVAccessibleNode;
struct sd_bus_message;

namespace UI {
namespace Native {
class HostWindowBackend;
}

namespace AtSpi {

class ServerRoot;

// The exported objects: the application root, one frame per view and one
// object per node a client reaches, with the AT-SPI interfaces that fit each
// node's kind (Accessible and Component for all; Action, Value, Text and
// Selection where the node has actions, a range, a text or a choice), and
// the signals about them. A node's path names its view, its window's number
// and the item of a combo-box popup or of a combo box's choice. The cache
// object lists every frame and node at once, and signals those that come
// below what a client was told of and those whose paths die. UI thread only.
struct Objects {
    static constexpr const char* kPathPrefix = "/org/a11y/atspi/accessible";
    static constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
    static constexpr const char* kCachePath = "/org/a11y/atspi/cache";

    // What a call or a signal reads of the exporter.
    struct Context;
    static Context ContextOf(Exporter& exporter);

    static std::string ViewPath(Native::ViewId view);
    static std::string NodePath(ServerRoot& root, HVAccessibleNode& node);
    // The path of a window's number and item (0 for the window itself).
    static std::string ObjectPath(Native::ViewId view, uint32_t uKey, uint32_t uItem);

    // Answers a call on an object under the prefix or on the cache; calls
    // it does not know get the bus's own error (0), and calls on objects
    // that are gone an unknown-object error.
    static int Handle(Exporter& exporter, sd_bus_message* pMessage);
    // The cache's answer: every object below the application, each
    // container's children then counted as told.
    static int GetItems(Exporter& exporter, sd_bus_message* pMessage);

    static void EmitChildrenChanged(Exporter& exporter, const std::string& sPath, bool bAdded, int32_t iIndex,
                                    const std::string& sChild);
    static void EmitStateChanged(Exporter& exporter, const std::string& sPath, const char* pState, bool bOn);
    static void EmitFocus(Exporter& exporter, const std::string& sPath);
    static void EmitValueChanged(Exporter& exporter, ServerRoot& root, HVAccessibleNode& node);
    // The characters from iStart on went (or came) in the object's text.
    static void EmitTextChanged(Exporter& exporter, const std::string& sPath, bool bInserted, int32_t iStart,
                                const std::string& sText);
    static void EmitCaretMoved(Exporter& exporter, const std::string& sPath, int32_t iOffset);
    static void EmitTextSelectionChanged(Exporter& exporter, const std::string& sPath);
    // The object's selected children changed (a combo box's choice).
    static void EmitSelectionChanged(Exporter& exporter, const std::string& sPath);
    // A new view and its objects.
    static void EmitViewAdded(Exporter& exporter, Exporter::View& view);
    // The object of the path is no longer there.
    static void EmitRemoved(Exporter& exporter, const std::string& sPath);
    // Compares the children of every container a client has read with what
    // it was told, and signals the removed and added ones, and the objects
    // that came with them.
    static void SignalChildrenChanges(Exporter& exporter, Native::HostWindowBackend& hostWindow, ServerRoot& root);
};

} // namespace AtSpi
} // namespace UI
