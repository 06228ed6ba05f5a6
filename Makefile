# One entry point: every target does its own set-up, idempotently.
#   make demo       run the showcase
#   make test       run the whole test suite
#   make bench      run the benchmarks against pygame-ce
#   make screenshots  render the README's pictures under docs/images/
#   make test-asan  run the test suite against an AddressSanitizer/UBSan build
# PYTHON=/path/to/python picks the interpreter; VENV=dir picks the environment.

VENV ?= .venv
PY := $(VENV)/bin/python
PYTEST_ARGS ?=
export PYTHON

.PHONY: setup system venv install demo test bench screenshots asan-install test-asan leak-check clean

setup: install

system:
	@bash scripts/setup_system.sh

$(VENV)/.ready: pyproject.toml | system
	@interp=$$(bash scripts/find_python.sh); echo "Using $$interp for $(VENV)"; \
	"$$interp" -m venv $(VENV)
	$(PY) -m pip install -q --upgrade pip
	$(PY) -m pip install -q "scikit-build-core>=0.10" "pybind11>=3.0" pytest hypothesis Pillow python-xlib mypy
	touch $@

venv: system $(VENV)/.ready

install: venv
	$(PY) -m pip install -q --no-build-isolation .

demo: install
	bash scripts/run_demo.sh $(PY)

test: install
	$(PY) -m pytest $(PYTEST_ARGS)

bench: install
	$(PY) -m pip install -q pygame-ce
	$(PY) benchmarks/run.py

# The README's gallery: each showcase scene and each example game, headless.
screenshots: install
	$(PY) scripts/screenshots.py

# The sanitizer build (separate environment and build tree).
SANITIZER_RUNTIME = LD_PRELOAD="$$(gcc -print-file-name=libasan.so) $$(gcc -print-file-name=libubsan.so)"

asan-install:
	$(MAKE) venv VENV=.venv-asan
	.venv-asan/bin/python -m pip install -q --no-build-isolation \
	  -Ccmake.define.HOLMVANE_SANITIZE=ON -Ccmake.build-type=Debug -Cbuild-dir=build/asan .

# The whole suite against the sanitizer build.
test-asan: asan-install
	$(SANITIZER_RUNTIME) \
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	.venv-asan/bin/python -m pytest $(PYTEST_ARGS)

# Engine lifecycles under LeakSanitizer.
leak-check: asan-install
	$(SANITIZER_RUNTIME) ASAN_OPTIONS=detect_leaks=0 .venv-asan/bin/python scripts/leak_check.py

clean:
	rm -rf build .venv .venv-* 
