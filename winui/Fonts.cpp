#include "winui/Fonts.h"

namespace kelvara::winui {

namespace {

// How the system has a face: not at all, only as pixel pictures of some
// sizes, or as outlines that scale.
enum class FaceKind { Missing, Raster, Outline };

int CALLBACK noteFace(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD type, LPARAM found)
{
    auto& kind = *reinterpret_cast<FaceKind*>(found);
    if ((type & RASTER_FONTTYPE) == 0)
        kind = FaceKind::Outline;
    else if (kind == FaceKind::Missing)
        kind = FaceKind::Raster;
    return 1;
}

FaceKind faceKind(const wchar_t* face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    FaceKind kind = FaceKind::Missing;
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&kind), 0);
    ::ReleaseDC(nullptr, screen);
    return kind;
}

HFONT makeFont(const std::wstring& face, int points, bool bold, UINT dpi)
{
    // A negative height is the character height: the size in points at the
    // screen's resolution.
    const int height = -::MulDiv(points, static_cast<int>(dpi), 72);
    return ::CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                         face.c_str());
}

} // namespace

std::wstring windowFace(UINT dpi)
{
    const FaceKind original = faceKind(L"MS Sans Serif");
    if (original == FaceKind::Outline || (original == FaceKind::Raster && dpi == USER_DEFAULT_SCREEN_DPI))
        return L"MS Sans Serif";
    if (faceKind(L"Microsoft Sans Serif") != FaceKind::Missing)
        return L"Microsoft Sans Serif";
    // Its pictures at the nearest size, which keep their bold, before a face
    // of another design.
    if (original == FaceKind::Raster)
        return L"MS Sans Serif";
    // The face of the system's own boxes.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) &&
        metrics.lfMessageFont.lfFaceName[0] != L'\0')
        return metrics.lfMessageFont.lfFaceName;
    return L"MS Shell Dlg 2";
}

WindowFonts::WindowFonts(UINT dpi)
    : face_(windowFace(dpi)), regular_(makeFont(face_, 8, false, dpi)), bold_(makeFont(face_, 8, true, dpi)),
      button_(makeFont(face_, 9, true, dpi))
{
}

WindowFonts::~WindowFonts()
{
    for (HFONT font : {regular_, bold_, button_})
        if (font != nullptr)
            ::DeleteObject(font);
}

HFONT WindowFonts::font(FontKind kind) const
{
    switch (kind) {
    case FontKind::Regular:
        return regular_;
    case FontKind::Bold:
        return bold_;
    case FontKind::Button:
        return button_;
    }
    return regular_;
}

} // namespace kelvara::winui
