#!/usr/bin/env bash
# Chat at a real table with three people and a bot: see table_chat.py.
exec python3 "$(dirname "$0")/table_chat.py" "$@"
