# The two commands: `make run` and `make test`. Everything else is for developers.
.PHONY: run test deps build build-asan test-asan check-levels bench clean

PRESET ?= release
WERROR := $(if $(CI),ON,OFF)
JOBS := $(shell nproc)
APP := build/$(PRESET)/app/gridswarmer

deps:
	@tools/install-deps.sh

build: deps
	@cmake --preset $(PRESET) -DGRIDSWARMER_WERROR=$(WERROR) > /dev/null
	@cmake --build --preset $(PRESET)

# The window where there is a display; elsewhere the built-in bot plays three levels headless.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(APP); else $(APP) --headless --bot --levels 3; fi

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

bench: build
	build/$(PRESET)/bench/gridswarmer_bench

clean:
	rm -rf build
