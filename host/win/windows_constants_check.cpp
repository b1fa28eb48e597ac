// The host core speaks in neutral constants and records; the Windows port passes them through unchanged, so
// each must equal its Windows counterpart. Any difference stops the build here.
#include "windows_headers.h"

#include <dwmapi.h>
#include <objbase.h>

#include <cstddef>
#include <type_traits>

#include "win32_port.h"
#include "windows_dwm.h"

namespace vellumo::host {
namespace {

// Handles and message parameters.
static_assert(sizeof(Hwnd) == sizeof(HWND) && sizeof(Hmonitor) == sizeof(HMONITOR));
static_assert(sizeof(Hinstance) == sizeof(HINSTANCE) && sizeof(Hmodule) == sizeof(HMODULE));
static_assert(sizeof(Hicon) == sizeof(HICON) && sizeof(Hcursor) == sizeof(HCURSOR));
static_assert(sizeof(Hkey) == sizeof(HKEY));
static_assert(std::is_same_v<WParam, WPARAM>);
static_assert(std::is_same_v<LParam, LPARAM>);
static_assert(std::is_same_v<LResult, LRESULT>);
static_assert(std::is_same_v<std::intptr_t, LONG_PTR>);
static_assert(sizeof(long) == sizeof(LONG) && sizeof(long) == sizeof(HRESULT) &&
              sizeof(long) == sizeof(LSTATUS));

// Messages.
static_assert(kWmCreate == WM_CREATE);
static_assert(kWmDestroy == WM_DESTROY);
static_assert(kWmSize == WM_SIZE);
static_assert(kWmActivate == WM_ACTIVATE);
static_assert(kWmClose == WM_CLOSE);
static_assert(kWmQuit == WM_QUIT);
static_assert(kWmFontChange == WM_FONTCHANGE);
static_assert(kWmGetMinMaxInfo == WM_GETMINMAXINFO);
static_assert(kWmNcCreate == WM_NCCREATE);
static_assert(kWmNcDestroy == WM_NCDESTROY);
static_assert(kWmDpiChanged == WM_DPICHANGED);
static_assert(kWmDwmColorizationColorChanged == WM_DWMCOLORIZATIONCOLORCHANGED);

// Class and window styles, show and placement flags.
static_assert(kCsVRedraw == CS_VREDRAW);
static_assert(kCsHRedraw == CS_HREDRAW);
static_assert(kWsOverlappedWindow == WS_OVERLAPPEDWINDOW);
static_assert(kSwShowNormal == SW_SHOWNORMAL);
static_assert(kSwpNoZOrder == SWP_NOZORDER);
static_assert(kSwpNoActivate == SWP_NOACTIVATE);
static_assert(kMonitorDefaultToNearest == MONITOR_DEFAULTTONEAREST);
static_assert(kGwlpUserData == GWLP_USERDATA);
// IDC_ARROW and HKEY_CURRENT_USER are pointer casts in the headers, not constant expressions; the standard
// arrow is resource 32512 and the predefined key is sign-extended from 0x80000001.
static_assert(kIdcArrow == 32512);
static_assert(kHkeyCurrentUser == static_cast<LONG_PTR>(static_cast<LONG>(0x80000001)));

// Text, COM, console, registry and the title bar.
static_assert(kCpUtf8 == CP_UTF8);
static_assert(kWcErrInvalidChars == WC_ERR_INVALID_CHARS);
static_assert(kCoInitApartmentThreaded == COINIT_APARTMENTTHREADED);
static_assert(kAttachParentProcess == ATTACH_PARENT_PROCESS);
static_assert(kRrfRtRegDword == RRF_RT_REG_DWORD);
static_assert(kErrorSuccess == ERROR_SUCCESS);
static_assert(kDwmwaUseImmersiveDarkMode == kDwmwaUseImmersiveDarkModeWindows);

// Records read from or written to Windows memory.
static_assert(sizeof(Point) == sizeof(POINT) && alignof(Point) == alignof(POINT));
static_assert(offsetof(Point, x) == offsetof(POINT, x) && offsetof(Point, y) == offsetof(POINT, y));

static_assert(sizeof(Rect) == sizeof(RECT) && alignof(Rect) == alignof(RECT));
static_assert(offsetof(Rect, left) == offsetof(RECT, left) && offsetof(Rect, top) == offsetof(RECT, top));
static_assert(offsetof(Rect, right) == offsetof(RECT, right));
static_assert(offsetof(Rect, bottom) == offsetof(RECT, bottom));

static_assert(sizeof(Msg) == sizeof(MSG) && alignof(Msg) == alignof(MSG));
static_assert(offsetof(Msg, hwnd) == offsetof(MSG, hwnd) && offsetof(Msg, message) == offsetof(MSG, message));
static_assert(offsetof(Msg, wParam) == offsetof(MSG, wParam) &&
              offsetof(Msg, lParam) == offsetof(MSG, lParam));
static_assert(offsetof(Msg, time) == offsetof(MSG, time) && offsetof(Msg, pt) == offsetof(MSG, pt));

// WM_NCCREATE's lParam: the core reads only the creation parameter at the head of the record.
static_assert(offsetof(CREATESTRUCTW, lpCreateParams) == offsetof(CreateStruct, createParams));
static_assert(sizeof(CreateStruct) <= sizeof(CREATESTRUCTW));

// The trampoline passes the message number through unchanged.
static_assert(sizeof(UINT) == sizeof(std::uint32_t) && std::is_unsigned_v<UINT>);

}  // namespace
}  // namespace vellumo::host
