#!/usr/bin/env python3
"""Writes the JSON sources of the demo game "The Lantern of Larkhollow".

    python3 demo/make_demo.py RTPFOLDER [OUTDIR]

RTPFOLDER is the run-time package written by kestrel-rtp; the tileset records
are taken from its "ChipSet/<name>.json" fragments. OUTDIR defaults to
demo/json beside this script. The output is committed, so building the game
needs only `kestrel-data build` for each file.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- ids

FIELD_SET, TOWN_SET = 1, 2
MAP_TOWN, MAP_MEADOW, MAP_INN, MAP_HOUSE, MAP_CAVE, MAP_STORE = 1, 2, 3, 4, 5, 6
MAP_DEPTHS = 7

SW_CHEST_TOWN, SW_CHEST_MEADOW, SW_CHEST_CAVE, SW_LANTERN, SW_MET_ELDER, SW_CHEST_HOUSE = 1, 2, 3, 4, 5, 6
SW_INTRO_SEEN = 7
SW_CHEST_DEPTHS = 8
ANIM_SPARKLE, ANIM_LANTERN = 1, 2
HERO = 10001
SNOW, NO_WEATHER = 2, 0
VAR_TALKS = 1

ITEM_POTION, ITEM_ETHER, ITEM_SWORD, ITEM_VEST, ITEM_LANTERN = 1, 2, 3, 4, 5

# ---------------------------------------------------------------- command lists


def line(code, indent=0, text="", args=()):
    return {"code": code, "indent": indent, "text": text, "args": list(args)}


class Script:
    """A command list written top to bottom; blocks raise the depth."""

    def __init__(self):
        self.lines = []
        self.depth = 0
        self.has_face = False

    def add(self, code, text="", args=()):
        self.lines.append(line(code, self.depth, text, args))
        return self

    def face(self, name, index, right=False):
        self.has_face = True
        return self.add(10130, name, [index, 1 if right else 0, 0])

    def no_face(self):
        self.has_face = False
        return self.add(10130, "", [0, 0, 0])

    def say(self, *texts):
        # A line must fit the window: 6 pixels a character, 226 pixels beside a face, 298 without.
        limit = 37 if self.has_face else 49
        assert len(texts) <= 4, texts
        for t in texts:
            assert len(t) <= limit, "message line too long: " + t
        self.add(10110, texts[0])
        for t in texts[1:]:
            self.add(20110, t)
        return self

    def choices(self, cancel, cases):
        """cases: list of (label, body function taking the script)."""
        self.add(10140, "/".join(label for label, _ in cases), [cancel])
        for n, (label, body) in enumerate(cases):
            self.add(20140, label, [n])
            self.depth += 1
            body(self)
            self.add(0)
            self.depth -= 1
        return self.add(20141)

    def branch_switch(self, switch, on, then, otherwise=None):
        self.add(12010, "", [0, switch, 0 if on else 1])
        self.depth += 1
        then(self)
        self.add(0)
        self.depth -= 1
        if otherwise is not None:
            self.add(22010)
            self.depth += 1
            otherwise(self)
            self.add(0)
            self.depth -= 1
        return self.add(22011)

    def inn(self, style, price, stayed, declined):
        self.add(10730, "", [style, price])
        for code, body in ((20730, stayed), (20731, declined)):
            self.add(code)
            self.depth += 1
            body(self)
            self.add(0)
            self.depth -= 1
        return self.add(20732)

    def movie(self, name, x, y, width, height):
        return self.add(11560, name, [0, x, y, width, height])

    def switch(self, sw, on=True):
        return self.add(10210, "", [0, sw, sw, 0 if on else 1])

    def variable_add(self, var, value):
        return self.add(10220, "", [0, var, var, 1, 0, value, 0])

    def gain_item(self, item, count=1):
        return self.add(10320, "", [0, 0, item, 0, count])

    def gain_gold(self, amount):
        return self.add(10310, "", [0, 0, amount])

    def sound(self, name, volume=100):
        return self.add(11550, name, [volume, 100, 50])

    def transfer(self, map_id, x, y, direction=0):
        return self.add(10810, "", [map_id, x, y, direction])

    def route(self, who, codes, wait=True):
        self.add(11330, "", [who, 6, 0, 0] + list(codes))
        if wait:
            self.add(11340)
        return self

    def wait(self, tenths):
        return self.add(11410, "", [tenths, 0])

    def weather(self, kind, strength=1):
        return self.add(11070, "", [kind, strength])

    def show_picture(self, number, name, x, y, zoom=100, transparency=0):
        # The long form: the lower half keeps the upper's transparency.
        return self.add(11110, name, [number, 0, x, y, 0, zoom, transparency, 1, 100, 100, 100, 100, 0, 0,
                                      transparency, 0])

    def move_picture(self, number, x, y, zoom, transparency, tenths):
        # Waits until the move is over.
        return self.add(11120, "", [number, 0, x, y, 0, zoom, transparency, 0, 100, 100, 100, 100, 0, 0, tenths,
                                    1, transparency])

    def erase_picture(self, number):
        return self.add(11130, "", [number])

    def animation(self, animation, who=HERO, wait=False):
        return self.add(11210, "", [animation, who, 1 if wait else 0, 0])

    def done(self):
        self.depth = 0
        self.add(0)
        return self.lines


# ---------------------------------------------------------------- automatic tiles

# Neighbour bits: 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left,
# 16 left, 32 top, 64 right, 128 bottom (set when the neighbour differs).
PATTERN_MASK = list(range(16)) + [25, 27, 29, 31, 35, 39, 43, 47, 70, 78, 71, 79, 140, 141, 142, 143, 95, 175, 59,
                                  63, 103, 111, 206, 207, 157, 159, 127, 191, 223, 239, 255]


def mask_pattern(m):
    if m & 16:
        m |= 1 | 8
    if m & 32:
        m |= 1 | 2
    if m & 64:
        m |= 2 | 4
    if m & 128:
        m |= 4 | 8
    return PATTERN_MASK.index(m)


NEIGHBOURS = ((-1, -1, 1), (1, -1, 2), (1, 1, 4), (-1, 1, 8), (-1, 0, 16), (0, -1, 32), (1, 0, 64), (0, 1, 128))


class Cell:
    """A lower-layer cell: an automatic kind ("water", ("auto", n)) or a plain chip value."""


def shape(grid):
    """grid: rows of kinds; a kind is ('water', k), ('auto', n), ('anim', n) or an int tile value.
    Returns the lower layer values with automatic tiles joined to their neighbours."""
    h, w = len(grid), len(grid[0])

    def group(kind):
        if isinstance(kind, tuple) and kind[0] in ("water", "anim"):
            return "liquid"
        return kind

    out = []
    for y in range(h):
        for x in range(w):
            kind = grid[y][x]
            if isinstance(kind, int):
                out.append(kind)
                continue
            if kind[0] == "anim":
                out.append(3000 + 50 * kind[1])
                continue
            m = 0
            for dx, dy, bit in NEIGHBOURS:
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and group(grid[ny][nx]) != group(kind):
                    m |= bit
            p = mask_pattern(m)
            if kind[0] == "water":
                out.append(1000 * kind[1] + p + 50 * deep_bits(grid, x, y, kind[1], m))
            else:
                out.append(4000 + 50 * kind[1] + p)
    return out


def deep_bits(grid, x, y, k, m):
    """Which quarters of a water cell show the edge between shallow and deep water."""
    h, w = len(grid), len(grid[0])

    def water_kind(dx, dy):
        nx, ny = x + dx, y + dy
        if not (0 <= nx < w and 0 <= ny < h):
            return -1
        c = grid[ny][nx]
        return c[1] if isinstance(c, tuple) and c[0] == "water" else 99

    near = {}
    for dx, dy, bit in NEIGHBOURS:
        n = water_kind(dx, dy)
        if k == 2:
            near[bit] = n < 2
        elif bit >= 16:
            near[bit] = n == 2
        else:
            near[bit] = not (m & bit)
    bits = 0
    for out_bit, corner, edge_a, edge_b in ((1, 1, 32, 16), (2, 2, 32, 64), (4, 8, 128, 16), (8, 4, 128, 64)):
        if near[corner] and near[edge_a] and near[edge_b]:
            bits |= out_bit
    return bits


def parse(rows, legend):
    """rows of characters; legend maps a character to (lower kind, upper tile)."""
    width = len(rows[0])
    for r in rows:
        assert len(r) == width, (r, width)
    lower = [[legend[c][0] for c in r] for r in rows]
    upper = [legend[c][1] for r in rows for c in r]
    return shape(lower), upper, width, len(rows)


# ---------------------------------------------------------------- events


def page(**fields):
    p = {"$id": fields.pop("id", 1)}
    script = fields.pop("script", None)
    p.update(fields)
    if script is not None:
        p["ScriptData"] = script
    return p


def event(eid, name, x, y, pages):
    return {"$id": eid, "Name": name, "X": x, "Y": y, "Pages": pages}


def npc(eid, name, x, y, charset, index, script, move=1, freq=2):
    return event(eid, name, x, y, [page(CharSet=charset, CharIndex=index, MoveType=move, MoveFrequency=freq,
                                        Layer=1, script=script)])


def door(eid, x, y, target_map, tx, ty, direction):
    s = Script().sound("Decision", 80).weather(NO_WEATHER).transfer(target_map, tx, ty, direction).done()
    return event(eid, "Door", x, y, [page(Trigger=1, Layer=0, script=s)])


# Route codes: 0 up, 1 right, 2 down, 3 left (steps); 12 to 15 turn up, right, down, left.
OPEN_ROUTE = [15, 13, 12]


def chest(eid, x, y, sw, item=None, gold=0, item_name=""):
    s = Script().sound("Item").route(10005, OPEN_ROUTE).animation(ANIM_SPARKLE)
    if item:
        s.gain_item(item).no_face().say("Inside the chest: " + item_name + "!")
    if gold:
        s.gain_gold(gold).no_face().say("\\$Inside the chest: %d coins!" % gold)
    s.switch(sw)
    closed = page(id=1, CharSet="Object", CharIndex=2, AnimationType=2, Layer=1, script=s.done())
    opened = page(id=2, Condition={"Flags": 1, "SwitchAID": sw}, CharSet="Object", CharIndex=2, Direction=0,
                  AnimationType=2, Layer=1,
                  script=Script().no_face().say("The chest is empty.").done())
    return event(eid, "Chest", x, y, [closed, opened])


# ---------------------------------------------------------------- town

# Town chip set values.
T_WOOD, T_STONE, T_GRASS, T_SAND, T_DIRT, T_CARPET = 5000, 5001, 5002, 5003, 5004, 5005
T_BRICK = (5006, 5012, 5018)
T_STONEWALL = (5007, 5013, 5019)
T_WOODWALL = (5008, 5014, 5020)
T_RED = (5009, 5015, 5021)
T_BLUE = (5010, 5016, 5022)
T_GREEN = (5011, 5017, 5023)
T_WINDOW, T_WINDOW2, T_DOOR, T_DOOR2 = 5024, 5025, 5026, 5027
T_STAIRS, T_MARBLE, T_PLANKS, T_PEBBLES = 5028, 5030, 5031, 5032
T_WALL_CANDLE, T_WALL_POTIONS, T_WALL_WEAPONS = 5036, 5037, 5038
A_RED_CARPET, A_BLUE_CARPET, A_PATH, A_LAWN, A_WALLTOP, A_BRICK_FLOOR, A_HEDGE = (("auto", n) for n in range(7))
A_GOLD_RUG, A_DIRT_PATH, A_PIT, A_SAND, A_TABLE = (("auto", n) for n in range(7, 12))
EMPTY = 10000
U_BARREL, U_CRATE, U_POT, U_PLANT, U_TABLE, U_CHAIR = 10001, 10002, 10003, 10004, 10005, 10006
U_SHELF_TOP, U_SHELF, U_BED_TOP, U_BED, U_LAMP_TOP, U_LAMP = 10007, 10013, 10008, 10014, 10009, 10015
U_CLOCK_TOP, U_CLOCK, U_COUNTER, U_RACK, U_POTIONS, U_STOOL, U_SIGN, U_WELL = (10010, 10016, 10011, 10012, 10017,
                                                                          10018, 10019, 10020)
U_FENCE, U_FENCE2, U_BUSH, U_CANDLE, U_FLOWERBOX = 10021, 10022, 10023, 10024, 10025
U_TREE = (10048, 10049, 10054, 10055)
U_FLOWERS, U_FLOWERS2 = 10050, 10051

TOWN_LEGEND = {
    ".": (T_GRASS, EMPTY),
    ",": (A_LAWN, EMPTY),
    "=": (A_PATH, EMPTY),
    "#": (A_HEDGE, EMPTY),
    "~": (("water", 0), EMPTY),
    "F": (("anim", 0), EMPTY),
    "f": (T_GRASS, U_FLOWERS),
    "g": (T_GRASS, U_FLOWERS2),
    "^": (T_GRASS, U_TREE[0]), "`": (T_GRASS, U_TREE[1]),
    "[": (T_GRASS, U_TREE[2]), "]": (T_GRASS, U_TREE[3]),
    "l": (T_GRASS, U_LAMP_TOP), "i": (T_GRASS, U_LAMP),
    "L": (A_PATH, U_LAMP_TOP), "I": (A_PATH, U_LAMP),
    "b": (T_GRASS, U_BARREL), "c": (T_GRASS, U_CRATE), "p": (T_GRASS, U_POT),
    "s": (A_PATH, U_SIGN), "w": (A_PATH, U_WELL), "x": (T_GRASS, U_FENCE), "o": (T_GRASS, U_FLOWERBOX),
    "B": (T_GRASS, U_BUSH),
    # houses: red-roofed inn, blue-roofed home, green-roofed shop
    "R": (T_RED[0], EMPTY), "r": (T_RED[1], EMPTY), "q": (T_RED[2], EMPTY),
    "U": (T_BLUE[0], EMPTY), "u": (T_BLUE[1], EMPTY), "v": (T_BLUE[2], EMPTY),
    "G": (T_GREEN[0], EMPTY), "h": (T_GREEN[1], EMPTY), "j": (T_GREEN[2], EMPTY),
    "W": (T_BRICK[2], EMPTY), "V": (T_WOODWALL[2], EMPTY), "S": (T_STONEWALL[2], EMPTY),
    "O": (T_WINDOW, EMPTY), "D": (T_DOOR, EMPTY),
    "d": (T_DIRT, EMPTY),
    "7": (A_PATH, 10028), "8": (A_PATH, 10034),
}

TOWN_ROWS = [
    "##############################",
    "#^`.^`..^`....==7==....^`.^`.#",
    "#[]g[]..[]..f.==8==..f.[]g[].#",
    "#..RRRRR....l..===..l..UUUUU.#",
    "#..rrrrr....i...=...i..uuuuu.#",
    "#..qqqqq........=......vvvvv.#",
    "#..WOWDW..o.....=.....oVOVDV.#",
    "#f.b..=c........=........=..f#",
    "#.....=========.=.=========..#",
    "#..........=..=====..=.......#",
    "#.^`...b...=..=~~~=..=....^`.#",
    "#.[].......=..=~F~=..=....[].#",
    "#..........=..=~~~=..=.......#",
    "#f..GGGGG..=..=====..=..xxxx.#",
    "#...hhhhh..=....=....=..xddx.#",
    "#...jjjjj..=....=....=..xddx.#",
    "#...SOSDS..=....=....=..xdxx.#",
    "#..b..p=...=....=....=.......#",
    "#.....=========s=========....#",
    "#^`g..........l=l.........^`.#",
    "#[]...........i=i.........[].#",
    "###############=##############",
]


def town_map():
    lower, upper, w, h = parse(TOWN_ROWS, TOWN_LEGEND)
    events = []

    def elder(s):
        s.face("People", 0).say("Welcome to Larkhollow, traveller.",
                                "Our old lantern went dark three",
                                "nights ago. The meadow grows wild.")
        s.say("Will you hear an old man out?")
        s.choices(2, [
            ("Tell me about the lantern.", lambda t: t.face("People", 0).say(
                "It lies deep in the Old Cave, east",
                "of the meadow pond. Go with care.").switch(SW_MET_ELDER)),
            ("Never mind.", lambda t: t.face("People", 0).say("Mind the slimes on the road, then.")),
        ])
        s.variable_add(VAR_TALKS, 1)

    s = Script()
    s.branch_switch(SW_LANTERN, True,
                    lambda t: t.face("People", 0).say("The lantern shines again!",
                                                      "Larkhollow owes you its thanks."),
                    elder)
    events.append(npc(1, "Elder", 15, 13, "People", 0, s.done(), move=0))

    s = Script().face("People", 1).say("Fresh fountain water, every",
                                       "morning. The flowers love it.").done()
    events.append(npc(2, "Florist", 9, 9, "People", 1, s))

    s = Script().face("People", 2).say("Race you to the gate!", "...Hey, wait for me!").done()
    events.append(npc(3, "Boy", 20, 12, "People", 2, s, freq=4))

    s = Script().face("People", 4).say("Good day, \\C[2]\\N[0]\\C[0].",
                                       "The south gate leads to the meadow.",
                                       "Rest at the inn before you go.").done()
    events.append(npc(4, "Guard", 13, 20, "People", 4, s, move=0))

    s = Script().face("People", 7).say("My dog ran off into the tall", "grass again. Have you seen him?")
    s.choices(0, [("Not yet.", lambda t: t.face("People", 7).say("Oh... I'll keep looking.")),
                  ("I'll keep an eye out.", lambda t: t.face("People", 7).say("Thank you! He loves potions,",
                                                                               "of all things."))])
    events.append(npc(5, "Girl", 25, 17, "People", 7, s.done()))

    s = Script().no_face().say("\"Larkhollow - The Lantern Village\"", "South: Meadow and Old Cave").done()
    events.append(event(6, "Sign", 16, 18, [page(Layer=1, script=s)]))

    events.append(chest(7, 26, 14, SW_CHEST_TOWN, item=ITEM_POTION, item_name="a Potion"))
    events.append(door(8, 6, 6, MAP_INN, *room_cell(INN_ROWS, 7, 9), 1))
    events.append(door(9, 26, 6, MAP_HOUSE, *room_cell(HOUSE_ROWS, 5, 8), 1))
    events.append(door(10, 7, 16, MAP_STORE, *room_cell(STORE_ROWS, 5, 8), 1))
    s = Script().no_face().say("\"Here the first lantern-keeper rests.", "May the light never fail.\"").done()
    events.append(event(12, "Statue", 16, 2, [page(Layer=1, script=s)]))

    # Runs by itself once, when a new game begins: the package's movie in
    # the middle of the screen, the story, then the title card over the town
    # as the snow begins.
    s = Script().movie("Opening", 80, 60, 160, 120)
    s.no_face().say("Larkhollow, a quiet village at the",
                               "edge of Mirror Meadow.")
    s.say("For a hundred years its lantern kept",
          "the night creatures away.", "Three nights ago,\\| the light went out.")
    s.face("Hero", 0).say("Rowan: The elder will know more.", "Let's find him by the fountain.")
    s.weather(SNOW).show_picture(1, "Banner", 160, 96, 60, 100).move_picture(1, 160, 96, 100, 0, 12)
    s.wait(5).move_picture(1, 160, 84, 140, 100, 8).erase_picture(1)
    s.switch(SW_INTRO_SEEN)
    intro = page(id=1, Trigger=3, script=s.done())
    after = page(id=2, Condition={"Flags": 1, "SwitchAID": SW_INTRO_SEEN}, script=Script().done())
    events.append(event(13, "Opening", 1, 20, [intro, after]))

    # The south gate leads out to the meadow.
    s = Script().weather(NO_WEATHER).transfer(MAP_MEADOW, 19, 1, 3).done()
    events.append(event(11, "To meadow", 15, 21, [page(Trigger=1, script=s)]))

    return map_unit(TOWN_SET, w, h, lower, upper, events)


# ---------------------------------------------------------------- interiors

IN_LEGEND = {
    " ": (T_STONEWALL[1], EMPTY),
    "T": (A_WALLTOP, EMPTY),
    "M": (T_BRICK[1], EMPTY), "N": (T_BRICK[2], EMPTY),
    "C": (T_WALL_CANDLE, EMPTY), "P": (T_WALL_POTIONS, EMPTY), "X": (T_WALL_WEAPONS, EMPTY),
    "Y": (T_WINDOW, EMPTY),
    ".": (T_WOOD, EMPTY),
    "*": (A_RED_CARPET, EMPTY),
    "k": (T_WOOD, U_COUNTER),
    "Z": (T_WOOD, U_BED_TOP), "z": (T_WOOD, U_BED),
    "H": (T_WOOD, U_SHELF_TOP), "e": (T_WOOD, U_SHELF),
    "Q": (T_WOOD, U_CLOCK_TOP), "q": (T_WOOD, U_CLOCK),
    "t": (T_WOOD, U_TABLE), "a": (T_WOOD, U_CHAIR), "b": (T_WOOD, U_BARREL), "p": (T_WOOD, U_PLANT),
    "n": (T_WOOD, U_CANDLE), "c": (T_WOOD, U_CRATE), "o": (T_WOOD, U_POT),
    "=": (T_STONE, EMPTY),
    "_": (5100, EMPTY),  # an empty chip: black around a room
}

INN_ROWS = [
    "TTTTTTTTTTTTTTT",
    "TMCMMYMMMYMMCMT",
    "TNNNNNNNNNNNNNT",
    "TZ.Z.Z..Hq.b.pT",
    "Tz.z.z..eq...oT",
    "T.......kkkk..T",
    "T..ta..***....T",
    "T..t...***....T",
    "T......***....T",
    "T......***....T",
    "TTTTTTT=TTTTTTT",
]

HOUSE_ROWS = [
    "TTTTTTTTTTT",
    "TMYMMCMMYMT",
    "TNNNNNNNNNT",
    "TZ.He..Qo.T",
    "Tz.He..q..T",
    "T.........T",
    "T...ta..c.T",
    "T...t.....T",
    "T.........T",
    "TTTTT=TTTTT",
]


def room_offset(rows):
    """Where a room lies on its screen-sized map: centred, so a small room does not sit in a corner."""
    return (20 - len(rows[0])) // 2, (15 - len(rows)) // 2


def room(rows, events):
    """The room's rows centred on a 20 x 15 map of empty chips, its events moved with it."""
    ox, oy = room_offset(rows)
    width = max(20, len(rows[0]))
    padded = ["_" * width] * oy + ["_" * ox + r + "_" * (width - ox - len(r)) for r in rows]
    padded += ["_" * width] * (max(15, len(rows)) - len(padded))
    for e in events:
        e["X"] += ox
        e["Y"] += oy
    return parse(padded, IN_LEGEND)


def room_cell(rows, x, y):
    ox, oy = room_offset(rows)
    return x + ox, y + oy


def inn_map():

    def stayed(t):
        t.face("People", 5).say("Good morning! Safe travels, friend.")

    def declined(t):
        t.face("People", 5).say("Come back whenever you are weary.")

    s = Script().face("People", 5).inn(0, 10, stayed, declined).done()
    keeper = event(1, "Innkeeper", 9, 4, [page(CharSet="People", CharIndex=5, Layer=1, script=s)])
    s = Script().face("People", 6).say("The lantern's light keeps the",
                                       "night creatures away. Without it...").done()
    priest = npc(3, "Traveller", 12, 7, "People", 6, s)
    out = Script().sound("Decision", 80).weather(SNOW).transfer(MAP_TOWN, 6, 7, 3).done()
    exit_ = event(4, "Exit", 7, 10, [page(Trigger=1, script=out)])
    events = [keeper, priest, exit_]
    lower, upper, w, h = room(INN_ROWS, events)
    return map_unit(TOWN_SET, w, h, lower, upper, events)


STORE_ROWS = [
    "TTTTTTTTTTT",
    "TMPMMYMMXMT",
    "TNNNNNNNNNT",
    "Tb.c..HHH.T",
    "T.....eee.T",
    "Tkkkkkk...T",
    "T.........T",
    "Tp..***..pT",
    "T...***...T",
    "TTTTT=TTTTT",
]


def store_map():
    s = Script().face("People", 3).say("I sell what the road demands.", "Potions and a good blade.")
    s.add(10720, "", [0, 0, 0, 0, ITEM_POTION, ITEM_ETHER, ITEM_SWORD, ITEM_VEST])
    merchant = event(1, "Merchant", 3, 4, [page(CharSet="People", CharIndex=3, Layer=1, script=s.done())])
    out = Script().sound("Decision", 80).weather(SNOW).transfer(MAP_TOWN, 7, 17, 3).done()
    exit_ = event(2, "Exit", 5, 9, [page(Trigger=1, script=out)])
    events = [merchant, exit_]
    lower, upper, w, h = room(STORE_ROWS, events)
    return map_unit(TOWN_SET, w, h, lower, upper, events)


def house_map():
    s = Script().face("People", 3).say("Oh! A visitor. Take what you find",
                                       "in the chest - my grandfather",
                                       "would have wanted it used.").done()
    owner = npc(1, "Collector", 6, 5, "People", 3, s)
    box = chest(2, 8, 4, SW_CHEST_HOUSE, item=ITEM_ETHER, item_name="an Ether")
    out = Script().sound("Decision", 80).weather(SNOW).transfer(MAP_TOWN, 26, 7, 3).done()
    exit_ = event(3, "Exit", 5, 9, [page(Trigger=1, script=out)])
    events = [owner, box, exit_]
    lower, upper, w, h = room(HOUSE_ROWS, events)
    return map_unit(TOWN_SET, w, h, lower, upper, events)


# ---------------------------------------------------------------- meadow (field)

F_GRASS, F_FLOWERS, F_DIRT, F_SAND = 5000, 5001, 5002, 5003
F_CLIFF, F_BRIDGE_EW, F_BRIDGE_NS, F_ROCK, F_BUSH, F_STEPS, F_CAVE = 5006, 5007, 5008, 5012, 5013, 5014, 5015
F_PEBBLES = 5016
F_SKY = 5100  # an empty chip: the panorama shows through
FA_PATH, FA_SAND, FA_FOREST, FA_HILLS, FA_MOUNTAIN, FA_MARSH = (("auto", n) for n in range(6))
FA_MEADOW, FA_ROAD, FA_TALLGRASS = ("auto", 7), ("auto", 8), ("auto", 10)
FU_TREE = (10001, 10002, 10007, 10008)
FU_PINE_TOP, FU_PINE = 10003, 10009
FU_BUSH, FU_ROCK, FU_FLOWERS, FU_FLOWERS2, FU_MUSHROOM, FU_SIGN, FU_STUMP, FU_LOG = (10004, 10005, 10010, 10011,
                                                                                  10012, 10022, 10023, 10019)

FIELD_LEGEND = {
    ".": (F_GRASS, EMPTY),
    ",": (F_FLOWERS, EMPTY),
    "=": (FA_PATH, EMPTY),
    "~": (("water", 0), EMPTY),
    "%": (("water", 2), EMPTY),
    "s": (FA_SAND, EMPTY),
    "T": (FA_FOREST, EMPTY),
    "M": (FA_MOUNTAIN, EMPTY),
    "h": (FA_HILLS, EMPTY),
    "m": (FA_MEADOW, EMPTY),
    "w": (FA_TALLGRASS, EMPTY),
    "-": (F_BRIDGE_EW, EMPTY),
    "C": (F_CAVE, EMPTY),
    "^": (F_GRASS, FU_TREE[0]), "`": (F_GRASS, FU_TREE[1]),
    "[": (F_GRASS, FU_TREE[2]), "]": (F_GRASS, FU_TREE[3]),
    "A": (F_GRASS, FU_PINE_TOP), "a": (F_GRASS, FU_PINE),
    "b": (F_GRASS, FU_BUSH), "r": (F_GRASS, FU_ROCK), "f": (F_GRASS, FU_FLOWERS), "u": (F_GRASS, FU_MUSHROOM),
    "S": (FA_PATH, FU_SIGN), "l": (F_GRASS, FU_LOG), "t": (F_GRASS, FU_STUMP),
    "F": (("anim", 1), EMPTY),
    "K": (F_SKY, EMPTY),
}

MEADOW_ROWS = [
    "TTTTTTTTTTTTTTTTTT==TTTTTTTTTKKKKKKKKKKK",
    "TTTTTT^`TTTTTTTT.==..TTTTTTTTKKKKKKKKKKK",
    "TTTT..[]..,,...f..=..^`..TTT........MMMM",
    "TTT.....,,,,mmm...=..[]...b.......MMMMMM",
    "TT..A...,,mmmmm..S=.....,......A.MMMMMMM",
    "T...a.....mmm.....=...,,,,.....aMMMMMMMM",
    "T.....b...........====.........MMMMMMMMM",
    "T..^`...wwww.........=.........MMMMCMMMM",
    "T..[]..wwwwww........=.....r.....===MMMM",
    "TT....wwwwww...u.....===============MMMM",
    "TT.....www.........................=.MMM",
    "TTT.........ssssssssss.............=..MM",
    "TT..f.....sss~~~~~~~~sss...........=...M",
    "T........ss~~~~~~~~~~~~ss..^`......=...T",
    "T..^`...ss~~~~~%%%%~~~~~s..[]..l...=..TT",
    "T..[]...s~~~~~%%%%%%~~~~ss.........=..TT",
    "T.......s~~~~~%%%%%%~~~~~s.........=...T",
    "TT......ss~~~~~%%%%~~~~~ss...b.....=...T",
    "TTT......ss~~~~~~~~~~~~ss..........=..TT",
    "TTTT......sss~~~~~~~~sss.....,,....=..TT",
    "TTTTT.......ssssssssss......,,,,,..=.TTT",
    "TTTTTT..b...........t........,,....=TTTT",
    "TTTTTTTT........A.........^`.......TTTTT",
    "TTTTTTTTTTT.....a.........[]...TTTTTTTTT",
    "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
]


def meadow_map():
    lower, upper, w, h = parse(MEADOW_ROWS, FIELD_LEGEND)
    events = []
    s = Script().weather(SNOW).transfer(MAP_TOWN, 15, 20, 1).done()
    events.append(event(1, "To town", 18, 0, [page(Trigger=1, script=s)]))
    events.append(event(2, "To town", 19, 0, [page(Trigger=1, script=s)]))
    s = Script().sound("Decision", 80).transfer(MAP_CAVE, 9, 13, 1).done()
    events.append(event(3, "Cave mouth", 35, 7, [page(Trigger=1, script=s)]))
    s = Script().no_face().say("\"Mirror Pond\"", "The boat may be borrowed by anyone", "with honest business.").done()
    events.append(event(4, "Sign", 17, 4, [page(Layer=1, script=s)]))
    events.append(chest(5, 35, 21, SW_CHEST_MEADOW, gold=120))
    s = Script().face("People", 2).say("I saw a slime hop into the tall",
                                       "grass! Slow things, but they bite.").done()
    events.append(npc(6, "Fisher boy", 7, 12, "People", 2, s))
    # A parallel event: the wind sometimes rustles the tall grass.
    s = Script().wait(80).sound("Cursor", 40).wait(40).done()
    events.append(event(7, "Wind", 9, 8, [page(Trigger=4, script=s)]))
    return map_unit(FIELD_SET, w, h, lower, upper, events, panorama="Sky")


# ---------------------------------------------------------------- cave

CAVE_LEGEND = {
    "#": (FA_MOUNTAIN, EMPTY),
    ".": (F_DIRT, EMPTY),
    ":": (F_PEBBLES + 1, EMPTY),
    "o": (F_ROCK, EMPTY),
    "r": (F_DIRT, FU_ROCK),
    "u": (F_DIRT, FU_MUSHROOM),
    "~": (("water", 1), EMPTY),
    "=": (F_STEPS, EMPTY),
}

CAVE_ROWS = [
    "####################",
    "####################",
    "###....######....###",
    "##..u...####...:..##",
    "##.......##.......##",
    "###..r...........###",
    "####...~~~~..u...###",
    "####..~~~~~~.....###",
    "###...~~~~~.....####",
    "##.......r.....#####",
    "##..:.........######",
    "###..####....#######",
    "####=#####..########",
    "#########.=#########",
    "#########==#########",
]


def cave_map():
    lower, upper, w, h = parse(CAVE_ROWS, CAVE_LEGEND)
    events = []
    s = Script().sound("Decision", 80).transfer(MAP_MEADOW, 35, 8, 3).done()
    events.append(event(1, "Exit", 9, 14, [page(Trigger=1, script=s)]))
    events.append(event(2, "Exit", 10, 14, [page(Trigger=1, script=s)]))
    events.append(chest(3, 4, 3, SW_CHEST_CAVE, item=ITEM_SWORD, item_name="a Copper Sword"))
    s = Script().sound("Item").gain_item(ITEM_LANTERN).switch(SW_LANTERN)
    # The light bursts on the hero, then the whole cave glows and fades.
    s.animation(ANIM_LANTERN, wait=True).add(11040, "", [31, 31, 20, 31, 10, 1, 0]).no_face().say("You lift the old lantern. Its wick",
                                                                "catches at once and glows warm gold!")
    lit = page(id=1, CharSet="Object", CharIndex=7, AnimationType=1, Layer=1, script=s.done())
    gone = page(id=2, Condition={"Flags": 1, "SwitchAID": SW_LANTERN}, script=Script().done())
    events.append(event(4, "Lantern", 15, 3, [lit, gone]))
    s = Script().sound("Decision", 80).transfer(MAP_DEPTHS, DEPTHS_ARRIVAL[0], DEPTHS_ARRIVAL[1], 2).done()
    events.append(event(5, "Stairs down", 4, 12, [page(Trigger=1, script=s)]))
    return map_unit(FIELD_SET, w, h, lower, upper, events)


# ---------------------------------------------------------------- cave depths (generated)

DEPTHS_W, DEPTHS_H = 40, 30
DEPTHS_ARRIVAL = (3, 4)
FA_MOUNTAIN_TILE = 4000 + 50 * 4  # the mountain terrain, unshaped: the generator joins it


def depths_map():
    """A floor the player rebuilds at random on every visit: rooms joined by
    corridors, with the stairs back up, the arrival cell and a chest kept
    reachable. The stored layers are only what an editor shows: a plain room."""
    lower_rows = ["#" * DEPTHS_W] + ["#" + "." * (DEPTHS_W - 2) + "#"] * (DEPTHS_H - 2) + ["#" * DEPTHS_W]
    lower, upper, w, h = parse(lower_rows, CAVE_LEGEND)
    up = Script().sound("Decision", 80).transfer(MAP_CAVE, 4, 11, 0).done()
    events = [
        event(1, "Stairs up", DEPTHS_ARRIVAL[0], DEPTHS_ARRIVAL[1] - 1, [page(Trigger=1, script=up)]),
        chest(2, 34, 24, SW_CHEST_DEPTHS, gold=300),
    ]
    m = map_unit(FIELD_SET, w, h, lower, upper, events)
    m["Map"].update({
        "GeneratorEnabled": 1,
        "GeneratorMode": 1,
        "GeneratorRoomWidth": 6,
        "GeneratorRoomHeight": 4,
        "GeneratorTiles": [FA_MOUNTAIN_TILE, F_CLIFF, FA_MOUNTAIN_TILE, F_DIRT, F_PEBBLES, F_PEBBLES + 1,
                           FU_ROCK, EMPTY, EMPTY, FU_MUSHROOM,
                           FU_MUSHROOM, EMPTY, EMPTY, EMPTY,
                           EMPTY, FU_ROCK, FU_ROCK, EMPTY],
    })
    return m


def map_unit(chipset, w, h, lower, upper, events, panorama=None):
    m = {"ChipSetID": chipset, "Width": w, "Height": h}
    if panorama:
        m.update({"PanoramaEnabled": 1, "PanoramaName": panorama, "PanoramaLoopX": 1, "PanoramaAutoX": 1,
                  "PanoramaSpeedX": 1})
    m["Events"] = events
    m["LowerLayer"] = lower
    m["UpperLayer"] = upper
    return {"$file": "QelMapUnit", "Map": m}


# ---------------------------------------------------------------- map tree


def map_tree():
    def music(name):
        return {"FileName": name}

    items = [
        {"$id": 0, "Name": "The Lantern of Larkhollow", "Expanded": 1, "Music": music("(OFF)")},
        {"$id": MAP_TOWN, "Name": "Larkhollow", "ParentID": 0, "Depth": 1, "ItemType": 1, "Expanded": 1,
         "MusicMode": 2, "Music": music("Town"), "SaveAccess": 1},
        {"$id": MAP_MEADOW, "Name": "Mirror Meadow", "ParentID": 0, "Depth": 1, "ItemType": 1, "Expanded": 1,
         "MusicMode": 2, "Music": music("Field"), "BackdropMode": 2, "Backdrop": "Grassland",
         "Encounters": [{"$id": 1, "MonGroupID": 1}, {"$id": 2, "MonGroupID": 2}], "EncounterSteps": 30},
        {"$id": MAP_INN, "Name": "Inn", "ParentID": MAP_TOWN, "Depth": 2, "ItemType": 1, "MusicMode": 1,
         "Music": music("(OFF)")},
        {"$id": MAP_STORE, "Name": "General store", "ParentID": MAP_TOWN, "Depth": 2, "ItemType": 1,
         "MusicMode": 1, "Music": music("(OFF)")},
        {"$id": MAP_HOUSE, "Name": "Collector's house", "ParentID": MAP_TOWN, "Depth": 2, "ItemType": 1,
         "MusicMode": 1, "Music": music("(OFF)")},
        {"$id": MAP_CAVE, "Name": "Old Cave", "ParentID": MAP_MEADOW, "Depth": 2, "ItemType": 1,
         "MusicMode": 2, "Music": {"FileName": "Field", "Tempo": 80, "Volume": 70}, "BackdropMode": 2,
         "Backdrop": "Cave", "Encounters": [{"$id": 1, "MonGroupID": 3}], "EncounterSteps": 20},
        {"$id": MAP_DEPTHS, "Name": "Cave depths", "ParentID": MAP_CAVE, "Depth": 3, "ItemType": 1,
         "MusicMode": 1, "Music": music("(OFF)"), "BackdropMode": 2, "Backdrop": "Cave",
         "Encounters": [{"$id": 1, "MonGroupID": 3}], "EncounterSteps": 25},
    ]
    return {
        "$file": "QelMapTree",
        "Items": items,
        "TreeOrder": [0, MAP_TOWN, MAP_INN, MAP_STORE, MAP_HOUSE, MAP_MEADOW, MAP_CAVE, MAP_DEPTHS],
        "SelectedItem": MAP_TOWN,
        "StartPositions": {"PartyMapID": MAP_TOWN, "PartyX": 15, "PartyY": 15,
                           "BoatMapID": MAP_MEADOW, "BoatX": 13, "BoatY": 12},
    }


# ---------------------------------------------------------------- database


def curves(hp, sp, atk, dfn, spi, agi):
    out = []
    for base, step in (hp, sp, atk, dfn, spi, agi):
        out += [min(9999 if len(out) < 198 else 999, base + step * (lv - 1)) for lv in range(1, 100)]
    return out


def animations():
    # Frames of the run-time package's effect sheet: row 4 sparkles, row 1 a
    # golden burst.
    def frames(first, count, zoom_from, zoom_to, fade_from):
        out = []
        for f in range(count):
            t = f / max(1, count - 1)
            out.append({"$id": f + 1, "Cells": [{"$id": 1, "ImageIndex": first + f * 5 // count,
                                                  "Zoom": round(zoom_from + (zoom_to - zoom_from) * t),
                                                  "Transparency": round(fade_from * t) if f >= count // 2 else 0}]})
        return out
    return [
        {"$id": ANIM_SPARKLE, "Name": "Sparkle", "FileName": "Effects", "Position": 1,
         "Frames": frames(20, 16, 80, 110, 60)},
        {"$id": ANIM_LANTERN, "Name": "Lantern light", "FileName": "Effects", "Position": 1,
         "Frames": frames(5, 12, 70, 150, 80),
         "Timings": [{"$id": 1, "Frame": 3, "FlashScope": 2, "FlashRed": 31, "FlashGreen": 26, "FlashBlue": 10,
                      "FlashLevel": 12}]},
    ]


def database(rtp):
    def fragment(name, cid):
        with open(os.path.join(rtp, "ChipSet", name + ".json")) as f:
            rec = json.load(f)
        out = {"$id": cid}
        out.update(rec)
        return out

    heroes = [
        {"$id": 1, "Name": "Rowan", "Title": "Wayfarer", "SpriteFile": "Hero", "SpriteIndex": 0,
         "FaceFile": "Hero", "FaceIndex": 0, "InitialLevel": 1, "MaxLevel": 50,
         "ParameterCurves": curves((48, 14), (12, 3), (14, 2), (12, 2), (10, 2), (12, 2)),
         "BattleCommands": [1, 2, 3, 4, -1, -1, -1]},
        {"$id": 2, "Name": "Liese", "Title": "Hedge mage", "SpriteFile": "Hero", "SpriteIndex": 3,
         "FaceFile": "Hero", "FaceIndex": 3, "InitialLevel": 1, "MaxLevel": 50,
         "ParameterCurves": curves((36, 10), (24, 5), (9, 1), (9, 1), (16, 3), (14, 2)),
         "BattleCommands": [1, 2, 3, 4, -1, -1, -1]},
    ]
    items = [
        {"$id": ITEM_POTION, "Name": "Potion", "Description": "Restores 50 HP.", "Kind": 6, "Price": 20,
         "HpAmount": 50},
        {"$id": ITEM_ETHER, "Name": "Ether", "Description": "Restores 20 SP.", "Kind": 6, "Price": 60,
         "SpAmount": 20},
        {"$id": ITEM_SWORD, "Name": "Copper Sword", "Description": "A plain, honest blade.", "Kind": 1,
         "Price": 120, "Attack": 8, "HitRate": 90},
        {"$id": ITEM_VEST, "Name": "Leather Vest", "Description": "Stiff leather over wool.", "Kind": 3,
         "Price": 80, "Defence": 5},
        {"$id": ITEM_LANTERN, "Name": "Old Lantern", "Description": "The light of Larkhollow.", "Kind": 0,
         "Price": 0},
    ]
    terrain_names = ["Plain", "Forest", "Hill", "Mountain", "Sea", "Deep sea", "Desert", "Snow", "Floor", "Road",
                     "Marsh", "Lava", "Tall grass"]
    terrain = []
    for n, name in enumerate(terrain_names, 1):
        t = {"$id": n, "Name": name}
        if name in ("Sea",):
            t["BoatPasses"] = 1
            t["ShipPasses"] = 1
            t["AirshipLands"] = 0
        if name == "Deep sea":
            t["ShipPasses"] = 1
            t["AirshipLands"] = 0
        if name in ("Mountain", "Lava"):
            t["AirshipLands"] = 0
        if name == "Tall grass":
            t["BushDepth"] = 1
            t["EncounterRate"] = 150
        if name == "Forest":
            t["EncounterRate"] = 120
        if name in ("Floor", "Road"):
            t["EncounterRate"] = 50
        terrain.append(t)

    def snd(name, volume=100):
        d = {"FileName": name}
        if volume != 100:
            d["Volume"] = volume
        return d

    system = {
        "BoatCharSet": "Vehicle", "ShipCharSet": "Vehicle", "AirshipCharSet": "Vehicle",
        "BoatCharIndex": 0, "ShipCharIndex": 1, "AirshipCharIndex": 2,
        "TitlePicture": "Title", "GameOverPicture": "GameOver",
        "SystemGraphic": "System", "SystemGraphic2": "System2",
        "PartyCount": 2, "StartParty": [1, 2],
        "MenuCommandCount": 5, "MenuCommands": [1, 2, 3, 5, 4],
        "TitleMusic": {"FileName": "Town"}, "BattleMusic": {"FileName": "Battle"},
        "VictoryMusic": {"FileName": "Victory"}, "InnMusic": {"FileName": "Victory", "Tempo": 70},
        "BoatMusic": {"FileName": "Field", "Tempo": 110}, "ShipMusic": {"FileName": "Field"},
        "AirshipMusic": {"FileName": "Field"}, "GameOverMusic": {"FileName": "Victory", "Tempo": 50},
        "CursorSound": snd("Cursor"), "DecisionSound": snd("Decision"), "CancelSound": snd("Cancel"),
        "BuzzerSound": snd("Buzzer"), "BattleStartSound": snd("BattleStart"), "EscapeSound": snd("Escape"),
        "EnemyAttackSound": snd("Attack1"), "EnemyDamageSound": snd("EnemyDamage"),
        "HeroDamageSound": snd("Damage"), "EvasionSound": snd("Evasion"), "EnemyDeathSound": snd("EnemyDefeat"),
        "ItemSound": snd("Item"),
        "BattleStartEraseTransition": 16, "BattleStartShowTransition": 1,
        "TestBattleBackdrop": "Grassland",
        "TestParty": [{"$id": 1, "HeroID": 1, "Level": 3}, {"$id": 2, "HeroID": 2, "Level": 3}],
    }
    terms = {
        2: "%s's party", 4: "%s appear!", 5: "Victory!", 6: "The party was defeated...", 7: "Gained %d EXP.",
        8: "Found %d %s.", 9: "Found %s!", 10: "The party fled!",
        36: "%s reached %s %d!", 37: "%s learned %s!", 38: "Escape failed!", 39: "A surprise attack!",
        41: "Welcome! What will it be?", 42: "Anything else?", 43: "Buy", 44: "Sell", 45: "Leave",
        46: "What would you like?", 47: "What will you sell?", 48: "Thank you!", 49: "Thank you!",
        50: "Held", 51: "Equipped",
        80: "One night is ", 81: ". Stay?", 82: "", 83: "Stay", 84: "Leave",
        85: "A bed costs ", 86: ". Rest?", 87: "", 88: "Rest", 89: "No thanks",
        92: "Owned", 93: "Equip", 95: "G",
        101: "Fight", 102: "Auto", 103: "Run", 104: "Attack", 105: "Defend", 106: "Items",
        107: "Skills", 108: "Equipment", 110: "Save", 112: "Quit game",
        114: "New Game", 115: "Continue", 117: "Quit",
        118: "Status", 119: "Row", 120: "Order", 121: "Wait on", 122: "Wait off",
        123: "Level", 124: "HP", 125: "SP", 126: "Normal", 127: "Exp", 128: "Lv", 129: "HP", 130: "SP",
        131: "SP cost",
        132: "Attack", 133: "Defence", 134: "Spirit", 135: "Agility",
        136: "Weapon", 137: "Shield", 138: "Armour", 139: "Helmet", 140: "Accessory",
        146: "Save to which slot?", 147: "Load which slot?", 148: "File",
        151: "Return to the title?", 152: "Yes", 153: "No",
    }
    switches = ["Town chest", "Meadow chest", "Cave chest", "Lantern found", "Met the elder", "House chest",
                "Opening seen", "Depths chest"]
    common = [{
        "$id": 1, "Name": "Lantern glow", "Trigger": 4, "SwitchCondition": 1, "SwitchID": SW_LANTERN,
        # Once the lantern is lit, a soft warm pulse on every map.
        "ScriptData": Script().wait(50).add(11040, "", [31, 28, 12, 6, 20, 0, 0]).wait(30).done(),
    }]
    monsters = [
        {"$id": 1, "Name": "Slime", "PictureFile": "Slime", "MaxHp": 24, "Attack": 10, "Defence": 6,
         "Spirit": 4, "Agility": 8, "Experience": 4, "Money": 6, "DropItem": ITEM_POTION, "DropChance": 20},
        {"$id": 2, "Name": "Bat", "PictureFile": "Bat", "MaxHp": 18, "Attack": 12, "Defence": 4, "Spirit": 6,
         "Agility": 16, "Experience": 5, "Money": 5, "Floats": 1},
        {"$id": 3, "Name": "Goblin", "PictureFile": "Goblin", "MaxHp": 40, "Attack": 16, "Defence": 10,
         "Spirit": 6, "Agility": 12, "Experience": 12, "Money": 18, "DropItem": ITEM_ETHER, "DropChance": 15},
    ]
    attack = {"$id": 1, "Kind": 0, "BasicKind": 0, "Rating": 50}
    for m in monsters:
        m["Actions"] = [attack]
    monsters[1]["Actions"] = [attack, {"$id": 2, "Kind": 0, "BasicKind": 1, "Rating": 20}]
    monsters[2]["Actions"] = [attack, {"$id": 2, "Kind": 0, "BasicKind": 2, "Rating": 15}]
    battle = {"Layout": 2, "Commands": [{"$id": 1, "Name": "Attack", "Kind": 0},
                                        {"$id": 2, "Name": "Defend", "Kind": 3},
                                        {"$id": 3, "Name": "Items", "Kind": 4},
                                        {"$id": 4, "Name": "Flee", "Kind": 5}]}
    # The empty chip (open sky on the meadow, the dark around rooms) cannot be walked on.
    field = fragment("Field", FIELD_SET)
    field["LowerPassage"][F_SKY - 4982] = 0
    town = fragment("Town", TOWN_SET)
    town["LowerPassage"][F_SKY - 4982] = 0
    return {
        "$file": "QelDataBase",
        "Battle": battle,
        "Heroes": heroes,
        "Items": items,
        "Monsters": monsters,
        "MonsterGroups": [
            {"$id": 1, "Name": "Slime x2", "Members": [{"$id": 1, "MonsterID": 1, "X": 120, "Y": 100},
                                                     {"$id": 2, "MonsterID": 1, "X": 180, "Y": 110}]},
            {"$id": 2, "Name": "Bat", "Members": [{"$id": 1, "MonsterID": 2, "X": 150, "Y": 80}]},
            {"$id": 3, "Name": "Goblin and bat", "Members": [{"$id": 1, "MonsterID": 3, "X": 120, "Y": 100},
                                                            {"$id": 2, "MonsterID": 2, "X": 190, "Y": 80}]},
        ],
        "Terrain": terrain,
        "ChipSets": [field, town],
        "Vocabulary": {"Term%d" % k: v for k, v in sorted(terms.items())},
        "System": system,
        "Switches": [{"$id": n, "Name": s} for n, s in enumerate(switches, 1)],
        "Variables": [{"$id": 1, "Name": "Talks with the elder"}],
        "CommonEvents": common,
        "Animations": animations(),
    }


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    rtp = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "json")
    os.makedirs(out, exist_ok=True)
    files = {
        "Kestrel.qdb.json": database(rtp),
        "Kestrel.qmt.json": map_tree(),
        "Map%04d.qmu.json" % MAP_TOWN: town_map(),
        "Map%04d.qmu.json" % MAP_MEADOW: meadow_map(),
        "Map%04d.qmu.json" % MAP_INN: inn_map(),
        "Map%04d.qmu.json" % MAP_HOUSE: house_map(),
        "Map%04d.qmu.json" % MAP_CAVE: cave_map(),
        "Map%04d.qmu.json" % MAP_STORE: store_map(),
        "Map%04d.qmu.json" % MAP_DEPTHS: depths_map(),
    }
    for name, doc in files.items():
        with open(os.path.join(out, name), "w") as f:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
