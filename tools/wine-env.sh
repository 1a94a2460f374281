# Wine prefix and Xvfb screen of one build folder; sourced by wine-run.sh and the
# top-level scripts.  wine_env_start BUILD prepares and exports the environment,
# wine_env_stop BUILD ends the wineserver and the Xvfb of that folder.

# The loader matches the build's architecture (wine-arch.txt, written by CMake).
wine_env_vars() {
  local build=$1
  export WINEPREFIX="$build/wineprefix"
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
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      rm -rf "$WINEPREFIX"
      DISPLAY=":$(cat "$build/.xvfb.display")" wineserver -p </dev/null >/dev/null 2>&1 8>&- || true
      DISPLAY=":$(cat "$build/.xvfb.display")" "$WINE" wineboot -i </dev/null >/dev/null 2>&1 8>&-
      "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 8>&-
      "$WINE" reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f </dev/null >/dev/null 2>&1 8>&-
      touch "$WINEPREFIX/.ready"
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
