"""What every end-to-end test shares: a private work folder, the real programs it starts (server,
lobby stand-ins that launch the client, Xvfb), waiting on what they show, the table's layout as the
client writes it, and clean-up.

A test script takes the build folder as its first argument and, optionally, a folder to save
pictures of the table into as its second. Every wait has a deadline, a multiple of the one time
scale (runs.TIME_SCALE), and ends the test with the logs when it runs out; a failed run keeps its
work folder, with a picture of each of its displays, and says where it is.

The package's modules follow the parts of a run: runs (the work folder, processes, waits), server
(the reference server and its transcript), cards, displays, people (players and their input),
relay (link faults), sound, accessibility and layout.
"""
import sys

sys.dont_write_bytecode = True

from .accessibility import Accessibility  # noqa: E402
from .cards import card_id, card_suit, card_value, in_hand_order, seat_index  # noqa: E402
from .displays import SCREEN, DisplayPart  # noqa: E402
from .layout import Form, Layout, hand_cards, hand_on_screen, intersect, subtract  # noqa: E402
from .people import ORDINARY_USER, OrdinaryUser, Person, first_unsaid, quick_phrase_lists  # noqa: E402
from .relay import BACK, FaultRelay, relayed_player  # noqa: E402
from .runs import POLL_SECONDS, TIME_SCALE, RunBase  # noqa: E402
from .server import PORTS, Packet, ServerPart, free_port  # noqa: E402
from .sound import SOUND_RATE, Pulse  # noqa: E402
from . import cards, displays, wire  # noqa: E402

__all__ = ["Accessibility", "SEAT_MASK_BITS", "card_id", "card_suit", "card_value", "in_hand_order", "seat_index",
           "SCREEN", "displays", "Form", "Layout", "hand_cards", "hand_on_screen", "intersect", "subtract",
           "ORDINARY_USER", "OrdinaryUser", "Person", "first_unsaid", "quick_phrase_lists", "BACK", "FaultRelay", "relayed_player",
           "POLL_SECONDS", "TIME_SCALE", "PORTS", "Packet", "free_port", "SOUND_RATE", "Pulse", "wire", "Run"]


def __getattr__(name):
    if name == "SEAT_MASK_BITS":  # the server says it, so it is there once a run has named the build
        return cards.SEAT_MASK_BITS
    raise AttributeError("module %r has no attribute %r" % (__name__, name))


class Run(ServerPart, DisplayPart, RunBase):
    """One test run: its work folder, the processes it started, the server, its displays and its people."""

    def person(self, name, display=None, user=None, accessibility=False):
        """A player with a runtime folder of their own, on a display or offscreen; with a user, whose programs
        run as that user (see OrdinaryUser); with accessibility, whose client shows itself on an AT-SPI bus of
        its own (see Accessibility)."""
        return Person(self, name, display, user, accessibility)
