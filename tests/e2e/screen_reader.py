"""The table as a screen reader finds it: one person against three bots under Xvfb, the client on an
AT-SPI bus of its own (a private D-Bus session with at-spi2-core), read with pyatspi.

One reader runs through both games, as a screen reader does, and keeps what it learnt of the tree
from the events the client sends. After each deal the ten cards of the hand are the items of the
hand's list (several may be chosen), named as the server dealt them, in the hand's order: the
second deal's as much as the first's, though the same controls lay on the table between. The
buttons carry their captions, the seats their players, the clock its seconds, and a seat that
declared says so. The client's own clock then plays the game out, and the announcements the
reader hears (notifications that show) name every play and pass of the server's transcript, in
order, and then the results with how the game ended. The score board's lines are list items with
the texts it shows; after N and the second deal, Esc's leave question is a dialog that reads its
question and its warning, with the keyboard on 取消; Esc closes it again. One control at a time
claims the keyboard.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
SERVER = ["--bots", "3", "--seed", "14", "--bot-delay", "100", "--bid-seconds", "6", "--turn-seconds", "2"]
DEAL_SAID = "client: announce: 发牌，你的牌："  # said at the end of a deal
BUTTONS = ["排序", "上一轮", "恢复", "发送", "聊天", "开始", "音效", "隐藏", "战绩", "积分", "帮助", "离开"]
HAND_LIST = "你的牌"  # the hand's list's name


with harness.Run("screen_reader") as run:

    def showing(node):
        return "showing" in node["states"] and "visible" in node["states"]

    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True), accessibility=True)
    ax = alice.accessibility
    alice.env["JINJIU_ECHO_LABELS"] = "Nid"  # the players' names by their portraits
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    hand = run.wait_for(run.dealt_hand, 30, "the deal")
    own = harness.seat_index(run.dealt_seat())
    alice.wait_hand(10)

    # ---- the tree after the deal ----

    def hand_list(tree):
        return next((n for n in ax.nodes(tree) if n["role"] == "list" and n["name"] == HAND_LIST), None)

    def hand_names(tree):
        """The hand's list's items, in its order, each a showing card."""
        found = hand_list(tree)
        if not found or "multiselectable" not in found["states"]:
            return None
        faces = set(run.wire.card_names.values())
        items = [n for n in found["children"] if n["role"] == "list item" and showing(n) and n["name"] in faces]
        return [n["name"] for n in items] if len(items) == len(found["children"]) else None

    def focused(tree):
        return [(n["role"], n["name"]) for n in ax.nodes(tree) if "focused" in n["states"]]

    want = [run.wire.card_name(c) for c in hand]
    nicknames = alice.nicknames()

    def buttons(tree):
        return {n["name"] for n in ax.nodes(tree) if n["role"] == "push button" and showing(n)}

    def seats(tree):
        return [n["name"] for n in ax.nodes(tree) if n["role"] == "panel" and showing(n)]

    def unread_seat(tree):
        """The first player whose seat does not read their name and how many cards they hold, or None."""
        return next((nickname for nickname in nicknames.values()
                     if not any(nickname in s and re.search(r"剩 \d+ 张", s) for s in seats(tree))), None)

    # The declaration's clock runs only a few seconds, after the deal's slide: a tree read at one moment may
    # miss it on a loaded machine, the reader's events never do.
    ax.wait_event(lambda e: e["role"] == "label" and e["name"].startswith("还剩 ") and e["name"].endswith(" 秒"), 20,
                  "the clock reading its seconds")

    # The hand, the buttons and the seats as one tree reads them: each reaches the reader in its own time.
    last = {}

    def read_after_deal():
        tree = last["tree"] = ax.tree()
        return hand_names(tree) == want and set(BUTTONS) <= buttons(tree) and unread_seat(tree) is None
    if not run.poll(read_after_deal, 15):
        tree = last["tree"]
        if hand_names(tree) != want:
            run.fail("the hand's ten cards are not named %s: %s" % (want, hand_names(tree)))
        missing = [b for b in BUTTONS if b not in buttons(tree)]
        if missing:
            run.fail("no push buttons named %s among %s" % (missing, sorted(buttons(tree))))
        run.fail("no seat reads %s and their cards: %s" % (unread_seat(tree), seats(tree)))

    # A seat that declared says it, as long as the game lasts.
    spoken = run.spoken
    said_declarations = {}
    passed = run.wire.value("declare_choice.choice", "pass")
    for p in run.transcript("out", "declare"):
        word = spoken["declarationWords"].get(str(p.field("code")))
        if word and p.field("code") not in (passed, run.wire.value("declare_choice.choice", "surrender")):
            said_declarations[harness.seat_index(p.field("seat"))] = word
    for seat, word in said_declarations.items():
        who = nicknames[(seat - own) % 4]
        if not run.poll(lambda: any(who in s and spoken["seatDeclared"] + word in s for s in seats(ax.tree())), 10):
            run.fail("%s's seat does not say its %s: %s" % (who, word, seats(ax.tree())))

    # ---- the announcements of a whole game ----

    run.wait_line("server.log", "game 1 over", 200, "the end of game 1")
    ended = run.transcript("out", "round_end")[0].ms

    expected = run.turn_texts(own, nicknames, ended)

    def heard():
        return [e["name"] for e in ax.events("object:state-changed:showing", role="notification") if e["detail1"] == 1]

    def lists_changed():
        return [e for e in ax.events("object:children-changed") if e["role"] == "list" and e["name"] == HAND_LIST]

    # The client may still be showing the last turns when the server has ended the game.
    if not run.poll(lambda: harness.first_unsaid(expected, heard()) is None, 10):
        run.fail("no announcement names %r in order; heard %s" % (harness.first_unsaid(expected, heard()), heard()))

    # ---- the results, the score board's lines, the leave question ----

    alice.wait_line("form Score shown", 20, "the score board")
    note = run.transcript("out", "round_end")[0].field("note")
    if not run.poll(lambda: any(note in text and spoken["finalScore"] in text for text in heard()), 10):
        run.fail("the results were not announced with %r: %s" % (note, heard()[-5:]))
    # The board's lines, as the client shows them: per seat its detail lines and its final line. A new
    # window's lines are echoed after the line that says it is shown, and all of them before the layout
    # that holds the window is written.
    alice.wait_form("Score")
    lines = {line for s in range(8) for line in alice.echoed("State(%d)" % s) if line.strip()}

    def items(tree):
        return {n["name"] for n in ax.nodes(tree) if n["role"] == "list item" and showing(n)}

    if not run.poll(lambda: lines <= items(ax.tree()), 10):
        run.fail("score board lines not read: %s" % sorted(lines - items(ax.tree())))
    deals_said = alice.count(DEAL_SAID)
    alice.press("n")
    alice.wait_line("form Score hidden", 10, "N to close the score board")
    # A new game puts the leave question away: asked once the second deal is in the hand.
    run.wait_for(lambda: run.dealt_hand(ended), 30, "the second deal")
    alice.wait_hand(10)
    # The cards lie in place before the deal is through: the game counts as running, and the question
    # warns of the penalty, only from the deal's announcement on.
    run.wait_for(lambda: alice.count(DEAL_SAID) > deals_said, 10, "the announcement of the second deal")
    # The same reader, which knew the cards on the table between: the new hand's ten, as cards.
    second = [run.wire.card_name(c) for c in run.dealt_hand(ended)]
    if not run.poll(lambda: hand_names(last.__setitem__("tree", ax.tree()) or last["tree"]) == second, 15):
        run.fail("after the second deal the reader finds the hand %s, not %s; items %s"
                 % (hand_names(last["tree"]), second, [(n["role"], n["name"]) for n in
                                                       (hand_list(last["tree"]) or {"children": []})["children"]]))
    if not lists_changed():
        run.fail("the hand's list never told the reader of its items coming and going")
    run.wait_for(lambda: alice.active_form() == TABLE, 10, "the table to have the keyboard")
    alice.press("Escape")
    alice.wait_line("form frmExit shown", 5, "the leave question")

    question, warning = spoken["leaveQuestion"], spoken["leavePenalty"]

    def dialog(tree):
        """The question read whole as a dialog, its text and buttons shown, the keyboard on 取消 alone."""
        window = [n for n in ax.nodes(tree) if n["role"] == "dialog" and n["description"] == question + warning]
        found = [[n for n in ax.nodes(tree) if n["role"] == role and n["name"] == name and showing(n)]
                 for role, name in (("label", question), ("label", warning), ("push button", "退出"),
                                    ("push button", "取消"))]
        return window and all(found) and focused(tree) == [("push button", "取消")]

    if not run.poll(lambda: dialog(last.__setitem__("tree", ax.tree()) or last["tree"]), 10):
        tree = last["tree"]
        run.fail("the leave question is not a dialog read whole with the keyboard on 取消: dialogs %s, focused %s, %s"
                 % ([(n["name"], n["description"]) for n in ax.nodes(tree) if n["role"] == "dialog"], focused(tree),
                    [(n["role"], n["name"], n["states"]) for n in ax.nodes(tree) if n["name"] in
                     (question, warning, "退出", "取消")]))
    alice.press("Escape")
    alice.wait_line("form frmExit hidden", 5, "Esc to close the leave question")
    if not run.poll(lambda: len(focused(last.__setitem__("tree", ax.tree()) or last["tree"])) == 1, 10):
        run.fail("not one control claims the keyboard once the question closed: %s" % focused(last["tree"]))
    print("e2e screen_reader: passed (%d plays and passes announced, %d announcements)"
          % (len(expected), len(heard())))
