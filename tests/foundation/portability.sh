#!/usr/bin/env bash
# The kiosk's home is Windows: outside src/platform/ no kiosk source includes a header that only
# POSIX systems have (unistd.h, sys/..., pthread.h, ...). The platform layer keeps such calls
# behind its Windows branch.
#   portability.sh SOURCE_DIR
set -euo pipefail
cd "$1"
posix='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|pthread|dlfcn|termios|pwd|grp|poll|signal|syslog|dirent|libgen|glob|netdb|semaphore|spawn)\.h>|^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sys|arpa|netinet|linux)/'
found=$(grep -rnE "$posix" --include='*.cpp' --include='*.h' src app | grep -v '^src/platform/' || true)
if [ -n "$found" ]; then
  echo "POSIX-only headers outside src/platform/:"
  echo "$found"
  exit 1
fi
echo "no POSIX-only header outside src/platform/ ($(find src app -name '*.cpp' -o -name '*.h' | wc -l) files)"
