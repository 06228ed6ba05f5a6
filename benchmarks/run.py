"""Side-by-side timings of holmvane's drawing operations and their closest
pygame-ce equivalents, in one process, on the same sizes, on SDL's dummy
video driver. Prints a Markdown table: time per call for each library, the
ratio (holmvane / pygame-ce, below 1.0 means holmvane is faster) and, for
whole-framebuffer fills and blends, the time of a plain memory fill or copy of
the same bytes through ctypes (the physical bound, call overhead included).

Run with `make bench`. Every figure is the best of several repeats of a loop
long enough to take at least 0.2 s. After its own tables it prints the
bunnymark (benchmarks/bunnymark.py) and the real-window presentation rows
(benchmarks/present.py); each of those also runs alone, and
`run.py --only bunnymark` or `run.py --only present` prints just that table.
"""
import ctypes
import json
import os
import platform
import random
import subprocess
import sys
import tempfile
import timeit

os.environ["SDL_VIDEODRIVER"] = "dummy"
os.environ["SDL_AUDIODRIVER"] = "dummy"
os.environ["PYGAME_HIDE_SUPPORT_PROMPT"] = "1"

import pygame  # noqa: E402

import _holmvane as hv  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bunnymark import bunnymark  # noqa: E402
from present import present_rows  # noqa: E402

REPEATS = 5
W, H = 640, 480


def per_call(stmt, env, calls=1):
    """Best time of one call in microseconds; `stmt` makes `calls` calls."""
    timer = timeit.Timer(stmt, globals=env)
    number, _ = timer.autorange()
    best = min(timer.repeat(REPEATS, number))
    return best / number / calls * 1e6


def machine():
    model, cores = platform.processor() or "unknown", os.cpu_count()
    try:
        out = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
        fields = dict(line.split(":", 1) for line in out.splitlines() if ":" in line)
        model = fields.get("Model name", model).strip()
        cores = int(fields.get("Core(s) per socket", "0").strip() or 0) * int(fields.get("Socket(s)", "1").strip())
    except (OSError, ValueError):
        pass
    return f"{model}, {cores} cores, Python {platform.python_version()}, pygame-ce {pygame.version.ver} (SDL {'.'.join(map(str, pygame.get_sdl_version()))})"


def sprite_rows(env, tmp):
    """Sprites and tilemaps: the same pictures for both libraries, made by
    pygame, saved as PNG and loaded by holmvane."""
    z = env["z"]
    rng = random.Random(2)

    def picture(w, h, colour):
        surf = pygame.Surface((w, h), pygame.SRCALPHA, 32)
        for yy in range(h):
            for xx in range(w):
                surf.set_at((xx, yy), colour())
        path = os.path.join(tmp, f"sprite-{w}x{h}-{len(os.listdir(tmp))}.png")
        pygame.image.save(surf, path)
        sid = z.load_sprite(path)
        assert sid >= 0
        return surf, sid

    opaque = lambda: (rng.randrange(256), rng.randrange(256), rng.randrange(256), 255)  # noqa: E731
    keyed = lambda: (255, 0, 255, 255) if rng.random() < 0.3 else opaque()  # noqa: E731
    translucent = lambda: (rng.randrange(256), rng.randrange(256), rng.randrange(256),  # noqa: E731
                           rng.choice([0, 255, rng.randrange(256)]))
    pg32, s32 = picture(32, 32, opaque)
    pg256, s256 = picture(256, 256, opaque)
    pg_key, s_key = picture(256, 256, keyed)
    pg_alpha, s_alpha = picture(256, 256, translucent)
    # Random alpha in every pixel: no block of the alpha kernel is uniform.
    mixed = lambda: (rng.randrange(256), rng.randrange(256), rng.randrange(256), rng.randrange(1, 255))  # noqa: E731
    pg_mix64, s_mix64 = picture(64, 64, mixed)
    pg_mix256, s_mix256 = picture(256, 256, mixed)
    pg64, s64 = picture(64, 64, opaque)
    pg_sheet, s_sheet = picture(256, 128, opaque)
    pg_tiles, s_tiles = picture(128, 64, opaque)

    # pygame's counterparts: plain surfaces for opaque and keyed blits, the
    # per-pixel-alpha surface for alpha.
    pg32, pg256, pg64, pg_sheet, pg_tiles = (p.convert() for p in (pg32, pg256, pg64, pg_sheet, pg_tiles))
    pg_key = pg_key.convert()
    pg_key.set_colorkey((255, 0, 255))
    pg_alpha, pg_mix64, pg_mix256 = (p.convert_alpha(env["surf"]) for p in (pg_alpha, pg_mix64, pg_mix256))
    z.set_sprite_color_key(s_key, 0xFFFF00FF)

    # A 40 x 30 map of 16-pixel tiles from a tileset of 8 x 4 tiles.
    level = z.create_tilemap(40, 30, 16, s_tiles)
    tiles = [[rng.randrange(32) for _ in range(40)] for _ in range(30)]
    for r, row in enumerate(tiles):
        for c, t in enumerate(row):
            z.set_tile(level, c, r, t)
    pg_tile_blits = [(pg_tiles, (c * 16, r * 16), ((t % 8) * 16, (t // 8) * 16, 16, 16))
                     for r, row in enumerate(tiles) for c, t in enumerate(row)]

    env.update(pg32=pg32, pg256=pg256, pg_key=pg_key, pg_alpha=pg_alpha, pg64=pg64, pg_sheet=pg_sheet,
               pg_mix64=pg_mix64, pg_mix256=pg_mix256, s_mix64=s_mix64, s_mix256=s_mix256,
               s32=s32, s256=s256, s_key=s_key, s_alpha=s_alpha, s64=s64, s_sheet=s_sheet, level=level,
               pg_tile_blits=pg_tile_blits, SPRITE_COLORKEY=hv.SPRITE_COLORKEY, SPRITE_ALPHA=hv.SPRITE_ALPHA)
    return [
        ("draw_sprite 32x32 opaque (pygame: blit)", "z.draw_sprite(s32, 100, 100)", "surf.blit(pg32, (100, 100))",
         None, 1),
        ("draw_sprite 256x256 opaque (pygame: blit)", "z.draw_sprite(s256, 100, 100)",
         "surf.blit(pg256, (100, 100))", None, 1),
        ("draw_sprite_ex 256x256 colour key (pygame: blit with set_colorkey)",
         "z.draw_sprite_ex(s_key, 100, 100, SPRITE_COLORKEY)", "surf.blit(pg_key, (100, 100))", None, 1),
        ("draw_sprite_ex 256x256 alpha (pygame: blit per-pixel alpha)",
         "z.draw_sprite_ex(s_alpha, 100, 100, SPRITE_ALPHA)", "surf.blit(pg_alpha, (100, 100))", None, 1),
        ("draw_sprite_ex 64x64 random alpha, every pixel mixed (pygame: blit per-pixel alpha)",
         "z.draw_sprite_ex(s_mix64, 100, 100, SPRITE_ALPHA)", "surf.blit(pg_mix64, (100, 100))", None, 1),
        ("draw_sprite_ex 256x256 random alpha, every pixel mixed (pygame: blit per-pixel alpha)",
         "z.draw_sprite_ex(s_mix256, 100, 100, SPRITE_ALPHA)", "surf.blit(pg_mix256, (100, 100))", None, 1),
        ("draw_sprite_scaled 32 to 64 (pygame: transform.scale + blit)", "z.draw_sprite_scaled(s32, 100, 100, 64, 64)",
         "surf.blit(pygame.transform.scale(pg32, (64, 64)), (100, 100))", None, 1),
        ("draw_sprite_rotated 64x64 at 30 degrees (pygame: transform.rotate + blit)",
         "z.draw_sprite_rotated(s64, 200, 200, 30.0)",
         "r = pygame.transform.rotate(pg64, -30.0); surf.blit(r, r.get_rect(center=(200, 200)))", None, 1),
        ("draw_sprite_frame 32x32 from a 256x128 sheet (pygame: blit with area)",
         "z.draw_sprite_frame(s_sheet, 100, 100, 32, 32, 13)", "surf.blit(pg_sheet, (100, 100), (160, 32, 32, 32))",
         None, 1),
        ("draw_tilemap 40x30 of 16-pixel tiles (pygame: Surface.blits of the tiles)", "z.draw_tilemap(level, 0, 0)",
         "surf.blits(pg_tile_blits, False)", None, 1),
    ]

def sound_rows(env, tmp):
    """Starting a cached sound effect and stopping it again, on the dummy
    audio driver: holmvane's voice table against SDL2_mixer's channels."""
    import array
    import wave
    path = os.path.join(tmp, "effect.wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(array.array("h", [(i * 37) % 2000 - 1000 for i in range(2 * 4410)]).tobytes())
    zs = hv.Zandrel()
    assert zs.play_wav(path) >= 1  # opens the device and caches the sound
    zs.stop_all()
    pygame.mixer.init(44100, -16, 2, 2048)
    env.update(zs=zs, effect=path, pg_sound=pygame.mixer.Sound(path))
    return [
        ("play_wav cached + stop_wav (pygame: Sound.play + Channel.stop)", "zs.stop_wav(zs.play_wav(effect))",
         "pg_sound.play().stop()", None, 1),
    ]


def font_rows(env):
    """TrueType text: one 20-character line at 16 and 48 px, and its width.
    Both sides hold their fonts open (our font cache, pygame-ce's Font
    objects made once); each call still renders the line anew."""
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    line = "Score: 120 Lives: 3!"
    assert len(line) == 20
    env.update(line=line, pg_font16=pygame.font.Font(path, 16), pg_font48=pygame.font.Font(path, 48))
    return [
        ("draw_text_font, 20 characters at 16 px (pygame: Font.render + blit)",
         "z.draw_text_font(10, 10, line, 0xFFFFFFFF, 'sans', 16)",
         "surf.blit(pg_font16.render(line, True, (255, 255, 255)), (10, 10))", None, 1),
        ("draw_text_font, 20 characters at 48 px (pygame: Font.render + blit)",
         "z.draw_text_font(10, 10, line, 0xFFFFFFFF, 'sans', 48)",
         "surf.blit(pg_font48.render(line, True, (255, 255, 255)), (10, 10))", None, 1),
        ("get_text_width_font, 20 characters at 16 px (pygame: Font.size)",
         "z.get_text_width_font(line, 'sans', 16)", "pg_font16.size(line)", None, 1),
    ]


# The widget panel: one frame of every button, value and text-input widget
# at 640x480, the way a settings screen calls them, against the same picture
# drawn with pygame-ce's primitives and its font (pygame-ce has no widgets).
PANEL_WIDGETS = [
    ("button", "z.button(20, 20, 120, 28, 'Play', 0xFF3366CC)"),
    ("image_button", "z.image_button(150, 20, 32, 28, icon, 0xFF3366CC)"),
    ("toggle_button", "z.toggle_button(20, 60, 120, 28, 'Music', True, 0xFF2E7D32)"),
    ("checkbox", "z.checkbox(20, 100, 'Sound', True)"),
    ("radio_box", "z.radio_box(20, 130, 'Easy', 1, 1)"),
    ("slider", "z.slider(20, 160, 200, 40, 0, 100)"),
    ("knob", "z.knob(240, 20, 48, 60, 0, 100)"),
    ("spinner", "z.spinner(20, 190, 140, 7, 0, 99, 1)"),
    ("progress_bar", "z.progress_bar(20, 230, 200, 18, 64, 100, 0xFF3366CC)"),
    ("text_input", "z.text_input(20, 260, 200, 'PLAYER ONE', True)"),
    # lists, pickers, labels and tabs: the right half and the bottom
    ("separator", "z.separator(320, 20, 300)"),
    ("label", "z.label(320, 30, 140, 22, 'Score 1200', 0xFF203060, 0xFFFFFF00)"),
    ("v_separator", "z.v_separator(470, 30, 100)"),
    ("dropdown", "z.dropdown(320, 60, 140, PANEL_LEVELS, 1, False)"),
    ("tab_bar", "z.tab_bar(20, 300, 300, PANEL_TABS, 0)"),
    ("tooltip", "z.tooltip(330, 100, 'Click to start')"),
    ("list_box", "z.list_box(480, 30, 140, 120, PANEL_ITEMS, 2, 0)"),
    ("collapsible", "z.collapsible(320, 130, 150, 'Advanced', True)"),
    ("color_picker", "z.color_picker(320, 160, PANEL_COLORS, 3)"),
    ("menu", "z.menu(480, 200, PANEL_MENU, True)"),
    ("tab_panel", "z.tab_panel(20, 340, 600, 130, PANEL_TABS, 1)"),
]
PANEL_DATA = dict(
    PANEL_LEVELS=["Easy", "Normal", "Hard"],
    PANEL_TABS=["General", "Video", "Audio"],
    PANEL_ITEMS=["Level %d" % i for i in range(1, 11)],
    PANEL_COLORS=[0xFF000000 | (i * 0x0F1B2D) & 0xFFFFFF for i in range(16)],
    PANEL_MENU=["Cut", "Copy", "Paste", "Delete"],
    LONG_ITEMS=["Level %d" % i for i in range(1, 10001)],
    LONG_COLORS=[0xFF000000 | i for i in range(10000)],
    MENU_100=["Item %d" % i for i in range(100)],
)


def pygame_panel(surf, pygame, font, icon):
    """The panel's shapes and texts with pygame-ce: bevelled boxes as a fill and
    four lines, circles, and each caption rendered and blitted."""
    draw = pygame.draw

    def bevel(r, face):
        surf.fill(face, r)
        x, y, w, h = r
        draw.line(surf, 0xD6D6D6, (x, y), (x + w - 1, y))
        draw.line(surf, 0xD6D6D6, (x, y), (x, y + h - 1))
        draw.line(surf, 0x666666, (x, y + h - 1), (x + w - 1, y + h - 1))
        draw.line(surf, 0x666666, (x + w - 1, y), (x + w - 1, y + h - 1))

    def text(t, pos):
        surf.blit(font.render(t, False, (255, 255, 255)), pos)

    bevel((20, 20, 120, 28), 0x3366CC); text("Play", (64, 30))
    bevel((150, 20, 32, 28), 0x3366CC); surf.blit(icon, (158, 26))
    bevel((20, 60, 120, 28), 0x2E7D32); text("Music", (60, 70))
    bevel((20, 100, 16, 16), 0xB6B6B6); surf.fill(0x444444, (24, 104, 8, 8)); text("Sound", (42, 104))
    draw.circle(surf, 0xB6B6B6, (28, 138), 8); draw.circle(surf, 0x666666, (28, 138), 8, 1)
    draw.circle(surf, 0x444444, (28, 138), 4); text("Easy", (42, 134))
    surf.fill(0x50505A, (28, 165, 184, 6)); bevel((94, 160, 16, 16), 0xC8C8D2)
    draw.circle(surf, 0x8C94AA, (264, 44), 24); draw.circle(surf, 0x606574, (264, 44), 24, 1)
    draw.line(surf, 0xFFFFFF, (264, 44), (280, 30))
    bevel((20, 190, 24, 24), 0x78788C); bevel((136, 190, 24, 24), 0x78788C)
    surf.fill(0x1C202C, (44, 190, 92, 24)); text("7", (86, 198))
    surf.fill(0x282C38, (20, 230, 200, 18)); surf.fill(0x3366CC, (21, 231, 126, 16))
    draw.rect(surf, 0x545E78, (20, 230, 200, 18), 1); text("64%", (108, 235))
    surf.fill(0x242C44, (20, 260, 200, 24)); draw.rect(surf, 0x5A8CDC, (20, 260, 200, 24), 1)
    text("PLAYER ONE", (24, 268))

    def box(r, face, edge=0x545E78):
        surf.fill(face, r)
        draw.rect(surf, edge, r, 1)

    def tabs(x, y, w, names, selected):
        tw = w // len(names)
        for i, name in enumerate(names):
            box((x + tw * i, y, tw, 26), 0x303A52 if i == selected else 0x262C3E)
            if i == selected:
                surf.fill(0x5A8CDC, (x + tw * i, y, tw, 3))
            text(name, (x + tw * i + 20, y + 9))
        draw.line(surf, 0x545E78, (x, y + 25), (x + w - 1, y + 25))

    draw.line(surf, 0x3C4250, (320, 20), (619, 20)); draw.line(surf, 0x6E768C, (320, 21), (619, 21))
    box((320, 30, 140, 22), 0x203060, 0x3C4A78); text("Score 1200", (350, 37))
    draw.line(surf, 0x3C4250, (470, 30), (470, 129)); draw.line(surf, 0x6E768C, (471, 30), (471, 129))
    bevel((320, 60, 140, 24), 0x3C445A); text("Normal", (326, 68)); surf.fill(0x373E52, (440, 60, 20, 24))
    tabs(20, 300, 300, ["General", "Video", "Audio"], 0)
    surf.fill(0x404040, (332, 102, 120, 16)); box((330, 100, 120, 16), 0xFFFFE1, 0x787850)
    text("Click to start", (334, 104))
    box((480, 30, 140, 120), 0x202430); surf.fill(0x3C508C, (481, 70, 138, 20))
    for i in range(6):
        text("Level %d" % (i + 1), (486, 36 + 20 * i))
    surf.fill(0x7882A0, (615, 32, 3, 69))
    box((320, 130, 150, 22), 0x323A4E); draw.polygon(surf, 0xFFFFFF, [(328, 138), (335, 138), (331, 144)])
    text("Advanced", (340, 137))
    box((320, 160, 162, 42), 0x202430)
    for i in range(16):
        surf.fill(0x0F1B2D * i & 0xFFFFFF, (322 + 20 * (i % 8), 162 + 20 * (i // 8), 18, 18))
    draw.rect(surf, 0xFFFFFF, (381, 161, 20, 20), 1)
    surf.fill(0x202020, (483, 203, 80, 96)); box((480, 200, 80, 96), 0x2A3042)
    for i, name in enumerate(["Cut", "Copy", "Paste", "Delete"]):
        text(name, (488, 211 + 22 * i))
    tabs(20, 340, 600, ["General", "Video", "Audio"], 1)
    box((20, 366, 600, 104), 0x303A52)


def widget_rows(env):
    """The panel row and, below the table, where its time goes."""
    env.update(PANEL_DATA)
    env["ours_panel"] = compile("\n".join(stmt for _, stmt in PANEL_WIDGETS), "panel", "exec")
    env["pygame_panel"] = pygame_panel
    z = env["z"]
    env["icon"] = z.create_sprite(16, 16)
    for y in range(16):
        for x in range(16):
            z.set_sprite_pixel(env["icon"], x, y, 0xFF000000 | (x * 16) << 16 | (y * 16) << 8)
    pg = env["pygame"]
    env["pg_icon"] = pg.Surface((16, 16), 0, 32)
    env["pg_icon"].fill(0x808000)
    return [(f"widget panel frame, {len(PANEL_WIDGETS)} widgets (pygame: the same shapes, texts and picture)",
             "exec(ours_panel)", "pygame_panel(surf, pygame, font, pg_icon)", None, 1)]


def widget_breakdown(env):
    print("\nWidget panel, time per widget call (holmvane):\n")
    print("| widget | µs/call |")
    print("|---|---:|")
    for name, stmt in PANEL_WIDGETS:
        print(f"| {name} | {per_call(stmt, env):.2f} |", flush=True)
    print(f"| (a call that does nothing: get_width) | {per_call('z.get_width()', env):.2f} |", flush=True)
    long_lists(env)


def long_lists(env):
    # Long lists: a list box shows 6 of its rows whatever its length, so past
    # the conversion of the Python list (one pointer per item) its cost stays
    # put; a menu measures every item for its width; an open drop-down draws
    # only the rows on the framebuffer.
    print("\nLong lists (holmvane):\n")
    print("| call | µs/call |")
    print("|---|---:|")
    for name, stmt in [
        ("list_box, 10 items", "z.list_box(480, 30, 140, 120, PANEL_ITEMS, 2, 0)"),
        ("list_box, 10,000 items, off the framebuffer (the list conversion alone)",
         "z.list_box(480, 100000, 140, 120, LONG_ITEMS, 2, 0)"),
        ("list_box, 10,000 items, top", "z.list_box(480, 30, 140, 120, LONG_ITEMS, 2, 0)"),
        ("list_box, 10,000 items, scrolled to the end", "z.list_box(480, 30, 140, 120, LONG_ITEMS, 2, 9994)"),
        ("dropdown open, 10 items", "z.dropdown(320, 60, 140, PANEL_ITEMS, 1, True)"),
        ("dropdown open, 10,000 items", "z.dropdown(320, 60, 140, LONG_ITEMS, 1, True)"),
        ("menu, 4 items", "z.menu(480, 200, PANEL_MENU, True)"),
        ("menu, 100 items", "z.menu(480, 200, MENU_100, True)"),
        ("menu, closed, 100 items", "z.menu(480, 200, MENU_100, False)"),
        ("tab_bar, 10,000 tabs", "z.tab_bar(0, 300, 400000, LONG_ITEMS, 0)"),
        ("color_picker, 10,000 colours, off the framebuffer (the list conversion alone)",
         "z.color_picker(320, 100000, LONG_COLORS, 3)"),
        ("color_picker, 10,000 colours", "z.color_picker(320, 160, LONG_COLORS, 3)"),
    ]:
        print(f"| {name} | {per_call(stmt, env):.2f} |", flush=True)


def main():
    random.seed(1)
    tmp = tempfile.mkdtemp(prefix="holmvane-bench-")

    z = hv.Zandrel()
    assert z.open(W, H, "bench") == 0
    z32 = hv.Zandrel()
    assert z32.open(32, 32, "bench32") == 0

    pygame.display.init()
    screen = pygame.display.set_mode((W, H))
    surf = pygame.Surface((W, H), 0, 32)
    surf32 = pygame.Surface((32, 32), 0, 32)
    alpha_src = pygame.Surface((W, H), pygame.SRCALPHA, 32)
    alpha_src.fill((0x12, 0x34, 0x56, 0x80))

    frame_bytes = W * H * 4
    fill_buf = ctypes.create_string_buffer(frame_bytes)
    copy_src = ctypes.create_string_buffer(frame_bytes)
    small_buf = ctypes.create_string_buffer(32 * 32 * 4)

    lines = [(random.randrange(-50, W + 50), random.randrange(-50, H + 50),
              random.randrange(-50, W + 50), random.randrange(-50, H + 50)) for _ in range(1000)]
    ours_lines = [line + (0xFFFFFF00,) for line in lines]
    pg_lines = [(surf, 0xFFFF00, (x1, y1), (x2, y2)) for x1, y1, x2, y2 in lines]
    tri = [(100, 50), (420, 300), (60, 400)]
    text = "The quick brown fox jumps over a lazy do"  # 40 characters
    assert len(text) == 40

    env = dict(z=z, z32=z32, surf=surf, surf32=surf32, screen=screen, alpha_src=alpha_src, pygame=pygame,
               memset=ctypes.memset, memmove=ctypes.memmove, fill_buf=fill_buf, copy_src=copy_src,
               small_buf=small_buf, N=frame_bytes, ours_lines=ours_lines, pg_lines=pg_lines, tri=tri,
               text=text, shot=os.path.join(tmp, "ours.bmp"), pg_shot=os.path.join(tmp, "pygame.bmp"))
    pygame.font.init()
    env["font"] = pygame.font.Font(None, 12)

    # pygame-ce's own path through a renderer: upload a software surface into
    # a streaming texture and present it, which is the work `update` does.
    from pygame._sdl2.video import Renderer, Texture, Window
    pg_window = Window("bench-renderer", size=(W, H))
    pg_renderer = Renderer(pg_window)
    pg_texture = Texture(pg_renderer, (W, H), streaming=True)
    env.update(pg_renderer=pg_renderer, pg_texture=pg_texture)

    # (operation, holmvane statement, pygame-ce statement, memory-bound statement or None, calls per statement)
    rows = [
        ("clear 640x480", "z.clear(0xFF123456)", "surf.fill(0x123456)", "memset(fill_buf, 90, N)", 1),
        ("clear 32x32", "z32.clear(0xFF123456)", "surf32.fill(0x123456)", "memset(small_buf, 90, 4096)", 1),
        ("fill_rect opaque 640x480", "z.fill_rect(0, 0, 640, 480, 0xFF123456)",
         "surf.fill(0x123456, (0, 0, 640, 480))", "memset(fill_buf, 90, N)", 1),
        ("fill_rect opaque 32x32", "z.fill_rect(100, 100, 32, 32, 0xFF123456)",
         "surf.fill(0x123456, (100, 100, 32, 32))", None, 1),
        ("fill_rect translucent 640x480 (pygame: blit per-pixel alpha)", "z.fill_rect(0, 0, 640, 480, 0x80123456)",
         "surf.blit(alpha_src, (0, 0))", "memmove(fill_buf, copy_src, N)", 1),
        ("draw_line, random endpoints", "for a in ours_lines: z.draw_line(*a)",
         "for a in pg_lines: pygame.draw.line(*a)", None, len(lines)),
        ("draw_circle r=50", "z.draw_circle(320, 240, 50, 0xFF00FF00)",
         "pygame.draw.circle(surf, 0x00FF00, (320, 240), 50, 1)", None, 1),
        ("fill_circle r=50", "z.fill_circle(320, 240, 50, 0xFF00FF00)",
         "pygame.draw.circle(surf, 0x00FF00, (320, 240), 50)", None, 1),
        ("fill_triangle", "z.fill_triangle(100, 50, 420, 300, 60, 400, 0xFF0000FF)",
         "pygame.draw.polygon(surf, 0x0000FF, tri)", None, 1),
        ("draw_text, 40 characters (pygame: render + blit)", "z.draw_text(10, 10, text, 0xFFFFFFFF)",
         "surf.blit(font.render(text, False, (255, 255, 255)), (10, 10))", None, 1),
        ("set_pixel (pygame: Surface.set_at)", "z.set_pixel(10, 10, 0xFFFFFFFF)",
         "surf.set_at((10, 10), 0xFFFFFF)", None, 1),
        ("update 640x480 (pygame: display.flip)", "z.update()", "pygame.display.flip()", None, 1),
        ("update 640x480 (pygame: texture upload + renderer present)", "z.update()",
         "pg_texture.update(surf); pg_renderer.clear(); pg_texture.draw(); pg_renderer.present()", None, 1),
        ("screenshot 640x480 BMP (pygame: image.save)", "z.screenshot(shot)",
         "pygame.image.save(surf, pg_shot)", None, 1),
    ] + widget_rows(env)

    rows += sprite_rows(env, tmp)
    rows += sound_rows(env, tmp)
    rows += font_rows(env)

    print(f"Machine: {machine()}\n")
    print("| operation | holmvane µs/call | pygame-ce µs/call | ratio | memory fill/copy µs |")
    print("|---|---:|---:|---:|---:|")
    for name, ours, theirs, bound, calls in rows:
        a = per_call(ours, env, calls)
        b = per_call(theirs, env, calls)
        c = f"{per_call(bound, env):.2f}" if bound else ""
        print(f"| {name} | {a:.2f} | {b:.2f} | {a / b:.2f} | {c} |", flush=True)
    widget_breakdown(env)
    save_rows(tmp)
    session_rows(tmp)
    hidden_text(env)
    bunnymark()
    present_rows()


def save_rows(tmp):
    """A save into a file of 20 settings, against Python's json module writing
    the same 20 settings: plainly (open, dump, close: a crash can leave the
    file empty or partial), and with the same crash guarantee as a save (a
    temporary file, fdatasync, os.replace)."""
    ours, theirs = os.path.join(tmp, "settings.sav"), os.path.join(tmp, "settings.json")
    settings = {f"setting{i}": i for i in range(20)}
    for key, value in settings.items():
        hv.save_int(ours, key, value)

    def json_plain():
        with open(theirs, "w") as f:
            json.dump(settings, f)

    def json_safe():
        temp = theirs + ".tmp"
        with open(temp, "w") as f:
            json.dump(settings, f)
            f.flush()
            os.fdatasync(f.fileno())
        os.replace(temp, theirs)

    def json_load():
        with open(theirs) as f:
            return json.load(f)["setting7"]

    env = dict(hv=hv, ours=ours, json_plain=json_plain, json_safe=json_safe, json_load=json_load)
    rows = [
        ("save_int into 20 settings (json: open, dump, close)", "hv.save_int(ours, 'setting7', 7)", "json_plain()"),
        ("save_int into 20 settings (json: temp file, fdatasync, os.replace)", "hv.save_int(ours, 'setting7', 7)",
         "json_safe()"),
        ("load_int of 20 settings (json: open, load)", "hv.load_int(ours, 'setting7')", "json_load()"),
    ]
    print("\n| save files | holmvane µs/call | Python json µs/call | ratio |")
    print("|---|---:|---:|---:|")
    for name, a_stmt, b_stmt in rows:
        a = per_call(a_stmt, env)
        b = per_call(b_stmt, env)
        print(f"| {name} | {a:.2f} | {b:.2f} | {a / b:.2f} |", flush=True)


def session_rows(tmp):
    """Session recording and replay: what recording adds to `update` (a 32x32
    framebuffer, so the upload does not hide it; each frame also reads
    `get_time` once), and how long a replay of a 10-minute session takes to
    load (36000 frames with the mouse moving every frame, a key every tenth,
    a clock reading each: read, checked and ready when `Zandrel()` returns)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
    import session_format as sf
    from holmvane import replay

    live = hv.Zandrel()
    with replay.record(os.path.join(tmp, "bench.hvrec")):
        recording = hv.Zandrel()
    for engine in (live, recording):
        assert engine.open(32, 32, "bench") == 0
    env = dict(live=live, recording=recording)
    # Measured in turns, best of each: the difference is small beside the noise.
    a = b = float("inf")
    for _ in range(4):
        a = min(a, per_call("live.get_time(); live.update()", env))
        b = min(b, per_call("recording.get_time(); recording.update()", env))

    state, frames = sf.State(), []
    for n in range(36000):
        keys = {65 + n // 10 % 26} if n % 20 < 10 else set()
        frames.append(sf.frame(state, 16_666_667 + n % 7, [sf.event(state, sf.CLOCK, ticks=n % 5000)], keys=keys,
                               mouse=(n % 320, n // 320 % 240), buttons=n // 30 % 2))
    session = os.path.join(tmp, "ten-minutes.hvrec")
    with open(session, "wb") as f:
        f.write(sf.header() + b"".join(frames))
    env.update(replay=replay, hv=hv, session=session)
    load = per_call("with replay.replay(session):\n    hv.Zandrel()", env)
    print("\n| sessions | µs |")
    print("|---|---:|")
    print(f"| update 32x32 + get_time, live | {a:.2f} |")
    print(f"| update 32x32 + get_time, recording (added: {b - a:.2f}) | {b:.2f} |")
    print(f"| replay: load a 10-minute session ({os.path.getsize(session) // 1024} KiB) | {load:.0f} |", flush=True)


def hidden_text(env):
    # Text mostly off the framebuffer: TrueType renders only the lines and
    # words that can show (a line above is known by its height), so these
    # cost about what the visible part costs; the bitmap font for comparison.
    lines = "a line of the story, one of many\n" * 100_000 + "the end"
    long_line = ("words beyond the right edge " * 40_000)[:1 << 20]
    env.update(hidden_lines=lines, hidden_line=long_line, hidden_y=H - 40 - 19 * 100_000, hidden_y8=H - 40 - 8 * 100_000,
               W=W, H=H)
    print("\nText mostly off the framebuffer (holmvane):\n")
    print("| call | µs/call |")
    print("|---|---:|")
    for name, stmt in [
        ("draw_text_font, 100,000 lines, the last 2 on screen",
         "z.draw_text_font(10, hidden_y, hidden_lines, 0xFFFFFFFF, 'sans', 16)"),
        ("draw_text (bitmap font), the same 100,000 lines", "z.draw_text(10, hidden_y8, hidden_lines, 0xFFFFFFFF)"),
        ("draw_text_font, one 1 MB line, 600 px of it on screen", "z.draw_text_font(10, 10, hidden_line, 0xFFFFFFFF, 'sans', 16)"),
        ("draw_text_font, one 1 MB line below the screen", "z.draw_text_font(10, H + 10, hidden_line, 0xFFFFFFFF, 'sans', 16)"),
        ("draw_text_font, one 1 MB line right of the screen", "z.draw_text_font(W, 10, hidden_line, 0xFFFFFFFF, 'sans', 16)"),
    ]:
        print(f"| {name} | {per_call(stmt, env):.2f} |", flush=True)


if __name__ == "__main__":
    only = {"bunnymark": bunnymark, "present": present_rows}
    if sys.argv[1:]:
        if len(sys.argv) != 3 or sys.argv[1] != "--only" or sys.argv[2] not in only:
            sys.exit("usage: run.py [--only bunnymark|present]")
        only[sys.argv[2]]()
        sys.exit(0)
    sys.exit(main())
