# The two set-up commands: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test bench deps clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The main job: the example files become ABC tunes (and MIDI files when abc2midi is there).
demo: build
	examples/demo.sh $(BUILD)/bin $(BUILD)/demo

# Installs what the tests need when it is missing (as root), builds, and runs every test.
test: deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Side-by-side timings; each prints its ratios.
bench: build
	cmake --build $(BUILD) --target bench

deps:
	scripts/install-deps.sh

clean:
	rm -rf $(BUILD)
