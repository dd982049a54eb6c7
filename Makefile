# The README's commands. Each installs the Debian packages it lacks, then configures and builds
# what it needs and no more.
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local
MAKEFLAGS += --no-print-directory

.PHONY: all run install uninstall package test test-sanitize test-debian13 bench fuzz screen-reader-check \
	clean windows test-windows test-windows-readers bench-windows release check-reproducible

# The program alone: no tests and no benchmarks, so none of their packages either. A build tree
# that `make test` configured keeps its tests; only the program's targets are built here.
all:
	@tools/install-deps program
	@test -f build/CMakeCache.txt || cmake --preset default -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build --target brimbel brimbel-record brimbel-check-clips clips -j $(JOBS)

run: all
	@build/brimbel

# Debian's ~/.profile puts ~/.local/bin on PATH only if it was there at login, so the first
# install under the default prefix is not on the PATH of the session it was made in.
install: all
	@cmake --install build --prefix $(PREFIX)
	@case ":$$PATH:" in *":$(PREFIX)/bin:"* | *":$(PREFIX)/bin/:"*) ;; \
	  *) if [ "$(PREFIX)" = "$(HOME)/.local" ]; then \
	       echo "$(PREFIX)/bin is not on PATH in this session: start brimbel from the menu or as $(PREFIX)/bin/brimbel, or log in again (or open a login shell, bash -l) to have it on PATH"; \
	     else echo "$(PREFIX)/bin is not on PATH: start brimbel from the menu or as $(PREFIX)/bin/brimbel, or add $(PREFIX)/bin to PATH"; fi ;; esac

# Removes what `make install` put in place, as listed in build/install_manifest.txt, then each
# folder that held those files, up through the program's own folders (share/brimbel,
# share/doc/brimbel, lib/brimbel), once empty. No other folder is touched: under the default
# prefix a parent's own clips, in ~/.local/share/brimbel/my-clips, stay as they are, and so does
# share/brimbel around them.
uninstall:
	@test -f build/install_manifest.txt || { echo "build/install_manifest.txt: nothing installed from this build"; exit 1; }
	@tr '\n' '\0' < build/install_manifest.txt | xargs -0 rm -fv
	@sed -n 's|/[^/]*$$||p' build/install_manifest.txt | sort -u | while read -r folder; do \
	  while case $$folder in */brimbel | */brimbel/*) ;; *) false ;; esac; do \
	    rmdir "$$folder" 2>/dev/null || break; folder=$${folder%/*}; done; done

# The Debian package, built from the install rules with Debian's build flags, in build-package.
package:
	@tools/install-deps package
	@JOBS=$(JOBS) tools/build-package build-package

test:
	@tools/install-deps test
	@cmake --preset default -DBUILD_TESTING=ON >/dev/null
	@cmake --build build -j $(JOBS)
	@ctest --test-dir build --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@tools/install-deps test
	@cmake --preset sanitize >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Debian 13 on this Debian 12 machine: the package built here installed with apt and started, and
# `make test`, in a chroot that tools/in-debian13 makes once in ~/.cache/brimbel-debian13 (as
# root, or through sudo).
test-debian13: package
	@JOBS=$(JOBS) tools/test-debian13

# The benchmarks, and the X headers they need, only when asked for: the headline figures in a few
# minutes, or with BENCH=full every benchmark and figure.
BENCH ?= quick

bench:
	@tools/install-deps bench
	@cmake --preset default -DBRIMBEL_BENCH=ON $(if $(wildcard build/CMakeCache.txt),,-DBUILD_TESTING=OFF) >/dev/null
	@cmake --build build --target $(if $(filter full,$(BENCH)),bench-full,bench) -j $(JOBS)

# The clip decoder under libFuzzer for FUZZ_SECONDS; inputs that make it fail are kept as
# regression cases in tests/speech/clip-regressions. Needs clang, which the other builds do not,
# and builds libsamplerate and libsndfile from Debian's sources with the fuzzer's coverage feedback (once,
# in build-fuzz).
FUZZ_SECONDS ?= 60

fuzz:
	@tools/install-deps fuzz
	@tools/build-fuzz-libs
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz --target clip_decoder_fuzzer -j $(JOBS)
	@tools/fuzz-clips build-fuzz/tests/fuzz/clip_decoder_fuzzer $(FUZZ_SECONDS) $(JOBS)

# The program with Debian's screen reader Orca listening, on a private X server and accessibility
# bus: a short drill done with the keyboard, and what Orca says at each step. It fails when Orca
# does not say the problem, "Not yet" or the next problem when it should. Then the recorder: a
# word recorded with the keys, failing when Orca does not say each word, take and keep.
screen-reader-check: all
	@tools/install-deps screen-reader
	@tests/screen-reader/read-aloud --orca
	@BRIMBEL_LISTENER=record_listen.py tests/screen-reader/read-aloud --orca build/brimbel-record

# Brimbel for 64-bit Windows, cross-built: build-windows/brimbel-<version>-setup.exe. The first
# run builds Qt, libsndfile, libsamplerate and GoogleTest for Windows from Debian's sources into
# ~/.cache/brimbel-windows (Qt takes an hour or more); later runs take minutes. The linker, rcc
# and strip stamp the commit's time, not the build's.
windows:
	@tools/install-deps windows
	@tools/build-windows-deps $(JOBS)
	@test -f build-windows/CMakeCache.txt || cmake --preset windows -DBUILD_TESTING=OFF >/dev/null
	@SOURCE_DATE_EPOCH=$$(tools/source-date-epoch) cmake --build build-windows --target installer -j $(JOBS)

# The tests cross-built and run under Wine, and the installer installed, used and removed again
# under Wine on a private X server and sound server.
test-windows:
	@tools/install-deps windows test-windows
	@tools/build-windows-deps $(JOBS)
	@cmake --preset windows -DBUILD_TESTING=ON >/dev/null
	@cmake --build build-windows -j $(JOBS)
	@cmake --build build-windows --target installer
	@xvfb-run -a ctest --test-dir build-windows --output-on-failure -j $(JOBS)

# What a Windows screen reader is told at each step of a drill: the setup program installed under
# Debian 13's Wine 10, in the system of tools/in-debian13 (as root, or through sudo), and the
# program watched by a UI Automation client of our own. It fails when a step is not told, is told
# twice or is told while the sentence is read aloud.
test-windows-readers:
	@tools/install-deps windows
	@tools/build-windows-deps $(JOBS)
	@cmake --preset windows -DBUILD_TESTING=ON >/dev/null
	@cmake --build build-windows --target installer uia-client -j $(JOBS)
	@tools/test-windows-readers

# The Windows program's figures under Wine, beside a bare Qt window built the same way.
bench-windows:
	@tools/install-deps windows test-windows
	@tools/build-windows-deps $(JOBS)
	@cmake --preset windows -DBRIMBEL_BENCH=ON >/dev/null
	@cmake --build build-windows --target bench -j $(JOBS)

# The release, in dist/: the Debian package, the Windows setup program and the source tarball,
# built afresh in build-release, with SHA256SUMS and BUILDINFO (what a rebuild needs to give the
# same bytes). See docs/release.md.
release:
	@tools/install-deps package windows
	@tools/build-windows-deps $(JOBS)
	@JOBS=$(JOBS) tools/build-release dist

# The release of this commit built three times, in two clones at paths of different lengths (the
# second later, with another umask, time zone and locale, on another file system) and from the
# first one's source tarball, compared byte for byte; on a difference, what differs inside.
check-reproducible:
	@tools/install-deps package windows check-reproducible
	@tools/build-windows-deps $(JOBS)
	@JOBS=$(JOBS) tools/check-reproducible

clean:
	@rm -rf build build-sanitize build-fuzz build-package build-windows build-release build-reproducible dist
