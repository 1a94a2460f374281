# Wine prefix and Xvfb screen of one build folder; sourced by wine-run.sh and the
# top-level scripts.  wine_env_start BUILD prepares and exports the environment,
# wine_env_stop BUILD ends the wineserver and the Xvfb of that folder.

# What a prefix is made with; a prefix whose ready marker names another version is
# made anew. Raise it whenever wine_env_make_prefix changes.
WINE_PREFIX_VERSION=3

# Windows face names of Chinese text that Wine maps to the installed CJK face (Debian's
# fonts-wqy-microhei), so plain GDI text asked in those faces draws Chinese, not boxes.
WINE_CJK_FACE="WenQuanYi Micro Hei"
WINE_CJK_NAMES=("Microsoft YaHei" "Microsoft YaHei UI" "微软雅黑" "SimSun" "宋体" "NSimSun" "新宋体"
  "SimHei" "黑体" "KaiTi" "楷体" "FangSong" "仿宋" "DengXian" "等线"
  "Microsoft JhengHei" "微軟正黑體" "PMingLiU" "新細明體" "MingLiU" "細明體")

# The loader matches the build's architecture (wine-arch.txt, written by CMake).
wine_env_vars() {
  local build=$1
  # The tests' prefix hands no window to a window manager (see wine_env_make_prefix); a
  # program started on the user's own desktop (WINE_ENV_DESKTOP=1) gets a prefix of its
  # own whose windows the desktop's manager frames, moves and switches as usual.
  if [ "${WINE_ENV_DESKTOP:-0}" = 1 ]; then
    export WINEPREFIX="$build/wineprefix-desktop"
  else
    export WINEPREFIX="$build/wineprefix"
  fi
  if [ "$(cat "$build/wine-arch.txt" 2>/dev/null)" = x86_64 ]; then
    export WINEARCH=win64
    WINE=/usr/lib/wine/wine64
  else
    export WINEARCH=win32
    WINE=wine
  fi
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The program folder holds Peltra.dll and the compiler's runtime DLLs.
  export WINEPATH="Z:${build//\//\\}\\bin"
  local hash
  hash=$(printf '%s' "$build" | cksum | cut -d' ' -f1)
  WINE_ENV_DISPLAY=$(( 100 + hash % 400 ))
}

wine_env_xvfb_alive() {
  local pidfile="$1/.xvfb.pid"
  [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

# A new prefix: booted, crash dialog and sound off, CJK face names replaced.
wine_env_make_prefix() {
  local build=$1
  wineserver -p </dev/null >/dev/null 2>&1 || true
  "$WINE" wineboot -i </dev/null >/dev/null 2>&1
  local reg="$build/wineprefix-settings.reg" name
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n"Audio"=""\r\n\r\n'
    # Without a window manager, Wine waits 2 s for one whenever a window that was ever
    # active is hidden or destroyed; windows Wine does not hand to a manager go at once.
    if [ "${WINE_ENV_DESKTOP:-0}" != 1 ]; then
      printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n\r\n'
    fi
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for name in "${WINE_CJK_NAMES[@]}"; do printf '"%s"="%s"\r\n' "$name" "$WINE_CJK_FACE"; done
  } | iconv -f UTF-8 -t UTF-16 > "$reg"
  "$WINE" regedit /S "Z:${reg//\//\\}" </dev/null >/dev/null 2>&1
  rm -f "$reg"
}

wine_env_start() {
  local build=$1
  wine_env_vars "$build"
  (
    flock 8
    if ! wine_env_xvfb_alive "$build"; then
      local n=$WINE_ENV_DISPLAY
      while [ -e "/tmp/.X$n-lock" ]; do
        local owner
        owner=$(tr -d ' ' < "/tmp/.X$n-lock" 2>/dev/null)
        if [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; then rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"; break; fi
        n=$((n + 1))
      done
      Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp </dev/null >/dev/null 2>&1 8>&- &
      echo $! > "$build/.xvfb.pid"
      echo "$n" > "$build/.xvfb.display"
      for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    fi
    if [ "$(cat "$WINEPREFIX/.ready" 2>/dev/null)" != "$WINE_PREFIX_VERSION" ]; then
      [ -d "$WINEPREFIX" ] && wineserver -k </dev/null >/dev/null 2>&1 8>&-
      rm -rf "$WINEPREFIX"
      DISPLAY=":$(cat "$build/.xvfb.display")" wine_env_make_prefix "$build" 8>&-
      echo "$WINE_PREFIX_VERSION" > "$WINEPREFIX/.ready"
    fi
    DISPLAY=":$(cat "$build/.xvfb.display")" wineserver -p </dev/null >/dev/null 2>&1 8>&- || true
  ) 8>"$build/.wine.lock" || return 1
  export DISPLAY=":$(cat "$build/.xvfb.display")"
}

wine_env_stop() {
  local build=$1
  wine_env_vars "$build"
  [ -d "$WINEPREFIX" ] && wineserver -k </dev/null >/dev/null 2>&1
  if wine_env_xvfb_alive "$build"; then kill "$(cat "$build/.xvfb.pid")" 2>/dev/null; fi
  rm -f "$build/.xvfb.pid"
}
