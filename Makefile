# The two set-up commands: `make demo` and `make test`. Each first installs, as root and only
# when it is missing, what it needs from Debian (scripts/install-deps.sh says what and why).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# The node packages: the pinned abcjs that the page draws with, and what the tests run; installed
# once for every build.
NODE_DIR ?= build-node
FUZZ_RUNS ?= 200000
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What the developers' builds add: warnings stop the build.
DEVELOPER_FLAGS = -DWARNINGS_AS_ERRORS=ON
# What the test builds add: the tests, loading the node packages from the one shared folder.
TEST_FLAGS = -DBUILD_TESTING=ON -DTOOLKIT_ABCJS_DIR=$(CURDIR)/$(NODE_DIR)/node_modules/abcjs

.PHONY: all build sanitize-build tsan-build fuzz-build demo test bench bench-full fuzz fresh-check \
  clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) $(TARGETS)

# The main job: the example files become ABC tunes, MIDI files and sheet music in build/demo/,
# and the page that shows and plays them, build/demo/index.html.
# Only the programs are built, and nothing looks for a test framework.
demo:
	scripts/install-deps.sh demo $(NODE_DIR)
	$(MAKE) --no-print-directory build TARGETS="--target programs"
	examples/demo.sh $(BUILD)/bin $(BUILD)/demo

# Builds and runs every test: the whole suite in the default build (with the benchmarks built
# too, so that they keep compiling) and with the sanitizers, each run closing with the reasons of
# its skipped tests; the suites labelled threads with ThreadSanitizer; then every fuzz target runs
# a fixed number of inputs, side by side (when clang is there to build them). Every stage runs
# even when one before it failed; the last line sums up all of them.
test:
	scripts/install-deps.sh test $(NODE_DIR)
	$(MAKE) --no-print-directory build CMAKE_FLAGS="$(DEVELOPER_FLAGS) $(TEST_FLAGS) -DBUILD_BENCHMARKS=ON"
	$(MAKE) --no-print-directory sanitize-build CMAKE_FLAGS="$(DEVELOPER_FLAGS) $(TEST_FLAGS)"
	@MAKE="$(MAKE) CMAKE_FLAGS=$(DEVELOPER_FLAGS)" JOBS=$(JOBS) FUZZ_RUNS=$(FUZZ_RUNS) \
	  scripts/test-stages.sh $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

fuzz-build:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
	  -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# A longer fuzzing run: FUZZ_SECONDS per target.
fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1

sanitize-build:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON \
	  -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# ThreadSanitizer, for the suites labelled threads: only they are built.
tsan-build:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSAN=ON -DBUILD_TESTING=ON \
	  -DBUILD_BENCHMARKS=OFF -DTOOLKIT_ABCJS_DIR=$(CURDIR)/$(NODE_DIR)/node_modules/abcjs $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target thread_tests

# Side-by-side timings; each prints its ratios. `make bench` runs each benchmark's short form, its
# headline rows (a few minutes in all); `make bench-full` every row (about fifty minutes).
bench bench-full:
	$(MAKE) --no-print-directory build CMAKE_FLAGS="-DBUILD_BENCHMARKS=ON" TARGETS="--target benchmarks"
	@bench/support/run-benchmarks.sh $(BUILD) $(if $(filter bench-full,$@),--full)

# The two commands above on a new Debian 12 root (debootstrap) with only build-essential, cmake
# and git: needs root and several minutes, so it is not part of `make test`.
fresh-check:
	scripts/fresh-machine.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(NODE_DIR)
