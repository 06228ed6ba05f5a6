"""The showcase runs every scene headless, keeps its settings in a save
file between runs, and leaves with status 0."""
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def run_showcase(tmp_path, frames):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", XDG_DATA_HOME=str(tmp_path))
    return subprocess.run([sys.executable, os.path.join(ROOT, "examples", "showcase.py"), "--frames", str(frames)],
                          capture_output=True, text=True, timeout=120, env=env)


def test_showcase_runs_and_remembers_its_runs(tmp_path):
    import _holmvane as hv
    save = tmp_path / "holmvane" / "showcase.sav"
    for run in (1, 2):
        out = run_showcase(tmp_path, 5)
        assert out.returncode == 0, out.stderr
        assert hv.load_int(str(save), "runs", 0) == run


def test_every_scene_draws(tmp_path):
    import _holmvane as hv
    save = tmp_path / "holmvane" / "showcase.sav"
    sys.path.insert(0, os.path.join(ROOT, "examples"))
    try:
        import showcase
    finally:
        sys.path.pop(0)
    for scene in range(len(showcase.SCENES)):
        save.parent.mkdir(parents=True, exist_ok=True)
        assert hv.save_int(str(save), "last_scene", scene)
        out = run_showcase(tmp_path, 3)
        assert out.returncode == 0, (showcase.SCENES[scene][0], out.stderr)
