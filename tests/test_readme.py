"""The README stays true: every Python block compiles, the blocks that end
by themselves run without error, and every shell command it shows works
when pasted into a fresh shell after `make demo`."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
BLOCKS = re.findall(r"```python\n(.*?)```", open(README, encoding="utf-8").read(), re.S)
GAME_LOOP = re.compile(r"while not \w+\.is_closed\(\)")


def test_readme_examples(tmp_path):
    assert BLOCKS
    for block in BLOCKS:
        compile(block, "README.md", "exec")
        if GAME_LOOP.search(block):
            continue
        out = subprocess.run([sys.executable, "-c", block], cwd=tmp_path, capture_output=True, text=True,
                             timeout=60, env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
        assert out.returncode == 0, out.stderr


def test_readme_game_loop_runs(tmp_path):
    # The first program loops until its window is closed: run it for a moment.
    loop = next(b for b in BLOCKS if GAME_LOOP.search(b))
    proc = subprocess.Popen([sys.executable, "-c", loop], cwd=tmp_path, stderr=subprocess.PIPE, text=True,
                            env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
    try:
        proc.wait(timeout=2)
        assert False, "the loop ended by itself: " + proc.stderr.read()
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def test_every_picture_the_readme_shows_exists():
    text = open(README, encoding="utf-8").read()
    pictures = re.findall(r"""(?:src=["']|\]\()([^"')]+\.(?:png|jpg|gif|svg))""", text)
    assert any(p.startswith("docs/images/") for p in pictures), "the README shows no gallery"
    root = os.path.dirname(README)
    missing = [p for p in pictures if not os.path.isfile(os.path.join(root, p))]
    assert not missing, missing


# The shell commands the README shows, as a reader pastes them after
# `make demo`: each one runs in a fresh shell in the repository, with `.venv`
# standing for the environment these tests run in. How each one is tried:
#   run       to its end, which must be a success
#   moment    a program that runs until its window is closed: it must still be
#             running (or have ended well) after a few seconds
#   dry       too long or recursive to run here (a whole test suite, a
#             sanitizer build): make checks the target with -n, pip resolves
#             it with --dry-run
#   simulate  apt-get plans the installation without doing it (-s)
#   copy      runs in a copy of the folders it names, since it rewrites them
#   wheel     builds the wheel that `elsewhere` then installs
#   elsewhere runs in a new environment of its own (another machine's)
HOW = {
    "make wheel": "wheel",
    "pip install dist/holmvane-*.whl": "elsewhere",
    "python -m holmvane": "moment",
    "python -m holmvane.examples": "moment",
    "make demo": "moment",
    "make test": "dry",
    "make docs": "dry",
    "make screenshots": "dry",
    "make run FILE=mygame.py": "moment",
    ".venv/bin/python mygame.py": "moment",
    ".venv/bin/python -X dev mygame.py": "moment",
    "source .venv/bin/activate": "run",
}
COMMAND_START = re.compile(r"(make|\.venv/\S+|source|python|pytest|pip|mypy|sudo|apt-get|[A-Z_]+=\S+) ")
ROOT = os.path.dirname(README)


def shell_commands():
    """Each line of the README's sh blocks, and each command quoted in its prose."""
    text = open(README, encoding="utf-8").read()
    commands = []
    for block in re.findall(r"```sh\n(.*?)```", text, re.S):
        for line in block.splitlines():
            command = re.split(r"\s+#", line)[0].strip()
            if command:
                commands.append(command)
    prose = re.sub(r"```.*?```", "", text, flags=re.S)
    for quoted in re.findall(r"`([^`]+)`", prose):
        quoted = " ".join(quoted.split())
        if COMMAND_START.match(quoted):
            commands.append(quoted)
    return list(dict.fromkeys(commands))


def test_every_command_the_readme_shows_is_tried():
    untried = [c for c in shell_commands() if c not in HOW]
    assert not untried, "commands without a row in HOW: %r" % untried
    gone = [c for c in HOW if c not in shell_commands()]
    assert not gone, "rows for commands the README no longer shows: %r" % gone


def venv_path():
    """The environment these tests run in, as the commands should name it."""
    prefix = os.path.abspath(sys.prefix)
    return os.path.relpath(prefix, ROOT) if prefix.startswith(ROOT + os.sep) else prefix


def fresh_shell_env(tmp_path):
    """A new shell's environment: no activated environment, no display, SDL's
    dummy drivers, save files in a private folder."""
    venv_bin = os.path.join(os.path.abspath(sys.prefix), "bin")
    drop = ("VIRTUAL_ENV", "PYTHONPATH", "PYTHONHOME", "DISPLAY", "MAKEFLAGS", "MAKELEVEL", "MFLAGS", "VENV")
    env = {k: v for k, v in os.environ.items() if k not in drop}
    env["PATH"] = os.pathsep.join(p for p in env.get("PATH", "").split(os.pathsep)
                                  if os.path.abspath(p) != venv_bin)
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=str(tmp_path / "data"),
               VENV=venv_path(), PYTHON=sys.executable)
    return env


def as_run_here(command, how):
    """The command with `.venv` naming this environment, in the form `how` runs it."""
    command = command.replace(".venv/", venv_path() + "/")
    if how == "dry" and command.startswith("make "):
        return "make -n " + command[5:] + " >/dev/null"
    if how == "dry" and command.startswith("pip install"):
        return command.replace("pip install", "pip install --dry-run --no-deps -q", 1)
    if how == "simulate":
        return command.replace("sudo apt-get install", "apt-get install -s -q", 1) + " >/dev/null"
    if command.startswith("python "):
        # Where the package is installed: here, this environment.
        return sys.executable + command[len("python"):]
    if command.startswith("source "):
        # Pasted once per shell: then plain python and pytest are the environment's.
        return command + ' && python -c "import holmvane" && pytest --version'
    return command


def shell(command, cwd, env):
    return subprocess.Popen(["bash", "-c", command], cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, start_new_session=True)


def finish(proc, timeout):
    try:
        return proc.communicate(timeout=timeout)[0]
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, 9)
        proc.communicate()
        raise


@pytest.fixture
def my_game():
    """The quick start saved as mygame.py in the repository, as the README says."""
    path = os.path.join(ROOT, "mygame.py")
    assert not os.path.exists(path), "a mygame.py of your own is in the way"
    loop = next(b for b in BLOCKS if "while not z.is_closed()" in b)
    with open(path, "w", encoding="utf-8") as f:
        f.write(loop)
    yield path
    os.remove(path)


@pytest.fixture
def clean_dist():
    dist = os.path.join(ROOT, "dist")
    existed = os.path.exists(dist)
    yield dist
    if not existed:
        shutil.rmtree(dist, ignore_errors=True)


@pytest.mark.slow
@pytest.mark.parametrize("command", [c for c, how in HOW.items() if how in ("run", "dry", "simulate")])
def test_the_command_works_in_a_fresh_shell(tmp_path, command):
    how = HOW[command]
    proc = shell(as_run_here(command, how), ROOT, fresh_shell_env(tmp_path))
    out = finish(proc, 900)
    assert proc.returncode == 0, out[-4000:]


@pytest.mark.slow
@pytest.mark.parametrize("command", [c for c, how in HOW.items() if how == "moment"])
def test_the_program_starts_from_a_fresh_shell(tmp_path, command, my_game):
    proc = shell(as_run_here(command, "moment"), ROOT, fresh_shell_env(tmp_path))
    try:
        out = proc.communicate(timeout=20)[0]
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, 9)      # still running: its loop waits for the window to close
        proc.communicate()
        return
    assert proc.returncode == 0, out[-4000:]


@pytest.mark.slow
def test_the_picture_update_runs_on_a_copy(tmp_path):
    # The command the guide's testing page shows.
    command = "UPDATE_PICTURES=1 .venv/bin/python -m pytest examples/testing"
    testing_page = os.path.join(ROOT, "docs", "howto", "testing.md")
    assert command in " ".join(open(testing_page, encoding="utf-8").read().split())
    shutil.copytree(os.path.join(ROOT, "examples", "testing"), tmp_path / "examples" / "testing")
    pictures = tmp_path / "examples" / "testing" / "pictures"
    for old in pictures.iterdir():
        old.write_bytes(b"")
    proc = shell(as_run_here(command, "copy"), tmp_path, fresh_shell_env(tmp_path))
    out = finish(proc, 300)
    # It stores the pictures and fails the picture tests, asking to look at them.
    assert "stored a new picture" in out, out[-4000:]
    originals = pathlib.Path(ROOT) / "examples" / "testing" / "pictures"
    for stored in pictures.iterdir():
        assert stored.read_bytes() == (originals / stored.name).read_bytes(), stored.name


@pytest.mark.slow
def test_the_wheel_is_built_and_installs_elsewhere(tmp_path, clean_dist):
    build = next(c for c, how in HOW.items() if how == "wheel")
    install = next(c for c, how in HOW.items() if how == "elsewhere")
    env = fresh_shell_env(tmp_path)
    proc = shell(as_run_here(build, "run"), ROOT, env)
    out = finish(proc, 900)
    assert proc.returncode == 0, out[-4000:]
    # The other machine: a new environment on the same Python version.
    other = tmp_path / "other"
    subprocess.run([getattr(sys, "_base_executable", sys.executable), "-m", "venv", str(other)], check=True,
                   timeout=300)
    env = dict(env, PATH=str(other / "bin") + os.pathsep + env["PATH"], VIRTUAL_ENV=str(other))
    proc = shell(install + " -q --no-index --no-deps", ROOT, env)
    out = finish(proc, 300)
    assert proc.returncode == 0, out[-4000:]
    check = subprocess.run([str(other / "bin" / "python"), "-c", "import holmvane, _holmvane; "
                            "assert holmvane.Zandrel is _holmvane.Zandrel"], cwd=tmp_path, capture_output=True,
                           text=True, timeout=60, env=env)
    assert check.returncode == 0, check.stderr
