# Kelvara: `make run` builds and starts the program, `make test` runs every test.
# Both first install, from Debian's packages, whatever the machine lacks.
#
# The builds are the presets of CMakePresets.json: `default`, or `ci` (warnings
# as errors, no benchmarks) when $(CI) is set, in build/; `sanitize` (clang with
# the sanitizers: the tests and the fuzz targets) in build-sanitize/, `arm64`
# (cross-built, run under qemu-user) in build-arm64/, `windows`
# (kelvara-cli.exe) in build-windows/ and `web` (the browser edition, Debian's
# emscripten) in build-web/.

PRESET := $(if $(CI),ci,default)
JOBS ?= $(shell nproc)
# Extra cache settings for the configure step, e.g. CMAKE_FLAGS=-DKELVARA_BUILD_BENCH=OFF.
CMAKE_FLAGS ?=
# The time stamp of everything the package holds: the last commit's, so that
# two builds of one commit give the same bytes.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif
# How long `make fuzz` runs each fuzz target, in seconds.
FUZZ_SECONDS ?= 60
# How many presses `make compare-arm64` runs on each CPU, and their seed.
PRESSES ?= 100000
SEED ?= 1

.PHONY: all setup build web run test expected check-code screenshots test-x87 bench package test-sanitize arm64 test-arm64 compare-arm64 fuzz-build fuzz windows test-windows format clean

all: build

setup:
	@bash scripts/setup.sh

# $(call configure,<preset>,<folder>) configures the folder afresh with the
# preset when it is not configured yet, was configured with another preset, the
# presets changed or CMAKE_FLAGS are given. Otherwise `cmake --build` re-runs
# CMake by itself when a CMakeLists.txt changed.
configure = @if [ ! -f $(2)/CMakeCache.txt ] || [ ! -f $(2)/.preset-$(1) ] || \
	  [ CMakePresets.json -nt $(2)/.preset-$(1) ] || [ -n "$(CMAKE_FLAGS)" ]; then \
	  rm -f $(2)/.preset-*; cmake --preset $(1) --fresh $(CMAKE_FLAGS) && touch $(2)/.preset-$(1); fi

build: setup
	$(call configure,$(PRESET),build)
	cmake --build --preset $(PRESET) -j$(JOBS)

# build-web/kelvara.html: the browser edition, one self-contained page.
web: setup
	$(call configure,web,build-web)
	cmake --build --preset web -j$(JOBS)

# Builds the window alone before starting it.
run: setup
	$(call configure,$(PRESET),build)
	cmake --build --preset $(PRESET) -j$(JOBS) --target kelvara
	@bash scripts/run.sh build/kelvara

# The browser edition's tests (ctest label web) run the page that `web` builds.
test: build web
	ctest --preset $(PRESET) -j$(JOBS)

# Writes the companion's expected output (tests/cli/expected/) anew from the
# program as it is built: read the diff before committing it.
expected: build
	KELVARA_WRITE_EXPECTED=1 build/tests/kelvara_cli_tests --gtest_filter='Presses/CliPressTest.*'

# The tests that compare with the x87 unit, and the companion's presses, on
# another implementation of it: the test programs of build/ under qemu-x86_64.
test-x87: build
	@bash scripts/test-x87.sh build

# The benchmarks of the core and the companion, then the page's, measured in
# headless chromium. The `ci` preset builds no benchmarks: build/ gains them
# here when it has none.
bench: build web
	@grep -q '^KELVARA_BUILD_BENCH:BOOL=ON' build/CMakeCache.txt || \
	  { cmake build -DKELVARA_BUILD_BENCH=ON && cmake --build --preset $(PRESET) -j$(JOBS); }
	build/bench/kelvara_bench
	build/bench/window_bench
	/usr/bin/python3 bench/web_bench.py build-web/kelvara.html

# build/kelvara_<version>_<arch>.deb, with the browser edition's page.
package: build web
	cmake --build --preset $(PRESET) --target package

test-sanitize: setup
	$(call configure,sanitize,build-sanitize)
	cmake --build --preset sanitize -j$(JOBS)
	ctest --preset sanitize -j$(JOBS)

# The core, its tests and kelvara-cli cross-built for arm64 in build-arm64/;
# test-arm64 runs the tests under qemu-user.
arm64: setup
	$(call configure,arm64,build-arm64)
	cmake --build --preset arm64 -j$(JOBS)

test-arm64: arm64
	ctest --preset arm64 -j$(JOBS)

# The same seeded presses on x86-64 and, under qemu-user, on arm64: every
# message, field and include-file byte must agree.
compare-arm64: setup
	$(call configure,$(PRESET),build)
	cmake --build --preset $(PRESET) -j$(JOBS) --target kelvara_press_driver
	$(call configure,arm64,build-arm64)
	cmake --build --preset arm64 -j$(JOBS) --target kelvara_press_driver
	bash scripts/compare-presses.sh --presses $(PRESSES) --seed $(SEED) build build-arm64

# The libFuzzer targets of fuzz/, built in the sanitizers' clang tree
# (build-sanitize/), which the sanitizer run of the tests shares.
fuzz-build: setup
	$(call configure,sanitize,build-sanitize)
	cmake --build --preset sanitize -j$(JOBS) --target kelvara_fuzz_fields kelvara_fuzz_press

fuzz: fuzz-build
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh

# build-windows/kelvara-cli.exe and the window build-windows/Kelvara.exe,
# cross-built for 64-bit Windows and linked statically, packed with their
# README and the companion's PowerShell completion into
# build-windows/kelvara-<version>-windows-x86_64.zip. The build machine's
# document makers, built inside it (cmake/HostTools.cmake), take as many jobs.
windows: setup
	$(call configure,windows,build-windows)
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --build --preset windows -j$(JOBS)

# Under wine (see scripts/test-windows.sh): the Windows code's own tests, then
# the companion's tests, built for Linux, against the Windows kelvara-cli.exe,
# without a display, and beside them the window's tests against Kelvara.exe on
# a virtual screen (Xvfb).
test-windows: windows
	cmake --build --preset windows -j$(JOBS) --target kelvara_windows_tests kelvara_window_tests
	$(call configure,$(PRESET),build)
	cmake --build --preset $(PRESET) -j$(JOBS) --target kelvara_cli_tests
	@bash scripts/test-windows.sh build-windows/kelvara_windows_tests.exe build-windows/kelvara-cli.exe \
	  build/tests/kelvara_cli_tests build-windows/kelvara_window_tests.exe

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Screenshots of the browser edition in headless chromium, at a desktop and a
# phone width, light and dark, into build-web/screenshots/.
screenshots: web
	mkdir -p build-web/screenshots
	/usr/bin/python3 scripts/web-screenshots.py build-web/kelvara.html build-web/screenshots

# clang-format, cppcheck and clang-tidy over the sources, as CI runs them
# (scripts/check-code.sh), on the compile commands of build/ and build-web/.
check-code: build web
	@bash scripts/check-code.sh build build-web

clean:
	rm -rf build build-sanitize build-arm64 build-windows build-web
