#!/usr/bin/env python3
"""Draws the demo issue's four pictures as 4000-byte text-mode screens (80x25 cells of
character and attribute, row by row) into screens/. Run once; the .bin files are committed,
and any text-mode art editor can change them from there."""
import pathlib

W, H = 80, 25
# Attributes: background * 16 + foreground.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)


def attr(fg, bg=BLACK):
    return bg * 16 + fg


class Screen:
    def __init__(self, ch=0x20, a=attr(GREY)):
        self.cells = [[ch, a] for _ in range(W * H)]

    def put(self, col, row, text, a):
        """Writes text (str of CP437 code points or bytes) at col,row (from 1)."""
        data = text.encode("cp437") if isinstance(text, str) else text
        for i, b in enumerate(data):
            c = col - 1 + i
            if 0 <= c < W and 1 <= row <= H:
                self.cells[(row - 1) * W + c] = [b, a]

    def fill(self, left, top, right, bottom, ch, a):
        for row in range(top, bottom + 1):
            self.put(left, row, bytes([ch]) * (right - left + 1), a)

    def box(self, left, top, right, bottom, a, double=True):
        h, v, tl, tr, bl, br = (0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC) if double else \
            (0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9)
        self.put(left, top, bytes([tl]) + bytes([h]) * (right - left - 1) + bytes([tr]), a)
        self.put(left, bottom, bytes([bl]) + bytes([h]) * (right - left - 1) + bytes([br]), a)
        for row in range(top + 1, bottom):
            self.put(left, row, bytes([v]), a)
            self.put(right, row, bytes([v]), a)

    def shadow(self, left, top, right, bottom):
        for row in range(top + 1, bottom + 2):
            for col in (right + 1, right + 2):
                if col <= W and row <= H:
                    self.cells[(row - 1) * W + col - 1][1] = attr(DARK)
        for col in range(left + 2, right + 3):
            if col <= W and bottom + 1 <= H:
                self.cells[bottom * W + col - 1][1] = attr(DARK)

    def centre(self, row, text, a, left=1, right=W):
        self.put(left + (right - left + 1 - len(text)) // 2, row, text, a)

    def save(self, name):
        out = bytearray()
        for ch, a in self.cells:
            out += bytes([ch, a])
        assert len(out) == 4000
        pathlib.Path(__file__).with_name("screens").joinpath(name).write_bytes(out)


def title():
    s = Screen(0xB1, attr(BLUE, BLACK))
    for row in range(1, H + 1):  # a dither from dark to light toward the middle
        s.fill(1, row, W, row, 0xB0 if row in (1, 25) else 0xB1 if row in (2, 24) else 0xB2,
               attr(BLUE, BLACK))
    s.fill(11, 5, 70, 19, 0x20, attr(WHITE, BLUE))
    s.box(11, 5, 70, 19, attr(LCYAN, BLUE))
    s.shadow(11, 5, 70, 19)
    s.centre(7, "\u2584" * 33, attr(LCYAN, BLUE), 11, 70)
    s.centre(8, "  Q  U  E  N  D  R  A  L  ", attr(YELLOW, BLUE), 11, 70)
    s.centre(9, "\u2580" * 33, attr(LCYAN, BLUE), 11, 70)
    s.put(13, 11, "\u2500" * 56, attr(CYAN, BLUE))
    s.centre(12, "T H E   D E M O   I S S U E", attr(WHITE, BLUE), 11, 70)
    s.centre(13, "a magazine in eighty columns and twenty-five rows", attr(LCYAN, BLUE), 11, 70)
    s.put(13, 14, "\u2500" * 56, attr(CYAN, BLUE))
    s.centre(16, "\u2219 F1 help \u2219 Home main menu \u2219 F10 quit \u2219", attr(GREY, BLUE), 11, 70)
    s.centre(18, "\u0010 Strike any key to begin \u0011", attr(WHITE, BLUE) | 0x80, 11, 70)
    s.save("title.bin")


def main_menu():
    s = Screen(0xB0, attr(CYAN, BLACK))
    s.fill(1, 1, W, 1, 0x20, attr(BLACK, CYAN))
    s.put(3, 1, "QUENDRAL \u2219 The Demo Issue", attr(BLACK, CYAN))
    s.put(58, 1, "F1 Help  F10 Quit", attr(BLACK, CYAN))
    s.fill(18, 4, 62, 21, 0x20, attr(WHITE, BLUE))
    s.box(18, 4, 62, 21, attr(WHITE, BLUE))
    s.shadow(18, 4, 62, 21)
    s.centre(5, " M A I N   M E N U ", attr(YELLOW, BLUE), 18, 62)
    s.put(19, 6, "\u2500" * 43, attr(CYAN, BLUE))
    items = [("R", "Reading this magazine", "keys, pages"),
             ("F", "What an issue holds", "the files"),
             ("T", "Making an issue", "the tools"),
             ("P", "The title picture", "once more"),
             ("C", "Colophon", "a text page"),
             ("Q", "Quit", "to DOS")]
    for i, (key, name, note) in enumerate(items):
        row = 8 + i * 2
        s.put(22, row, f" {key} ", attr(BLUE, LCYAN))
        s.put(26, row, name, attr(WHITE, BLUE))
        s.put(48, row, note[:13], attr(LCYAN, BLUE))
    s.put(19, 20, "\u2500" * 43, attr(CYAN, BLUE))
    s.centre(21, " Press a letter \u2219 Esc quits ", attr(GREY, BLUE), 18, 62)
    s.fill(1, 25, W, 25, 0x20, attr(BLACK, CYAN))
    s.put(3, 25, "Home brings you back here from anywhere in the issue.", attr(BLACK, CYAN))
    s.save("mainmenu.bin")


def help_screen():
    s = Screen(0x20, attr(WHITE, RED))
    s.box(8, 3, 72, 22, attr(YELLOW, RED))
    s.shadow(8, 3, 72, 22)
    s.centre(3, " \u2261 HELP \u2261 ", attr(WHITE, RED), 8, 72)
    rows = [
        ("Everywhere", None),
        ("F1", "this help (any key closes it)"),
        ("Home", "the main menu"),
        ("F10", "quit the magazine"),
        ("", None),
        ("In menus", None),
        ("A-Z", "the letter of a choice"),
        ("Esc", "leave the menu as its ^ line says"),
        ("", None),
        ("In articles", None),
        ("Enter, PgDn", "next page"),
        ("PgUp", "previous page"),
        ("Ctrl-P", "print the article"),
        ("Esc", "back to where you came from"),
    ]
    row = 5
    for key, text in rows:
        if text is None:
            s.put(12, row, key, attr(YELLOW, RED))
        else:
            s.put(14, row, key, attr(WHITE, RED))
            s.put(29, row, "\u2500\u2500 " + text, attr(GREY, RED))
        row += 1
    s.centre(21, "Strike any key to go on", attr(YELLOW, RED), 8, 72)
    s.save("help.bin")


def list_frame():
    s = Screen(0x20, attr(GREY, BLACK))
    s.fill(1, 1, 16, 25, 0x20, attr(WHITE, BLUE))
    s.put(2, 2, "QUENDRAL", attr(YELLOW, BLUE))
    s.put(2, 3, "\u2500" * 14, attr(CYAN, BLUE))
    s.put(2, 4, "Demo Issue", attr(WHITE, BLUE))
    for i, line in enumerate(["Enter  next", "PgDn   next", "PgUp   back", "Ctrl-P print",
                              "Esc    menu", "F1     help"]):
        s.put(2, 7 + i, line, attr(LCYAN, BLUE))
    s.put(2, 22, "Page", attr(WHITE, BLUE))
    s.fill(10, 22, 14, 22, 0x20, attr(WHITE, BLACK))
    s.fill(3, 24, 12, 24, 0x20, attr(WHITE, BLACK))
    s.box(16, 1, 79, 23, attr(CYAN, BLACK), double=False)  # the viewer clears 17..78
    s.fill(17, 24, 80, 25, 0x20, attr(GREY, BLACK))
    s.put(19, 24, "\u2219 an article of the demo issue \u2219", attr(DARK, BLACK))
    s.save("frame.bin")


if __name__ == "__main__":
    title()
    main_menu()
    help_screen()
    list_frame()
