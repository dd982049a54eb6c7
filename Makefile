# The README's commands. Each installs what is missing, then configures and builds.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: deps build run test test-sanitize fuzz bench clean

deps:
	@tools/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@build/brimbel

test: build
	@ctest --test-dir build --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The clip decoder under libFuzzer for FUZZ_SECONDS; inputs that make it fail are kept as
# regression cases in tests/speech/clip-regressions. Needs clang, which the other builds do not,
# and builds SDL and libsndfile from Debian's sources with the fuzzer's coverage feedback (once,
# in build-fuzz).
FUZZ_SECONDS ?= 60

fuzz:
	@tools/install-deps --fuzz
	@tools/build-fuzz-libs
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz --target clip_decoder_fuzzer -j $(JOBS)
	@tools/fuzz-clips build-fuzz/tests/fuzz/clip_decoder_fuzzer $(FUZZ_SECONDS) $(JOBS)

bench: build
	@cmake --build build --target bench

clean:
	@rm -rf build build-sanitize build-fuzz
