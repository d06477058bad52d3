/*
 * Paints a Frame into its memory bitmap, cuts out the wanted rectangle and encodes it as PNG for a
 * file or the clipboard. Both entry points run the same chain: CaptureRGBA yields tightly packed
 * RGBA bytes, RowsOf makes the row pointers libpng wants, and WriteRGBARows encodes them into a
 * byte vector. Only a Frame that draws into a MemoryDrawContext can be captured. The pixel buffer
 * has to outlive the row pointers, which point into it.
 */
#include "ui/native/Screenshot.h"

#include "base/ConfigFile.h"
#include "base/File.h"
#include "base/Path.h"
#include "platform/Clipboard.h"
#include "platform/OutputFile.h"
#include "ui/core/Design.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/FileDialog.h"
#include "ui/native/MessageBox.h"

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

namespace UI {
namespace Native {

namespace {

// libpng reports errors by longjmp: the region below holds no C++ object.
// Only the header, the image data and the end chunk are written, through
// the write function.
bool WriteRGBARows(png_voidp pIo, png_rw_ptr pfnWrite, png_bytep* ppRows, png_uint_32 uWidth, png_uint_32 uHeight)
{
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (pPng == nullptr)
        return false;
    png_infop pInfo = png_create_info_struct(pPng);
    // If pInfo is null the test ends before setjmp. Otherwise setjmp first returns 0, and a later
    // libpng error jumps back here with a nonzero value, so one branch frees the structs for
    // either failure.
    if (pInfo == nullptr || setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        return false;
    }
    png_set_write_fn(pPng, pIo, pfnWrite, nullptr);
    png_set_IHDR(pPng, pInfo, uWidth, uHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    png_write_image(pPng, ppRows);
    png_write_end(pPng, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return true;
}

// The pixels are not copied: row y starts at byte y * width * 4, so with a width of 10 row 3
// begins at byte 120. The cast is there because libpng takes non-const rows.
std::vector<png_bytep> RowsOf(const std::vector<png_byte>& vRGBA, int nWidth, int nHeight)
{
    std::vector<png_bytep> vRows(static_cast<size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
        vRows[size_t(y)] = const_cast<png_bytep>(vRGBA.data()) + size_t(y) * size_t(nWidth) * 4;
    return vRows;
}

void AppendToBytes(png_structp pPng, png_bytep pData, png_size_t uLength)
{
    // The pointer must be the std::vector<uint8_t> given to WriteRGBARows; it passes through
    // void*, so the compiler can't catch another type.
    auto* pOut = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(pPng));
    pOut->insert(pOut->end(), pData, pData + uLength);
}

// Through Platform::OutputFile: a failed write never leaves a broken
// picture under the chosen name, and a link stays linked.
bool WritePNG(const String& path, const std::vector<png_byte>& vRGBA, int nWidth, int nHeight)
{
    std::vector<png_bytep> vRows = RowsOf(vRGBA, nWidth, nHeight);
    std::vector<uint8_t> vPNG;
    // The picture is encoded in memory first, so an encoding error ends here before the output
    // file is opened.
    if (!WriteRGBARows(&vPNG, AppendToBytes, vRows.data(), png_uint_32(nWidth), png_uint_32(nHeight)))
        return false;
    Platform::OutputFile output;
    std::string error;
    return output.Open(path.CString(), error) && output.Write(vPNG.data(), vPNG.size()) && output.Commit(error);
}

// The Frame painted without the layout editor's overlay.
DIBits::Ptr CaptureFrame(Frame* pFrame, MemoryDrawContext& dc)
{
    const bool bSuppressed = pFrame->IsDesignModeSuppressed();
    // Rect takes left, right, top, bottom with inclusive ends: a 400 by 300 Frame gives 0 to 399
    // and 0 to 299.
    const Rect whole(0, pFrame->GetSize().x - 1, 0, pFrame->GetSize().y - 1);
    pFrame->SetDesignModeSuppressed(true);
    pFrame->Invalidate(whole, false);
    pFrame->Paint(false);
    // The bits must be taken before the second paint, which can draw the overlay into the same
    // context again.
    DIBits::Ptr pBits = dc.GetBitsCopy();
    pFrame->SetDesignModeSuppressed(bSuppressed);
    pFrame->Invalidate(whole, false);
    pFrame->Paint(false);
    return pBits;
}

// The screenshot rectangle of the Frame as opaque RGBA rows; false when
// there is nothing to take.
bool CaptureRGBA(Frame* pFrame, std::vector<png_byte>& vRGBA, int& nWidth, int& nHeight)
{
    MemoryDrawContext* pDC = dynamic_cast<MemoryDrawContext*>(pFrame->GetDrawContext());
    if (!pDC)
        return false;
    const Rect wanted = pFrame->GetDesign().GetScreenshotRect();
    // Tested before CaptureFrame, so an empty rectangle costs no repaint.
    if (wanted.IsEmpty())
        return false;
    const DIBits::Ptr pBits = CaptureFrame(pFrame, *pDC);
    // The Frame may have shrunk since the trim rectangle was drawn: the copy
    // never reads outside the bitmap.
    const Rect rect = pBits && pBits->m_pBits
                          ? Rect::Intersect(wanted, Rect(0, pBits->m_nWidth - 1, 0, pBits->m_nHeight - 1))
                          : Rect();
    if (rect.IsEmpty())
        return false;
    nWidth = rect.GetWidth();
    nHeight = rect.GetHeight();
    vRGBA.assign(size_t(nWidth) * size_t(nHeight) * 4, 0);
    size_t k = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        // m_nStride counts 32-bit pixels, not bytes, because the pointer it is added to steps by
        // whole pixels.
        const uint32_t* pRow = pBits->m_pBits.get() + size_t(y) * size_t(pBits->m_nStride);
        for (int x = rect.left; x <= rect.right; ++x) {
            const uint32_t uPixel = pRow[x];
            // Red sits in bits 16 to 23, so a pixel 0x00FF8040 is written as FF 80 40 FF. The
            // bitmap's own top byte is dropped.
            vRGBA[k++] = png_byte(uPixel >> 16);
            vRGBA[k++] = png_byte(uPixel >> 8);
            vRGBA[k++] = png_byte(uPixel);
            vRGBA[k++] = 0xFF;
        }
    }
    return true;
}

} // namespace

void SaveFrameScreenshotToFile(Frame* pFrame)
{
    Util::ConfigFile preferences("com.halvorn");
    const FolderPath lastFolder(preferences.GetString("LastScreenShotFolder", String()).CString());
    const String lastName = preferences.GetString("LastScreenShotFilename", String());
    FilePath path = Dialog::SaveFile(lastFolder, lastName, "Screenshots (*.png)", "*.png", 0, "Save Screenshot",
                                     pFrame->GetNativeView(), nullptr, nullptr, nullptr);
    if (path.IsEmpty())
        return;
    // The suffix is settled before the overwrite question, so that asks about the real file:
    // "shot" becomes "shot.png", "shot.jpg" becomes "shot.jpg.png" and "shot.PNG" stays.
    if (path.GetExtension().ToLower() != "png")
        path = FilePath(path.ToString() + ".png");
    if (Util::File(path).Exists() &&
        !Dialog::AskYesNo(pFrame->GetNativeView(), "Confirm Overwrite",
                          String("The file %1 already exists, are you sure you want to overwrite it?")
                              .Arg(path.GetName()),
                          true, 0, 3))
        return;
    // Stored once the name is settled, even if the capture or the writing then fails; a declined
    // overwrite keeps the old entries.
    preferences.SetString("LastScreenShotFolder", path.GetFolder().ToString());
    preferences.SetString("LastScreenShotFilename", path.GetName());

    std::vector<png_byte> vRGBA;
    int nWidth = 0;
    int nHeight = 0;
    if (!CaptureRGBA(pFrame, vRGBA, nWidth, nHeight))
        return;
    if (WritePNG(path.ToString(), vRGBA, nWidth, nHeight))
        return;
    Dialog::ShowMessage(pFrame->GetNativeView(), "Screenshot Error",
                        String("Writing to PNG %1 failed.").Arg(path.ToString()), false, 2);
}

void SaveFrameScreenshotToClipboard(Frame* pFrame)
{
    std::vector<png_byte> vRGBA;
    int nWidth = 0;
    int nHeight = 0;
    if (!CaptureRGBA(pFrame, vRGBA, nWidth, nHeight))
        return;
    std::vector<png_bytep> vRows = RowsOf(vRGBA, nWidth, nHeight);
    Platform::Clipboard::Bytes vPNG;
    if (!WriteRGBARows(&vPNG, AppendToBytes, vRows.data(), png_uint_32(nWidth), png_uint_32(nHeight)))
        return;
    // Reached only with a complete PNG, so a failed capture or encoding leaves the clipboard as it
    // was.
    Platform::Clipboard::SetContent({{Platform::Clipboard::kPNGType, std::move(vPNG)}});
}

} // namespace Native
} // namespace UI
