# The two set-up commands: `make demo` and `make test`. Each first installs, as root and only
# when it is missing, what it needs from Debian (scripts/install-deps.sh says what and why).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 200000
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What the developers' builds add: warnings stop the build.
DEVELOPER_FLAGS = -DWARNINGS_AS_ERRORS=ON
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

.PHONY: all build sanitize-build fuzz-build demo test bench fuzz fresh-check clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) $(TARGETS)

# The main job: the example files become ABC tunes, MIDI files and sheet music in build/demo/.
# Only the programs are built: the demo needs no test framework.
demo:
	scripts/install-deps.sh demo
	$(MAKE) --no-print-directory build TARGETS="--target programs"
	examples/demo.sh $(BUILD)/bin $(BUILD)/demo

# Builds and runs every test: the whole suite in the default build and with the sanitizers, each
# run closing with the reasons of its skipped tests; then every fuzz target runs a fixed number
# of inputs (when clang is there to build them). Every stage runs even when one before it failed.
test:
	scripts/install-deps.sh test $(BUILD) $(SANITIZE_BUILD)
	$(MAKE) --no-print-directory build CMAKE_FLAGS="$(DEVELOPER_FLAGS)"
	$(MAKE) --no-print-directory sanitize-build CMAKE_FLAGS="$(DEVELOPER_FLAGS)"
	@failed=""; \
	scripts/run-tests.sh $(BUILD) -j $(JOBS) || failed="$$failed $(BUILD)"; \
	$(SANITIZE_ENV) scripts/run-tests.sh $(SANITIZE_BUILD) -j $(JOBS) || failed="$$failed $(SANITIZE_BUILD)"; \
	if command -v clang++ >/dev/null 2>&1; then \
	  { $(MAKE) --no-print-directory fuzz-build CMAKE_FLAGS="$(DEVELOPER_FLAGS)" && \
	    scripts/fuzz.sh $(FUZZ_BUILD) -runs=$(FUZZ_RUNS); } || failed="$$failed fuzz"; \
	else \
	  echo "fuzz smoke run skipped: clang++ is not installed (apt-get install clang libclang-rt-dev)"; \
	fi; \
	if [ -n "$$failed" ]; then echo "make test: failures in:$$failed"; exit 1; fi

fuzz-build:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
	  -DBUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# A longer fuzzing run: FUZZ_SECONDS per target.
fuzz: fuzz-build
	scripts/fuzz.sh $(FUZZ_BUILD) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1

sanitize-build:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON \
	  -DBUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Side-by-side timings; each prints its ratios.
bench: build
	cmake --build $(BUILD) --target bench

# The two commands above on a new Debian 12 root (debootstrap) with only build-essential, cmake
# and git: needs root and several minutes, so it is not part of `make test`.
fresh-check:
	scripts/fresh-machine.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
