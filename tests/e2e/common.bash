# Shared by the end-to-end tests: a private runtime folder, the programs, waiting for output.
# Sourced, not run. Usage in a test: source "$(dirname "$0")/common.bash" "$1"
set -euo pipefail

BUILD=${1:?build folder}
BIN="$BUILD/bin"
WORK=$(mktemp -d /tmp/jinjiu-e2e.XXXXXX)
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
PIDS=()

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  sleep 0.2
  for pid in "${PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_E2E:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$WORK"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

# wait_for FILE PATTERN [SECONDS]: until a line matching the pattern appears.
wait_for() {
  local file=$1 pattern=$2 limit=${3:-20} i
  for ((i = 0; i < limit * 10; i++)); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no '$pattern' in $file after ${limit}s"
}

# start_server ARGS...: starts jinjiu-server on a free port; sets SERVER_PORT. The client reads its
# port as a signed 16-bit number, so the port is drawn from 20000..32767 rather than left to the OS.
start_server() {
  local try pid
  for try in 1 2 3 4 5 6 7 8; do
    SERVER_PORT=$((20000 + RANDOM % 12000))
    "$BIN/jinjiu-server" --port "$SERVER_PORT" --transcript "$WORK/transcript.txt" "$@" >"$WORK/server.log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      grep -q "listening on" "$WORK/server.log" 2>/dev/null && { PIDS+=($pid); return 0; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
  done
  fail "the server could not listen"
}

# start_lobby ARGS...: the lobby stand-in, reading commands from a fifo ($LOBBY_IN).
start_lobby() {
  LOBBY_IN="$WORK/lobby.in"
  mkfifo "$LOBBY_IN"
  exec 7<>"$LOBBY_IN"
  "$BIN/jinjiu-lobby" --client "$BIN/jinjiu" --port "$SERVER_PORT" "$@" <"$LOBBY_IN" >"$WORK/lobby.log" 2>&1 &
  LOBBY_PID=$!
  PIDS+=($LOBBY_PID)
}

lobby_says() { echo "$1" >&7; }
