# Front door: `make run` and `make test`. Each target first installs the
# Debian packages it needs (scripts/install-deps), and gives the files it
# writes back to the checkout's owner when run with sudo.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
OWNED := bash scripts/as-checkout-owner
SOAK_RUNS ?= 20

# The package sets (scripts/install-deps) a target needs, all asked for in
# one call, so that a normal user gets one line listing every package
# missing. A target's value holds for its prerequisites too: `make package`
# installs `run package` where `program` starts, and `make package-check`
# adds its own set to those.
run: DEPS = run $(if $(DISPLAY)$(WAYLAND_DISPLAY),,headless)
suite test soak: DEPS = run test
asan bench: DEPS = run test tools
fuzz fuzz-smoke: DEPS = run tools
package: DEPS = run package $(CHECK_DEPS)
package-check: CHECK_DEPS = package-check

.PHONY: run test program suite soak asan bench clean fuzz fuzz-smoke package package-check

# The program alone: the packages to build and run it, and its one target.
program:
	@bash scripts/install-deps $(or $(DEPS),run)
	$(OWNED) cmake --preset release -DBUILD_TESTING=OFF
	$(OWNED) cmake --build --preset release -j $(JOBS) --target lanhe-ledger

run: program
	@$(OWNED) bash scripts/run-program build/bin/lanhe-ledger build/window.png

# Everything the suite runs.
suite:
	@bash scripts/install-deps $(DEPS)
	$(OWNED) cmake --preset release -DBUILD_TESTING=ON
	$(OWNED) cmake --build --preset release -j $(JOBS)

test: suite
	$(OWNED) ctest --preset release -j $(JOBS) --no-tests=error

# The whole suite SOAK_RUNS times beside two CPU-bound processes.
soak: suite
	$(OWNED) bash scripts/soak $(SOAK_RUNS)

asan:
	@bash scripts/install-deps $(DEPS)
	$(OWNED) cmake --preset asan
	$(OWNED) cmake --build --preset asan -j $(JOBS)
	$(OWNED) ctest --preset asan -j $(JOBS) --no-tests=error

# Figures against a bare Qt window and the C library, written into
# docs/performance.md (see bench/run).
bench:
	@bash scripts/install-deps $(DEPS)
	$(OWNED) cmake -S bench -B build-bench -DCMAKE_BUILD_TYPE=Release
	$(OWNED) cmake --build build-bench -j $(JOBS)
	$(OWNED) bash bench/run build-bench --write

# The Debian package of the program, build/lanhe-ledger_<version>_amd64.deb
# (cpack builds what the install rules need first).
package: program
	$(OWNED) cpack --config build/CPackConfig.cmake -B build -G DEB

# The package as Debian and a new user meet it: lintian, then a fresh
# minimal Debian 12 in CHROOT (made with debootstrap when missing, outside
# the checkout) where apt installs it, a normal user starts it and saves,
# and apt removes it again. Needs root and Debian's mirror; takes minutes.
CHROOT ?= /var/tmp/lanhe-ledger-bookworm
package-check: package
	bash scripts/check-package build/lanhe-ledger_*_amd64.deb $(CHROOT)

# Removes the build trees; a 文本.ini or 文本.txt inside them stays.
clean:
	@bash scripts/clean

# Fuzzing with libFuzzer (clang): scripts/fuzz builds the targets of fuzz/ in
# build-fuzz/ and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps $(DEPS)
	$(OWNED) env JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)
fuzz-smoke:
	@bash scripts/install-deps $(DEPS)
	$(OWNED) env JOBS=$(JOBS) bash scripts/fuzz 10
