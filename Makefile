# Thin wrapper over CMake. `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
MONKEY_BUILD ?= build-monkey
# Seconds each fuzz target runs, and how many run at once.
FUZZ_TIME  ?= 300
FUZZ_JOBS  ?= 3
# Seconds the key monkey runs, and the seed it starts from (a new one each run by default).
MONKEY_TIME ?= 600
MONKEY_SEED ?=
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local

.PHONY: setup build build-asan run test bench fuzz monkey clean install

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The core and its tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
# line tables only, which is all a sanitizer report needs.
build-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DHALVANE_SANITIZE=ON -DHALVANE_APP=OFF -DHALVANE_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only the game and its content: the tests and benchmarks wait for `make test` and `make bench`.
run: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target halvane
	./$(BUILD)/app/halvane

# The program, its content and fonts, the launcher entry, the icon and the metainfo under
# $(PREFIX), staged under $(DESTDIR) when it is given.
install: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target halvane halvane_desktop
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test: build build-asan
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Both benchmark programs run whatever the first finds; the target fails when a goal of either
# misses.
bench: build
	@failed=0; for b in $(BUILD)/bench/halvane_bench $(BUILD)/bench/halvane_app_bench; do \
	  if [ -x $$b ]; then QT_QPA_PLATFORM=offscreen $$b --benchmark_counters_tabular=true || failed=1; fi; done; \
	  exit $$failed

# The libFuzzer targets under fuzz/, built with clang-19 (older clangs of Debian 12 crash on the
# story records' defaulted comparisons) and run FUZZ_TIME seconds each. Needs clang-19 and
# libclang-rt-19-dev; `make test` doesn't (it replays the corpus with the ordinary build).
fuzz:
	CXX=clang++-19 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DHALVANE_FUZZ=ON -DHALVANE_APP=OFF -DHALVANE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_TIME) $(FUZZ_JOBS)

# The key monkey (tests/monkey) for MONKEY_TIME seconds, seed after seed, each from the next of its
# starts (the title, every chapter's board, the sweep running, the panels about to fade), in the
# game built under AddressSanitizer and UndefinedBehaviorSanitizer. Each seed prints the screens
# it spent its steps on; a crash prints its seed, start, steps and replay.
monkey: setup
	cmake -S . -B $(MONKEY_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DHALVANE_SANITIZE=ON -DHALVANE_APP=ON -DHALVANE_BENCH=OFF
	cmake --build $(MONKEY_BUILD) -j $(JOBS) --target halvane_monkey
	tests/monkey/run.sh $(MONKEY_BUILD) $(MONKEY_TIME) $(MONKEY_SEED)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(MONKEY_BUILD)
