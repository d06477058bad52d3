#pragma once

#include "base/Path.h"
#include "base/String.h"

#include <cstddef>
#include <cstdint>

namespace UI {

class Frame;
class Window;

// Layout files: XML holding the rectangles, metrics and typed properties of
// a Frame's windows (the Frame form) or of one window's subtree (the
// single-window form), and windows to create by type name. Every failure
// is a false result; nothing is thrown. UI thread only.
namespace LayoutFile {

// "FOLDER/NAME.layout", as the Frame and the windows name their files.
String MakeFileName(const String& layoutFolder, const String& layoutName);

// With a window the single-window form, else the Frame form. Written to a
// temporary file and renamed over the old one. An empty folder makes the
// file name a path of its own.
bool Write(const FolderPath& folder, const String& fileName, Frame* pFrame, Window* pWindow, bool bWithGeometry);
// Far above any layout (the product's are under 20 KB); a longer file, in
// the folder or among the resources, is not read, and Read is false.
constexpr uint32_t kMaxFileSize = 16 * 1024 * 1024;

// From the folder when it holds the file, else from the resource archive.
// True when the file was found, parsed and had the right root.
bool Read(const FolderPath& folder, const String& fileName, Frame* pFrame, Window* pWindow);
// Applies a layout held in memory.
bool ReadFromText(const char* pText, size_t uSize, Frame* pFrame, Window* pWindow);

} // namespace LayoutFile
} // namespace UI
