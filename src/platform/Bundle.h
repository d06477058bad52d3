#pragma once

#include <string>

// Finding the bundle folder that the running code was loaded from. A bundle
// is a folder that holds a "Contents" folder; the plug-in's library lives
// somewhere below it (Scrall.bundle/Contents/x86_64-linux/Scrall.so).
namespace Platform {

// The absolute, resolved path of the executable or shared library that holds
// the address; empty when the loader does not know it.
std::string GetImagePath(const void* pAddress);

// Walks up from the folder that holds the image file to the first folder that
// holds a "Contents" folder. Answers that bundle folder (bBundleItself) or the
// folder that holds it; without a bundle, the folder that holds the image.
// Folder texts end in "/"; an empty image path gives an empty text.
std::string FindBundleFolder(const std::string& imagePath, bool bBundleItself);

// The same walk from the image that holds this function.
std::string GetBundleFolder(bool bBundleItself);

} // namespace Platform
