#!/usr/bin/env bash
# Builds the kiosk and the reference restaurant server, starts the server with its sample menu,
# points the kiosk at it and starts the kiosk. Closing the kiosk (or Ctrl+C) stops the server.
#
# Without a display it starts a virtual one (Xvfb), waits for the attract screen and saves a
# screenshot of it.
#
# Environment (all optional):
#   KIOSK_BUILD_DIR     build folder                       (build/demo)
#   KIOSK_ROOT          the kiosk's drive root             (~/.local/share/kiosk/C)
#   KIOSK_SERVER_DATA   the server's data folder, kept     (~/.local/share/kiosk/server-data)
#   KIOSK_SERVER_PORT   port to try first; a free one is used when it is taken (8080)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh demo

BUILD_DIR=${KIOSK_BUILD_DIR:-build/demo}
# Nobody debugs the demo: Release, without debug information, but at the -O2 of RelWithDebInfo
# rather than Release's -O3, so the programs are the ones RelWithDebInfo makes, built sooner.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DKIOSK_BUILD_TESTS=OFF -DKIOSK_BUILD_SERVER=ON
cmake --build "$BUILD_DIR" --target kiosk kiosk-server
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)

export KIOSK_ROOT=${KIOSK_ROOT:-$HOME/.local/share/kiosk/C}
DATA_DIR=${KIOSK_SERVER_DATA:-$HOME/.local/share/kiosk/server-data}
mkdir -p "$DATA_DIR" "$KIOSK_ROOT/Fondavista" "$KIOSK_ROOT/Imagenes_Platillos" \
  "$KIOSK_ROOT/Imagenes_Familias" "$KIOSK_ROOT/Anuncios_Quintor"
PREFS_FILE="${XDG_CONFIG_HOME:-$HOME/.config}/Tembrio/kiosk.ini"
THUMBS_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/Tembrio/miniaturas"
SERVER_LOG="$DATA_DIR/kiosk-server.log"

# The attract screen's carousel shows the pictures of the advertisement folder; an empty one gets
# the demo's own (drawn by tools/draw-images), so the carousel turns as in a restaurant.
if [ -z "$(find "$KIOSK_ROOT/Anuncios_Quintor" -maxdepth 1 -type f \
    \( -iname '*.jpg' -o -iname '*.png' \) -print -quit)" ]; then
  cp assets/demo/anuncios/*.jpg "$KIOSK_ROOT/Anuncios_Quintor/"
fi
KIOSK_LOG="$BUILD_DIR/kiosk-console.log"

SERVER_PID=""
KIOSK_PID=""
XVFB_PID=""
cleanup() {
  trap - EXIT INT TERM
  [ -n "$KIOSK_PID" ] && kill "$KIOSK_PID" 2>/dev/null || true
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    echo "kiosk-server stopped."
  fi
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  echo
  echo "The demo keeps its data for the next run:"
  echo "  server data (menu, orders, photos, log): $DATA_DIR"
  echo "  kiosk drive root (configuration, photos, advertisements): $KIOSK_ROOT"
  echo "  kiosk preferences (the catalogue's copy): $PREFS_FILE"
  echo "  the cards' photo thumbnails (a cache, made again when missing): $THUMBS_DIR"
  echo "To start afresh, remove them: rm -rf '$DATA_DIR' '$KIOSK_ROOT' '$PREFS_FILE' '$THUMBS_DIR'"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Starts kiosk-server on port $1 and sets PORT once it listens; fails when it exits first.
start_server() {
  : >"$SERVER_LOG"
  "$BUILD_DIR/server/kiosk-server" --port "$1" --data "$DATA_DIR" >>"$SERVER_LOG" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 600); do
    PORT=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$SERVER_LOG" | head -n1)
    [ -n "$PORT" ] && return 0
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then
      wait "$SERVER_PID" 2>/dev/null || true
      SERVER_PID=""
      return 1
    fi
    sleep 0.1
  done
  return 1
}

PORT=""
if ! start_server "${KIOSK_SERVER_PORT:-8080}"; then
  echo "Port ${KIOSK_SERVER_PORT:-8080} is not available; using a free port."
  start_server 0 || { cat "$SERVER_LOG"; echo "kiosk-server did not start." >&2; exit 1; }
fi

# The kiosk's configuration file: host|servidor, without a line break.
printf '%s' "127.0.0.1:$PORT|SAMPLEDB" >"$KIOSK_ROOT/Fondavista/configuracion.txt"

# A kiosk shows downloaded photos from its next start on. When this kiosk lacks any of the menu's
# photos, let it start once in the background to fetch them, so the kiosk shown below has them.
photos_missing() {
  local kind folder f
  for kind in platillos:Imagenes_Platillos familias:Imagenes_Familias; do
    folder="$KIOSK_ROOT/${kind#*:}"
    for f in "$DATA_DIR/fotos/${kind%%:*}"/*; do
      [ -f "$f" ] || continue
      cmp -s "$f" "$folder/$(basename "$f")" || return 0
    done
  done
  return 1
}
if photos_missing; then
  echo "Fetching the menu's photos for this kiosk (first start)..."
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$BUILD_DIR/app/kiosk" \
    >"$BUILD_DIR/kiosk-first-start.log" 2>&1 &
  KIOSK_PID=$!
  for _ in $(seq 1 600); do
    photos_missing || break
    kill -0 "$KIOSK_PID" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1 # the catalogue cache is written by now; let the kiosk settle before it stops
  kill "$KIOSK_PID" 2>/dev/null || true
  wait "$KIOSK_PID" 2>/dev/null || true
  KIOSK_PID=""
  photos_missing && echo "Some photos did not arrive; see $BUILD_DIR/kiosk-first-start.log."
fi

echo
echo "Reference server:  http://127.0.0.1:$PORT/quintorapi.php  (data in $DATA_DIR)"
echo "Kitchen display:   http://127.0.0.1:$PORT/"
echo "Pickup board:      http://127.0.0.1:$PORT/tablero"
echo "Server log:        $SERVER_LOG"
echo "Kiosk drive root:  $KIOSK_ROOT"
echo

if [ -n "${DISPLAY:-}" ]; then
  echo "Starting the kiosk; close its window to stop the server."
  "$BUILD_DIR/app/kiosk"
  exit 0
fi

# No display: a virtual one, and a screenshot of the attract screen once it is ready.
for n in $(seq 99 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    DISPLAY_NUMBER=$n
    break
  fi
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break
  sleep 0.1
done

echo "No display: the kiosk runs on the virtual display $DISPLAY (console in $KIOSK_LOG)."
QT_QPA_PLATFORM=xcb "$BUILD_DIR/app/kiosk" >"$KIOSK_LOG" 2>&1 &
KIOSK_PID=$!

# The attract screen is ready once both photo folders have been assigned (after the server's
# catalogue and photo lists arrived); give it a moment to draw, then take the picture.
ready=no
for _ in $(seq 1 150); do
  if grep -qx 'Fotos cargadas' "$KIOSK_LOG" && grep -qx 'Fotos familias cargadas' "$KIOSK_LOG"; then
    ready=yes
    break
  fi
  kill -0 "$KIOSK_PID" 2>/dev/null || break
  sleep 0.1
done
sleep 2
SHOT="$BUILD_DIR/attract-screen.png"
if kill -0 "$KIOSK_PID" 2>/dev/null; then
  import -window root "$SHOT"
  [ "$ready" = yes ] || echo "The attract screen did not report ready in time; the screenshot shows what it had."
  echo "Screenshot of the attract screen: $SHOT"
  echo "The kiosk keeps running on $DISPLAY (xdotool can tap it); press Ctrl+C to stop it and the server."
  wait "$KIOSK_PID" || true
else
  echo "The kiosk stopped; its console:" >&2
  cat "$KIOSK_LOG" >&2
  exit 1
fi
