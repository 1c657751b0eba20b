# Two commands for a new machine: `make run` and `make test`.
SHELL := /bin/bash
ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(ROOT)
export CCACHE_NOHASHDIR := true
export CCACHE_COMPILERCHECK := content

SAMPLES ?= $(HOME)/.local/share/Quorvane/Quorvane2003/Samples

.PHONY: deps configure programs build run test test-asan bench install uninstall clean
PREFIX ?= $(HOME)/.local
# What `make install` put, kept beside the help pages so that `make
# uninstall` removes exactly that, even after `make clean`.
MANIFEST := $(PREFIX)/share/quorvane/install_manifest.txt

# What `make run` and `make install` build: the two programs, the help
# pages, and every command the README tells a user to run (the check tools
# and the simulators; scripts/run-samples calls quorvane-inspect and
# quorvane-settings). The tests and benchmarks are built by `make build`
# and `make test` only.
COMMAND_TARGETS := quorvane-inspect quorvane-render quorvane-drive quorvane-link quorvane-settings \
                   quorvane-unitsim quorvane-modemsim quorvane-callsim zestrel-tool
PROGRAM_TARGETS := quorvane2003 zestrel quorvane_help $(COMMAND_TARGETS)

deps:
	@$(ROOT)/scripts/install-deps

configure: deps
	cmake --preset default

programs: configure
	cmake --build --preset default -j $(JOBS) --target $(PROGRAM_TARGETS)

build: configure
	cmake --build --preset default -j $(JOBS)

# `make run PROGRAM=zestrel` opens the companion program instead (ARGS=karvel
# for its Karvel branding).
PROGRAM ?= Quorvane2003
run: programs
ifeq ($(PROGRAM),zestrel)
	@$(ROOT)/scripts/run-zestrel "$(ROOT)/build/bin" $(ARGS)
else
	@$(ROOT)/scripts/run-samples "$(ROOT)/build/bin" "$(SAMPLES)"
endif

test: build
	ctest --preset default -j $(JOBS)
	$(MAKE) test-asan

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target sanitize_tests
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in $(ROOT)/build/bin/bench_*; do echo "== $$(basename $$b)"; $$b --benchmark_min_time=0.2; done

# One copy per user, under PREFIX (~/.local): the programs and commands in
# bin/, the help pages, the desktop entries and icons in share/
# (scripts/install, which lists the files and the folders it made).
install: programs
	@$(ROOT)/scripts/install "$(ROOT)/build" "$(PREFIX)" "$(MANIFEST)"

# Removes what `make install` put (scripts/uninstall), the folders it made
# too once empty: the settings, the sample events and every file the
# programs wrote stay.
uninstall:
	@$(ROOT)/scripts/uninstall "$(PREFIX)" "$(MANIFEST)"

clean:
	rm -rf $(ROOT)/build $(ROOT)/build-asan
