#include "winui/Form1.h"

#include "errors/KelvaraError.h"
#include "projects/Projects.h"
#include "text/DecimalSeparator.h"
#include "text/WideText.h"
#include "winui/MessageBoxes.h"
#include "winui/Panel.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include <commctrl.h>

namespace kelvara::winui {

namespace {

constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;
// Posted to the window when the project's text is to show from its first character.
constexpr UINT kShowProjectStart = WM_APP + 1;
// The resource of the program's icon (kelvara.rc).
constexpr WORD kIconResource = 1;

int scaled(int pixels, UINT dpi)
{
    return ::MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

FormRect scaled(const FormRect& rect, UINT dpi)
{
    return {scaled(rect.x, dpi), scaled(rect.y, dpi), scaled(rect.width, dpi), scaled(rect.height, dpi)};
}

std::wstring textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring itemText(HWND combo, int index)
{
    const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return text;
}

void move(HWND control, const FormRect& rect)
{
    ::SetWindowPos(control, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

const wchar_t* classOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return L"Static";
    case ControlKind::Edit:
        return L"Edit";
    case ControlKind::ComboBox:
        return L"ComboBox";
    case ControlKind::Button:
        return L"Button";
    }
    return L"Static";
}

DWORD styleOf(ControlKind kind)
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::Label:
        return child | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
    case ControlKind::Edit:
        return child | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    case ControlKind::ComboBox:
        // Editable, items in the table's order.
        return child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
    case ControlKind::Button:
        // A plain push button: neither the default nor the cancel button.
        return child | WS_TABSTOP | BS_PUSHBUTTON;
    }
    return child;
}

void registerFormClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = procedure;
    formClass.hInstance = instance;
    formClass.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                      ::GetSystemMetrics(SM_CXICON),
                                                      ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    formClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                        ::GetSystemMetrics(SM_CXSMICON),
                                                        ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    formClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    formClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    formClass.lpszClassName = kFormClass;
    ::RegisterClassExW(&formClass);
}

} // namespace

Form1::Form1(HINSTANCE instance, IncludeFolder output, std::wstring title, const std::wstring& caption)
    : instance_(instance),
      title_(std::move(title)), environment_{readUserDecimalSeparator(), std::move(output)}
{
    registerFormClass(instance_, windowProc);
    registerPanelClass(instance_);
    ::CreateWindowExW(kFormExStyle, kFormClass, caption.c_str(), kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    if (window_ == nullptr)
        return;
    dpi_ = ::GetDpiForWindow(window_);
    createControls();
    layOut(dpi_);
    // The mnemonics of the buttons show underlined from the start.
    ::SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
    formCreate();
}

Form1::~Form1()
{
    if (window_ != nullptr)
        ::DestroyWindow(window_);
}

void Form1::createControls()
{
    panel_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                               0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPanelId)),
                               instance_, nullptr);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlSpec& spec = kControls[i];
        const DWORD exStyle = spec.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0;
        controls_[i] = ::CreateWindowExW(
            exStyle, classOf(spec.kind), toUtf16(spec.text).c_str(), styleOf(spec.kind), 0, 0, 0, 0, panel_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance_, nullptr);
    }
    HWND combo = control("cmbSelect");
    for (const Project& project : kProjects)
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toUtf16(project.itemText).c_str()));
    ::SendMessageW(combo, CB_SETMINVISIBLE, kListRows, 0);
}

void Form1::layOut(UINT dpi)
{
    dpi_ = dpi;
    auto fonts = std::make_unique<WindowFonts>(dpi);
    move(panel_, scaled(kPanelRect, dpi));

    HDC dc = ::GetDC(window_);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlSpec& spec = kControls[i];
        HWND item = controls_[i];
        HFONT font = fonts->font(spec.font);
        ::SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        FormRect place = scaled(spec.rect, dpi);
        if (spec.kind == ControlKind::Label) {
            // Labels size themselves to their text.
            const std::wstring text = toUtf16(spec.text);
            HGDIOBJ before = ::SelectObject(dc, font);
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            TEXTMETRICW metrics{};
            ::GetTextMetricsW(dc, &metrics);
            ::SelectObject(dc, before);
            // As wide as the text is drawn: a bold face made from a regular one
            // reaches one overhang further.
            place.width = extent.cx + metrics.tmOverhang;
            place.height = metrics.tmHeight;
        }
        if (spec.kind == ControlKind::ComboBox) {
            // The closed box is as high as the layout says; the list below it
            // shows kListRows items.
            move(item, place);
            for (int attempt = 0; attempt < 3; ++attempt) {
                RECT shown{};
                ::GetWindowRect(item, &shown);
                const int difference = place.height - static_cast<int>(shown.bottom - shown.top);
                if (difference == 0)
                    break;
                const auto fieldHeight = ::SendMessageW(item, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
                ::SendMessageW(item, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight + difference);
            }
            const auto rowHeight = ::SendMessageW(item, CB_GETITEMHEIGHT, 0, 0);
            place.height += static_cast<int>(kListRows * rowHeight) + 2;
        }
        move(item, place);
    }
    ::ReleaseDC(window_, dc);

    for (const AttachedLabel& attached : kAttachedLabels) {
        HWND label = control(attached.label);
        RECT labelBox{};
        ::GetWindowRect(label, &labelBox);
        const FormRect fieldPlace = scaled(controlNamed(attached.field)->rect, dpi);
        const FormSize labelSize{labelBox.right - labelBox.left, labelBox.bottom - labelBox.top};
        move(label,
             attachedLabelRect(fieldPlace, labelSize, attached.position, scaled(attached.spacing, dpi)));
    }

    const FormSize outer = outerSize(dpi);
    ::SetWindowPos(window_, nullptr, 0, 0, outer.width, outer.height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fonts_ = std::move(fonts);
    ::InvalidateRect(window_, nullptr, TRUE);
}

FormSize Form1::outerSize(UINT dpi) const
{
    RECT outer{0, 0, scaled(kClientSize.width, dpi), scaled(kClientSize.height, dpi)};
    ::AdjustWindowRectExForDpi(&outer, kFormStyle, FALSE, kFormExStyle, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void Form1::show(int showCommand)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const FormPoint corner = centredTopLeft(
        {work.left, work.top, work.right - work.left, work.bottom - work.top}, outerSize(dpi_));
    ::SetWindowPos(window_, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window_, showCommand);
    ::UpdateWindow(window_);
    ::SetForegroundWindow(window_);
    lastFocus_ = control("ledtT2");
    ::SetFocus(lastFocus_);
}

HWND Form1::control(std::string_view name) const
{
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (kControls[i].name == name)
            return controls_[i];
    return nullptr;
}

HWND Form1::inputEdit(InputField field) const
{
    return control(inputFieldFacts(field).edit);
}

HWND Form1::resultEdit(ResultField field) const
{
    switch (field) {
    case ResultField::T1:
        return control("ledtT1");
    case ResultField::T2:
        return control("ledtT2");
    case ResultField::T3:
        return control("ledtT3");
    case ResultField::T4:
        return control("ledtT4");
    case ResultField::Z:
        return control("ledtZ");
    }
    return nullptr;
}

// --- The message loop's side -----------------------------------------------

void Form1::dispatch(MSG& message)
{
    if (window_ != nullptr && ::IsDialogMessageW(window_, &message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

LRESULT CALLBACK Form1::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // No failure goes back into the system's code that called the window: an
    // event's error ends its handling with the error box.
    try {
        return form->handleMessage(message, wParam, lParam);
    } catch (const KelvaraError& failure) {
        form->showError(errorBoxText(failure.message()));
    } catch (const std::exception& failure) {
        form->showError(errorBoxText(failure.what()));
    }
    return 0;
}

LRESULT Form1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case kShowProjectStart:
        showFirstCharacterOfProject();
        return 0;
    case WM_CLOSE:
        requestQuit();
        return 0;
    case WM_DESTROY:
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        window_ = nullptr;
        ::PostQuitMessage(0);
        return 0;
    case WM_SETCURSOR:
        if (HCURSOR cursor = cursor_.current(); cursor != nullptr && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(cursor);
            return TRUE;
        }
        break;
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back to where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = ::GetFocus(); focus != nullptr && ::IsChild(window_, focus))
                lastFocus_ = focus;
            return 0;
        }
        if (HIWORD(wParam) == 0 && lastFocus_ != nullptr) {
            ::SetFocus(lastFocus_);
            return 0;
        }
        break;
    case WM_SETTINGCHANGE:
        // The regional settings ("intl"), or settings the message does not name.
        if (lParam == 0 || ::lstrcmpiW(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0)
            environment_.decimalSeparator = readUserDecimalSeparator();
        break;
    case WM_DPICHANGED: {
        layOut(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                       suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

void Form1::onCommand(int id, int code)
{
    if (id == controlId("btnCalculate") && code == BN_CLICKED) {
        btnCalculateClick();
    } else if (id == controlId("btnClose") && code == BN_CLICKED) {
        btnCloseClick();
    } else if (id == controlId("cmbSelect")) {
        // The user's choice of an item and the user's edits of the text part;
        // a selection made by the program raises neither.
        // While the list tells of a choice the text part still shows the item
        // chosen before: the choice is the list's selection.
        // A choice in the dropped-down list counts also when it is the item
        // chosen before (CBN_SELENDOK comes without a change of the selection).
        if (code == CBN_SELCHANGE || code == CBN_SELENDOK)
            cmbSelectChange(static_cast<int>(::SendMessageW(control("cmbSelect"), CB_GETCURSEL, 0, 0)));
        else if (code == CBN_EDITCHANGE)
            cmbSelectChange(selectedProject());
        if (code == CBN_SELCHANGE || code == CBN_CLOSEUP)
            ::PostMessageW(window_, kShowProjectStart, 0, 0);
    } else if (id == IDOK) {
        // Enter: the dialog keys press the button that has the focus, and
        // nothing from any other control.
        const HWND focus = ::GetFocus();
        if (focus == control("btnCalculate"))
            btnCalculateClick();
        else if (focus == control("btnClose"))
            btnCloseClick();
    }
}

// --- Event handlers --------------------------------------------------------

void Form1::formCreate()
{
    ::SendMessageW(control("cmbSelect"), CB_SETCURSEL, 0, 0);
    showFirstCharacterOfProject();
    processPendingEvents();
}

void Form1::btnCalculateClick()
{
    pressCalculate();
    if (command_.isRunning())
        return; // a press dropped while another runs
    if (quitRequested_) {
        quitRequested_ = false;
        requestQuit();
    }
}

void Form1::pressCalculate()
{
    // The command drops a press that arrives while one runs: no outcome.
    std::optional<std::string> error;
    try {
        const std::optional<PressOutcome> outcome = command_.press(*this, environment_);
        if (!outcome)
            return;
        if (outcome->error)
            error = outcome->error->message;
    } catch (const std::exception& failure) {
        // The standard library's failures end the press the same way.
        error = failure.what();
    }
    if (error && !command_.isRunning())
        showError(errorBoxText(*error));
}

void Form1::btnCloseClick()
{
    requestQuit();
}

void Form1::requestQuit()
{
    // During a press, the program ends once the press has ended.
    if (command_.isRunning()) {
        quitRequested_ = true;
        return;
    }
    if (window_ != nullptr)
        ::DestroyWindow(window_);
}

void Form1::cmbSelectChange(int position)
{
    const std::string_view text = predividerTextFor(projectAt(position));
    ::SetWindowTextW(inputEdit(InputField::Divide), toUtf16(text).c_str());
    processPendingEvents();
}

void Form1::showFirstCharacterOfProject()
{
    // Setting an item's text leaves the caret at its end, scrolled out of
    // view: the text keeps its selection with the caret at its start.
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    if (!::GetComboBoxInfo(control("cmbSelect"), &parts) || parts.hwndItem == nullptr)
        return;
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(parts.hwndItem, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    ::SendMessageW(parts.hwndItem, EM_SETSEL, std::max(start, end), 0);
}

// --- What the Calculate command reads and writes ---------------------------

std::string Form1::fieldText(InputField field) const
{
    return toUtf8(textOf(inputEdit(field)));
}

int Form1::selectedProject() const
{
    HWND combo = control("cmbSelect");
    const auto index = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
    const std::string item = index >= 0 ? toUtf8(itemText(combo, index)) : std::string();
    return selectedPosition(index, toUtf8(textOf(combo)), item);
}

void Form1::setResultText(ResultField field, std::string_view text)
{
    ::SetWindowTextW(resultEdit(field), toUtf16(text).c_str());
}

void Form1::showInformation(std::string_view text)
{
    const CursorInForce arrow(cursor_, ::LoadCursorW(nullptr, IDC_ARROW));
    showInformationBox(window_, title_, text);
}

void Form1::showError(std::string_view text)
{
    const CursorInForce arrow(cursor_, ::LoadCursorW(nullptr, IDC_ARROW));
    showErrorBox(window_, title_, text);
}

void Form1::setWaitCursor()
{
    cursor_.push(::LoadCursorW(nullptr, IDC_WAIT));
}

void Form1::restoreCursor()
{
    cursor_.pop();
}

void Form1::processPendingEvents()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the message loop, which ends the program.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
    }
}

void Form1::waitForFolder(std::chrono::milliseconds time)
{
    // The window keeps repainting and taking input meanwhile; a press of
    // Calculate is dropped and Close waits for the press, as during any press.
    const auto end = std::chrono::steady_clock::now() + time;
    for (;;) {
        processPendingEvents();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                      MWMO_INPUTAVAILABLE);
    }
}

} // namespace kelvara::winui
