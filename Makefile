# The README's two commands: `make run` and `make test`. Each installs what it lacks first.
BUILD := build
export PIXGRAB_BUILD := $(BUILD)

.PHONY: all bootstrap build fuzz-build run test fuzz soak bench dist clean

# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60
export FUZZ_SECONDS

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset default -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j$$(nproc)

run: build
	@scripts/run

# The fuzz targets, natively: their corpus replay is one of the tests.
fuzz-build: bootstrap
	@scripts/fuzz build

test: build fuzz-build
	@scripts/run-tests

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600), with its figures.
fuzz: bootstrap
	@scripts/fuzz run

soak: build
	@scripts/run-soak

bench: build
	@scripts/run-bench

dist: build
	@scripts/make-dist

clean:
	rm -rf $(BUILD) dist
