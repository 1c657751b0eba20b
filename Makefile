# Two commands for a new machine: `make run` and `make test`.
SHELL := /bin/bash
ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(ROOT)
export CCACHE_NOHASHDIR := true
export CCACHE_COMPILERCHECK := content

SAMPLES ?= $(HOME)/.local/share/Quorvane/Quorvane2003/Samples

.PHONY: deps configure programs build run test test-asan bench install clean
PREFIX ?= $(HOME)/.local

# What `make run` needs: the two programs, the help pages, and the tools
# scripts/run-samples calls to write the sample events and point the first
# start at them. The tests and benchmarks are built by `make build` and
# `make test` only.
PROGRAM_TARGETS := quorvane2003 zestrel quorvane_help quorvane-inspect quorvane-settings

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

install: programs
	cmake --install build --prefix "$(PREFIX)"

clean:
	rm -rf $(ROOT)/build $(ROOT)/build-asan
