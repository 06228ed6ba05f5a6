# One entry point: every target does its own set-up, idempotently.
#   make demo       run the showcase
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
export PYTHON

.PHONY: setup system venv install demo test docs docs-tools bench bench-mixer screenshots asan-install test-asan tsan-install test-tsan test-asan-audio leak-check clean

setup: install

system:
	@bash scripts/setup_system.sh

$(VENV)/.ready: pyproject.toml | system
	@interp=$$(bash scripts/find_python.sh); echo "Using $$interp for $(VENV)"; \
	"$$interp" -m venv $(VENV)
	$(PY) -m pip install -q --upgrade pip
	$(PY) -m pip install -q "scikit-build-core>=0.10" "pybind11>=3.0" pytest hypothesis Pillow python-xlib mypy
	touch $@

# The tools that build the guide (the test suite builds it too).
$(VENV)/.docs-ready: docs/requirements.txt | $(VENV)/.ready
	$(PY) -m pip install -q -r docs/requirements.txt
	touch $@

docs-tools: $(VENV)/.docs-ready

venv: system $(VENV)/.ready

install: venv
	$(PY) -m pip install -q --no-build-isolation .

demo: install
	bash scripts/run_demo.sh $(PY)

test: install $(VENV)/.docs-ready
	$(PY) -m pytest $(PYTEST_ARGS)

bench: install bench-mixer
	$(PY) -m pip install -q pygame-ce
	$(PY) benchmarks/run.py

# The mixer alone, built from the engine's own sources without Python.
bench-mixer:
	mkdir -p build
	$(CXX) -O2 -std=c++17 -Wall -Wextra -Isrc benchmarks/mixer_bench.cpp src/audio/mixer.cpp -o build/mixer_bench
	build/mixer_bench

# The guide: every tutorial program run headless for its picture, then the
# site (the reference pages are written from the stub as the build starts).
docs: install $(VENV)/.docs-ready
	$(PY) scripts/docs_pictures.py
	NO_MKDOCS_2_WARNING=1 $(PY) -m mkdocs build --strict

# The README's gallery: each showcase scene and each example game, headless.
screenshots: install
	$(PY) scripts/screenshots.py

# The sanitizer build (separate environment and build tree).
SANITIZER_RUNTIME = LD_PRELOAD="$$(gcc -print-file-name=libasan.so) $$(gcc -print-file-name=libubsan.so)"

asan-install:
	$(MAKE) venv docs-tools VENV=.venv-asan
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
	$(MAKE) venv VENV=.venv-tsan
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
