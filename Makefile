# The README's two commands: `make run` and `make test`. Each installs what it lacks first.
BUILD := build
export PIXGRAB_BUILD := $(BUILD)

.PHONY: all bootstrap build run test soak bench dist clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset default -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j$$(nproc)

run: build
	@scripts/run

test: build
	@scripts/run-tests

soak: build
	@scripts/run-soak

bench: build
	@scripts/run-bench

dist: build
	@scripts/make-dist

clean:
	rm -rf $(BUILD) dist
