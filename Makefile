# One entry point: every target does its own set-up, idempotently.
#   make demo       run the showcase (sets up only what the build and the showcase need)
#   make run FILE=mygame.py   run your own program with the library
#   make test       run the whole test suite
#   make bench      run the benchmarks against pygame-ce
#   make screenshots  render the README's pictures under docs/images/
#   make docs       build the guide into site/ (tutorial pictures, reference, strict build)
#   make test-asan  run the test suite against an AddressSanitizer/UBSan build
#   make test-tsan  run the sound tests against a ThreadSanitizer build
# PYTHON=/path/to/python picks the interpreter; VENV=dir picks the environment.

VENV ?= .venv
PY := $(VENV)/bin/python
PYTEST_ARGS ?=
FILE ?=
ARGS ?=
export PYTHON
# Compile on every core (CMake's build step reads this).
CMAKE_BUILD_PARALLEL_LEVEL ?= $(shell nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL

# The build's tools, and pytest for testing your own game; the suite needs the rest.
BUILD_TOOLS := "scikit-build-core>=0.10" "pybind11>=3.0" pytest
TEST_TOOLS := hypothesis Pillow python-xlib mypy

.PHONY: setup system system-demo venv test-tools install demo run test bench bench-mixer screenshots asan-install test-asan tsan-install test-asan-audio test-tsan bench-session leak-check clean docs docs-tools

setup: install

# System packages: what the build and the showcase need, or everything the tests need too.
system-demo:
	@bash scripts/setup_system.sh demo

system:
	@bash scripts/setup_system.sh test

$(VENV)/.ready: pyproject.toml | system-demo
	@bash scripts/venv.sh create $(VENV) $(BUILD_TOOLS)
	@touch $@

$(VENV)/.test-ready: $(VENV)/.ready
	@bash scripts/venv.sh add $(VENV) $(TEST_TOOLS)
	@touch $@

# The tools that build the guide (the test suite builds it too).
$(VENV)/.docs-ready: docs/requirements.txt | $(VENV)/.ready
	@bash scripts/venv.sh add $(VENV) -r docs/requirements.txt
	@touch $@

venv: system-demo $(VENV)/.ready

docs-tools: $(VENV)/.docs-ready

test-tools: system $(VENV)/.test-ready

# Rebuilt only when a source, the build description or the environment changed.
$(VENV)/.installed: $(VENV)/.ready CMakeLists.txt pyproject.toml README.md $(shell find src python -type f -not -name '*.pyc' 2>/dev/null)
	@bash scripts/build_package.sh $(PY)
	@touch $@

install: venv $(VENV)/.installed

demo: install
	@bash scripts/run_demo.sh $(PY)

# Your own program, run with the library: make run FILE=mygame.py [ARGS="..."]
run: install
	@if [ -z "$(FILE)" ]; then echo "Name the program to run: make run FILE=mygame.py"; exit 2; fi
	@$(PY) $(FILE) $(ARGS)

test: test-tools docs-tools install
	$(PY) -m pytest $(PYTEST_ARGS)

bench: test-tools install bench-mixer
	@bash scripts/venv.sh add $(VENV) pygame-ce
	$(PY) benchmarks/run.py

# The mixer alone, built from the engine's own sources without Python.
bench-mixer:
	mkdir -p build
	$(CXX) -O2 -std=c++17 -Wall -Wextra -Isrc benchmarks/mixer_bench.cpp src/audio/mixer.cpp -o build/mixer_bench
	build/mixer_bench

# The guide: every tutorial program run headless for its picture, then the
# site (the reference pages are written from the stub as the build starts).
docs: docs-tools install
	$(PY) scripts/docs_pictures.py
	NO_MKDOCS_2_WARNING=1 $(PY) -m mkdocs build --strict

# Session recording alone: what it adds to each frame.
bench-session:
	mkdir -p build
	$(CXX) -O2 -std=c++17 -Wall -Wextra -Isrc benchmarks/session_bench.cpp src/engine/session.cpp \
	  $$(pkg-config --cflags --libs sdl2) -o build/session_bench
	build/session_bench

# The README's gallery: each showcase scene and each example game, headless.
screenshots: test-tools install
	$(PY) scripts/screenshots.py

# The sanitizer build (separate environment and build tree).
SANITIZER_RUNTIME = LD_PRELOAD="$$(gcc -print-file-name=libasan.so) $$(gcc -print-file-name=libubsan.so)"

asan-install:
	$(MAKE) test-tools docs-tools VENV=.venv-asan
	.venv-asan/bin/python -m pip install -q --no-build-isolation \
	  -Ccmake.define.HOLMVANE_SANITIZE=ON -Ccmake.build-type=Debug -Cbuild-dir=build/asan .

# The whole suite against the sanitizer build.
test-asan: asan-install
	$(SANITIZER_RUNTIME) \
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	.venv-asan/bin/python -m pytest $(PYTEST_ARGS)

# The ThreadSanitizer build (its own environment and build tree). The sound
# tests' child processes inherit the preloaded runtime, so the mixing that
# happens there on SDL's audio thread is checked too; a race fails the child.
TSAN_RUNTIME = LD_PRELOAD="$$(gcc -print-file-name=libtsan.so)"
TSAN_TESTS ?= tests/test_audio.py

tsan-install:
	$(MAKE) test-tools VENV=.venv-tsan
	.venv-tsan/bin/python -m pip install -q --no-build-isolation \
	  -Ccmake.define.HOLMVANE_TSAN=ON -Ccmake.build-type=Debug -Cbuild-dir=build/tsan .

test-tsan: tsan-install
	$(TSAN_RUNTIME) TSAN_OPTIONS=halt_on_error=1:exitcode=66:report_signal_unsafe=0:suppressions=$(CURDIR)/scripts/tsan.supp \
	.venv-tsan/bin/python -m pytest $(TSAN_TESTS) $(PYTEST_ARGS)

# The sound tests against the AddressSanitizer build.
test-asan-audio: asan-install
	$(MAKE) test-asan PYTEST_ARGS="tests/test_audio.py $(PYTEST_ARGS)"

# Engine lifecycles under LeakSanitizer.
leak-check: asan-install
	$(SANITIZER_RUNTIME) ASAN_OPTIONS=detect_leaks=0 .venv-asan/bin/python scripts/leak_check.py

clean:
	rm -rf build .venv .venv-* site docs/reference docs/tutorial/pictures

# --- The wheel that installs anywhere ----------------------------------------
#   make wheel      dist/holmvane-*-manylinux_*.whl for this interpreter, with
#                   SDL2, its image, font and sound libraries and their licences
#                   inside. It packs the build tree of `make install` (nothing
#                   is compiled again), then auditwheel grafts the libraries.
.PHONY: wheel
wheel: install
	$(PY) scripts/build_wheel.py dist
