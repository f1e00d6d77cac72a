#!/usr/bin/env bash
# Real mouse clicks at the real table: see play_cards.py.
exec python3 "$(dirname "$0")/play_cards.py" "$@"
