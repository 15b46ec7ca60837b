# The front door: `make play` and `make test` work on a fresh Debian 12 machine.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# The browser build: libraries in $(WEB_BUILD)/deps, the game in $(WEB_BUILD)/game, the
# page and its files in $(WEB_BUILD) itself.
WEB_BUILD ?= build-web
# Seconds each fuzzer runs in `make fuzz`.
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DWICK_WERROR=ON
endif

.PHONY: deps configure build play test asan-test fuzz bench install package format clean web web-test

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/wick $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

asan-test: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWICK_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 1200

# Builds the libFuzzer targets with clang and runs each on its seeds in tests/fuzz/corpus
# for FUZZ_SECONDS, JOBS of them at a time; what they find new goes to $(FUZZ_BUILD)/corpus, a crash stops here.
fuzz: deps
	@CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWICK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target wick_fuzzers
	@JOBS=$(JOBS) ./scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	./$(BUILD)/wick_bench

# `make install PREFIX=/opt/wick DESTDIR=/tmp/stage`: DESTDIR is honoured as usual.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package in $(BUILD)/packages/.
package: build
	cd $(BUILD) && cpack -G DEB

# The game in the browser, from Debian's emscripten and Debian's sources of the libraries.
web: deps
	@JOBS=$(JOBS) ./scripts/web-libs $(WEB_BUILD)/deps
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD)/game -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH=$(abspath $(WEB_BUILD))/deps/prefix \
	  -DCMAKE_PREFIX_PATH=$(abspath $(WEB_BUILD))/deps/prefix \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DWICK_WEB_OUT=$(abspath $(WEB_BUILD)) \
	  $(CMAKE_FLAGS) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)/game -j $(JOBS)

# Level 1's solution played in headless Chromium from the page's address; the save kept.
web-test: web
	@./scripts/web-test $(WEB_BUILD)

format:
	@find src tests bench tools web -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
