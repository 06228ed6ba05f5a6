"""The guide: every tutorial program runs headless, the site builds with
warnings as errors, its reference covers the whole stub, and a tutorial page
renders in headless Chromium with its code and pictures."""
import ast
import base64
import functools
import glob
import http.server
import html as html_module
import io
import json
import os
import re
import select
import shutil
import subprocess
import sys
import textwrap
import threading
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "docs")
PICTURES = os.path.join(ROOT, "scripts", "docs_pictures.py")
STUB = os.path.join(ROOT, "src", "bindings", "_holmvane.pyi")
PROGRAMS = sorted(glob.glob(os.path.join(DOCS, "tutorial", "step*.py")))
HEADLESS = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", NO_MKDOCS_2_WARNING="1")

sys.path.insert(0, os.path.join(ROOT, "scripts"))
import docs_pictures  # noqa: E402


@pytest.mark.parametrize("program", PROGRAMS, ids=os.path.basename)
def test_tutorial_program_runs_headless(program, tmp_path):
    # Unchanged, in a copy of its folder, for a few frames; its last frame is drawn.
    work = tmp_path / "tutorial"
    docs_pictures.copy_tutorial(str(work))
    shot = tmp_path / "shot.bmp"
    out = subprocess.run([sys.executable, PICTURES, "--run", str(work / os.path.basename(program)), "12", str(shot)],
                         cwd=work, env=HEADLESS, capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    from PIL import Image
    with Image.open(shot) as im:
        assert len(im.getcolors(1 << 16) or range(99)) > 2, "the picture is nearly blank"


def test_tutorial_pages_show_every_program():
    pages = "".join(open(p, encoding="utf-8").read() for p in glob.glob(os.path.join(DOCS, "tutorial", "*.md")))
    for program in PROGRAMS + [os.path.join(DOCS, "tutorial", "cave.py")]:
        name = os.path.basename(program)
        assert '--8<-- "tutorial/%s"' % name in pages, name
        if name.startswith("step"):
            assert "pictures/%s.png" % name[:-3] in pages, name


def python_blocks():
    for page in sorted(glob.glob(os.path.join(DOCS, "**", "*.md"), recursive=True)):
        if os.sep + "reference" + os.sep in page:
            continue
        for block in re.findall(r"```python[^\n]*\n(.*?)```", open(page, encoding="utf-8").read(), re.S):
            if "--8<--" not in block:
                yield os.path.relpath(page, DOCS), textwrap.dedent(block)


@pytest.mark.parametrize("page,block", list(python_blocks()), ids=lambda v: v if v.endswith(".md") else "")
def test_guide_examples_run(page, block, tmp_path):
    # Every block compiles. A whole program (one that imports holmvane) runs too: a game
    # loop for a second, without failing; any other program to its end, cleanly.
    compile(block, page, "exec")
    if not re.search(r"^(import|from) _?holmvane\b", block, re.M):
        return                               # a part of a program, shown in its context
    env = dict(HEADLESS, HOME=str(tmp_path), XDG_DATA_HOME=str(tmp_path / "data"))   # saves stay in tmp_path
    proc = subprocess.Popen([sys.executable, "-c", block], cwd=tmp_path, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        proc.wait(timeout=1 if "is_closed()" in block else 60)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        assert "is_closed()" in block, "%s: a block without a loop did not end" % page
        return
    assert proc.returncode == 0, "%s: %s" % (page, proc.stderr.read())


def stub_names():
    tree = ast.parse(open(STUB, encoding="utf-8").read())
    names = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.FunctionDef):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name):
            names.add(node.target.id)
    return {n for n in names if not n.startswith("_")}


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    """The guide built as `make docs` builds it, into a temporary folder."""
    out = subprocess.run([sys.executable, PICTURES], cwd=ROOT, env=HEADLESS, capture_output=True, text=True,
                         timeout=300)
    assert out.returncode == 0, out.stdout + out.stderr
    site = tmp_path_factory.mktemp("guide") / "site"
    out = subprocess.run([sys.executable, "-m", "mkdocs", "build", "--strict", "-d", str(site)], cwd=ROOT,
                         env=HEADLESS, capture_output=True, text=True, timeout=300)
    assert out.returncode == 0, out.stderr
    return site


@pytest.mark.slow
def test_guide_builds_strictly_with_the_whole_reference(site):
    html = "".join(open(p, encoding="utf-8").read() for p in glob.glob(str(site / "reference" / "*.html")))
    ids = set(re.findall(r'id="([^"]+)"', html))
    missing = sorted(stub_names() - ids)
    assert not missing, "names of the stub missing from the reference: %s" % missing
    # The whole help text of every name reaches the reference, however many lines it has.
    text = " ".join(html_module.unescape(re.sub(r"<[^>]+>", "", html)).split())
    tree = ast.parse(open(STUB, encoding="utf-8").read())
    for node in ast.walk(tree):
        if isinstance(node, ast.FunctionDef) and not node.name.startswith("_"):
            for line in (ast.get_docstring(node) or "").splitlines():
                assert " ".join(line.replace("`", "").split()) in text, (node.name, line)


def browser_env():
    """The environment without the sanitizer runtime that the sanitizer suite
    preloads: it is meant for our module, and Chromium does not run under it."""
    return {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS")}


class Chromium:
    """Headless Chromium driven through the DevTools protocol on a pipe
    (--remote-debugging-pipe: JSON messages ending in NUL on fds 3 and 4)."""

    def __init__(self, profile):
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            pytest.fail("chromium is not installed (scripts/setup_system.sh installs it)")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        os.set_inheritable(to_browser_r, True)
        os.set_inheritable(from_browser_w, True)
        # The child sees the pipe ends as fds 3 and 4.
        self.proc = subprocess.Popen(
            [exe, "--headless=new", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--user-data-dir=" + str(profile), "--window-size=1280,2400", "--no-first-run",
             "--disable-extensions", "--disable-background-networking"],
            pass_fds=(3, 4), preexec_fn=lambda: (os.dup2(to_browser_r, 3), os.dup2(from_browser_w, 4)),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=browser_env())
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def send(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            reply = self.receive(30)
            if reply.get("id") == self.next_id:
                assert "error" not in reply, reply
                return reply["result"]

    def receive(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            assert left > 0 and select.select([self.from_browser], [], [], left)[0], "chromium did not answer"
            chunk = os.read(self.from_browser, 1 << 20)
            assert chunk, "chromium closed its pipe"
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        message = json.loads(raw)
        if "method" in message:
            self.events.append(message)
        return message

    def wait_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while not any(e["method"] == method for e in self.events):
            self.receive(max(deadline - time.monotonic(), 0.1))

    def close(self):
        try:
            self.send("Browser.close")
        except (AssertionError, OSError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.mark.slow
def test_tutorial_page_renders_in_chromium(site, tmp_path):
    # Served from this machine's loopback as a web host would serve it (search runs in a worker,
    # which browsers refuse for pages opened from the disk).
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/tutorial/03-sprites.html" % server.server_address[1]
    browser = Chromium(tmp_path / "profile")
    try:
        target = browser.send("Target.createTarget", url="about:blank")["targetId"]
        session = browser.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            browser.send(domain + ".enable", session)
        browser.send("Page.navigate", session, url=url)
        browser.wait_event("Page.loadEventFired")
        state = browser.send("Runtime.evaluate", session, returnByValue=True, awaitPromise=True, expression="""
            (async () => {
              const images = [...document.querySelectorAll("article img")];
              await Promise.all(images.map(i => i.decode().catch(() => null)));
              return {
                images: images.map(i => [i.getAttribute("src"), i.complete && i.naturalWidth > 0]),
                code: [...document.querySelectorAll("article pre code")].map(c => c.textContent).join("\\n"),
                title: document.title,
              };
            })()""")["result"]["value"]
        shot = base64.b64decode(browser.send("Page.captureScreenshot", session, format="png")["data"])
        time.sleep(0.5)                      # late console messages
        errors = [e for e in browser.events if
                  (e["method"] == "Runtime.exceptionThrown") or
                  (e["method"] == "Runtime.consoleAPICalled" and e["params"]["type"] == "error") or
                  (e["method"] == "Log.entryAdded" and e["params"]["entry"]["level"] == "error")]
    finally:
        browser.close()
        server.shutdown()
        server.server_close()

    assert not errors, errors
    assert "Sprites" in state["title"]
    pictures = [src for src, loaded in state["images"]]
    assert "pictures/step03_sprites.png" in pictures, pictures
    assert all(loaded for src, loaded in state["images"]), state["images"]
    # The page shows the program as it is on disk.
    program = open(os.path.join(DOCS, "tutorial", "step03_sprites.py"), encoding="utf-8").read()
    assert program.strip() in state["code"]
    from PIL import Image
    with Image.open(io.BytesIO(shot)) as im:
        colours = im.convert("RGB").getcolors(1 << 20)
    assert colours is None or len(colours) > 50, "the screenshot is nearly blank"


def test_readme_links_into_the_guide():
    text = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
    links = re.findall(r"\]\((?!https?:)([^)#]+)", text)
    assert any(link.startswith("docs/tutorial/") for link in links), links
    missing = [link for link in links if not os.path.exists(os.path.join(ROOT, link))]
    assert not missing, missing
