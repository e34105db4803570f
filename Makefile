# Entry points for people and CI. Each target sets up what it needs first.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
BUILD := build
# Extra arguments of the game for make play, e.g. make play ARGS="--seed 7 --scene gallery".
ARGS ?=

.PHONY: setup configure build play test bench fuzz sanitize format tidy clean web web-serve bench-web

setup:
	@scripts/setup.sh

configure: setup
	@cmake --preset release -DORVANE_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/play.sh $(ARGS)

test: build
	@cmake --build $(BUILD) --target resources >/dev/null
	@scripts/web/build.sh --optional $(BUILD) $(JOBS)
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600
	@scripts/fuzz-smoke.sh

# The browser version in $(BUILD)/web, and a local server for it.
web: configure
	@cmake --build $(BUILD) --target resources
	@scripts/web/build.sh $(BUILD) $(JOBS)

web-serve: web
	@scripts/web/serve.py $(BUILD)/web

bench-web: build web
	@/usr/bin/python3 scripts/web/bench.py --build $(BUILD)

bench: build
	@scripts/bench.sh

fuzz: setup
	@scripts/fuzz-smoke.sh --long

# The whole suite under ASan+UBSan and under TSan; long, so not part of test.
sanitize: setup
	@JOBS=$(JOBS) scripts/sanitize.sh all

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

tidy: configure
	@git ls-files 'engine/*.cpp' 'CodeRoot/*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	@rm -rf build build-debug build-asan build-tsan build-fuzz
