#!/usr/bin/env bash
# Checks the cross-built Windows program from its PE headers: a 64-bit GUI program that loads only Windows
# libraries, the engine and the plug-ins (no compiler runtime DLLs), and imports what the host calls.
# Usage: check_program.sh vellumo_app.exe
set -euo pipefail
exe=$1
objdump=${MINGW_OBJDUMP:-x86_64-w64-mingw32-objdump}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

headers=$("$objdump" -p "$exe")

grep -Eq '^Magic[[:space:]]+020b' <<< "$headers" || fail "not a 64-bit (PE32+) program"
grep -Eq '^Subsystem[[:space:]]+00000002' <<< "$headers" || fail "not a Windows GUI program: $(grep -E '^Subsystem' <<< "$headers")"

# One "dll function" line per imported function, the library name in lower case.
imports=$(awk '
  /^\tDLL Name: / { dll = tolower($3); print dll " -"; next }
  dll != "" && /^\t[0-9a-f]+\t +[0-9]+  / { print dll " " $3; next }
  /^$/ { dll = "" }
' <<< "$headers")
libraries=$(awk '{print $1}' <<< "$imports" | sort -u)

system_libraries='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|dwmapi|shcore|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
for library in $libraries; do
  case "$library" in
    vellumo_engine.dll | vellumo_plugins.dll) ;;
    libgcc* | libstdc++* | libwinpthread*) fail "needs the compiler runtime $library" ;;
    *) grep -Eq "$system_libraries" <<< "$library" || fail "imports from an unexpected library: $library" ;;
  esac
done

# The host's calls into Windows, the engine and every plug-in are bound at load time.
required=(
  "kernel32.dll AttachConsole" "kernel32.dll AllocConsole" "kernel32.dll IsDebuggerPresent"
  "kernel32.dll WideCharToMultiByte" "kernel32.dll GetCommandLineW" "kernel32.dll LocalFree"
  "kernel32.dll LoadLibraryW" "kernel32.dll GetProcAddress" "kernel32.dll FreeLibrary"
  "shell32.dll CommandLineToArgvW" "ole32.dll CoInitializeEx" "ole32.dll CoUninitialize"
  "user32.dll RegisterClassW" "user32.dll UnregisterClassW" "user32.dll CreateWindowExW"
  "user32.dll DefWindowProcW" "user32.dll DestroyWindow" "user32.dll MonitorFromPoint"
  "user32.dll SetWindowLongPtrW" "user32.dll GetWindowLongPtrW" "user32.dll SetWindowPos"
  "user32.dll MoveWindow" "user32.dll SetParent" "user32.dll SetFocus" "user32.dll ShowWindow"
  "user32.dll GetClientRect" "user32.dll LoadIconW" "user32.dll LoadCursorW"
  "user32.dll GetMessageW" "user32.dll TranslateMessage" "user32.dll DispatchMessageW"
  "user32.dll PostQuitMessage" "advapi32.dll RegGetValueW" "dwmapi.dll DwmSetWindowAttribute"
)
for name in VlEngineCreate VlViewControllerCreate VlViewControllerDestroy VlViewControllerGetEngine \
  VlViewControllerGetView VlViewControllerForceRedraw VlViewControllerHandleTopLevelWindowProc \
  VlViewGetNativeWindow VlEngineGetRegistrarForPlugin VlEngineSetNextFrameCallback VlEngineReloadSystemFonts \
  VlGetDpiForMonitor VlEngineResyncOutputStreams; do
  required+=("vellumo_engine.dll $name")
done
for name in FileSelector FirebaseCore SecureStorage PictureGallery AudioLibraries Share UrlLauncher; do
  required+=("vellumo_plugins.dll ${name}PluginRegisterWithRegistrar")
done
while read -r library function; do
  [ -n "$function" ] && fail "does not import $function from $library"
done < <(comm -23 <(printf '%s\n' "${required[@]}" | sort -u) <(sort -u <<< "$imports"))

# Looked up at run time: Windows before 10 (1607) lacks it, and a load-time import would stop the program.
grep -q ' EnableNonClientDpiScaling$' <<< "$imports" && fail "imports EnableNonClientDpiScaling at load time"

if [ "$failures" -gt 0 ]; then
  echo "$exe: $failures check(s) failed" >&2
  exit 1
fi
echo "$exe: 64-bit GUI program; imports $(tr '\n' ' ' <<< "$libraries")"
