# Two commands do everything on a fresh Debian machine:
#   make run    install what is missing, build, play the demo game
#   make test   install what is missing (with the test tools), build, run every test
BUILD   ?= build
ASAN    ?= build-asan
FUZZ    ?= build-fuzz
JOBS    ?= $(shell nproc)
GAME    ?=
CMAKE_FLAGS ?=
# Sanitizer runs stop at the first report.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: run test build bootstrap bootstrap-test asan fuzz bench clean install

bootstrap:
	@scripts/bootstrap

bootstrap-test:
	@scripts/bootstrap --test

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: bootstrap build
	@scripts/run-demo $(BUILD) $(GAME)

test: bootstrap-test build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: bootstrap-test
	cmake -S . -B $(ASAN) -G Ninja -DKESTREL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

fuzz: bootstrap-test
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DKESTREL_FUZZ=ON -DKESTREL_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
