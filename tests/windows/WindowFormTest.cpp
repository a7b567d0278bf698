// The Windows window, Kelvara.exe under wine, as a person meets it: every
// control of the window's table (tests/support/WindowTable.h, which the Qt
// window's tests run too) at its place and size at 96 dots per inch, with its
// class, text and font; the panel and the frame; the initial contents, the
// tab order, the captions that name the fields, the project list, the icon,
// the version and the resolution awareness; and the layout scaled at 144 dots
// per inch.

#include "disk/SystemIncludeWriter.h"
#include "projects/Projects.h"
#include "tests/support/WindowTable.h"
#include "tests/windows/WindowProcess.h"
#include "tests/windows/WindowTestNames.h"
#include "winui/Form1.h"
#include "winui/Form1Layout.h"
#include "winui/ScreenCursor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <commctrl.h>

namespace kelvara::wintest {
namespace {

using test::ControlKind;

std::wstring win32Class(ControlKind kind)
{
    switch (kind) {
    case ControlKind::ComboBox:
        return L"ComboBox";
    case ControlKind::Edit:
        return L"Edit";
    case ControlKind::Button:
        return L"Button";
    }
    return {};
}

std::string itemText(int position)
{
    return std::string(projectOf(*projectAt(position)).itemText);
}

// The width and height of a text in "MS Sans Serif" at 8 points (96 dots per
// inch), as a label that sizes itself to it is; none when the system lacks the face.
std::optional<SIZE> sansSerifExtent(const std::string& text, bool bold)
{
    HDC screen = ::GetDC(nullptr);
    HFONT font = ::CreateFontW(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                               L"MS Sans Serif");
    HGDIOBJ before = ::SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(screen, LF_FACESIZE, face);
    const std::wstring wideText = wide(text);
    SIZE extent{};
    ::GetTextExtentPoint32W(screen, wideText.c_str(), static_cast<int>(wideText.size()), &extent);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, before);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    if (std::wstring(face) != L"MS Sans Serif")
        return std::nullopt;
    return SIZE{extent.cx + metrics.tmOverhang, metrics.tmHeight};
}

int widthOf(const RECT& r)
{
    return r.right - r.left;
}

int heightOf(const RECT& r)
{
    return r.bottom - r.top;
}

// One window for the suite, in a folder of its own; each test starts from its
// initial contents.
class WindowFormTest : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<ScratchFolder>();
        window_ = std::make_unique<WindowProcess>(WindowProcess::Start{folder_->path()});
    }
    static void TearDownTestSuite()
    {
        window_.reset();
        folder_.reset();
    }
    void SetUp() override { ASSERT_TRUE(window_->hasWindow()) << "Kelvara.exe showed no window"; }

    static WindowProcess& window() { return *window_; }
    static RECT placeOf(std::string_view name) { return rectIn(window_->control(name), window_->panel()); }

    static inline std::unique_ptr<ScratchFolder> folder_;
    static inline std::unique_ptr<WindowProcess> window_;
};

class ControlTest : public WindowFormTest, public testing::WithParamInterface<test::ControlRow> {};

TEST_P(ControlTest, AtItsPlaceWithItsClassAndFont)
{
    const test::ControlRow& row = GetParam();
    const HWND control = window().control(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(className(control), win32Class(row.kind));
    EXPECT_EQ(::GetParent(control), window().panel());
    const RECT place = placeOf(row.name);
    EXPECT_EQ(place.left, row.geometry.x);
    EXPECT_EQ(place.top, row.geometry.y);
    EXPECT_EQ(widthOf(place), row.geometry.width);
    EXPECT_EQ(heightOf(place), row.geometry.height);
    EXPECT_TRUE(::IsWindowEnabled(control));
    EXPECT_TRUE(::IsWindowVisible(control));
    const auto style = static_cast<DWORD>(::GetWindowLongW(control, GWL_STYLE));
    EXPECT_NE(style & WS_TABSTOP, 0u);
    if (row.kind == ControlKind::Edit) {
        EXPECT_EQ(style & ES_READONLY, 0u) << "every field may be typed into";
    }
    // The font of a field: where its characters stand, against the original
    // face in bold or regular (the buttons' font shows in the screenshots).
    if (row.kind == ControlKind::Button)
        return;
    const HWND edit =
        row.kind == ControlKind::ComboBox ? ::FindWindowExW(control, nullptr, L"Edit", nullptr) : control;
    const std::string before = narrow(windowText(edit));
    const std::string sample = "1000000";
    DWORD_PTR ignored = 0;
    const std::wstring wideSample = wide(sample);
    ::SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wideSample.c_str()), SMTO_NORMAL,
                          30000, &ignored);
    const auto first = ::SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    const auto seventh = ::SendMessageW(edit, EM_POSFROMCHAR, 6, 0);
    const std::wstring wideBefore = wide(before);
    ::SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wideBefore.c_str()), SMTO_NORMAL,
                          30000, &ignored);
    if (const auto extent = sansSerifExtent(sample.substr(0, 6), row.bold)) {
        EXPECT_EQ(static_cast<short>(LOWORD(seventh)) - static_cast<short>(LOWORD(first)),
                  extent->cx - (row.bold ? 1 : 0))
            << "six digits in " << (row.bold ? "bold" : "regular");
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, ControlTest, testing::ValuesIn(test::kControlRows),
                         RowNamedBy<&decltype(test::kControlRows)::value_type::name>());

class LabelTest : public WindowFormTest, public testing::WithParamInterface<test::LabelRow> {};

TEST_P(LabelTest, AtItsPlaceAsWideAsItsText)
{
    const test::LabelRow& row = GetParam();
    const HWND label = window().control(row.name);
    EXPECT_EQ(className(label), L"Static");
    EXPECT_EQ(narrow(windowText(label)), row.text);
    const RECT place = placeOf(row.name);
    EXPECT_EQ(place.left, row.drawn.x);
    EXPECT_EQ(place.top, row.drawn.y);
    // The original face gives the widths the layout was drawn with.
    if (const auto extent = sansSerifExtent(row.text, row.bold)) {
        EXPECT_EQ(widthOf(place), extent->cx);
        EXPECT_EQ(heightOf(place), extent->cy);
        EXPECT_LE(std::abs(widthOf(place) - row.drawn.width), 1) << "drawn " << row.drawn.width;
        EXPECT_EQ(heightOf(place), row.drawn.height);
    } else {
        EXPECT_LE(std::abs(widthOf(place) - row.drawn.width), row.drawn.width / 8 + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, LabelTest, testing::ValuesIn(test::kLabelRows),
                         RowNamedBy<&decltype(test::kLabelRows)::value_type::name>());

class AttachedLabelTest : public WindowFormTest,
                          public testing::WithParamInterface<test::AttachedLabelRow> {};

TEST_P(AttachedLabelTest, KeepsItsPlaceNextToItsField)
{
    const test::AttachedLabelRow& row = GetParam();
    EXPECT_EQ(narrow(windowText(window().control(row.label))), row.text);
    const RECT field = placeOf(row.field);
    const RECT label = placeOf(row.label);
    const int width = widthOf(label);
    const int height = heightOf(label);
    if (row.left) {
        EXPECT_EQ(label.right, field.left - row.spacing);
        EXPECT_EQ(label.top, field.top + (heightOf(field) - height) / 2);
    } else {
        EXPECT_EQ(label.left, field.left);
        EXPECT_EQ(label.bottom, field.top - row.spacing);
    }
    if (const auto extent = sansSerifExtent(row.text, row.bold)) {
        EXPECT_EQ(width, extent->cx);
        EXPECT_LE(std::abs(width - row.drawnWidth), 1) << "drawn " << row.drawnWidth;
        EXPECT_EQ(height, row.drawnHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, AttachedLabelTest, testing::ValuesIn(test::kAttachedLabelRows),
                         RowNamedBy<&decltype(test::kAttachedLabelRows)::value_type::field>());

class InitialTextTest : public WindowFormTest, public testing::WithParamInterface<test::InitialTextRow> {};

TEST_P(InitialTextTest, FieldStartsWithIt)
{
    EXPECT_EQ(window().text(GetParam().field), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Start, InitialTextTest, testing::ValuesIn(test::kInitialTextRows),
                         RowNamedBy<&decltype(test::kInitialTextRows)::value_type::field>());

class CaptionTest : public WindowFormTest, public testing::WithParamInterface<test::CaptionRow> {};

// Assistive technology names a field after the label just before it.
TEST_P(CaptionTest, NamesTheFieldFromJustBeforeIt)
{
    const HWND before = ::GetWindow(window().control(GetParam().field), GW_HWNDPREV);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(className(before), L"Static");
    EXPECT_EQ(narrow(windowText(before)), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Accessibility, CaptionTest, testing::ValuesIn(test::kCaptionRows),
                         RowNamedBy<&decltype(test::kCaptionRows)::value_type::field>());

TEST_F(WindowFormTest, FrameCaptionAndPanel)
{
    const HWND form = window().window();
    EXPECT_EQ(className(form), L"Tform1");
    EXPECT_EQ(windowText(form), L"Kelvara for LED and LCD Projects");
    const auto style = static_cast<DWORD>(::GetWindowLongW(form, GWL_STYLE));
    EXPECT_NE(style & WS_THICKFRAME, 0u) << "a sizeable frame";
    EXPECT_NE(style & WS_SYSMENU, 0u);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
    // The panel is the window's only child.
    const HWND panel = ::GetWindow(form, GW_CHILD);
    EXPECT_EQ(panel, window().panel());
    EXPECT_EQ(::GetWindow(panel, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(className(panel), L"TPanel");
    const RECT place = rectIn(panel, form);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, 0);
    EXPECT_EQ(widthOf(place), 425);
    EXPECT_EQ(heightOf(place), 337);
    RECT client{};
    ::GetClientRect(form, &client);
    EXPECT_EQ(client.right, 427);
    EXPECT_EQ(client.bottom, 339);
    // The outer size is the client's with the system's frame: 435 x 366 with
    // a frame of four pixels and a caption of 19.
    const RECT outer = rectIn(form, nullptr);
    RECT expected = client;
    ::AdjustWindowRectExForDpi(&expected, style, FALSE,
                               static_cast<DWORD>(::GetWindowLongW(form, GWL_EXSTYLE)), 96);
    EXPECT_EQ(widthOf(outer), widthOf(expected));
    EXPECT_EQ(heightOf(outer), heightOf(expected));
    if (::GetSystemMetrics(SM_CXSIZEFRAME) + ::GetSystemMetrics(SM_CXPADDEDBORDER) == 4 &&
        ::GetSystemMetrics(SM_CYCAPTION) == 19) {
        EXPECT_EQ(widthOf(outer), 435);
        EXPECT_EQ(heightOf(outer), 366);
    }
}

TEST_F(WindowFormTest, CentredOnTheScreen)
{
    const RECT outer = rectIn(window().window(), nullptr);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window().window(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    EXPECT_EQ(outer.left, area.left + (widthOf(area) - widthOf(outer)) / 2);
    EXPECT_EQ(outer.top, area.top + (heightOf(area) - heightOf(outer)) / 2);
}

TEST_F(WindowFormTest, DeclaredAwareOfEachScreensResolution)
{
    const DPI_AWARENESS_CONTEXT context = ::GetWindowDpiAwarenessContext(window().window());
    EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(context), DPI_AWARENESS_PER_MONITOR_AWARE);
    EXPECT_EQ(::GetDpiForWindow(window().window()), 96u);
}

TEST_F(WindowFormTest, StartsWithItemZeroAndTheFocusInT2)
{
    const HWND combo = window().control("cmbSelect");
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(narrow(windowText(combo)), itemText(0));
    EXPECT_EQ(narrow(windowText(combo)).substr(0, 7), "All LED");
    // The item shows from its first character, not scrolled to its end.
    EXPECT_EQ(::SendMessageW(window().comboEdit(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(window().focus(), window().control("ledtT2"));
    EXPECT_EQ(::GetForegroundWindow(), window().window());
}

TEST_F(WindowFormTest, ProjectListHoldsTheItemsCharacterForCharacter)
{
    const HWND combo = window().control("cmbSelect");
    const auto style = static_cast<DWORD>(::GetWindowLongW(combo, GWL_STYLE));
    EXPECT_EQ(style & 3u, static_cast<DWORD>(CBS_DROPDOWN)) << "an editable drop-down list";
    EXPECT_EQ(style & CBS_SORT, 0u);
    ASSERT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 11);
    for (int i = 0; i < 11; ++i) {
        const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        EXPECT_EQ(narrow(text), itemText(i)) << "item " << i;
    }
    EXPECT_EQ(itemText(9).size(), 89u); // runs of blanks kept
    EXPECT_EQ(::SendMessageW(combo, CB_GETMINVISIBLE, 0, 0), 8);
    // Dropped down, the list shows eight items.
    ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    const HWND list = window().comboList();
    RECT shown{};
    ::GetClientRect(list, &shown);
    const auto rowHeight = ::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    window().settle();
    EXPECT_EQ(shown.bottom, 8 * rowHeight);
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(WindowFormTest, ButtonsAreNeitherDefaultNorCancel)
{
    for (const char* name : {"btnCalculate", "btnClose"}) {
        const auto style = static_cast<DWORD>(::GetWindowLongW(window().control(name), GWL_STYLE));
        EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON)) << name;
    }
    EXPECT_EQ(window().text("btnCalculate"), "&Calculate");
    EXPECT_EQ(window().text("btnClose"), "Cl&ose");
    // No button of the window answers to the dialog keys' identifiers.
    EXPECT_EQ(::GetDlgItem(window().panel(), IDOK), nullptr);
    EXPECT_EQ(::GetDlgItem(window().panel(), IDCANCEL), nullptr);
}

TEST_F(WindowFormTest, TabVisitsTheFieldsInTheirOrder)
{
    std::vector<std::string> seen;
    const auto nameOf = [](HWND control) {
        const int id = ::GetDlgCtrlID(control);
        for (const auto& spec : winui::kControls)
            if (spec.id == id)
                return std::string(spec.name);
        return std::string("?");
    };
    window().setFocus(window().control("ledtT2"));
    seen.push_back(nameOf(window().focus()));
    for (std::size_t i = 0; i < test::kTabOrder.size(); ++i) {
        window().pressKey(VK_TAB);
        seen.push_back(nameOf(window().focus()));
    }
    std::vector<std::string> expected = test::kTabOrder;
    expected.push_back(test::kTabOrder.front());
    EXPECT_EQ(seen, expected);
    window().pressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(nameOf(window().focus()), test::kTabOrder.back());
    window().setFocus(window().control("ledtT2"));
}

TEST_F(WindowFormTest, EnlargingMovesNothing)
{
    std::map<HWND, RECT> before;
    for (HWND child = ::GetWindow(window().panel(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        before[child] = rectIn(child, window().panel());
    ASSERT_EQ(before.size(), winui::kControls.size());
    const RECT panelBefore = rectIn(window().panel(), window().window());
    const RECT outer = rectIn(window().window(), nullptr);
    ::SetWindowPos(window().window(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    window().settle();
    EXPECT_EQ(widthOf(rectIn(window().window(), nullptr)), 900);
    for (const auto& [child, place] : before) {
        const RECT now = rectIn(child, window().panel());
        EXPECT_TRUE(::EqualRect(&now, &place)) << narrow(windowText(child));
    }
    const RECT panelNow = rectIn(window().panel(), window().window());
    EXPECT_TRUE(::EqualRect(&panelNow, &panelBefore));
    ::SetWindowPos(window().window(), nullptr, outer.left, outer.top, widthOf(outer), heightOf(outer),
                   SWP_NOZORDER);
    window().settle();
}

// The icon in the program's resources at both sizes, 16 colours at most.
TEST_F(WindowFormTest, IconInTwoSizes)
{
    const HMODULE program = ::LoadLibraryExW(windowProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (const int side : {16, 32}) {
        const auto icon =
            static_cast<HICON>(::LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0));
        ASSERT_NE(icon, nullptr) << side;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP picture{};
        ::GetObjectW(info.hbmColor, sizeof picture, &picture);
        EXPECT_EQ(picture.bmWidth, side);
        EXPECT_EQ(picture.bmHeight, side);
        // Drawn on white: the picture's colours, and white where it is transparent.
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP canvas = ::CreateCompatibleBitmap(screen, side, side);
        HGDIOBJ before = ::SelectObject(dc, canvas);
        RECT all{0, 0, side, side};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::DrawIconEx(dc, 0, 0, icon, side, side, 0, nullptr, DI_NORMAL);
        std::set<COLORREF> colours;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                colours.insert(::GetPixel(dc, x, y));
        EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "the corner is transparent";
        EXPECT_GT(colours.size(), 2u);
        EXPECT_LE(colours.size(), 17u); // sixteen and the white showing through
        ::SelectObject(dc, before);
        ::DeleteObject(canvas);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    ::FreeLibrary(program);
}

TEST_F(WindowFormTest, VersionInTheResources)
{
    const std::wstring program = windowProgram();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, size, data.data()));
    const auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!::VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length))
            return std::string();
        return narrow(std::wstring(text, length > 0 ? length - 1 : 0));
    };
    EXPECT_EQ(value(L"ProductName"), "Kelvara");
    EXPECT_EQ(value(L"FileVersion"), KELVARA_VERSION);
    EXPECT_EQ(value(L"OriginalFilename"), "Kelvara.exe");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// A window moved to a screen of another resolution lays itself out anew
// for it (WM_DPICHANGED): here a window of this program, told that its screen
// is at 144 dots per inch, and then at 96 again.
TEST(WindowScalingTest, LaysItselfOutAnewOnAScreenOfAnotherResolution)
{
    const ScratchFolder folder;
    const auto writer = makeSystemIncludeWriter();
    winui::Form1 form(::GetModuleHandleW(nullptr), IncludeFolder{*writer, folder.utf8Path()}, L"Kelvara",
                      L"Kelvara for LED and LCD Projects");
    ASSERT_NE(form.handle(), nullptr);
    const HWND panel = ::GetDlgItem(form.handle(), winui::kPanelId);
    const auto placeOf = [panel](const char* name) {
        return rectIn(::GetDlgItem(panel, winui::controlId(name)), panel);
    };
    // The place the system suggests for the window on the new screen.
    const auto tell = [&form](UINT dpi) {
        const auto style = static_cast<DWORD>(::GetWindowLongW(form.handle(), GWL_STYLE));
        RECT suggested{100, 100, 100 + ::MulDiv(427, static_cast<int>(dpi), 96),
                       100 + ::MulDiv(339, static_cast<int>(dpi), 96)};
        ::AdjustWindowRectExForDpi(&suggested, style, FALSE, 0, dpi);
        ::SendMessageW(form.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        return suggested;
    };
    for (const UINT dpi : {144u, 96u}) {
        const RECT suggested = tell(dpi);
        const auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, static_cast<int>(dpi), 96); };
        for (const auto& row : test::kControlRows) {
            if (row.kind == ControlKind::ComboBox)
                continue; // its height follows its font (LayoutScaledAtOneHundredFortyFourDotsPerInch)
            const RECT place = placeOf(row.name);
            EXPECT_EQ(place.left, scaled(row.geometry.x)) << row.name << " at " << dpi;
            EXPECT_EQ(place.top, scaled(row.geometry.y)) << row.name << " at " << dpi;
            EXPECT_EQ(widthOf(place), scaled(row.geometry.width)) << row.name << " at " << dpi;
            EXPECT_EQ(heightOf(place), scaled(row.geometry.height)) << row.name << " at " << dpi;
        }
        for (const auto& row : test::kAttachedLabelRows) {
            const RECT field = placeOf(row.field);
            const RECT label = placeOf(row.label);
            if (row.left)
                EXPECT_EQ(label.right, field.left - scaled(row.spacing)) << row.label << " at " << dpi;
            else
                EXPECT_EQ(label.bottom, field.top - scaled(row.spacing)) << row.label << " at " << dpi;
        }
        // The window takes the place suggested, the panel its scaled size.
        const RECT outer = rectIn(form.handle(), nullptr);
        EXPECT_TRUE(::EqualRect(&outer, &suggested)) << dpi;
        const RECT panelPlace = rectIn(panel, form.handle());
        EXPECT_EQ(widthOf(panelPlace), scaled(425)) << dpi;
        EXPECT_EQ(heightOf(panelPlace), scaled(337)) << dpi;
    }
}

// The cursor the window shows over all of its controls: the last one set in
// force, and the controls' own once every one set is taken back.
TEST(WindowCursorTest, LastCursorSetIsInForceUntilTakenBack)
{
    winui::ScreenCursor screen;
    const HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_EQ(screen.current(), nullptr);
    screen.push(wait);
    EXPECT_EQ(screen.current(), wait);
    {
        const winui::CursorInForce box(screen, arrow);
        EXPECT_EQ(screen.current(), arrow);
    }
    EXPECT_EQ(screen.current(), wait) << "the press's wait cursor comes back when its box closes";
    screen.pop();
    EXPECT_EQ(screen.current(), nullptr);
    screen.pop(); // one more than was set changes nothing
    EXPECT_EQ(screen.current(), nullptr);
}

// The screen's resolution in wine's registry (the user's desktop settings)
// for the programs started meanwhile.
class ScreenResolution {
  public:
    explicit ScreenResolution(DWORD dpi)
    {
        ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &key_, nullptr);
        DWORD size = sizeof previous_;
        had_ = ::RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&previous_),
                                  &size) == ERROR_SUCCESS;
        ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    ~ScreenResolution()
    {
        if (had_)
            ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_),
                             sizeof previous_);
        else
            ::RegDeleteValueW(key_, L"LogPixels");
        ::RegCloseKey(key_);
    }
    ScreenResolution(const ScreenResolution&) = delete;
    ScreenResolution& operator=(const ScreenResolution&) = delete;

  private:
    HKEY key_ = nullptr;
    DWORD previous_ = 96;
    bool had_ = false;
};

// At 144 dots per inch every place and size is half as large again, the
// labels' as their text is in the larger font.
TEST(WindowScalingTest, LayoutScaledAtOneHundredFortyFourDotsPerInch)
{
    const ScratchFolder folder;
    std::unique_ptr<WindowProcess> window;
    {
        const ScreenResolution dpi(144);
        window = std::make_unique<WindowProcess>(WindowProcess::Start{folder.path()});
    }
    ASSERT_TRUE(window->hasWindow());
    const auto scaled = [](int pixels) { return ::MulDiv(pixels, 144, 96); };
    for (const auto& row : test::kControlRows) {
        const RECT place = rectIn(window->control(row.name), window->panel());
        EXPECT_EQ(place.left, scaled(row.geometry.x)) << row.name;
        EXPECT_EQ(place.top, scaled(row.geometry.y)) << row.name;
        EXPECT_EQ(widthOf(place), scaled(row.geometry.width)) << row.name;
        // A combo box is never lower than its font needs: the face that
        // stands in for the original at this size may need a few pixels more.
        if (row.kind == ControlKind::ComboBox) {
            EXPECT_GE(heightOf(place), scaled(row.geometry.height)) << row.name;
            EXPECT_LE(heightOf(place), scaled(row.geometry.height) + 4) << row.name;
        } else {
            EXPECT_EQ(heightOf(place), scaled(row.geometry.height)) << row.name;
        }
    }
    for (const auto& row : test::kLabelRows) {
        const RECT place = rectIn(window->control(row.name), window->panel());
        EXPECT_EQ(place.left, scaled(row.drawn.x)) << row.name;
        EXPECT_EQ(place.top, scaled(row.drawn.y)) << row.name;
        // About half as large again as drawn, whatever face stands in.
        EXPECT_NEAR(widthOf(place), scaled(row.drawn.width), row.drawn.width / 5 + 2) << row.name;
    }
    for (const auto& row : test::kAttachedLabelRows) {
        const RECT field = rectIn(window->control(row.field), window->panel());
        const RECT label = rectIn(window->control(row.label), window->panel());
        if (row.left)
            EXPECT_EQ(label.right, field.left - scaled(row.spacing)) << row.label;
        else
            EXPECT_EQ(label.bottom, field.top - scaled(row.spacing)) << row.label;
    }
    const RECT panel = rectIn(window->panel(), window->window());
    EXPECT_EQ(widthOf(panel), scaled(425));
    EXPECT_EQ(heightOf(panel), scaled(337));
    RECT client{};
    ::GetClientRect(window->window(), &client);
    EXPECT_EQ(client.right, scaled(427));
    EXPECT_EQ(client.bottom, scaled(339));
}

} // namespace
} // namespace kelvara::wintest
