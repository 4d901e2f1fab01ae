# Front door: `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: run test build deps asan bench clean

deps:
	@bash scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: starting under xvfb-run."; \
	  xvfb-run -a build/bin/lanhe-ledger; \
	else build/bin/lanhe-ledger; fi

test: build
	ctest --preset release -j $(JOBS) --no-tests=error

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) --no-tests=error

# Figures against a bare Qt window and the C library, written into
# docs/performance.md (see bench/run).
bench: deps
	cmake -S bench -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	bash bench/run build-bench --write

clean:
	rm -rf build build-debug build-asan build-bench build-fuzz

# Fuzzing with libFuzzer (clang): scripts/fuzz builds the targets of fuzz/ in
# build-fuzz/ and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
.PHONY: fuzz fuzz-smoke
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)
fuzz-smoke: deps
	JOBS=$(JOBS) bash scripts/fuzz 10
