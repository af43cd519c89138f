# Thin wrappers over CMake presets.
PRESET ?= release
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test bench asan clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/$(PRESET)/rubble $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@for b in build/$(PRESET)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

asan:
	@$(MAKE) test PRESET=asan

clean:
	rm -rf build
