"""Nine-slice frames of the screens and pages: buttons, page panels, boxes, cards and the card overlays.

Each frame is drawn so that the nine-slice sprite can stretch it: the corners (a third of the frame,
or the cap insets its screens give) hold everything that is not uniform, and the middle row and column
are flat, so any size keeps the corners and the edges clean. Every frame is opaque up to its border,
and they are kept untrimmed (_build.json), because the nine-slice sprite takes the stored rectangle as
the whole picture.
"""
from generators import art
from generators.art import INK, rrect


def button(w, pal, r=16):
    """A chunky button: a lighter face, a darker lip along the bottom, a gloss strip along the top."""
    lt, bs, dk = art.PAL[pal]
    lip = 9
    body = f'<path d="{rrect(0, 0, w, w, r)}" fill="{INK}"/>'
    body += f'<path d="{rrect(2.5, 2.5, w - 5, w - 5, r - 2.5)}" fill="{dk}"/>'
    body += f'<path d="{rrect(2.5, 2.5, w - 5, w - 5 - lip, r - 2.5)}" fill="{bs}"/>'
    body += art.clipped(rrect(2.5, 2.5, w - 5, w - 5 - lip, r - 2.5),
                        f'<path d="{rrect(2.5, 2.5, w - 5, w - 5 - lip, r - 2.5)}" fill="none" stroke="{lt}" stroke-width="5"/>')
    body += f'<path d="{rrect(8, 6, w - 16, 5, 2.5)}" fill="#ffffff" opacity="0.6"/>'
    return art.doc(w, w, body)


def panel(w, r, face, rim, outline=3.0):
    body = f'<path d="{rrect(0, 0, w, w, r)}" fill="{INK}"/>'
    body += f'<path d="{rrect(outline, outline, w - 2 * outline, w - 2 * outline, r - outline)}" fill="{rim}"/>'
    inset = outline + 3
    body += f'<path d="{rrect(inset, inset, w - 2 * inset, w - 2 * inset, r - inset)}" fill="{face}"/>'
    return art.doc(w, w, body)


def generate(out_dir, params):
    save = lambda rel, svg: art.save(out_dir, rel, svg)  # noqa: E731
    save("ui/gird/0.svg", button(60, "blue"))
    save("ui/gird/2.svg", button(60, "green"))
    save("ui/gird/5.svg", button(66, "orange", r=18))
    # page panel: caps 20 (the net tip stretches it with caps 18, so the radius stays under 18)
    save("ui/gird/7.svg", panel(60, 17, art.base("navy"), "#7d84e0"))
    save("ui/global/icon_net.svg", panel(54, 16, art.base("navy"), "#7d84e0"))
    # inner box, caps 6: a recess in the panel
    body = f'<path d="{rrect(0, 0, 18, 18, 5)}" fill="{INK}"/>' \
           f'<path d="{rrect(1.5, 1.5, 15, 15, 4)}" fill="{art.dark("night")}"/>' \
           f'<path d="{rrect(1.5, 3.5, 15, 13, 4)}" fill="{art.base("night")}"/>'
    save("ui/gird/8.svg", art.doc(18, 18, body))
    # information box (thirds): a raised plate
    save("ui/gird/9.svg", panel(48, 12, art.base("slate"), art.light("slate"), outline=2.5))
    # card back (thirds): small corners so the 5-pixel overlays sit on it exactly
    lt, bs, dk = art.PAL["slate"]
    body = f'<path d="{rrect(0, 0, 54, 54, 6)}" fill="{INK}"/>' \
           f'<path d="{rrect(2, 2, 50, 50, 4.5)}" fill="{dk}"/>' \
           f'<path d="{rrect(2, 2, 50, 45, 4.5)}" fill="{bs}"/>' \
           f'<path d="M4,4.5 H50" stroke="{lt}" stroke-width="2.5" stroke-linecap="round"/>'
    save("ui/gird/10.svg", art.doc(54, 54, body))
    # used overlay and selection frame of cards, caps (5, 5, 8, 8)
    save("ui/gird/11.svg", art.doc(18, 18, f'<path d="{rrect(0, 0, 18, 18, 5)}" fill="{art.dark("night")}" opacity="0.62"/>'))
    # the ring ends exactly on the cap lines, so the stretched middle is clear
    hole = "M5,5 H13 V13 H5 Z"
    body = f'<path d="{rrect(0, 0, 18, 18, 5)} {hole}" fill="{INK}" fill-rule="evenodd"/>' \
           f'<path d="{rrect(1, 1, 16, 16, 4)} M4,4 H14 V14 H4 Z" fill="{art.base("gold")}" fill-rule="evenodd"/>' \
           f'<path d="M4,2 H14" stroke="{art.light("gold")}" stroke-width="1.2"/>'
    save("ui/gird/12.svg", art.doc(18, 18, body))
