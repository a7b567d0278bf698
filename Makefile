# Kelvara: `make run` builds and starts the program, `make test` runs every test.
# Both first install, from Debian's packages, whatever the machine lacks.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
# How long `make fuzz` runs each fuzz target, in seconds.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fields press
# Longest input per target: a field text of a few hundred bytes; seven of them.
FUZZ_MAX_LEN_fields := 600
FUZZ_MAX_LEN_press := 2400
# Leaks inside the uninstrumented third-party libraries (Qt, fontconfig) are not ours.
SANITIZE_ENV := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test bench test-sanitize fuzz-build fuzz format clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)/kelvara

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	$(BUILD_DIR)/bench/kelvara_bench

test-sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKELVARA_SANITIZE=ON -DKELVARA_BUILD_BENCH=OFF \
	      -DKELVARA_WERROR=$(WERROR)
	cmake --build $(SANITIZE_DIR) -j$(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The libFuzzer targets of fuzz/, built with clang, address and undefined-behaviour
# sanitizers included.
fuzz-build: setup
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	      -DKELVARA_BUILD_FUZZ=ON -DKELVARA_BUILD_UI=OFF -DKELVARA_BUILD_TESTS=OFF -DKELVARA_BUILD_BENCH=OFF \
	      -DKELVARA_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j$(JOBS)

# Runs each target for FUZZ_SECONDS from the checked-in corpus (fuzz/<target>/corpus,
# read only) and what earlier runs found ($(FUZZ_DIR)/corpus/<target>). A crash stops
# the run with its input in $(FUZZ_DIR)/artifacts/<target>/.
fuzz: fuzz-build
	@set -e; $(foreach t,$(FUZZ_TARGETS),$(call fuzz-one,$(t)))

FUZZ_WORK = $(abspath $(FUZZ_DIR))/corpus/$(1)
FUZZ_FOUND = $(abspath $(FUZZ_DIR))/artifacts/$(1)
# The fuzzer's progress goes to $(FUZZ_DIR)/<target>.log; its final figures are
# printed, and the log's end when it found something.
FUZZ_LOG = $(abspath $(FUZZ_DIR))/$(1).log
fuzz-one = mkdir -p $(FUZZ_WORK) $(FUZZ_FOUND); echo "fuzz: $(1) for $(FUZZ_SECONDS) s"; \
	if ! $(FUZZ_DIR)/fuzz/kelvara_fuzz_$(1) -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	  -max_len=$(FUZZ_MAX_LEN_$(1)) -artifact_prefix=$(FUZZ_FOUND)/ $(FUZZ_WORK) $(CURDIR)/fuzz/$(1)/corpus \
	  > $(FUZZ_LOG) 2>&1; then tail -n 60 $(FUZZ_LOG); echo "fuzz: $(1) found a fault"; exit 1; fi; \
	grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' $(FUZZ_LOG);

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
