# Entry points: make run, make test, make build, make bench.
JOBS     ?= $(shell nproc)
CMAKE    ?= cmake
BUILD    := build
ASAN     := build-asan
BENCH    := build-bench

SANITIZER_ENV := \
	ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0:exitcode=88

.PHONY: all deps build run test test-normal test-sanitize bench clean

all: build

deps:
	@sh scripts/install-deps.sh

build: deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	$(CMAKE) --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ./maze

test: test-normal test-sanitize

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DMAZE_SANITIZE=ON -DMAZE_BENCHMARKS=OFF
	$(CMAKE) --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && env $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

bench: deps
	$(CMAKE) -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DMAZE_TESTS=ON -DMAZE_BENCHMARKS=ON
	$(CMAKE) --build $(BENCH) -j $(JOBS)
	@set -e; for bench in $(BENCH)/tests/benchmarks/bench_*; do \
		[ -x "$$bench" ] || continue; \
		echo "== $$bench"; (cd $(BENCH)/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$(CURDIR)/$$bench"); \
	done

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCH)
