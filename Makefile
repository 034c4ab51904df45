# The two set-up commands: `make demo` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 200000
FUZZ_SECONDS ?= 600
HAVE_CLANG := $(shell command -v clang++ >/dev/null 2>&1 && echo yes)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build sanitize-build fuzz-build demo test bench fuzz deps clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The main job: the example files become ABC tunes (and MIDI files when abc2midi is there).
demo: build
	examples/demo.sh $(BUILD)/bin $(BUILD)/demo

# Installs what the tests need when it is missing (as root), builds, and runs every test.
# The whole suite runs twice, in the default build and with the sanitizers; then every fuzz
# target runs a fixed number of inputs (when clang is there to build them).
test: deps build sanitize-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)
ifeq ($(HAVE_CLANG),yes)
	$(MAKE) fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) -runs=$(FUZZ_RUNS)
else
	@echo "fuzz smoke run skipped: clang++ is not installed"
endif

fuzz-build:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DBUILD_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# A longer fuzzing run: FUZZ_SECONDS per target.
fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1

sanitize-build:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Side-by-side timings; each prints its ratios.
bench: build
	cmake --build $(BUILD) --target bench

deps:
	scripts/install-deps.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
