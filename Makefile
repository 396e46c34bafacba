# The two commands a user needs: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the build, the program and the tests need.
DEBIAN_PACKAGES := cmake ninja-build g++ make pkg-config gzip \
	libgtest-dev libgmock-dev libbenchmark-dev libpng-dev \
	console-data console-setup-linux \
	libsdl2-dev xvfb xdotool x11-utils imagemagick libx11-dev libvterm-dev \
	libmuparser-dev libasmjit-dev
# The terminal host: pictures (libchafa), keys and mouse (libtermkey); its
# tests run it in tmux and read sixels back with libsixel, symbols with chafa.
DEBIAN_PACKAGES += libchafa-dev libtermkey-dev tmux libsixel-dev chafa
# The tests of render's strips spread their jobs with GNU parallel (over a
# stand-in SSH, copying with rsync) and on a Slurm cluster of this machine.
DEBIAN_PACKAGES += parallel rsync slurm-wlm munge
# Installing and packaging, and their tests: the package's dependencies
# (dpkg-shlibdeps, file), its check (lintian), the menu entry's check, the
# manual pages' rendering.
DEBIAN_PACKAGES += dpkg-dev file lintian desktop-file-utils man-db groff-base
# render --axes: the figure drawn with cairo, its text laid out with pango in
# DejaVu Sans; its tests read the PDF back with poppler's pdftotext and the
# SVG with python3's XML parser.
DEBIAN_PACKAGES += libcairo2-dev libpango1.0-dev fonts-dejavu-core poppler-utils python3
# The Python module (python/): built with pybind11 against NumPy, tested with
# pytest (reading the pictures with PIL); its Dask plane on a local cluster,
# the example's plot in matplotlib.
DEBIAN_PACKAGES += pybind11-dev python3-dev python3-numpy python3-pytest python3-pil python3-dask python3-distributed python3-matplotlib

# The web page: Debian's emscripten, and chromium for its test; node only
# where there is none (a node from elsewhere conflicts with Debian's npm).
WEB_PACKAGES := emscripten chromium $(if $(shell command -v node 2>/dev/null),,nodejs)
WEB_PORT ?= 8020
# Debian's emscripten finds its node modules there (its broken HTML minifier
# is turned off where the page is linked, hosts/web/CMakeLists.txt).
WEB_ENV := NODE_PATH=/usr/share/nodejs

FUZZ_SECONDS ?= 60
# Warnings in the project's own code are errors where CI builds (CI=true), or
# with WERROR=ON.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: all deps configure build run test update-expected bench bench-python bench-peers sanitize fuzz clean install uninstall package web web-serve

# Where `make install` puts the programs (DESTDIR: a staging folder above it).
PREFIX ?= /usr/local
# The folder `make run` starts the program in: the pictures S saves land
# there, outside the checkout, and `make clean` keeps it.
RUN_DIR ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/zorvane

all: build

deps:
	@tools/install-deps $(DEBIAN_PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORVANE_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds the program alone, then starts it in RUN_DIR.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target zorvane
	@mkdir -p "$(RUN_DIR)" && cd "$(RUN_DIR)" && "$(abspath $(BUILD_DIR))/app/zorvane" $(ARGS)

# Every test, then the same tests under the address and undefined-behaviour
# sanitizers; each run with a fresh home that must stay empty (tests/home/).
test: build web
	@cd $(BUILD_DIR) && sh "$(CURDIR)/tests/home/untouched.sh" ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory sanitize

# Rewrites the expected screens, pictures and texts of every end-to-end case
# (tests/e2e/cases/*/) and the README's example pictures from what the real
# programs make now: `git diff` then shows what a change did to them.
update-expected: build
	@cd $(BUILD_DIR) && ZORVANE_UPDATE_EXPECTED=1 ctest -j $(JOBS) -R '^(e2e\.|readme\.)' --output-on-failure

bench: build
	@$(BUILD_DIR)/bench/zorvane_bench

# The Python module's lyapunov and plane beside the commands' on the same
# work: the ratios of their times (the goal: at most 1.05).
bench-python: build
	@PYTHONPATH=$(BUILD_DIR)/python /usr/bin/python3 bench/python_bench.py $(BUILD_DIR)/app/zorvane

# The Mandelbrot plane beside Debian's fractalnow (installed when missing):
# the same picture on one thread and on all, the times and their ratio.
bench-peers: build
	@sh bench/peers.sh $(BUILD_DIR)/app/zorvane $(CURDIR)

sanitize: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVANE_SANITIZE=ON -DZORVANE_WERROR=$(WERROR) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && sh "$(CURDIR)/tests/home/untouched.sh" ctest --output-on-failure -j $(JOBS)

# The fuzz targets of the readers of outside input, FUZZ_SECONDS each (clang's libFuzzer).
fuzz:
	@tools/install-deps clang libclang-rt-14-dev $(DEBIAN_PACKAGES)
	@CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANE_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target script_fuzz mask_fuzz settings_fuzz terminal_fuzz graph_file_fuzz render_fuzz user_function_fuzz job_words_fuzz strips_fuzz terminal_input_fuzz
	@for f in script_fuzz mask_fuzz settings_fuzz terminal_fuzz graph_file_fuzz render_fuzz user_function_fuzz job_words_fuzz strips_fuzz terminal_input_fuzz; do mkdir -p build-fuzz/corpus/$$f; \
	  [ -d fuzz/seeds/$$f ] && cp -n fuzz/seeds/$$f/* build-fuzz/corpus/$$f/; \
	  build-fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$f || exit 1; done

# Installs under PREFIX (and DESTDIR), keeping the list of what it installed
# for uninstall.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"
	@DESTDIR="$(DESTDIR)" cmake -DACTION=record -DMANIFEST=$(BUILD_DIR)/install_manifest.txt \
	  -DRECORD=$(BUILD_DIR)/installed-files.txt -P packaging/manifest.cmake

uninstall:
	@cmake -DACTION=remove -DRECORD=$(BUILD_DIR)/installed-files.txt -P packaging/manifest.cmake

# The Debian package, zorvane_VERSION_ARCH.deb in the build folder, checked
# by lintian (what it says is shown; an error fails).
package: build
	@cd $(BUILD_DIR) && { cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }; } && \
	  deb=$$(ls -t "$$PWD"/zorvane_*.deb | head -n 1) && lintian --fail-on error "$$deb" && echo "$$deb"

# The web page in build-web/: index.html, zorvane.js, zorvane.wasm.
web:
	@tools/install-deps $(WEB_PACKAGES)
	@$(WEB_ENV) cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZORVANE_WERROR=$(WERROR) \
	  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node) >/dev/null
	@$(WEB_ENV) cmake --build build-web -j $(JOBS)

# Serves build-web/ on this machine only (WEB_PORT=8020).
web-serve: web
	@echo "Zorvane on the web: http://localhost:$(WEB_PORT)/ (Ctrl-C ends)"
	@node tests/web/serve.js build-web $(WEB_PORT)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz build-web
