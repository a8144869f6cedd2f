# The two commands of the README: `make run` and `make test`.
# Both install what is missing first (scripts/install-deps.sh, idempotent).
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-cpp test-ui test-e2e bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@bash scripts/test.sh $(BUILD_DIR)

test-cpp: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-ui: deps
	@npx vitest run --config ui/vite.config.ts

test-e2e: build
	@TIZAVEL_BUILD_DIR=$(abspath $(BUILD_DIR)) npx vitest run --config e2e/vitest.config.ts

bench: build
	@bash bench/run.sh $(BUILD_DIR)

format:
	@git ls-files '*.cpp' '*.hpp' '*.h' | xargs -r clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
