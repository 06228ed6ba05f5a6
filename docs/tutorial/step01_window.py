"""Step 1: a window and a moving square."""
import holmvane as hv

game = hv.Zandrel()
game.open(320, 240, "Coin Cave")      # a 320x240 picture, shown in a window

x = 0
while not game.is_closed():           # until the window's close button is pressed
    x = (x + 2) % 320                 # 2 pixels right per frame, then round again

    game.clear(hv.COLOR_DARK_BLUE)    # paint the whole picture
    game.fill_rect(x, 110, 20, 20, hv.COLOR_YELLOW)
    game.draw_text(8, 8, "Hello, holmvane!", hv.COLOR_WHITE)

    game.update()                     # show the frame, read the keyboard and mouse
    game.wait_frame(60)               # 60 frames per second
