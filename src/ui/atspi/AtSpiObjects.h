#pragma once

#include "platform/ui/Backend.h"

#include <cstdint>
#include <string>

class HVAccessibleNode;
struct sd_bus_message;

namespace UI {
namespace Native {
class HostWindowBackend;
}

namespace AtSpi {

class Exporter;
class ServerRoot;

// The exported objects: the application root, one frame per view and one
// object per node a client reaches, with the AT-SPI interfaces that fit each
// node's kind (Accessible and Component for all; Action, Value and Text
// where the node has actions, a range or a text), and the signals about
// them. A node's path names its view, its window's number and the item of a
// combo-box popup. UI thread only.
struct Objects {
    static constexpr const char* kPathPrefix = "/org/a11y/atspi/accessible";
    static constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";

    static std::string ViewPath(Native::ViewId view);
    static std::string NodePath(ServerRoot& root, HVAccessibleNode& node);

    // Answers a call on an object under the prefix; calls it does not know
    // get the bus's own error (0), and calls on objects that are gone an
    // unknown-object error.
    static int Handle(Exporter& exporter, sd_bus_message* pMessage);

    static void EmitChildrenChanged(Exporter& exporter, const std::string& sPath, bool bAdded, int32_t iIndex,
                                    const std::string& sChild);
    static void EmitStateChanged(Exporter& exporter, const std::string& sPath, const char* pState, bool bOn);
    static void EmitFocus(Exporter& exporter, const std::string& sPath);
    static void EmitValueChanged(Exporter& exporter, ServerRoot& root, HVAccessibleNode& node);
    // Compares the children of every container a client has read with what
    // it was told, and signals the removed and added ones.
    static void SignalChildrenChanges(Exporter& exporter, Native::HostWindowBackend& hostWindow, ServerRoot& root);
};

} // namespace AtSpi
} // namespace UI
