# The two commands: `make run` and `make test`. Everything else is for developers.
.PHONY: run test deps build build-game build-asan test-asan test-tsan fuzz check-levels lint bench clean

PRESET ?= release
WERROR := $(if $(CI),ON,OFF)
JOBS := $(shell nproc)
APP := build/$(PRESET)/app/gridswarmer

deps:
	@tools/install-deps.sh

build: deps
	@cmake --preset $(PRESET) -DGRIDSWARMER_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset $(PRESET)

# Only the game itself: the tests and benchmarks are not built to play.
build-game: deps
	@cmake --preset $(PRESET) -DGRIDSWARMER_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset $(PRESET) --target gridswarmer

# The window where there is a display; elsewhere the built-in bot plays three levels headless in
# a scratch data folder, so the demo never touches the player's own save.
run: build-game
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(APP); else \
	  scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	  $(APP) --headless --bot --levels 3 --data-dir "$$scratch"; fi

test: build
	ctest --preset $(PRESET) -j $(JOBS)

build-asan: deps
	@cmake --preset asan -DGRIDSWARMER_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset asan

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

# Every level world loaded, checked and played by the bot and adversarial fingers; exit 1 on a fault.
check-levels: build
	$(APP) --check-levels

# The lines and sources changed since LINT_BASE (default: the last commit's own changes) against
# .clang-format and .clang-tidy.
LINT_BASE ?= HEAD~1
lint: build
	tools/lint.sh $(LINT_BASE)

# The tests that drive the analytics writer thread, under ThreadSanitizer; only their own binary
# is built (tests/CMakeLists.txt lists them).
test-tsan: deps
	@cmake --preset tsan -DGRIDSWARMER_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset tsan --target gridswarmer_thread_tests
	ctest --preset tsan -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS over its seeds in fuzz/corpus/ (clang; only the fuzz targets are built).
FUZZ_SECONDS ?= 180
FUZZERS := save_fuzz input_script_fuzz asset_fuzz font_fuzz
fuzz: deps
	@cmake --preset fuzz -DGRIDSWARMER_WERROR=OFF > /dev/null
	@cmake --build --preset fuzz --target $(FUZZERS)
	@tools/run-fuzzer.sh build/fuzz/fuzz/save_fuzz fuzz/corpus/save $(FUZZ_SECONDS)
	@tools/run-fuzzer.sh build/fuzz/fuzz/input_script_fuzz fuzz/corpus/input_script $(FUZZ_SECONDS)
	@tools/run-fuzzer.sh build/fuzz/fuzz/asset_fuzz fuzz/corpus/asset $(FUZZ_SECONDS)
	@tools/run-fuzzer.sh build/fuzz/fuzz/font_fuzz fuzz/corpus/font $(FUZZ_SECONDS) assets/fonts

bench: build
	build/$(PRESET)/bench/gridswarmer_bench

clean:
	rm -rf build
