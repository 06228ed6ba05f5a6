"""Python bindings for Zandrel - a beginner-friendly game development library"""
# Types, defaults and help for editors and type checkers. This file is the
# one source of the help text: the build copies each docstring into the
# compiled module, so help() in the shell shows the same words. Colours are ints 0xAARRGGBB (0 ... 4294967295), every other int is a
# signed 32-bit value. Text parameters typed `str | None` treat None as "".
# File names typed with PathLike take a pathlib.Path as well as a str.

from collections.abc import Iterable
from os import PathLike
from typing import Final, overload

# Colours: 0xAARRGGBB, alpha in the top byte (255 opaque, 0 invisible).
COLOR_BLACK: Final = 0xFF000000
"""Opaque black."""
COLOR_WHITE: Final = 0xFFFFFFFF
"""Opaque white."""
COLOR_RED: Final = 0xFFFF0000
"""Opaque red."""
COLOR_GREEN: Final = 0xFF00FF00
"""Opaque green."""
COLOR_BLUE: Final = 0xFF0000FF
"""Opaque blue."""
COLOR_YELLOW: Final = 0xFFFFFF00
"""Opaque yellow."""
COLOR_CYAN: Final = 0xFF00FFFF
"""Opaque cyan."""
COLOR_MAGENTA: Final = 0xFFFF00FF
"""Opaque magenta."""
COLOR_ORANGE: Final = 0xFFFF8800
"""Opaque orange."""
COLOR_PINK: Final = 0xFFFF88CC
"""Opaque pink."""
COLOR_PURPLE: Final = 0xFF8800FF
"""Opaque purple."""
COLOR_GRAY: Final = 0xFF888888
"""Opaque gray."""
COLOR_DARK_GRAY: Final = 0xFF444444
"""Opaque dark gray."""
COLOR_LIGHT_GRAY: Final = 0xFFCCCCCC
"""Opaque light gray."""
COLOR_DARK_RED: Final = 0xFF880000
"""Opaque dark red."""
COLOR_DARK_GREEN: Final = 0xFF008800
"""Opaque dark green."""
COLOR_DARK_BLUE: Final = 0xFF000088
"""Opaque dark blue."""
COLOR_SKY_BLUE: Final = 0xFF87CEEB
"""Opaque sky blue."""
COLOR_BROWN: Final = 0xFF8B4513
"""Opaque brown."""
COLOR_GOLD: Final = 0xFFFFD700
"""Opaque gold."""
COLOR_TRANSPARENT: Final = 0
"""Fully transparent: draws nothing."""
COLORKEY_DEFAULT: Final = 0xFFFF00FF
"""The colour key a new sprite starts with (magenta)."""

def COLOR_RGB(r: int, g: int, b: int) -> int:
    """Create RGB color: opaque, from red, green and blue 0...255 (only the low 8 bits count)."""

def COLOR_ARGB(a: int, r: int, g: int, b: int) -> int:
    """Create ARGB color: alpha (0 invisible ... 255 opaque), red, green and blue 0...255."""

def COLOR_GET_A(color: int, /) -> int:
    """Get alpha component (0...255) of a colour."""

def COLOR_GET_R(color: int, /) -> int:
    """Get red component (0...255) of a colour."""

def COLOR_GET_G(color: int, /) -> int:
    """Get green component (0...255) of a colour."""

def COLOR_GET_B(color: int, /) -> int:
    """Get blue component (0...255) of a colour."""

# Key codes for is_key_down, is_key_pressed and is_key_released.
KEY_LEFT: Final = 37
"""The left arrow key."""
KEY_UP: Final = 38
"""The up arrow key."""
KEY_RIGHT: Final = 39
"""The right arrow key."""
KEY_DOWN: Final = 40
"""The down arrow key."""
KEY_SPACE: Final = 32
"""The space bar key."""
KEY_ENTER: Final = 13
"""The Enter (Return) key."""
KEY_ESCAPE: Final = 27
"""The Escape key."""
KEY_TAB: Final = 9
"""The Tab key."""
KEY_SHIFT: Final = 16
"""The either Shift key."""
KEY_CONTROL: Final = 17
"""The either Control key."""
KEY_BACK: Final = 8
"""The Backspace key."""
KEY_A: Final = 65
"""The A key."""
KEY_B: Final = 66
"""The B key."""
KEY_C: Final = 67
"""The C key."""
KEY_D: Final = 68
"""The D key."""
KEY_E: Final = 69
"""The E key."""
KEY_F: Final = 70
"""The F key."""
KEY_G: Final = 71
"""The G key."""
KEY_H: Final = 72
"""The H key."""
KEY_I: Final = 73
"""The I key."""
KEY_J: Final = 74
"""The J key."""
KEY_K: Final = 75
"""The K key."""
KEY_L: Final = 76
"""The L key."""
KEY_M: Final = 77
"""The M key."""
KEY_N: Final = 78
"""The N key."""
KEY_O: Final = 79
"""The O key."""
KEY_P: Final = 80
"""The P key."""
KEY_Q: Final = 81
"""The Q key."""
KEY_R: Final = 82
"""The R key."""
KEY_S: Final = 83
"""The S key."""
KEY_T: Final = 84
"""The T key."""
KEY_U: Final = 85
"""The U key."""
KEY_V: Final = 86
"""The V key."""
KEY_W: Final = 87
"""The W key."""
KEY_X: Final = 88
"""The X key."""
KEY_Y: Final = 89
"""The Y key."""
KEY_Z: Final = 90
"""The Z key."""
KEY_0: Final = 48
"""The 0 key on the main keyboard."""
KEY_1: Final = 49
"""The 1 key on the main keyboard."""
KEY_2: Final = 50
"""The 2 key on the main keyboard."""
KEY_3: Final = 51
"""The 3 key on the main keyboard."""
KEY_4: Final = 52
"""The 4 key on the main keyboard."""
KEY_5: Final = 53
"""The 5 key on the main keyboard."""
KEY_6: Final = 54
"""The 6 key on the main keyboard."""
KEY_7: Final = 55
"""The 7 key on the main keyboard."""
KEY_8: Final = 56
"""The 8 key on the main keyboard."""
KEY_9: Final = 57
"""The 9 key on the main keyboard."""
KEY_F1: Final = 112
"""The F1 key."""
KEY_F2: Final = 113
"""The F2 key."""
KEY_F3: Final = 114
"""The F3 key."""
KEY_F4: Final = 115
"""The F4 key."""
KEY_F5: Final = 116
"""The F5 key."""
KEY_F6: Final = 117
"""The F6 key."""
KEY_F7: Final = 118
"""The F7 key."""
KEY_F8: Final = 119
"""The F8 key."""
KEY_F9: Final = 120
"""The F9 key."""
KEY_F10: Final = 121
"""The F10 key."""
KEY_F11: Final = 122
"""The F11 key."""
KEY_F12: Final = 123
"""The F12 key."""
KEY_ADD: Final = 110
"""The keypad + key."""
KEY_SUBTRACT: Final = 109
"""The keypad - key."""
# Mouse buttons for is_mouse_down, is_mouse_pressed and is_mouse_released.
MOUSE_LEFT: Final = 0
"""The left mouse button."""
MOUSE_RIGHT: Final = 1
"""The right mouse button."""
MOUSE_MIDDLE: Final = 2
"""The middle mouse button (the wheel)."""

# Message boxes (show_message).
MESSAGEBOX_OK: Final = 0
"""show_message buttons: a single OK button."""
MESSAGEBOX_YESNO: Final = 1
"""show_message buttons: Yes and No."""
MESSAGEBOX_RESULT_OK: Final = 1
"""show_message result: the information box was closed."""
MESSAGEBOX_RESULT_YES: Final = 2
"""show_message result: Yes was chosen."""
MESSAGEBOX_RESULT_NO: Final = 3
"""show_message result: No was chosen, or the box was dismissed."""

# Sprite drawing flags, combined with |.
SPRITE_FLIP_H: Final = 1
"""Sprite flag: mirror left to right."""
SPRITE_FLIP_V: Final = 2
"""Sprite flag: mirror top to bottom."""
SPRITE_COLORKEY: Final = 4
"""Sprite flag: skip pixels of the sprite's colour key."""
SPRITE_ALPHA: Final = 8
"""Sprite flag: blend pixels by their alpha."""

class _pybind11_type(type):
    """The type of the classes the binding library makes."""

class Zandrel(metaclass=_pybind11_type):
    """A game engine: one window, its picture, input, sound and resources."""

    def __init__(self) -> None:
        """Create an engine; no window opens until open()."""

    # Window, frame and timing.
    def open(self, width: int, height: int, title: str | None, center: bool = False, resizable: bool = False) -> int:
        """Open a window showing a width x height picture; 0 on success, a negative code on failure.

        -9: width or height outside 1 ... 16384; -1: the video system could not
        start (or another thread's window is open); -2, -3, -4: no window,
        renderer or texture could be made; -5: no memory for the picture.
        """
    def is_closed(self) -> bool:
        """True once the user asked to close the window: leave your loop then."""
    def update(self) -> None:
        """Show the frame drawn so far and read the input for the next one."""
    def wait_frame(self, fps: int) -> None:
        """Wait until the next frame is due at fps frames per second (below 1 means 60)."""
    def get_delta_time(self) -> float:
        """Seconds the last frame took."""
    def get_fps(self) -> float:
        """Frames per second, measured over the last second."""
    def get_time(self) -> float:
        """Seconds since the window was opened."""
    def get_width(self) -> int:
        """Width of the picture in pixels (0 before open)."""
    def get_height(self) -> int:
        """Height of the picture in pixels (0 before open)."""
    def win_resize(self, width: int, height: int) -> None:
        """Resize the window; the picture is scaled to fit it."""
    def set_maximized(self, maximized: bool) -> None:
        """Maximise (True) or restore (False) a resizable window."""
    def set_title(self, title: str | None) -> None:
        """Set the window title."""
    def show_fps(self, show: bool) -> None:
        """Show or hide the frames per second in the window title."""
    def show_mouse(self, show: bool) -> None:
        """Show or hide the mouse cursor over the window."""
    def aspect_lock(self, lock: bool, color: int = 0xFF000000) -> None:
        """Keep the picture's proportions in a resized window, bars filled with color."""
    def show_message(self, text: str | None, title: str | None = None, buttons: int = 0) -> int:
        """Show a message box and wait; buttons MESSAGEBOX_OK or MESSAGEBOX_YESNO, returns a MESSAGEBOX_RESULT_*."""

    # Pixels and the clip rectangle.
    def clear(self, color: int = 0xFF000000) -> None:
        """Fill the clip rectangle with color (no blending)."""
    def set_pixel(self, x: int, y: int, color: int) -> None:
        """Draw one pixel, blended by the colour's alpha."""
    def get_pixel(self, x: int, y: int) -> int:
        """The colour of pixel (x, y); 0 outside the picture."""
    def set_clip(self, x: int, y: int, w: int, h: int) -> None:
        """Limit all drawing to this rectangle (cut to the picture)."""
    def clear_clip(self) -> None:
        """Let drawing reach the whole picture again."""
    def get_clip(self) -> tuple[int, int, int, int]:
        """The clip rectangle as (x, y, w, h)."""
    def get_clip_x(self) -> int:
        """Left edge of the clip rectangle."""
    def get_clip_y(self) -> int:
        """Top edge of the clip rectangle."""
    def get_clip_w(self) -> int:
        """Width of the clip rectangle."""
    def get_clip_h(self) -> int:
        """Height of the clip rectangle."""
    def screenshot(self, filename: str | PathLike[str] | PathLike[bytes]) -> None:
        """Save the picture as a 24-bit BMP file."""

    # Shapes.
    def draw_line(self, x1: int, y1: int, x2: int, y2: int, color: int) -> None:
        """Draw a line from (x1, y1) to (x2, y2), both ends included."""
    def draw_rect(self, x: int, y: int, w: int, h: int, color: int) -> None:
        """Draw the outline of a rectangle."""
    def fill_rect(self, x: int, y: int, w: int, h: int, color: int) -> None:
        """Draw a filled rectangle."""
    def draw_circle(self, cx: int, cy: int, r: int, color: int) -> None:
        """Draw the outline of a circle of radius r around (cx, cy)."""
    def fill_circle(self, cx: int, cy: int, r: int, color: int) -> None:
        """Draw a filled circle of radius r around (cx, cy)."""
    def draw_ellipse(self, cx: int, cy: int, rx: int, ry: int, color: int) -> None:
        """Draw the outline of an ellipse with half-widths rx and ry."""
    def fill_ellipse(self, cx: int, cy: int, rx: int, ry: int, color: int) -> None:
        """Draw a filled ellipse with half-widths rx and ry."""
    def draw_triangle(self, x1: int, y1: int, x2: int, y2: int, x3: int, y3: int, color: int) -> None:
        """Draw the outline of a triangle."""
    def fill_triangle(self, x1: int, y1: int, x2: int, y2: int, x3: int, y3: int, color: int) -> None:
        """Draw a filled triangle."""

    # Text in the built-in 8x8 font.
    def draw_text(self, x: int, y: int, text: str | None, color: int) -> None:
        """Draw text in the built-in 8x8 font, top-left at (x, y); "\\n" starts a new line."""
    def draw_number(self, x: int, y: int, number: int, color: int) -> None:
        """Draw a whole number in the built-in font."""
    def draw_text_scale(self, x: int, y: int, text: str | None, color: int, w: int, h: int) -> None:
        """Draw text in the built-in font with every letter w x h pixels."""
    def draw_printf(self, x: int, y: int, color: int, text: str | None) -> None:
        """Like draw_text, colour before text (format the text in Python first)."""
    def draw_printf_scale(self, x: int, y: int, color: int, w: int, h: int, text: str | None) -> None:
        """Like draw_text_scale, colour and size before text."""

    # TrueType text.
    @overload
    def draw_text_font(self, x: int, y: int, text: str | None, color: int, font_name: str | PathLike[str] | PathLike[bytes] | None, font_size: int) -> None:
        """Draw text in a TrueType font (a name such as "sans" or a file path) at font_size pixels.

        A name that is not found falls back to a default font; with no font
        at all, or font_size outside 1 ... 2048, nothing is drawn.
        """
    @overload
    def draw_text_font(self, x: int, y: int, text: str | None, color: int, font_size: int) -> None:
        """Draw text in the default TrueType font at font_size pixels."""
    @overload
    def get_text_width_font(self, text: str | None, font_name: str | PathLike[str] | PathLike[bytes] | None, font_size: int) -> int:
        """Width in pixels of the widest line of text in a TrueType font."""
    @overload
    def get_text_width_font(self, text: str | None, font_size: int) -> int:
        """Width in pixels of the widest line of text in the default TrueType font."""
    @overload
    def get_text_height_font(self, text: str | None, font_name: str | PathLike[str] | PathLike[bytes] | None, font_size: int) -> int:
        """Height in pixels of all lines of text in a TrueType font."""
    @overload
    def get_text_height_font(self, text: str | None, font_size: int) -> int:
        """Height in pixels of all lines of text in the default TrueType font."""
    @overload
    def draw_printf_font(self, x: int, y: int, color: int, font_name: str | PathLike[str] | PathLike[bytes] | None, font_size: int, text: str | None) -> None:
        """Like draw_text_font, colour and font before text."""
    @overload
    def draw_printf_font(self, x: int, y: int, color: int, font_size: int, text: str | None) -> None:
        """Like draw_text_font in the default font, colour and size before text."""

    # Sprites: pictures kept by the engine, named by an id.
    def create_sprite(self, width: int, height: int) -> int:
        """A new transparent sprite; its id, or -1."""
    def load_sprite(self, filename: str | PathLike[str] | PathLike[bytes]) -> int:
        """Load a picture file (PNG, BMP, ...) as a sprite; its id, or -1.

        -1 when the file is missing, is not a picture it can read, or is larger
        than 16384 pixels on a side. Drawing with -1 draws nothing.
        """
    def load_sprite_bmp(self, filename: str | PathLike[str] | PathLike[bytes]) -> int:
        """Load a BMP file as a sprite; its id, or -1."""
    def free_sprite(self, id: int) -> None:
        """Release a sprite; its id may be handed out again."""
    def draw_sprite(self, id: int, x: int, y: int) -> None:
        """Draw a whole sprite with its top-left corner at (x, y)."""
    def draw_sprite_ex(self, id: int, x: int, y: int, flags: int) -> None:
        """Draw a whole sprite with SPRITE_* flags."""
    def draw_sprite_region(self, id: int, x: int, y: int, sx: int, sy: int, sw: int, sh: int) -> None:
        """Draw the part (sx, sy, sw, sh) of a sprite at (x, y)."""
    def draw_sprite_region_ex(self, id: int, x: int, y: int, sx: int, sy: int, sw: int, sh: int, flags: int = 0) -> None:
        """Draw the part (sx, sy, sw, sh) of a sprite at (x, y) with SPRITE_* flags."""
    def draw_sprite_scaled(self, id: int, x: int, y: int, w: int, h: int, flags: int = 0) -> None:
        """Draw a sprite stretched to w x h pixels."""
    def draw_sprite_rotated(self, id: int, cx: int, cy: int, angle_deg: float, flags: int = 0) -> None:
        """Draw a sprite turned by angle_deg degrees, its centre on (cx, cy)."""
    def draw_sprite_frame(self, id: int, x: int, y: int, frame_w: int, frame_h: int, frame_index: int, flags: int = 0) -> None:
        """Draw frame frame_index of a sprite sheet of frame_w x frame_h frames."""
    def draw_sprite_frame_scaled(self, id: int, x: int, y: int, frame_w: int, frame_h: int, frame_index: int, w: int, h: int, flags: int = 0) -> None:
        """Draw one frame of a sprite sheet stretched to w x h pixels."""
    def draw_sprite_frame_rotated(self, id: int, cx: int, cy: int, frame_w: int, frame_h: int, frame_index: int, angle_deg: float, flags: int = 0) -> None:
        """Draw one frame of a sprite sheet turned by angle_deg degrees around (cx, cy)."""
    def set_sprite_pixel(self, id: int, x: int, y: int, color: int) -> None:
        """Store a colour in one pixel of a sprite (no blending)."""
    def get_sprite_pixel(self, id: int, x: int, y: int) -> int:
        """The colour of one pixel of a sprite; 0 outside it."""
    def get_sprite_width(self, id: int) -> int:
        """Width of a sprite (0 for an unknown id)."""
    def get_sprite_height(self, id: int) -> int:
        """Height of a sprite (0 for an unknown id)."""
    def set_sprite_color_key(self, id: int, color: int) -> None:
        """Set the colour that SPRITE_COLORKEY leaves out."""
    def get_sprite_color_key(self, id: int) -> int:
        """The sprite's colour key (COLORKEY_DEFAULT for an unknown id)."""

    # Tilemaps: grids of tiles cut from a tileset sprite.
    def create_tilemap(self, cols: int, rows: int, tile_size: int, tileset_id: int) -> int:
        """A new empty map of cols x rows tiles from a tileset sprite; its id, or -1."""
    def save_tilemap(self, filename: str | PathLike[str] | PathLike[bytes], map_id: int) -> bool:
        """Write a map to a text file; True when the whole file was written."""
    def load_tilemap(self, filename: str | PathLike[str] | PathLike[bytes], tileset_id: int) -> int:
        """Read a map from a text file with a tileset sprite; its id, or -1.

        -1 when the file is missing or is not a tilemap file, or the tileset
        sprite does not exist.
        """
    def free_tilemap(self, map_id: int) -> None:
        """Release a map; its id may be handed out again."""
    def set_tile(self, map_id: int, col: int, row: int, tile_id: int) -> None:
        """Put tile tile_id (-1 for none) at (col, row)."""
    def get_tile(self, map_id: int, col: int, row: int) -> int:
        """The tile at (col, row); -1 when empty or outside the map."""
    def get_tilemap_cols(self, map_id: int) -> int:
        """Number of columns of a map."""
    def get_tilemap_rows(self, map_id: int) -> int:
        """Number of rows of a map."""
    def get_tile_size(self, map_id: int) -> int:
        """Size in pixels of a map's square tiles."""
    def world_to_tile_col(self, map_id: int, x: int) -> int:
        """The column that pixel x falls in."""
    def world_to_tile_row(self, map_id: int, y: int) -> int:
        """The row that pixel y falls in."""
    def get_tile_at_pixel(self, map_id: int, x: int, y: int) -> int:
        """The tile under pixel (x, y) of the map; -1 when empty or outside."""
    def fill_tile_rect(self, map_id: int, col: int, row: int, cols: int, rows: int, tile_id: int) -> None:
        """Set every tile of a rectangle of cols x rows tiles."""
    def clear_tilemap(self, map_id: int, tile_id: int = -1) -> None:
        """Set every tile of a map (to none by default)."""
    def draw_tilemap(self, map_id: int, x: int, y: int, flags: int = 0) -> None:
        """Draw a map with its top-left corner at (x, y), with SPRITE_* flags."""
    def draw_grid(self, x: int, y: int, rows: int, cols: int, cell_size: int, color: int) -> None:
        """Draw the lines of a grid of rows x cols square cells."""
    def fill_cell(self, grid_x: int, grid_y: int, row: int, col: int, cell_size: int, color: int) -> None:
        """Fill one cell of a grid drawn at (grid_x, grid_y); note row before col."""

    # Input.
    def is_key_down(self, key: int) -> bool:
        """True while a key (KEY_*) is held."""
    def is_key_pressed(self, key: int) -> bool:
        """True on the frame a key went down."""
    def is_key_released(self, key: int) -> bool:
        """True on the frame a key came up."""
    def get_mouse_x(self) -> int:
        """Mouse x in picture pixels."""
    def get_mouse_y(self) -> int:
        """Mouse y in picture pixels."""
    def is_mouse_down(self, button: int) -> bool:
        """True while a mouse button (MOUSE_*) is held."""
    def is_mouse_pressed(self, button: int) -> bool:
        """True on the frame a mouse button went down."""
    def is_mouse_released(self, button: int) -> bool:
        """True on the frame a mouse button came up."""
    def get_mouse_wheel_delta(self) -> int:
        """Wheel turned during the last frame: +120 per notch up, -120 per notch down."""
    def is_active(self) -> bool:
        """True while the window has the keyboard focus and is not minimised."""

    # Sound.
    def play_beep(self, frequency: int, duration: int, repeat: int = 1, volume: int = 1000) -> int:
        """Play a tone of frequency Hz for duration ms; its channel, or -1, -2, -4 on failure.

        -1: frequency or duration below 1; -2: no audio device; -4: every voice is busy.
        """
    def play_wav(self, filename: str | PathLike[str] | PathLike[bytes], repeat: int = 1, volume: int = 1000) -> int:
        """Play a WAV file (repeat 0 loops); its channel, or -1, -2, -4 on failure.

        -1: the file cannot be loaded (missing, not a WAV file, too large) or an
        argument is out of range; -2: no audio device; -4: every voice is busy.
        """
    def stop_wav(self, channel: int) -> int:
        """Stop the sound on a channel; 1 if one was playing."""
    def is_playing(self, channel: int) -> int:
        """1 while the channel's sound plays, else 0."""
    def set_volume(self, channel: int, volume: int) -> int:
        """Set a channel's volume 0...1000; the stored volume, or -1."""
    def stop_all(self) -> None:
        """Stop every sound."""
    def set_master_volume(self, volume: int) -> int:
        """Set the volume of all sounds 0...1000; the stored volume."""
    def get_master_volume(self) -> int:
        """The volume of all sounds 0...1000."""
    def play_music(self, filename: str | PathLike[str] | PathLike[bytes], loop: bool = True) -> bool:
        """Stream a music file (WAV, OGG, MP3, MIDI, ...); True when it started.

        False when the file is missing or cannot be played, or there is no
        audio device; the music that was playing stops either way.
        """
    def stop_music(self) -> None:
        """Stop the music."""
    def is_music_playing(self) -> bool:
        """True while music plays."""

    # Scenes.
    def set_scene(self, scene: int) -> None:
        """Switch to another scene number at the next update."""
    def get_scene(self) -> int:
        """The current scene number."""
    def is_scene_changed(self) -> bool:
        """True during the first frame of a new scene."""
    def get_previous_scene(self) -> int:
        """The scene shown before the current one."""

    # Widgets: call them every frame; the state you pass in comes back updated.
    def button(self, x: int, y: int, w: int, h: int, text: str | None, color: int) -> bool:
        """A push button; True on the frame it is clicked."""
    def checkbox(self, x: int, y: int, text: str | None, checked: bool) -> tuple[bool, bool]:
        """A check box; (clicked, checked)."""
    def radio_box(self, x: int, y: int, text: str | None, value: int, index: int) -> tuple[bool, int]:
        """One choice of a group, on when value == index; (changed, value)."""
    def toggle_button(self, x: int, y: int, w: int, h: int, text: str | None, toggled: bool, color: int) -> tuple[bool, bool]:
        """A button that stays down; (clicked, toggled)."""
    def slider(self, x: int, y: int, w: int, value: int, min_val: int, max_val: int) -> tuple[bool, int]:
        """A horizontal slider between min_val and max_val; (changed, value)."""
    def progress_bar(self, x: int, y: int, w: int, h: int, value: int, max_val: int, color: int) -> None:
        """A bar filled value / max_val of its width."""
    def spinner(self, x: int, y: int, w: int, value: int, min_val: int, max_val: int, step: int) -> tuple[bool, int]:
        """A number with - and + buttons that move it by step; (changed, value)."""
    def separator(self, x: int, y: int, w: int) -> None:
        """A horizontal dividing line."""
    def label(self, x: int, y: int, w: int, h: int, text: str | None, bg_color: int, text_color: int) -> None:
        """Text in a filled box."""
    def v_separator(self, x: int, y: int, h: int) -> None:
        """A vertical dividing line."""
    def text_input(self, x: int, y: int, w: int, buffer: str | None, focused: bool) -> tuple[bool, str, bool]:
        """A one-line text field (up to 255 bytes); (changed, text, focused)."""
    def dropdown(self, x: int, y: int, w: int, items: Iterable[str], selected_index: int, open: bool) -> tuple[bool, int, bool]:
        """A drop-down list; (an item was picked, selected_index, open)."""
    def tab_bar(self, x: int, y: int, w: int, tabs: Iterable[str], selected_tab: int) -> tuple[bool, int]:
        """A row of tabs; (changed, selected_tab)."""
    def tooltip(self, x: int, y: int, text: str | None) -> None:
        """A small box of help text near (x, y)."""
    def image_button(self, x: int, y: int, w: int, h: int, sprite_id: int, color: int) -> bool:
        """A push button showing a sprite; True on the frame it is clicked."""
    def list_box(self, x: int, y: int, w: int, h: int, items: Iterable[str], selected_index: int, scroll_offset: int) -> tuple[bool, int, int]:
        """A scrolling list; (selection changed, selected_index, scroll_offset)."""
    def collapsible(self, x: int, y: int, w: int, title: str | None, open: bool) -> tuple[bool, bool]:
        """A header that opens and closes a section; (clicked, open)."""
    def color_picker(self, x: int, y: int, colors: Iterable[int], selected_index: int) -> tuple[bool, int]:
        """A grid of colour swatches to pick from; (changed, selected_index)."""
    def knob(self, x: int, y: int, size: int, value: int, min_val: int, max_val: int) -> tuple[bool, int]:
        """A round knob turned by dragging; (changed, value)."""
    def menu(self, x: int, y: int, items: Iterable[str], open: bool) -> tuple[int, bool]:
        """A pop-up menu while open; (index picked this frame or -1, open)."""
    def tab_panel(self, x: int, y: int, w: int, h: int, tabs: Iterable[str], selected_tab: int) -> tuple[int, int, int, int, int]:
        """Tabs over a framed panel; (selected_tab, content x, content y, content w, content h)."""

# Save files: small key=value text files.
def save_int(filename: str | PathLike[str] | PathLike[bytes], key: str, value: int) -> bool:
    """Store a whole number under key; True when saved."""
def save_float(filename: str | PathLike[str] | PathLike[bytes], key: str, value: float) -> bool:
    """Store a number (single precision) under key; True when saved."""
def save_string(filename: str | PathLike[str] | PathLike[bytes], key: str, value: str) -> bool:
    """Store a text under key; True when saved."""
def load_int(filename: str | PathLike[str] | PathLike[bytes], key: str, default_value: int = 0) -> int:
    """The whole number stored under key, or default_value."""
def load_float(filename: str | PathLike[str] | PathLike[bytes], key: str, default_value: float = 0.0) -> float:
    """The number stored under key, or default_value."""
def load_string(filename: str | PathLike[str] | PathLike[bytes], key: str, default_value: str = "") -> str:
    """The text stored under key, or default_value."""
def has_save_key(filename: str | PathLike[str] | PathLike[bytes], key: str) -> bool:
    """True when the file holds key."""
def delete_save_key(filename: str | PathLike[str] | PathLike[bytes], key: str) -> bool:
    """Remove key from the file; True when it was there and the file was rewritten."""
def delete_save(filename: str | PathLike[str] | PathLike[bytes]) -> bool:
    """Delete the save file; True when it was removed."""

# Utilities.
def random(min_val: int, max_val: int) -> int:
    """A random whole number from min_val to max_val, both included."""
def rect_overlap(x1: int, y1: int, w1: int, h1: int, x2: int, y2: int, w2: int, h2: int) -> bool:
    """True when two rectangles overlap."""
def circle_overlap(cx1: int, cy1: int, r1: int, cx2: int, cy2: int, r2: int) -> bool:
    """True when two circles overlap."""
def point_in_rect(px: int, py: int, x: int, y: int, w: int, h: int) -> bool:
    """True when point (px, py) lies inside the rectangle."""
def distance(x1: int, y1: int, x2: int, y2: int) -> float:
    """Distance between two points."""

# Warnings.
class HolmvaneWarning(UserWarning):
    """A silent mistake found in diagnostic mode (python -X dev or HOLMVANE_WARNINGS=1)."""
