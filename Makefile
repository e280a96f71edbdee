# Front door: `make run` and `make test` install what is missing, configure, build, then run or test.
JOBS   ?= $(shell nproc)
DEBUG  := build/debug
ASAN   := build/asan
TSAN   := build/tsan
BENCH  := build/release
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all setup build test test-plain test-asan test-tsan run bench install package clean

all: build

setup:
	@scripts/setup

$(DEBUG)/build.ninja:
	cmake -S . -B $(DEBUG) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORN_SANITIZE=ON $(CMAKE_FLAGS)

# ThreadSanitizer builds and runs the parts with threads of their own: the kernel, util and
# platform (the reaper of a child that outlives its handle, the release of replaced files), and the
# project store (a project's open reads its module files on several threads).
$(TSAN)/build.ninja:
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORN_SANITIZE=thread -DORN_BUILD_UI=OFF $(CMAKE_FLAGS)

$(BENCH)/build.ninja:
	cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORN_BUILD_BENCH=ON $(CMAKE_FLAGS)

build: setup $(DEBUG)/build.ninja
	cmake --build $(DEBUG) -j $(JOBS)

test: test-plain test-asan test-tsan

# The include rules are read from what the debug build's compiles read, so they are checked after
# the build and before the tests (no test builds in that folder while they are read).
test-plain: setup $(DEBUG)/build.ninja
	cmake --build $(DEBUG) -j $(JOBS)
	scripts/check_includes $(DEBUG)
	ctest --test-dir $(DEBUG) -j $(JOBS) --output-on-failure

# The leak check's walk of dynamic thread-local blocks (libraries loaded at run time, such as the
# print plugins) reads a stale slot of this glibc and crashes at exit; without the interception of
# __tls_get_addr it skips them and still checks every other root.
test-asan: setup $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) -j $(JOBS) --output-on-failure

test-tsan: setup $(TSAN)/build.ninja
	cmake --build $(TSAN) -j $(JOBS) --target orn_kernel_tests util_tests platform_tests project_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir $(TSAN) -L 'kernel|util|platform|project' -j $(JOBS) --output-on-failure

run: build
	@scripts/run $(DEBUG)

bench: setup $(BENCH)/build.ninja
	cmake --build $(BENCH) -j $(JOBS) --target bench/all
	@scripts/bench $(BENCH)

# The release build installed below PREFIX (DESTDIR is honoured), and as Debian packages (the
# kernel's runtime and development packages and the designer's).
install: setup $(BENCH)/build.ninja
	cmake --build $(BENCH) -j $(JOBS) --target installables
	cmake --install $(BENCH) --prefix $(PREFIX)

package: setup $(BENCH)/build.ninja
	cmake --build $(BENCH) -j $(JOBS) --target installables
	cd $(BENCH) && cpack -G DEB

clean:
	rm -rf build
