"""How cards and seats travel in the packets, and the hand's order, as the programs of the build say
them: the card code's parts and the seat masks from the server's protocol description
(jinjiu-server --describe-protocol), the order from the client, which sorts the codes it is given as
a deal sorts the hand (jinjiu --describe-hand-order). Nothing of them is written here.

The functions read the build of the run that started last (every Run names its build here as it
starts); each program is asked once per process, and the client once per hand. SEAT_MASK_BITS is
read as it is used, so only once a run has started.
"""
import functools
import json
import os
import subprocess

from . import wire

_bin = None  # the program folder of the run that started last


def use(bin_folder):
    """From now on, cards and seats as the programs in bin_folder say them."""
    global _bin
    _bin = bin_folder


def _program(name):
    if _bin is None:
        raise RuntimeError("cards and seats are read from the build's programs: start a harness.Run first")
    return os.path.join(_bin, name)


class _Facts:
    """The card code's parts and the seat masks of one server's description."""

    def __init__(self, description):
        self.parts = {name: (part["shift"], part["mask"]) for name, part in description["cardCode"].items()}
        seats = description["seatMask"]
        self.seat_mask_bits = seats["bits"]
        self.seats = {mask: seat for seat, mask in enumerate(seats["seats"])}


@functools.lru_cache(maxsize=None)
def _facts_of(server):
    return _Facts(wire.described(server))


def _facts():
    return _facts_of(_program("jinjiu-server"))


def _part(code, name):
    shift, mask = _facts().parts[name]
    return (code >> shift) & mask


def card_value(code):
    """A card code's order value (8 to 19)."""
    return _part(code, "value")


def card_suit(code):
    """A card code's suit mask."""
    return _part(code, "suit")


def card_id(code):
    """The identifier a play sends back for the card."""
    return _part(code, "id")


def card_code(value, suit, identifier=0):
    """The code of a card from its parts, as a turn report gives them apart."""
    code = 0
    for name, part in (("value", value), ("suit", suit), ("id", identifier)):
        shift, mask = _facts().parts[name]
        if part & ~mask:
            raise ValueError("%d does not fit the card code's %s" % (part, name))
        code |= part << shift
    return code


def in_hand_order(codes):
    """Card codes in the client's order of the hand (at most the ten of a hand)."""
    return list(_hand_order(_program("jinjiu"), tuple(codes)))


@functools.lru_cache(maxsize=None)
def _hand_order(client, codes):
    done = subprocess.run([client, "--describe-hand-order"] + [str(c) for c in codes], stdin=subprocess.DEVNULL,
                          capture_output=True, encoding="utf-8", errors="replace")
    if done.returncode != 0:
        raise RuntimeError("%s --describe-hand-order: %s" % (client, done.stderr.strip()))
    return tuple(json.loads(done.stdout)["handOrder"])


def seat_mask(byte):
    """The seat mask a byte carries, without what else shares the byte."""
    return byte & _facts().seat_mask_bits


def seat_index(mask):
    """The seat (0 to 3) of a seat mask; a KeyError for a mask no seat has."""
    return _facts().seats[seat_mask(mask)]


def __getattr__(name):
    if name == "SEAT_MASK_BITS":  # the bits of a byte a seat mask travels in
        return _facts().seat_mask_bits
    raise AttributeError("module %r has no attribute %r" % (__name__, name))
