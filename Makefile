# Thin wrapper over CMake. `make run` plays the game, `make test` runs every test.
BUILD ?= build
SAN_BUILD ?= build-san
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

SEED ?= 1
SECONDS ?= 60

.PHONY: setup configure build release run test test-san fuzz bench tour randomplay web clean

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The Release configuration compiled whole (game, tests, benchmarks, tools), so
# that its stricter optimiser warnings cannot slip through; nothing is run.
release: setup
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)

run: build
	$(BUILD)/hosts/desktop/crateloft --assets $(BUILD)/assets $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-san: setup
	@cmake -S . -B $(SAN_BUILD) -DCRATELOFT_SANITIZE=ON -DCRATELOFT_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizer/lsan.supp ctest --output-on-failure -j $(JOBS)

fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCRATELOFT_FUZZ=ON -DCRATELOFT_TESTS=OFF -DCRATELOFT_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	bash fuzz/run.sh build-fuzz

bench: build
	bash bench/run.sh $(BUILD)

# Random play for SECONDS of real time from SEED: make randomplay SEED=7 SECONDS=600
randomplay: build
	$(BUILD)/tests/randomplay/crateloft_randomplay --seed $(SEED) --seconds $(SECONDS)

# The whole tour, every screen at 16:9, 4:3, 20:9 and tablet size in five languages,
# into build/tour/<size>-<lang>/; SIZES="1920x1080" LANGS="en ja" narrow it.
tour: build
	bash tools/tour/tour_all.sh $(BUILD)/tools/tour/crateloft_tour $(BUILD)/tour $(JOBS)

# The game for the browser, in $(BUILD)/web (see tools/web/build.sh); the
# desktop build generates the assets it packs.
web: configure
	@cmake --build $(BUILD) -j $(JOBS) --target assets
	@bash tools/web/build.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(RELEASE_BUILD) build-fuzz
