# The two commands a user needs: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the program and the tests need.
DEBIAN_PACKAGES := cmake ninja-build g++ make pkg-config gzip \
	libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
	console-data console-setup-linux \
	libsdl2-dev xvfb xdotool imagemagick libx11-dev \
	libmuparser-dev

FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench sanitize fuzz clean

all: build

deps:
	@tools/install-deps $(DEBIAN_PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/app/zorvane $(ARGS)

# Every test, then the same tests under the address and undefined-behaviour sanitizers.
test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory sanitize

bench: build
	@$(BUILD_DIR)/bench/zorvane_bench

sanitize: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# The fuzz targets of the readers of outside input, FUZZ_SECONDS each (clang's libFuzzer).
fuzz:
	@tools/install-deps clang libclang-rt-14-dev $(DEBIAN_PACKAGES)
	@CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANE_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target script_fuzz mask_fuzz settings_fuzz user_function_fuzz
	@for f in script_fuzz mask_fuzz settings_fuzz user_function_fuzz; do mkdir -p build-fuzz/corpus/$$f; \
	  [ -d fuzz/seeds/$$f ] && cp -n fuzz/seeds/$$f/* build-fuzz/corpus/$$f/; \
	  build-fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$f || exit 1; done

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
