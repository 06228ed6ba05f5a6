"""Step 2: the arrow keys move the square, Space changes its colour."""
import holmvane as hv

SIZE = 20
SPEED = 2
COLORS = [hv.COLOR_YELLOW, hv.COLOR_ORANGE, hv.COLOR_PINK, hv.COLOR_CYAN]

game = hv.Zandrel()
game.open(320, 240, "Coin Cave")

x, y = 150, 110
color = 0
while not game.is_closed():
    # is_key_down: True for as long as the key is held.
    if game.is_key_down(hv.KEY_LEFT):
        x -= SPEED
    if game.is_key_down(hv.KEY_RIGHT):
        x += SPEED
    if game.is_key_down(hv.KEY_UP):
        y -= SPEED
    if game.is_key_down(hv.KEY_DOWN):
        y += SPEED
    # is_key_pressed: True only on the frame the key went down.
    if game.is_key_pressed(hv.KEY_SPACE):
        color = (color + 1) % len(COLORS)

    x = max(0, min(x, 320 - SIZE))      # stay on the picture
    y = max(0, min(y, 240 - SIZE))

    game.clear(hv.COLOR_DARK_BLUE)
    game.fill_rect(x, y, SIZE, SIZE, COLORS[color])
    game.draw_text(8, 8, "Arrows: move   Space: colour", hv.COLOR_WHITE)
    game.update()
    game.wait_frame(60)
