#!/usr/bin/env bash
# The lobby launches the client, which connects to the server, logs in and reports it; the
# password never shows in the process list; a refused account ends the client.
source "$(dirname "$0")/common.bash" "$1"
export QT_QPA_PLATFORM=offscreen JINJIU_ECHO=1

PASSWORD="Pw-$RANDOM-secret"
printf '%s' "$PASSWORD" >"$WORK/password"
printf 'alice:%s\nbob:other\n' "$PASSWORD" >"$WORK/accounts"
start_server --accounts "$WORK/accounts"

# Accepted.
start_lobby --account alice --password-file "$WORK/password"
wait_for "$WORK/lobby.log" "client: Sysmsg(0): 连接服务器成功！"
grep -q "server: login alice accepted" "$WORK/server.log" || fail "server did not accept alice"
if ps -eo args | grep -F -- "$PASSWORD" | grep -v grep >/dev/null; then
  fail "the process list shows the password"
fi
grep -qF -- "$PASSWORD" "$WORK/lobby.log" "$WORK/server.log" "$WORK/transcript.txt" && fail "a log shows the password"
first22=$(grep -n "lobby: message 22" "$WORK/lobby.log" | head -1 | cut -d: -f1)
first771=$(grep -n "lobby: message 771" "$WORK/lobby.log" | head -1 | cut -d: -f1)
[ -n "$first22" ] && [ -n "$first771" ] && [ "$first22" -lt "$first771" ] || fail "lobby saw no 22 before 771"
grep -q "client: Sysmsg(1): 欢迎进入" "$WORK/lobby.log" || fail "no welcome line"

# The lobby asks whether a game runs: the answer is 1024 (idle).
lobby_says 1125
wait_for "$WORK/lobby.log" "lobby: message 1024"
# The lobby asks the table to leave: the server sees the leave packet and the client idles.
lobby_says 1024
wait_for "$WORK/transcript.txt" " in 16 " 10
lobby_says quit
wait "$LOBBY_PID" 2>/dev/null || true

# Refused: the lobby hears 22 and is restored, and the client ends by itself.
printf 'wrong' >"$WORK/password"
rm -f "$WORK/lobby.in"
start_lobby --account bob --password-file "$WORK/password"
wait_for "$WORK/lobby.log" "client exited" 20
grep -q "lobby: restore" "$WORK/lobby.log" || fail "lobby was not restored after the refusal"
grep -q "server: login bob refused" "$WORK/server.log" || fail "server did not refuse bob"
echo "e2e login: passed"
