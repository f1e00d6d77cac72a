"""The windows and controls the client shows, as it writes them to its layout file, and where a
click reaches a control."""
import re


class Layout:
    """The windows the client shows and their controls, as the client wrote them last."""

    def __init__(self, data):
        self.forms = {f["name"]: Form(f) for f in data.get("forms", [])}
        self.web = {p["panel"]: p for p in data.get("web", [])}

    def form(self, name):
        return self.forms.get(name)

    def control(self, form, name, index=-1):
        f = self.forms.get(form)
        return f.control(name, index) if f else None

    def shown(self, form, name, index=-1):
        """Visible and enabled."""
        c = self.control(form, name, index)
        return bool(c and c["visible"] and c["enabled"])

    def find_role(self, role):
        """The window and the control with the role (src/ui/roles.h), or None."""
        for f in self.forms.values():
            c = f.by_role(role)
            if c:
                return f, c
        return None

    def by_role(self, role):
        """The control with the role, in whichever window, or None."""
        found = self.find_role(role)
        return found[1] if found else None

    def shown_role(self, role):
        """The control with the role is visible and enabled."""
        c = self.by_role(role)
        return bool(c and c["visible"] and c["enabled"])

    def panel(self, number):
        """A web panel: its place in the table window, whether it shows, its pages loaded and failed."""
        return self.web.get(number)


class Form:
    """One shown window: its screen rectangle, the control with the keyboard, its controls."""

    def __init__(self, data):
        self.name = data["name"]
        self.caption = data.get("caption", "")
        self.x, self.y, self.width, self.height = data["x"], data["y"], data["width"], data["height"]
        self.focus = data.get("focus")
        self.controls = data["controls"]  # back to front
        self.by_key = {}
        self.roles = {}
        for z, c in enumerate(self.controls):
            c["z"] = z
            self.by_key[(c["name"], c["index"])] = c
            if "role" in c:
                self.roles[c["role"]] = c

    def control(self, name, index=-1):
        return self.by_key.get((name, index))

    def by_role(self, role):
        return self.roles.get(role)

    def all_roles(self, family):
        """The visible controls whose roles number a family (family_1, family_2, ...), left to right."""
        found = [c for role, c in self.roles.items()
                 if re.fullmatch(re.escape(family) + r"_\d+", role) and c["visible"]]
        return sorted(found, key=lambda c: (c["x"], c["y"]))

    def has_focus(self, name, index=-1):
        return bool(self.focus and self.focus["name"] == name and self.focus["index"] == index)

    def all(self, name):
        """The visible members of a control array, left to right."""
        found = [c for c in self.controls if c["name"] == name and c["visible"]]
        return sorted(found, key=lambda c: (c["x"], c["y"]))

    def screen_rect(self, c):
        return (self.x + c["x"], self.y + c["y"], self.x + c["x"] + c["width"], self.y + c["y"] + c["height"])

    def _chain(self, c):
        """The control and its containers, outermost first."""
        chain = [c]
        while chain[0]["container"]:
            parent = self.by_key.get((chain[0]["container"]["name"], chain[0]["container"]["index"]))
            if not parent:
                break
            chain.insert(0, parent)
        return chain

    def _clip(self, c):
        rect = None
        for link in self._chain(c):
            rect = intersect(rect, self.screen_rect(link)) if rect else self.screen_rect(link)
            if not rect:
                return None
        return rect

    def _above(self, d, c):
        """Whether d is drawn over c: what a container holds lies over it, later siblings over earlier ones."""
        pd = [link["z"] for link in self._chain(d)]
        pc = [link["z"] for link in self._chain(c)]
        for a, b in zip(pd, pc):
            if a != b:
                return a > b
        return len(pd) > len(pc)

    def point(self, name, index=-1, row=None, over=()):
        """A screen point where a click reaches the control (and the row of a list), or None; over
        are the rectangles of the windows above this one."""
        c = self.control(name, index)
        if not c or not c["visible"]:
            return None
        rect = self._clip(c)
        if rect and row is not None:
            found = [r for r in c.get("rows", []) if r[0] == row]
            if not found:
                return None
            top = self.y + c["y"] + found[0][1]
            rect = intersect(rect, (rect[0], top, rect[2], top + found[0][2]))
        if not rect:
            return None
        free = [rect]
        covers = [self._clip(d) for d in self.controls
                  if d is not c and d["visible"] and d.get("mouse", True) and self._above(d, c)]
        for cover in [r for r in covers if r] + list(over):
            free = [piece for f in free for piece in subtract(f, cover)]
            if not free:
                return None
        best = max(free, key=lambda r: min(r[2] - r[0], r[3] - r[1]))
        return ((best[0] + best[2]) // 2, (best[1] + best[3]) // 2)


def intersect(a, b):
    r = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return r if r[0] < r[2] and r[1] < r[3] else None


def subtract(a, b):
    """The parts of rectangle a outside rectangle b."""
    i = intersect(a, b)
    if not i:
        return [a]
    pieces = [(a[0], a[1], a[2], i[1]), (a[0], i[3], a[2], a[3]),
              (a[0], i[1], i[0], i[3]), (i[2], i[1], a[2], i[3])]
    return [p for p in pieces if p[0] < p[2] and p[1] < p[3]]


def hand_cards(layout):
    """The own hand's card controls shown, left to right. Played cards stay on the table in the same
    controls, drawn smaller than the hand."""
    table = layout.form("MainForm")
    cards = table.all("cardImage0") if table else []
    if cards:
        size = max((c["width"], c["height"]) for c in cards)
        cards = [c for c in cards if (c["width"], c["height"]) == size]
    return cards


def hand_on_screen(layout, count=None):
    """The own hand's card controls left to right once all count of them (or, without a count, however
    many there are) lie in their places, none still sliding in while it is dealt or laid out again; else
    None."""
    cards = hand_cards(layout)
    if not cards or (count is not None and len(cards) != count):
        return None
    steps = [b["x"] - a["x"] for a, b in zip(cards, cards[1:])]
    if steps and (max(steps) - min(steps) > 1 or min(steps) <= 0):
        return None
    return cards
