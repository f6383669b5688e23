#!/usr/bin/env bash
# The packaged kiosk session for real: tembrio-kiosk-session (cage with the kiosk on Wayland),
# unpacked from the packages into a scratch root, runs under cage's headless backend as an
# unprivileged user against the packaged kiosk-server. A screenshot (grim) of the output must
# show the attract screen filling it: the touch prompt's red band centred at the bottom, and at
# the top right the restaurant's logo from the branding folder (Fondavista/marca/tembrio.png, a
# plain green picture here) instead of the built-in one.
# As root (CI), the session runs as the system user tembrio-prueba, made once and reused.
set -euo pipefail
cd "$(dirname "$0")/../.."

PKG_DIR=${KIOSK_PACKAGE_DIR:-build/package}
TEST_USER=tembrio-prueba

fail() {
  echo "!! $*" >&2
  [ -n "${work:-}" ] && for f in "$work"/kiosk.log "$work"/server.log; do
    [ -f "$f" ] && { echo "--- $f"; tail -n 40 "$f"; } >&2
  done
  exit 1
}

work=$(mktemp -d)
chmod 755 "$work"
pids=()
stop_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
cleanup() {
  local p
  for p in "${pids[@]}"; do stop_tree "$p"; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  id -u "$TEST_USER" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$TEST_USER"
  as_user=(runuser -u "$TEST_USER" --)
fi

root="$work/root"
for deb in "$PKG_DIR"/tembrio-kiosk_*.deb "$PKG_DIR"/tembrio-kiosk-server_*.deb \
    "$PKG_DIR"/tembrio-kiosk-session_*.deb; do
  [ -f "$deb" ] || fail "no package $deb: build the packages first"
  dpkg -x "$deb" "$root"
done

# The restaurant's server, with its sample menu.
"$root/usr/bin/kiosk-server" --port 0 --data "$work/datos" 2>"$work/server.log" &
pids+=($!)
port=""
for _ in $(seq 1 300); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the packaged kiosk-server did not start"

# The session user's home: the kiosk's folders, an advertisement (so the attract view with the
# logo shows), and the branding folder's logo.
home="$work/home"
mkdir -p "$home/C/Fondavista/marca" "$home/C/Anuncios_Quintor" "$home/C/Imagenes_Platillos" \
  "$home/C/Imagenes_Familias" "$home/run"
printf '%s' "127.0.0.1:$port|SAMPLEDB" >"$home/C/Fondavista/configuracion.txt"
cp "$(ls assets/demo/anuncios/*.jpg | head -n1)" "$home/C/Anuncios_Quintor/"
convert -size 833x240 xc:'#00C800' "PNG32:$home/C/Fondavista/marca/tembrio.png"
if [ ${#as_user[@]} -gt 0 ]; then chown -R "$TEST_USER" "$home"; fi
chmod 700 "$home/run"

# cage headless, drawing with pixman, no input devices; the kiosk finds its programs in the
# scratch root first. No DISPLAY: the kiosk must come up on Wayland.
"${as_user[@]}" env -i HOME="$home" PATH="$root/usr/bin:/usr/bin:/bin" XDG_RUNTIME_DIR="$home/run" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" \
  "$root/usr/bin/tembrio-kiosk-session" >"$work/kiosk.log" 2>&1 &
pids+=($!)

ready=no
for _ in $(seq 1 900); do
  if grep -qx 'Fotos cargadas' "$work/kiosk.log" && grep -qx 'Fotos familias cargadas' "$work/kiosk.log"; then
    ready=yes
    break
  fi
  kill -0 "${pids[1]}" 2>/dev/null || fail "the kiosk session ended"
  sleep 0.1
done
[ "$ready" = yes ] || fail "the kiosk did not reach the attract screen"
socket=""
for s in "$home"/run/wayland-*; do
  case "$s" in *.lock) ;; *) [ -S "$s" ] && socket=$(basename "$s") ;; esac
done
[ -n "$socket" ] || fail "cage made no Wayland socket"
shot="$work/shot.png"
# The mean colour of a box of the screenshot, as "R G B" from 0 to 255.
mean() {
  convert "$shot" -crop "$1" +repage -resize '1x1!' -depth 8 \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
red() { read -r r g b <<<"$1" && [ "$r" -gt 90 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; }
# cage's headless output shows the first frames some seconds after the kiosk drew them: a
# screenshot a second until the attract screen's prompt is on it.
for _ in $(seq 1 60); do
  "${as_user[@]}" env XDG_RUNTIME_DIR="$home/run" WAYLAND_DISPLAY="$socket" grim "$home/shot.png" ||
    fail "grim took no screenshot"
  cp "$home/shot.png" "$shot"
  read -r width height < <(identify -format '%w %h\n' "$shot")
  # The prompt band: the lower 13 % of the screen, its middle fifth, in the prompt's red.
  band=$(mean "$((width / 5))x$((height * 4 / 100))+$((width * 2 / 5))+$((height * 92 / 100))")
  red "$band" && break
  sleep 1
done
mkdir -p build && cp "$shot" build/kiosk-session-shot.png
# The advertisement across the whole width (the window fills the output): its left and right
# edges at mid-height are the picture's, not the black background.
left=$(mean "8x$((height / 10))+0+$((height * 45 / 100))")
right=$(mean "8x$((height / 10))+$((width - 8))+$((height * 45 / 100))")
# The logo: 0.075 of the height tall, 833:240 wide, 10 from the top and right edges.
lh=$((height * 75 / 1000))
lw=$((lh * 833 / 240))
logo=$(mean "$((lw / 2))x$((lh / 2))+$((width - 10 - lw * 3 / 4))+$((10 + lh / 4))")
echo "screenshot ${width}x${height} (build/kiosk-session-shot.png): prompt $band," \
  "edges $left / $right, logo $logo"
red "$band" || fail "no red touch prompt centred at the bottom of the screen ($band)"
for edge in "$left" "$right"; do
  read -r r g b <<<"$edge"
  [ $((r + g + b)) -gt 60 ] || fail "the advertisement does not span the output ($left / $right)"
done
read -r r g b <<<"$logo"
[ "$g" -gt 150 ] && [ "$r" -lt 60 ] && [ "$b" -lt 60 ] ||
  fail "the logo at the top right is not the branding folder's ($logo)"
# The kiosk is a Wayland client of cage, not an X one through Xwayland: Qt's Wayland platform
# is loaded in its process.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do echo "$child"; descendants "$child"; done
}
kiosk_pid=""
for p in $(descendants "${pids[1]}"); do
  [ "$(cat "/proc/$p/comm" 2>/dev/null)" = tembrio-kiosk ] && kiosk_pid=$p
done
[ -n "$kiosk_pid" ] || fail "no tembrio-kiosk process under cage"
grep -q 'libQt6WaylandClient' "/proc/$kiosk_pid/maps" ||
  fail "the kiosk does not run on Wayland (Qt's Wayland platform is not loaded)"
echo "the kiosk session shows the attract screen with the restaurant's logo, on Wayland"
