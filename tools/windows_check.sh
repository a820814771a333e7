#!/usr/bin/env bash
# The Windows side, checked from Linux with Debian's mingw-w64 and wine:
#  1. cross-compiles the Win32 host with its resources against our stand-ins
#     for the engine and URL-launcher libraries, and the store-folder and
#     resource checks (tests/windows);
#  2. compiles, without linking, every source of app/, engine/ and plugins/
#     that has a Windows branch, against the Qt headers (see below);
#  3. runs the host and the checks under wine on a virtual screen, with a wine
#     prefix made for this run in a temporary folder.
# Without the toolchain it skips with a message, except under CI (CI=true),
# where a missing tool is a failure. JOBS=N limits parallelism.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
JOBS=${JOBS:-$(nproc)}
started=$SECONDS

missing=()
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineboot wineserver \
    Xvfb convert cmake ninja; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "windows check: missing ${missing[*]}" >&2
    exit 1
  fi
  echo "windows check SKIPPED: missing ${missing[*]} (tools/install_packages.sh installs them)"
  exit 0
fi

# ---- 1. Cross-compiled host and checks --------------------------------------
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/tools/mingw-w64.cmake" -DORVEL_WINDOWS_HOST_CHECK=ON >/dev/null
cmake --build "$BUILD" -- -j"$JOBS"
echo "windows check: cross-compiled in $((SECONDS - started)) s"

# ---- 2. Windows branches against the Qt headers ------------------------------
# Debian has no Qt for mingw. Qt's public headers choose the platform from the
# compiler's own macros (_WIN32 gives Q_OS_WIN), so the Linux headers, read by
# the Windows compiler, declare the same API as Qt for Windows; only the
# configure results (qconfig.h) are Linux's. Our Windows code, Win32 headers
# and Qt's API are checked; linking needs Qt built for Windows.
phase=$SECONDS
work=$(mktemp -d)
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "${xvfb:-}" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

qt=$(dirname "$(find /usr/include -maxdepth 3 -type d -name QtCore -path '*qt6*' | head -n 1)")
mkdir -p "$work/include"
# Library headers one by one: /usr/include itself holds Linux's C library.
ln -s /usr/include/nlohmann "$work/include/nlohmann"
[ -d /usr/include/x86_64-linux-gnu/curl ] && ln -s /usr/include/x86_64-linux-gnu/curl "$work/include/curl"
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror
  -DUNICODE -D_UNICODE -DWIN32 -DMINGW_HAS_SECURE_API=1 -D_WIN32_WINNT=0x0A00
  -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_NETWORK_LIB -DQT_CONCURRENT_LIB
  -DORVEL_COMPANY_NAME='"com.brelmo.orvel"' -DORVEL_PRODUCT_NAME='"orvel_tracking"'
  -isystem "$qt")
for module in QtCore QtGui QtWidgets QtNetwork QtConcurrent; do flags+=(-isystem "$qt/$module"); done
flags+=(-isystem /usr/include/qcoro6 -isystem /usr/include/qcoro6/qcoro
  -isystem /usr/include/qcoro6/QCoro -isystem "$work/include"
  -I "$ROOT/app" -I "$ROOT/app/src" -I "$ROOT/engine/include" -I "$ROOT/plugins/url_launcher")
mapfile -t sources < <(cd "$ROOT" && grep -rlE 'Q_OS_WIN|_WIN32' app engine plugins --include='*.cpp' | sort)
printf '%s\n' "${sources[@]}" > "$work/sources"
if ! (cd "$ROOT" && xargs -P "$JOBS" -I{} sh -c \
    'x86_64-w64-mingw32-g++-posix "$@" {} || { echo "windows check: {} does not compile for Windows" >&2; exit 1; }' \
    compile "${flags[@]}" < "$work/sources"); then
  exit 1
fi
echo "windows check: ${#sources[@]} sources with Windows branches compile for Windows ($((SECONDS - phase)) s): ${sources[*]}"

# ---- 3. Under wine ------------------------------------------------------------
phase=$SECONDS
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n 1 "$work/display")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
wineboot -i >/dev/null 2>&1
wineserver -w

stage=$work/install
mkdir -p "$stage/data"
cp "$BUILD"/out/orvel_tracking.exe "$BUILD"/out/orvel_engine.dll "$BUILD"/out/orvel_url_launcher.dll "$stage/"
# Our dwmapi.dll in place of wine's, for the host, to see what the title bar
# is set to.
cp "$BUILD"/out/system_stand_ins/dwmapi.dll "$stage/"
: > "$stage/data/app.so"
export ORVEL_STAND_IN_RECORD=$work/record ORVEL_STAND_IN_SCENARIO=close

failures=0
checks=0
check() { # description, then a command that succeeds when the check holds
  local what=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then
    echo "windows check FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}
has() { grep -qxF -- "$1" "$work/record"; }
matches() { # every pattern matches a whole line
  local pattern
  for pattern; do grep -qxE -- "$pattern" "$work/record" || return 1; done
}
before() { # line $1 comes before line $2
  local a b
  a=$(grep -nxE -- "$1" "$work/record" | head -n 1 | cut -d: -f1)
  b=$(grep -nxE -- "$2" "$work/record" | head -n 1 | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
field() { grep -m1 -E -- "^$1 " "$work/record" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
host() { # runs the installed host; sets status
  rm -f "$work/record"
  status=0
  (cd "$stage" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dwmapi=n" timeout 60 wine ./orvel_tracking.exe "$@") \
    >"$work/out" 2>"$work/err" || status=$?
}
hex() { if [ -z "$1" ]; then echo -; else printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; echo; fi; }
dump() { echo "--- record:"; cat "$work/record" 2>/dev/null; echo "--- standard error:"; cat "$work/err"; } >&2

arguments=("één" "two words" "" "日本語 ü" "--flag=1")
host "${arguments[@]}"
check "closing the window ends the program with exit code 0 (was $status)" [ "$status" -eq 0 ]
check "COM is a single-threaded apartment when the engine starts" \
  matches 'engine-create com=single-threaded .*'
check "the engine is given data\\assets, data\\icudtl.dat, data\\app.so and the default entry" \
  matches "engine-create .* assets=data\\\\assets icu=data\\\\icudtl.dat library=data\\\\app.so entry=- argc=${#arguments[@]}"
for i in "${!arguments[@]}"; do
  check "argument $i reaches the engine in order as UTF-8" has "arg $i $(hex "${arguments[$i]}")"
done
check "the window \"Velmar\" of class APP_HOST_WINDOW is created hidden at (10, 10), 1280 x 720 at 96 DPI" \
  matches 'force-redraw title=Velmar class=APP_HOST_WINDOW visible=0 window=10,10,1280x720 .* child=1'
client=$(field force-redraw client)
check "the view is made with the client area's size ($client) and fills it" \
  matches "view-controller-create $client" "force-redraw .* client=$client view=$client child=1"
check "the URL-launcher plugin is registered with the registrar obtained for it" \
  has "plugin-registered registrar=$(field plugin-registrar registrar)"
check "the window is still hidden when the next-frame callback comes and shown by it" \
  before 'next-frame-callback visible-before=0' 'next-frame-callback-done visible-after=1'
resized=$(field resized client)
check "after a resize the view has the new client area's size ($resized)" \
  matches "resized .* visible=1 .* client=$resized view=$resized child=1"
check "on a DPI change the window takes the rectangle the system suggests, the view its client area" \
  matches "dpi-changed .* window=40,50,1000x700 client=([0-9]+x[0-9]+) view=\\1 child=1"
check "activating the window gives the view the keyboard focus" has 'activated focus-on-view=1'
check "a message the engine handles returns the engine's result" has 'claimed-message result=4242'
check "a font change is offered to the engine, then the system fonts are reloaded" \
  before 'offered font-change' 'reload-system-fonts'
check "without the theme value the title bar is left as it is" \
  bash -c "! sed '/^theme-switched-to-light\$/q' '$work/record' | grep -q dwm-set-window-attribute"
check "switched to the light theme, the colourisation message makes the title bar light" \
  before 'theme-switched-to-light' 'dwm-set-window-attribute attribute=20 value=0 size=4'
check "closing destroys the view controller last" [ "$(tail -n 1 "$work/record")" = view-controller-destroy ]
[ "$failures" -eq 0 ] || dump

theme='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
wine reg add "$theme" /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null 2>&1
host
check "with AppsUseLightTheme 0 the title bar is made dark (attribute 20, true) as the window is created" \
  before 'dwm-set-window-attribute attribute=20 value=1 size=4' 'view-controller-create .*'

for dpi in 120:12,12,1600x900 144:15,15,1920x1080; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${dpi%%:*}" /f >/dev/null 2>&1
  host
  check "at ${dpi%%:*} DPI the window is created at ${dpi#*:} (truncated toward zero), exit $status" \
    matches "force-redraw title=Velmar .* visible=0 window=${dpi#*:} .*"
done
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1

rm "$stage/data/app.so"
host
check "an engine that cannot start ends the program with exit code 1 (was $status)" [ "$status" -eq 1 ]
check "that engine's reason is on standard error" grep -q 'cannot load the application library' "$work/err"
check "no window is shown when the engine fails" \
  bash -c "! grep -qE 'visible=1|next-frame-callback' '$work/record'"

for case in 'product:com.brelmo.orvel\orvel_tracking' 'tables:com_brelmo_orvel\orvel_tracking' \
    'plain:store_folder_check_plain'; do
  program=store_folder_check_${case%%:*}.exe
  check "$program: the store folder is the roaming folder and ${case#*:}" \
    timeout 60 wine "$BUILD/out/$program" "${case#*:}"
done
check "Win32Window: replacement, class lifetime, hidden creation, quit on close, hooks" \
  timeout 60 wine "$BUILD/out/win32_window_check.exe"
check "the host's version resource, icon group 101 and manifest" \
  timeout 60 wine "$BUILD/out/resource_check.exe" "$stage/orvel_tracking.exe"

echo "windows check: wine runs took $((SECONDS - phase)) s; whole step $((SECONDS - started)) s"
if [ "$failures" -gt 0 ]; then
  echo "windows check: $failures of $checks checks FAILED" >&2
  exit 1
fi
echo "windows check: all $checks checks hold"
