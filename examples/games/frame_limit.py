"""Lets a game stop by itself: `--frames N` ends it after N frames and
`--screenshot FILE` saves the last of them. The tests and `make screenshots`
run the games this way; played normally, a game never stops on its own."""


class FrameLimit:
    def __init__(self, argv):
        self.frames = int(argv[argv.index("--frames") + 1]) if "--frames" in argv else 0
        self.shot = argv[argv.index("--screenshot") + 1] if "--screenshot" in argv else None
        self.count = 0

    def reached(self, z):
        """Checked before each frame: True once N frames were shown, after
        saving the picture (the framebuffer still holds the last frame)."""
        if not self.frames or self.count < self.frames:
            self.count += 1
            return False
        if self.shot:
            z.screenshot(self.shot)
        return True
