# The two commands: `make run` and `make test`. Everything else is for developers.
.PHONY: run test deps build build-game build-asan test-asan check-levels lint bench clean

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

bench: build
	build/$(PRESET)/bench/gridswarmer_bench

clean:
	rm -rf build
