#!/usr/bin/env bash
# Three games in a row in the client's automatic mode: see three_games.py.
exec python3 "$(dirname "$0")/three_games.py" "$@"
