#!/usr/bin/env bash
# Checks of the Debian packages, one a call, as the test command runs them:
#   bash tests/packaging/check.sh build      build the packages (scripts/package.sh)
#   bash tests/packaging/check.sh lintian    lintian: no error, no warning; the AppStream
#                                            metadata valid
#   bash tests/packaging/check.sh units      systemd-analyze verify on every unit; the server's
#                                            exposure (security --offline) 1.5 or lower
#   bash tests/packaging/check.sh server     the packaged kiosk-server, from a scratch root (dpkg
#                                            -x), answers a kiosk's request with its sample menu
#   bash tests/packaging/check.sh help       every command answers --help; the man page names
#                                            every command and option --help gives
#   bash tests/packaging/check.sh session    the packaged kiosk session under headless cage, as an
#                                            unprivileged user: the attract screen on a screenshot,
#                                            with the branding folder's logo
# The packages are those in build/package (KIOSK_PACKAGE_DIR).
set -euo pipefail
cd "$(dirname "$0")/../.."

PKG_DIR=${KIOSK_PACKAGE_DIR:-build/package}
MAX_EXPOSURE=1.5

fail() {
  echo "!! $*" >&2
  exit 1
}

# The packages unpacked into a fresh scratch root.
scratch_root() {
  local root=$1 deb
  for deb in "$PKG_DIR"/tembrio-kiosk_*.deb "$PKG_DIR"/tembrio-kiosk-server_*.deb \
      "$PKG_DIR"/tembrio-kiosk-session_*.deb; do
    [ -f "$deb" ] || fail "no package $deb: run the build step first"
    dpkg -x "$deb" "$root"
  done
}

step_build() {
  bash scripts/package.sh
}

step_lintian() {
  local out
  out=$(lintian --fail-on none "$PKG_DIR"/*.deb 2>&1 | grep -v '^running with root privileges' || true)
  echo "${out:-lintian: nothing to report}"
  if grep -qE '^[EW]: ' <<<"$out"; then fail "lintian reports errors or warnings"; fi
  local root
  root=$(mktemp -d)
  trap 'rm -rf "$root"' RETURN
  scratch_root "$root"
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the AppStream metadata is not valid"
}

step_units() {
  local root unit score
  root=$(mktemp -d)
  trap 'rm -rf "$root"' RETURN
  # systemd-analyze checks the units against a root that holds the host's own units and the
  # programs they start, with the packages unpacked over it.
  mkdir -p "$root/lib/systemd" "$root/usr/bin"
  cp -r /lib/systemd/system "$root/lib/systemd/"
  ln -s usr/bin "$root/bin"
  cp "$(type -P kill)" "$root/usr/bin/"
  scratch_root "$root"
  for unit in "$root"/lib/systemd/system/tembrio-*; do
    MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" "$unit" ||
      fail "systemd-analyze verify refuses $(basename "$unit")"
    echo "verified: $(basename "$unit")"
  done
  score=$(systemd-analyze security --offline=true --root="$root" \
    "$root/lib/systemd/system/tembrio-kiosk-server.service" |
    sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  [ -n "$score" ] || fail "systemd-analyze security gave no score"
  echo "tembrio-kiosk-server.service exposure: $score (at most $MAX_EXPOSURE)"
  awk -v s="$score" -v m="$MAX_EXPOSURE" 'BEGIN { exit !(s <= m) }' ||
    fail "the server's unit is exposed $score, more than $MAX_EXPOSURE"
}

step_server() {
  local root data log pid port answer
  root=$(mktemp -d)
  data=$(mktemp -d)
  log="$data/server.log"
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$root" "$data"' RETURN
  scratch_root "$root"
  "$root/usr/bin/kiosk-server" --port 0 --data "$data/datos" 2>"$log" &
  pid=$!
  for _ in $(seq 1 300); do
    port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log")
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$log"; fail "the packaged kiosk-server did not start"; }
    sleep 0.1
  done
  [ -n "$port" ] || fail "the packaged kiosk-server did not listen"
  answer=$(curl -sS --max-time 30 -H 'Content-Type: application/json' \
    -d '{"db_host":"SAMPLEDB","action":"consulta_articulos"}' "http://127.0.0.1:$port/quintorapi.php")
  python3 -c '
import json, sys
a = json.loads(sys.argv[1])
names = [x["nombre_articulo"] for x in a["articulos"]]
assert "Tacos al Pastor" in names and len(a["familias"]) == 7, (len(names), a.get("familias"))
print("the packaged server answers with %d dishes in %d families" % (len(names), len(a["familias"])))
' "$answer" || fail "the packaged server's answer is not the sample menu: ${answer:0:300}"
  kill "$pid"
  wait "$pid" || fail "the packaged kiosk-server did not stop cleanly on SIGTERM"
  pid=""
}

step_help() {
  local root server man commands cmd opt
  root=$(mktemp -d)
  trap 'rm -rf "$root"' RETURN
  scratch_root "$root"
  server="$root/usr/bin/kiosk-server"
  man=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/kiosk-server.1.gz" 2>/dev/null | col -b)
  # The commands --help lists, each of which must answer --help itself.
  commands=$("$server" --help | sed -n 's/^  kiosk-server \([a-z]*\) .*/\1/p' | sort -u)
  for cmd in menu admin backup restore; do
    grep -qx "$cmd" <<<"$commands" || fail "kiosk-server --help does not list \"$cmd\""
  done
  for cmd in "" $commands; do
    "$server" $cmd --help >"$root/help.txt" || fail "kiosk-server $cmd --help: status $?"
    [ -s "$root/help.txt" ] || fail "kiosk-server $cmd --help prints nothing"
    # Every option it gives is in the man page, and every line fits an 80-column terminal.
    for opt in $(grep -oE '(^|[ ,])--[a-z][a-z-]*' "$root/help.txt" | tr -d ' ,' | sort -u); do
      grep -qe "$opt" <<<"$man" || fail "the man page lacks $opt of kiosk-server $cmd"
    done
    # (The usage line names the program as it was started.)
    if awk '!/^Usage: / && length > 80 { exit 1 }' "$root/help.txt"; then :; else
      fail "kiosk-server $cmd --help has lines over 80 columns"
    fi
    # Qt wraps at a blank or after punctuation: a line that ends inside a path, a name or a
    # number (after "/", "_", "|" or a hyphen that follow a letter or digit, or after "." before
    # a lower-case letter or digit) cut a word.
    if awk 'NR > 1 && prev ~ /[A-Za-z0-9]([\/_|]|-)$/ { exit 1 }
        NR > 1 && prev ~ /[.]$/ && $0 ~ /^ *[a-z0-9]/ { exit 1 } { prev = $0 }' "$root/help.txt"; then :; else
      fail "kiosk-server $cmd --help cuts a word across lines"
    fi
    [ -z "$cmd" ] || grep -qE "^ *kiosk-server $cmd" <<<"$man" ||
      fail "the man page does not describe kiosk-server $cmd"
    echo "kiosk-server ${cmd:+$cmd }--help: ok"
  done
}

step_session() {
  bash tests/packaging/session.sh
}

case "${1:-}" in
  build | lintian | units | server | help | session) "step_$1" ;;
  *) fail "usage: check.sh build|lintian|units|server|help|session" ;;
esac
