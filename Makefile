# Entry points: make run, make test, make build, make bench, make web, make web-serve, make web-audit,
# make fuzz, make docs.
# The README's commands run scripts/install-deps.sh first, which brings make
# itself on a bare system; each target below installs what it misses too.
JOBS     ?= $(shell nproc)
CMAKE    ?= cmake
BUILD    := build
ASAN     := build-asan
COMPAT   := build-compat
BENCH    := build-bench
WEB_PORT ?= 8000
FUZZ     := build-fuzz
FUZZ_SECONDS ?= 60
# libsdl1.2-compat, unpacked here by scripts/sdl12-compat.sh (never installed).
COMPAT_SDL := $(CURDIR)/$(COMPAT)/sdl12-compat

MAKEFLAGS += --no-print-directory

# In CI (CI=true) a warning fails the build.
CMAKE_FLAGS := $(if $(filter true,$(CI)),-DCMAKE_COMPILE_WARNING_AS_ERROR=ON,-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF)
# The test builds print warnings and errors only.
TEST_FLAGS := $(CMAKE_FLAGS) -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF
# ctest with failures in full and passes only counted. Most cases wait on the
# program's pauses rather than compute, so twice as many run as there are jobs.
TEST_JOBS ?= $(shell expr $(JOBS) \* 2)
CTEST := sh $(CURDIR)/scripts/ctest-brief.sh -j $(TEST_JOBS)
# Cases labelled slow (the walk of the whole shipped maze, 32 s of pauses)
# run in the normal build only.
SKIP_SLOW := -LE slow

SANITIZER_ENV := \
	ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0:exitcode=88

.PHONY: all deps deps-test deps-web build run test test-normal test-sanitize test-compat bench web web-serve web-audit fuzz docs \
	lint format clean build-normal build-sanitize build-compat check-normal check-sanitize check-compat

all: build

deps:
	@sh scripts/install-deps.sh run

deps-test:
	@sh scripts/install-deps.sh test

deps-web:
	@sh scripts/install-deps.sh web

# The program alone: no tests, no benchmarks.
build: deps
	@$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAZE_TESTS=OFF -DMAZE_BENCHMARKS=OFF $(CMAKE_FLAGS) \
		-DCMAKE_RULE_MESSAGES=ON -DCMAKE_TARGET_MESSAGES=ON >/dev/null
	@$(CMAKE) --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./maze

# The three legs, each leg's build overlapping the tests of the leg before
# it (scripts/test-legs.sh); test-normal, test-sanitize and test-compat run
# one leg each, build then tests.
test:
	@MAKE="$(MAKE)" sh scripts/test-legs.sh normal sanitize compat

test-normal test-sanitize test-compat: test-%:
	@$(MAKE) build-$*
	@$(MAKE) check-$*

# The benchmarks are left to make bench, which builds them optimised.
build-normal: deps-test
	@echo "== normal build"
	@$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAZE_TESTS=ON -DMAZE_BENCHMARKS=OFF -DMAZE_WEB=ON \
		$(TEST_FLAGS) >/dev/null
	@$(CMAKE) --build $(BUILD) -j $(JOBS)

check-normal:
	@cd $(BUILD) && $(CTEST)

build-sanitize: deps-test
	@echo "== sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer)"
	@$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DMAZE_SANITIZE=ON -DMAZE_BENCHMARKS=OFF -DMAZE_WEB=OFF \
		$(TEST_FLAGS) >/dev/null
	@$(CMAKE) --build $(ASAN) -j $(JOBS)

check-sanitize:
	@cd $(ASAN) && env $(SANITIZER_ENV) $(CTEST) $(SKIP_SLOW)

# The same suite on SDL 1.2's compatibility layer over SDL 2, compiled against
# its unpacked headers and run on its library (SDL_image stays the system's).
build-compat: deps-test
	@echo "== build on libsdl1.2-compat"
	@sh scripts/sdl12-compat.sh $(COMPAT_SDL)
	@PKG_CONFIG_PATH=$(COMPAT_SDL)/pkgconfig $(CMAKE) -S . -B $(COMPAT) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DMAZE_BENCHMARKS=OFF $(TEST_FLAGS) >/dev/null
	@$(CMAKE) --build $(COMPAT) -j $(JOBS)

check-compat:
	@cd $(COMPAT) && env LD_LIBRARY_PATH=$(COMPAT_SDL)/lib $(CTEST) $(SKIP_SLOW)

bench: deps-test
	$(CMAKE) -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DMAZE_TESTS=ON -DMAZE_BENCHMARKS=ON $(CMAKE_FLAGS)
	$(CMAKE) --build $(BENCH) -j $(JOBS)
	@set -e; for bench in $(BENCH)/tests/benchmarks/bench_*; do \
		[ -x "$$bench" ] || continue; \
		echo "== $$bench"; (cd $(BENCH)/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$(CURDIR)/$$bench"); \
	done

# The program as a web page, in $(BUILD)/page.
web: deps-web
	@$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAZE_TESTS=OFF -DMAZE_BENCHMARKS=OFF -DMAZE_WEB=ON \
		$(CMAKE_FLAGS) >/dev/null
	@$(CMAKE) --build $(BUILD) --target web -j $(JOBS)

# Serves the page on http://127.0.0.1:$(WEB_PORT)/ until Ctrl-C.
web-serve: web
	node web/server/serve.js $(BUILD)/page $(WEB_PORT)

# Lighthouse on the page as web-serve serves it, in headless Chromium: prints the
# four category scores and fails below 0.95; the report lands in $(BUILD)/.
web-audit: deps-test
	@$(MAKE) web
	@node scripts/web-audit.mjs $(BUILD)/page $(BUILD)

# Each fuzz target runs FUZZ_SECONDS from its corpus, side by side; a
# finding fails the run and names the file it was saved to.
fuzz:
	@sh scripts/install-deps.sh fuzz
	@$(CMAKE) -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DMAZE_FUZZ=ON -DMAZE_TESTS=OFF -DMAZE_BENCHMARKS=OFF -DMAZE_EXAMPLES=OFF $(CMAKE_FLAGS) >/dev/null
	@$(CMAKE) --build $(FUZZ) -j $(JOBS)
	@sh scripts/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

# The API reference of the installed headers with the guides, by Doxygen
# alone (no compiler, no configured build), into $(BUILD)/docs/html; a
# Doxygen warning (an undocumented declaration too) fails it.
docs:
	@sh scripts/install-deps.sh docs
	@$(CMAKE) -DMAZE_SOURCE_DIR="$(CURDIR)" -DMAZE_DOCS_DIR="$(CURDIR)/$(BUILD)/docs" -P cmake/MazeDocsBuild.cmake

# clang-format, clang-tidy and cppcheck over every C++ file; fails on a finding.
lint: deps-test
	@JOBS=$(JOBS) sh scripts/lint.sh build-lint

# Rewrites every C++ file in the layout of .clang-format.
format: deps-test
	@git ls-files -- '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN) $(COMPAT) $(BENCH) $(FUZZ) build-lint
